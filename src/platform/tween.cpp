// Index of this file:
// [SECTION] Handles
// [SECTION] Starting and ending
// [SECTION] Control
// [SECTION] The time hook

#include "tween.h"

#include <cassert>

namespace eng {

namespace {

// The tweened properties, in the order of TweenTo and of Run::from / Run::to.
double DisplayObject::*const kMembers[] = {
    &DisplayObject::x,      &DisplayObject::y,        &DisplayObject::xScale,
    &DisplayObject::yScale, &DisplayObject::rotation, &DisplayObject::alpha,
};

double target_of(const TweenTo& t, int i) {
    const double v[] = {t.x, t.y, t.xScale, t.yScale, t.rotation, t.alpha};
    return v[i];
}

double clamp01(double p) { return p < 0 ? 0 : (p > 1 ? 1 : p); }

}  // namespace

Tweens::Tweens(Scheduler& s) : sched_(s) {}

Tweens::~Tweens() { reset(); }

double Tweens::ease(Ease e, double p) {
    switch (e) {
        case Ease::Linear: return p;
        case Ease::InOutCirc:
            if (p < 0.5) return (1 - std::sqrt(1 - (2 * p) * (2 * p))) / 2;
            return (std::sqrt(1 - (-2 * p + 2) * (-2 * p + 2)) + 1) / 2;
    }
    return p;
}

// ============================================================================================
// [SECTION] Handles
// ============================================================================================

Tweens::Slot* Tweens::find(TweenId id) {
    if (id.slot == 0 || id.slot >= slots_.size()) return nullptr;
    Slot& s = slots_[id.slot];
    return (s.live && s.gen == id.gen) ? &s : nullptr;
}

const Tweens::Slot* Tweens::find(TweenId id) const { return const_cast<Tweens*>(this)->find(id); }

uint32_t Tweens::new_slot() {
    if (!free_.empty()) {
        uint32_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    slots_.emplace_back();
    return static_cast<uint32_t>(slots_.size() - 1);
}

void Tweens::release(uint32_t slot) {
    Slot& s = slots_[slot];
    sched_.cancel(s.timer);
    runs_[s.run].obj = nullptr;
    ++dead_;
    // Let the object and the callback go only once the bookkeeping is consistent:
    // their destructors may be anything.
    Ref obj = std::move(s.obj);
    std::function<void()> cb = std::move(s.on_complete);
    s.live = false;
    s.obj.reset();
    s.on_complete = nullptr;
    s.tag.clear();
    s.timer = TimerId{};
    if (++s.gen == 0) s.gen = 1;
    free_.push_back(slot);
    --live_;
}

// ============================================================================================
// [SECTION] Starting and ending
// ============================================================================================

TweenId Tweens::to(Ref obj, const TweenTo& to, double time_ms, TweenOptions opt) {
    assert(obj && "Tweens::to needs an object");
    if (!obj || obj->removed()) return {};
    if (!(time_ms > 0)) {
        time_ms = 0;
        opt.iterations = 1;
    }
    Run r{};
    r.obj = obj.get();
    r.ease = opt.ease;
    r.shown_only = opt.shown_only;
    r.duration = time_ms;
    for (int i = 0; i < kProps; ++i) {
        const double target = target_of(to, i);
        if (std::isnan(target)) continue;
        r.mask |= uint8_t(1u << i);
        r.from[i] = obj.get()->*kMembers[i];
        r.to[i] = target;
    }

    const uint32_t slot = new_slot();
    const uint32_t gen = slots_[slot].gen;
    r.slot = slot;
    const TimerId timer = sched_.after(
        time_ms, [this, slot, gen] { finish_repeat(slot, gen); }, opt.iterations);
    r.end = sched_.due(timer);

    Slot& s = slots_[slot];
    s.live = true;
    s.run = static_cast<uint32_t>(runs_.size());
    s.timer = timer;
    s.obj = std::move(obj);
    s.tag = std::move(opt.tag);
    s.on_complete = std::move(opt.on_complete);
    runs_.push_back(r);
    ++live_;
    return TweenId{slot, gen};
}

// Runs at the end of every repeat, from the scheduler, with the clock at that end.
void Tweens::finish_repeat(uint32_t slot, uint32_t gen) {
    Slot* s = find(TweenId{slot, gen});
    if (!s) return;
    Run& r = runs_[s->run];
    if (r.obj->removed()) {
        release(slot);
        return;
    }
    if (sched_.pending(s->timer)) {  // the scheduler re-armed it: another repeat follows
        r.end = sched_.due(s->timer);
        set_values(r, 0);
        return;
    }
    set_values(r, 1);
    std::function<void()> cb = std::move(s->on_complete);
    const Ref keep = std::move(s->obj);  // alive until its callback has run
    release(slot);
    if (cb) cb();
}

// Each property named directly (not through a member table): the pass over every running
// tween at every new clock value spends most of its time here.
__attribute__((always_inline)) inline void Tweens::set_values(Run& r, double progress) {
    const double e = r.ease == Ease::Linear ? progress : ease(r.ease, progress);
    const auto value = [&r, e](int i) { return e >= 1 ? r.to[i] : r.from[i] + (r.to[i] - r.from[i]) * e; };
    DisplayObject& o = *r.obj;
    const unsigned m = r.mask;
    if (m & 1u) o.x = value(0);
    if (m & 2u) o.y = value(1);
    if (m & ~3u) {
        if (m & 4u) o.xScale = value(2);
        if (m & 8u) o.yScale = value(3);
        if (m & 16u) o.rotation = value(4);
        if (m & 32u) o.alpha = value(5);
    }
}

// ============================================================================================
// [SECTION] Control
// ============================================================================================

void Tweens::pause(TweenId id) {
    Slot* s = find(id);
    if (!s) return;
    Run& r = runs_[s->run];
    if (r.paused) return;
    // Freeze exactly where the clock stands now, whether or not a hook ran since.
    if (r.duration > 0 && !r.obj->removed())
        set_values(r, clamp01(1 - sched_.remaining(s->timer) / r.duration));
    sched_.pause(s->timer);
    r.paused = true;
}

void Tweens::resume(TweenId id) {
    Slot* s = find(id);
    if (!s) return;
    Run& r = runs_[s->run];
    if (!r.paused) return;
    sched_.resume(s->timer);
    r.end = sched_.due(s->timer);
    r.paused = false;
}

void Tweens::cancel(TweenId id) {
    if (find(id)) release(id.slot);
}

bool Tweens::running(TweenId id) const { return find(id) != nullptr; }

template <class F>
void Tweens::each_tagged(const std::string& tag, F f) {
    if (tag.empty()) return;  // untagged tweens are reached by handle only
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].tag == tag) f(TweenId{i, slots_[i].gen});
}

void Tweens::cancel_tag(const std::string& tag) {
    each_tagged(tag, [this](TweenId id) { cancel(id); });
}

void Tweens::pause_tag(const std::string& tag) {
    each_tagged(tag, [this](TweenId id) { pause(id); });
}

void Tweens::resume_tag(const std::string& tag) {
    each_tagged(tag, [this](TweenId id) { resume(id); });
}

// ============================================================================================
// [SECTION] The time hook
// ============================================================================================

void Tweens::apply(double now, bool settled) {
    // Compacting moves every entry after the first dead one: only once many have died.
    const bool compact = dead_ * 4 >= runs_.size();
    std::size_t w = 0;
    const std::size_t n = runs_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Run& r = runs_[i];
        if (!r.obj) continue;  // finished or cancelled since the last pass
        const bool due = settled || !r.shown_only;
        if (due && r.obj->removed()) {
            release(r.slot);
            continue;
        }
        if (due && !r.paused) {
            const double p = r.duration > 0 ? 1 - (r.end - now) / r.duration : 1;
            set_values(r, clamp01(p));
        }
        if (!compact) continue;
        if (w != i) {
            runs_[w] = r;
            slots_[runs_[w].slot].run = static_cast<uint32_t>(w);
        }
        ++w;
    }
    if (!compact) return;
    runs_.resize(w);
    dead_ = 0;
}

void Tweens::reset() {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].live) release(i);
    runs_.clear();
    dead_ = 0;
}

}  // namespace eng
