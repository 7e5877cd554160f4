// Index of this file:
// [SECTION] The queue
// [SECTION] Timers
// [SECTION] Advancing

#include "clock.h"

#include "stop.h"

#include <cassert>
#include <cmath>

namespace eng {

// ============================================================================================
// [SECTION] The queue
// ============================================================================================

void Scheduler::Queue::push(const Entry& e) {
    assert(e.due >= 0 && !std::signbit(e.due) && "Scheduler: a due time before the clock's start");
    std::size_t i = heap_.size();
    heap_.push_back(e);
    const auto rank = e.rank();
    while (i > 0) {
        const std::size_t parent = (i - 1) / 4;
        if (!(heap_[parent].rank() > rank)) break;
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = e;
}

void Scheduler::Queue::pop() {
    const Entry last = heap_.back();
    heap_.pop_back();
    const std::size_t n = heap_.size();
    if (n == 0) return;
    const auto rank = last.rank();
    std::size_t i = 0;
    for (;;) {
        const std::size_t first = 4 * i + 1;
        if (first >= n) break;
        // The least of the (up to) four children, chosen without a branch each.
        std::size_t least = first;
        auto least_rank = heap_[first].rank();
        const std::size_t end = first + 4 < n ? first + 4 : n;
        for (std::size_t c = first + 1; c < end; ++c) {
            const auto r = heap_[c].rank();
            const bool less = r < least_rank;
            least = less ? c : least;
            least_rank = less ? r : least_rank;
        }
        if (!(rank > least_rank)) break;
        heap_[i] = heap_[least];
        i = least;
    }
    heap_[i] = last;
}

// ============================================================================================
// [SECTION] Timers
// ============================================================================================

Scheduler::Slot* Scheduler::find(TimerId id) {
    if (id.slot == 0 || id.slot >= slots_.size()) return nullptr;
    Slot& s = slots_[id.slot];
    return (s.live && s.gen == id.gen) ? &s : nullptr;
}

const Scheduler::Slot* Scheduler::find(TimerId id) const { return const_cast<Scheduler*>(this)->find(id); }

void Scheduler::arm(uint32_t slot, double due) {
    Slot& s = slots_[slot];
    s.due = due;
    s.paused = false;
    s.serial = next_serial_++;
    assert(slot <= Entry::kSlotMask && s.serial < (uint64_t(1) << (63 - Entry::kSlotBits)) &&
           "Scheduler: a timer slot or serial beyond what a queue entry holds");
    queue_.push(Entry{due, (s.last ? Entry::kLast : 0) | (s.serial << Entry::kSlotBits) | slot});
}

void Scheduler::release(uint32_t slot) {
    Slot& s = slots_[slot];
    s.live = false;
    s.paused = false;
    s.cb = nullptr;
    ++s.gen;
    if (s.gen == 0) s.gen = 1;
    free_.push_back(slot);
    --live_;
}

TimerId Scheduler::after(double ms, Callback cb, int iterations) {
    return add(ms, std::move(cb), iterations, false);
}

TimerId Scheduler::after_last(double ms, Callback cb, int iterations) {
    return add(ms, std::move(cb), iterations, true);
}

TimerId Scheduler::add(double ms, Callback cb, int iterations, bool last) {
    assert(cb && "Scheduler::after needs a callback");
    assert((iterations == 1 || ms > 0) && "a repeating timer needs a positive interval");
    if (ms < 0) ms = 0;
    if (ms == 0) iterations = 1;  // a 0 ms repeat would never let the clock move on
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[slot];
    s.live = true;
    s.interval = ms;
    s.iterations = iterations;
    s.last = last;
    s.cb = std::move(cb);
    ++live_;
    arm(slot, now_ + ms);
    return TimerId{slot, s.gen};
}

void Scheduler::pause(TimerId id) {
    Slot* s = find(id);
    if (!s || s->paused) return;
    s->left = s->due - now_;
    if (s->left < 0) s->left = 0;
    s->paused = true;
    s->serial = 0;  // its queue entry goes stale
}

void Scheduler::resume(TimerId id) {
    Slot* s = find(id);
    if (!s || !s->paused) return;
    arm(id.slot, now_ + s->left);
}

void Scheduler::cancel(TimerId id) {
    if (find(id)) release(id.slot);
}

bool Scheduler::pending(TimerId id) const { return find(id) != nullptr; }

bool Scheduler::paused(TimerId id) const {
    const Slot* s = find(id);
    return s && s->paused;
}

double Scheduler::remaining(TimerId id) const {
    const Slot* s = find(id);
    if (!s) return 0;
    if (s->paused) return s->left;
    double r = s->due - now_;
    return r > 0 ? r : 0;
}

double Scheduler::interval(TimerId id) const {
    const Slot* s = find(id);
    return s ? s->interval : 0;
}

double Scheduler::due(TimerId id) const {
    const Slot* s = find(id);
    return (s && !s->paused) ? s->due : 0;
}

void Scheduler::set_now(double t) {
    if (t == now_) return;
    now_ = t;
    if (hook_) hook_(now_, false);
}

// ============================================================================================
// [SECTION] Advancing
// ============================================================================================

void Scheduler::advance(double ms) { advance_to(now_ + (ms > 0 ? ms : 0)); }

void Scheduler::advance_to(double t) {
    double target = t > now_ ? t : now_;
    const uint64_t epoch = epoch_;
    while (!queue_.empty()) {
        Entry e = queue_.top();
        if (e.due > target) break;
        // The program is ending: the rest is left undone, but what is due at the current
        // instant still runs, so the game stops where an advance to this instant would,
        // and a recording of it replays to the same state.
        if (stop_signal() != 0 && e.due > now_) {
            target = now_;
            break;
        }
        queue_.pop();
        if (!current(e)) continue;  // stale entry
        set_now(e.due > now_ ? e.due : now_);
        // The time hook may have cancelled or paused this very timer (a tween of a
        // removed object), or armed others and moved the slots: look again.
        if (epoch != epoch_) return;
        if (!current(e)) continue;
        run(e);
        if (epoch != epoch_) return;  // a callback started a fresh game
    }
    now_ = target;
    if (hook_) hook_(now_, true);
}

bool Scheduler::current(const Entry& e) const {
    const Slot& s = slots_[e.slot()];
    return s.live && !s.paused && s.serial == e.serial();
}

void Scheduler::run(const Entry& e) {
    ++runs_;
    const uint32_t slot = e.slot();
    Slot& s = slots_[slot];
    if (s.iterations == 1) {
        // Release before the call so the callback sees the timer as done and may
        // reuse the slot; keep the callback alive while it runs.
        Callback cb = std::move(s.cb);
        release(slot);
        cb();
        return;
    }
    if (s.iterations > 1) --s.iterations;
    arm(slot, e.due + s.interval);
    // Lend the callback out for the call (no copy per repeat) and put it back unless
    // the callback cancelled its own timer meanwhile.
    const uint32_t gen = s.gen;
    Callback cb = std::move(s.cb);
    cb();
    if (slot < slots_.size() && slots_[slot].live && slots_[slot].gen == gen) slots_[slot].cb = std::move(cb);
}

void Scheduler::reset() {
    // Release rather than forget the slots, so generations keep rising and a handle
    // from before the reset never matches a new timer.
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live) release(i);
    queue_.clear();
    live_ = 0;
    now_ = 0;
    ++epoch_;
}

}  // namespace eng
