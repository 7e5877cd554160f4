// Tweens of x, y, xScale, yScale, rotation and alpha.
//
// Start values are read when a tween starts; each repeat starts again from them; the
// completion callback runs once, after the last repeat, with the end values set; cancel
// never runs it. A tween whose object has been removed stops silently. The end of every
// repeat is a scheduler timer, so tween ends keep the clock's time order with all timers,
// and pause/resume keep the remaining time exactly as timers do.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "clock.h"
#include "display.h"

namespace eng {

enum class Ease { Linear, InOutCirc };

// Target values; NaN (the default) leaves a property alone.
struct TweenTo {
    double x = NAN, y = NAN, xScale = NAN, yScale = NAN, rotation = NAN, alpha = NAN;
};

struct TweenOptions {
    Ease ease = Ease::Linear;
    int iterations = 1;  // 0 or -1 = endless
    std::string tag;     // for cancel_tag
    // Runs at the end of the last repeat; the tween keeps its object alive until it has
    // run, so a callback may hold the object by a plain pointer (small enough for
    // std::function to keep without a heap allocation).
    std::function<void()> on_complete;
    // The tweened values are only shown, never read by the game while the clock runs (an
    // explosion growing, a bullet in flight): they are brought up to date when an advance
    // ends, at every end of a repeat and on pause, not at each instant in between at which
    // timers run. The game reads the same values at those moments either way.
    bool shown_only = false;
};

struct TweenId {
    uint32_t slot = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
};

class Tweens {
public:
    explicit Tweens(Scheduler& s);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Starts a tween of `obj` now. A time of 0 (or less) sets the end values through a
    // 0 ms timer and runs once. Returns none for a missing or removed object. The handle
    // is taken by value, so a derived type's converts once, straight into the tween.
    TweenId to(Ref obj, const TweenTo& to, double time_ms, TweenOptions opt = {});

    void pause(TweenId id);
    void resume(TweenId id);
    void cancel(TweenId id);                  // harmless on any handle
    void cancel_tag(const std::string& tag);  // every running tween with that tag
    void pause_tag(const std::string& tag);
    void resume_tag(const std::string& tag);
    bool running(TweenId id) const;  // started and not finished or cancelled (paused counts)

    // Sets every running tween's properties for clock value `now` (the scheduler's
    // time hook calls this); `settled`: the clock has stopped there (an advance's end),
    // so the shown-only tweens are set too. Tweens of removed objects are dropped here
    // silently.
    void apply(double now, bool settled = true);

    void reset();  // drop every tween (a fresh game)
    std::size_t count() const { return live_; }

    static double ease(Ease e, double p);  // p in 0..1

private:
    static constexpr int kProps = 6;  // x, y, xScale, yScale, rotation, alpha

    // What apply() touches, in start order. A dead entry (obj null) stays until an
    // apply() finds a quarter of the array dead and compacts it.
    struct Run {
        DisplayObject* obj;  // kept alive by the slot's handle
        uint32_t slot;
        uint8_t mask;  // bit i: property i is tweened
        Ease ease;
        bool paused;
        bool shown_only;
        double end;  // clock value at which the current repeat ends
        double duration;
        double from[kProps], to[kProps];
    };
    // Cold per-tween data, addressed by the handle.
    struct Slot {
        uint32_t gen = 1;
        bool live = false;
        uint32_t run = 0;  // index into runs_
        TimerId timer;
        Ref obj;
        std::string tag;
        std::function<void()> on_complete;
    };

    Slot* find(TweenId id);
    const Slot* find(TweenId id) const;
    uint32_t new_slot();
    void finish_repeat(uint32_t slot, uint32_t gen);
    void release(uint32_t slot);
    static void set_values(Run& r, double progress);
    template <class F>
    void each_tagged(const std::string& tag, F f);

    Scheduler& sched_;
    std::vector<Slot> slots_{1};  // slot 0 unused so a default handle never matches
    std::vector<uint32_t> free_;
    std::vector<Run> runs_;
    std::size_t live_ = 0;
    std::size_t dead_ = 0;  // dead entries in runs_
};

}  // namespace eng
