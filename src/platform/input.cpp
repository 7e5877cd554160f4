// Index of this file:
// [SECTION] Names
// [SECTION] Hit testing
// [SECTION] Touches
// [SECTION] The desktop pointer and window focus
// [SECTION] Keys

#include "input.h"

namespace eng {

// ============================================================================================
// [SECTION] Names
// ============================================================================================

const char* phase_name(Phase p) {
    switch (p) {
        case Phase::Began: return "began";
        case Phase::Moved: return "moved";
        case Phase::Ended: return "ended";
        case Phase::Cancelled: return "cancelled";
    }
    return "?";
}

bool parse_phase(const std::string& s, Phase& out) {
    for (Phase p : {Phase::Began, Phase::Moved, Phase::Ended, Phase::Cancelled}) {
        if (s == phase_name(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

const char* key_phase_name(KeyPhase p) { return p == KeyPhase::Down ? "down" : "up"; }

// ============================================================================================
// [SECTION] Hit testing
// ============================================================================================

namespace {

bool takes_part(const DisplayObject* o) { return o->visible && !o->removed(); }

// Whether the point falls on something shown of `o`: its box, or for a group the box of
// a shown descendant (a group's empty space and its hidden children take no touches).
bool covers(const DisplayObject* o, double x, double y) {
    if (!takes_part(o)) return false;
    if (o->kind() != Kind::Group) return o->bounds().contains(x, y);
    for (const Ref& c : static_cast<const Group*>(o)->children())
        if (covers(c.get(), x, y)) return true;
    return false;
}

// Walks the tree under `o` top-down and offers every object with a listener under the
// point to `take`, until `take` accepts one. A group's children come before the group
// itself: they lie on top of it. `take` may change the tree, so a child that could reach
// `take` (a group, or an object with a listener) is held while it is walked; the many
// that cannot (the remains on the ground) are passed over without touching their count.
template <class Take>
bool walk(DisplayObject* o, double x, double y, Take& take) {
    if (!takes_part(o)) return false;
    if (o->kind() == Kind::Group) {
        const Group* g = static_cast<const Group*>(o);
        for (int i = g->num_children() - 1; i >= 0; --i) {
            if (i >= g->num_children()) {  // a declining listener shortened the list
                i = g->num_children();
                continue;
            }
            const Ref& at = g->children()[static_cast<std::size_t>(i)];
            if (at->kind() != Kind::Group && !at->on_touch) continue;
            const Ref child = at;
            if (walk(child.get(), x, y, take)) return true;
        }
        return o->on_touch && covers(o, x, y) && take(o);
    }
    return o->on_touch && o->bounds().contains(x, y) && take(o);
}

}  // namespace

DisplayObject* Input::hit(double x, double y) const {
    DisplayObject* found = nullptr;
    auto take = [&found](DisplayObject* o) {
        found = o;
        return true;
    };
    walk(&stage(), x, y, take);
    return found;
}

// ============================================================================================
// [SECTION] Touches
// ============================================================================================

bool Input::deliver(DisplayObject* obj, const TouchEvent& ev) {
    if (!obj->on_touch) return false;
    // The listener may replace itself or drop the last handle of its object.
    const TouchListener listener = obj->on_touch;
    const Ref keep = obj->weak_from_this().lock();
    TouchEvent e = ev;
    e.target = obj;
    return listener(e);
}

bool Input::dispatch_tree(DisplayObject* obj, TouchEvent& ev) {
    auto take = [this, &ev](DisplayObject* o) { return deliver(o, ev); };
    return walk(obj, ev.x, ev.y, take);
}

bool Input::touch(Phase phase, double x, double y) {
    if (tap_.touch && depth_ == 0) tap_.touch(phase, x, y);
    if (hooks_.touch_seen && depth_ == 0) hooks_.touch_seen(phase, x, y);
    ++depth_;
    pointer_to(x, y);
    if (phase == Phase::Began) {
        start_x_ = x;
        start_y_ = y;
    }
    TouchEvent ev;
    ev.phase = phase;
    ev.x = x;
    ev.y = y;
    ev.xStart = start_x_;
    ev.yStart = start_y_;
    const Ref f = focus();
    const bool handled = f ? deliver(f.get(), ev) : dispatch_tree(&stage(), ev);
    after_event();
    return handled;
}

bool Input::send(DisplayObject* obj, Phase phase, double x, double y) {
    if (!obj) return false;
    TouchEvent ev;
    ev.phase = phase;
    ev.x = ev.xStart = x;
    ev.y = ev.yStart = y;
    return deliver(obj, ev);
}

void Input::set_focus(const Ref& obj) {
    if (obj && !obj->removed())
        focus_ = obj;
    else
        focus_.reset();
}

Ref Input::focus() const {
    Ref f = focus_.lock();
    if (f && f->removed()) f.reset();
    return f;
}

// ============================================================================================
// [SECTION] The desktop pointer and window focus
// ============================================================================================

void Input::pointer_to(double x, double y) {
    const bool moved = !pointer_.known || pointer_.x != x || pointer_.y != y;
    // A touch made by a key or a listener keeps the pointer's owner; the mouse takes it back.
    const bool pad = pad_source_ || (depth_ > 1 && pointer_.pad);
    pointer_ = Pointer{x, y, true, pad};
    if (moved && hooks_.moved) hooks_.moved(x, y);
}

void Input::after_event() {
    if (--depth_ == 0 && hooks_.after_event) hooks_.after_event();
}

void Input::hover(double x, double y) {
    if (tap_.hover && depth_ == 0) tap_.hover(x, y);
    ++depth_;
    pointer_to(x, y);
    after_event();
}

void Input::pointer_gone() {
    if (tap_.pointer_gone && depth_ == 0) tap_.pointer_gone();
    ++depth_;
    pointer_.known = false;
    after_event();
}

void Input::secondary_click(double x, double y) {
    if (tap_.secondary_click && depth_ == 0) tap_.secondary_click(x, y);
    ++depth_;
    pointer_to(x, y);
    if (hooks_.secondary_click) hooks_.secondary_click(x, y);
    after_event();
}

void Input::window_focus(bool gained) {
    if (tap_.focus && depth_ == 0) tap_.focus(gained);
    ++depth_;
    if (hooks_.window_focus) hooks_.window_focus(gained);
    after_event();
}

// ============================================================================================
// [SECTION] Keys
// ============================================================================================

bool Input::key(const std::string& name, KeyPhase phase) {
    if (tap_.key && depth_ == 0) tap_.key(name, phase);
    KeyEvent ev;
    ev.name = name;
    ev.phase = phase;
    ++depth_;
    if (key_filter_ && key_filter_(ev)) {
        after_event();
        return true;
    }
    bool handled = false;
    // Handlers installed while a key is delivered see the next key, not this one.
    const std::size_t n = keys_.size();
    for (std::size_t i = 0; i < n && i < keys_.size(); ++i) {
        const KeyHandler h = keys_[i];
        if (h && h(ev)) handled = true;
    }
    after_event();
    return handled;
}

void Input::reset() {
    focus_.reset();
    keys_.clear();
    start_x_ = start_y_ = 0;
    pointer_ = Pointer{};
    hooks_ = PointerHooks{};
    key_filter_ = nullptr;
    depth_ = 0;
    pad_source_ = false;
}

}  // namespace eng
