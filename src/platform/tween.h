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
#include <memory>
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
    int iterations = 1;            // 0 or -1 = endless
    std::string tag;               // for cancel_tag
    std::function<void()> on_complete;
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

    TweenId to(const Ref& obj, const TweenTo& to, double time_ms, TweenOptions opt = {});

    void pause(TweenId id);
    void resume(TweenId id);
    void cancel(TweenId id);                 // harmless on any handle
    void cancel_tag(const std::string& tag); // every running tween with that tag
    void pause_tag(const std::string& tag);
    bool running(TweenId id) const;          // started and not finished or cancelled

    // Sets every running tween's properties for clock value `now` (the scheduler's
    // time hook calls this). Tweens of removed objects are dropped here silently.
    void apply(double now);

    void reset();  // drop every tween (a fresh game)
    std::size_t count() const { return live_; }

private:
    struct Slot;
    Slot* find(TweenId id);
    const Slot* find(TweenId id) const;
    void finish_repeat(uint32_t slot, uint32_t gen);
    void release(uint32_t slot);
    void set_values(Slot& s, double progress);

    Scheduler& sched_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // slots in start order
    std::size_t live_ = 0;
};

}  // namespace eng
