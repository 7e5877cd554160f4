// Game clock and scheduler.
//
// One clock in milliseconds (double). Nothing moves the game but `advance`:
// every timer (and, through them, every tween end and sound end) that falls due
// inside an advance runs at its own due time, with `now()` set to that time,
// earliest first, first-armed first on ties. A callback may arm, pause, resume or
// cancel anything, including what is due at the same instant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace eng {

// A checked handle to a timer. A default handle means "none". A handle stays safe
// to pass to every call after its timer fired, finished or was cancelled: the
// generation no longer matches and the call does nothing.
struct TimerId {
    uint32_t slot = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
    bool operator==(const TimerId& o) const { return slot == o.slot && gen == o.gen; }
    bool operator!=(const TimerId& o) const { return !(*this == o); }
};

// How a window frame moves the game clock: the wall time since the previous frame, in
// steps of at most `step_ms` each, so a late frame catches up with several steps of the
// same rule instead of slowing the game. At most `most_ms` in all: a stall (the machine
// suspended, a hidden tab) is not played through at once. `next` gives the steps, the
// first even when the time is 0 (a frame always runs its rule once).
class FrameSteps {
public:
    FrameSteps(double elapsed_ms, double step_ms, double most_ms)
        : left_(elapsed_ms > most_ms ? most_ms
                : elapsed_ms > 0     ? elapsed_ms
                                     : 0),
          step_(step_ms) {}
    bool next(double& step) {
        if (done_ && left_ <= 0) return false;
        done_ = true;
        step = left_ < step_ ? left_ : step_;
        left_ -= step;
        return true;
    }

private:
    double left_;
    double step_;
    bool done_ = false;
};

class Scheduler {
public:
    using Callback = std::function<void()>;

    double now() const { return now_; }

    // Arms a timer due `ms` after now (negative counts as 0). `iterations`: 1 runs
    // once, N runs N times, 0 or -1 repeat without end. Each repeat is due `ms` after
    // the previous due time. The callback runs with the clock at the due time.
    TimerId after(double ms, Callback cb, int iterations = 1);
    // The same, but at its due time it runs after every other timer due at that instant,
    // even those armed later: a player acting from a timer then acts where a person's
    // touch between two frames does, after everything due so far, so a recording of its
    // touches replays in the same order.
    TimerId after_last(double ms, Callback cb, int iterations = 1);

    // Pause keeps the remaining time; resume re-arms with it (as a new arming, for
    // tie order). Harmless on a paused, fired, cancelled or default handle.
    void pause(TimerId id);
    void resume(TimerId id);
    // Cancel never runs the callback. Harmless on any handle.
    void cancel(TimerId id);

    bool pending(TimerId id) const;  // armed or paused, will still run
    bool paused(TimerId id) const;
    double remaining(TimerId id) const;  // ms until due (frozen while paused); 0 when not pending
    double interval(TimerId id) const;   // the `ms` it was armed with; 0 when not pending
    // Clock value at which an armed timer is next due; 0 when not pending or paused.
    double due(TimerId id) const;

    // Moves the clock forward by `ms` (>= 0), running everything due up to and
    // including now + ms. Calls the time hook each time the clock takes a new value.
    // Once a stop signal has come (stop.h) it ends at the current instant, once what is
    // due then has run, the rest undone: the program is ending.
    void advance(double ms);
    // The same up to the clock value `t` (no sooner than now), so a run that moves the
    // clock in steps lands on exactly the value a single `advance` would reach.
    void advance_to(double t);
    // How many timer callbacks have run so far: tells whether anything happened between
    // two moments at the same clock value.
    uint64_t runs() const { return runs_; }

    // Called with the new clock value before the events due at that time run (settled
    // false), and once more at the end of an advance (settled true: the clock stops there).
    // The tween system applies its values here.
    void set_time_hook(std::function<void(double now, bool settled)> hook) { hook_ = std::move(hook); }

    // Drops every timer and sets the clock back to 0 (a fresh game). Handles armed
    // before stay harmless: they never match a timer armed after the reset.
    void reset();

    std::size_t pending_count() const { return live_; }

private:
    struct Slot {
        uint32_t gen = 1;
        bool live = false;
        bool paused = false;
        double due = 0;   // valid while armed
        double left = 0;  // valid while paused
        double interval = 0;
        int iterations = 1;   // remaining runs; <= 0 endless
        bool last = false;    // runs after the other timers due at the same instant
        uint64_t serial = 0;  // arming serial of the current queue entry
        Callback cb;
    };
    // A queue entry, 16 bytes: the due time, then one key that orders equal times (a
    // timer that runs last after the others, then arming order) and names the slot.
    struct Entry {
        double due;
        uint64_t key;  // bit 63: last; bits 62..24: arming serial; bits 23..0: slot
        static constexpr int kSlotBits = 24;
        static constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;
        static constexpr uint64_t kLast = uint64_t(1) << 63;
        uint64_t serial() const { return (key & ~kLast) >> kSlotBits; }
        uint32_t slot() const { return static_cast<uint32_t>(key & kSlotMask); }
        bool operator>(const Entry& o) const { return rank() > o.rank(); }
        // The order as one number: due times are never negative (the clock starts at 0 and
        // timers are armed no sooner than now), and a non-negative double's bits order as
        // its value does, so the due time's bits then the key compare without a branch.
        __extension__ typedef unsigned __int128 Rank;  // a compiler's own type, not the standard's
        Rank rank() const {
            uint64_t bits;
            std::memcpy(&bits, &due, sizeof bits);
            return (static_cast<Rank>(bits) << 64) | key;
        }
    };

    Slot* find(TimerId id);
    const Slot* find(TimerId id) const;
    TimerId add(double ms, Callback cb, int iterations, bool last);
    void arm(uint32_t slot, double due);
    void release(uint32_t slot);
    void set_now(double t);
    bool current(const Entry& e) const;  // the entry is its timer's live arming
    void run(const Entry& e);

    double now_ = 0;
    uint64_t next_serial_ = 1;
    uint64_t epoch_ = 0;  // raised by reset, so an advance in progress stops
    uint64_t runs_ = 0;
    std::size_t live_ = 0;
    std::vector<Slot> slots_{1};  // slot 0 unused so a default handle never matches
    std::vector<uint32_t> free_;
    // The armed entries, earliest at the top: a heap of four children a node, shallower
    // than a binary one and its children side by side in memory. Entries never tie (the
    // arming serial differs), so they leave in the same order whatever the heap's shape.
    class Queue {
    public:
        bool empty() const { return heap_.empty(); }
        const Entry& top() const { return heap_.front(); }
        void push(const Entry& e);
        void pop();
        void clear() { heap_.clear(); }

    private:
        std::vector<Entry> heap_;
    };
    Queue queue_;
    std::function<void(double, bool)> hook_;
};

}  // namespace eng
