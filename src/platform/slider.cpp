/*
 * Turns a touch position into a value from 0 to 100, and that value into the thumb's place on the
 * track. A touch passes through on_touch_event to drag_to, which stores the value with set_value
 * and then calls the listener. Since set_value itself calls no listener, a listener may set the
 * value without recursing.
 */
#include "slider.h"

#include "engine.h"

namespace eng {

namespace {
const Color kTrackColor{0.55f, 0.55f, 0.55f};
double clamp_value(double v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }
}  // namespace

Slider::Slider(double left, double top, double width, double value, std::function<void(double)> on_change)
    : width_(width), value_(clamp_value(value)), on_change_(std::move(on_change)) {
    x = left;
    y = top;
    name = "slider";
    track_ = std::make_shared<Custom>();
    track_->w = width;
    track_->h = kTrackHeight;
    track_->anchorX = track_->anchorY = 0;
    track_->tint = kTrackColor;
    add(track_);
    thumb_ = std::make_shared<Circle>(kThumbRadius);
    add(thumb_);
    place_thumb();
    // The listener lives in the slider itself, so `this` outlives it.
    on_touch = [this](const TouchEvent& ev) { return on_touch_event(ev); };
}

void Slider::set_value(double v) {
    value_ = clamp_value(v);
    place_thumb();
}

void Slider::place_thumb() {
    // The thumb's centre, in the slider's own coordinates: width 200 and value 25 give x = 50.
    thumb_->x = width_ * value_ / 100.0;
    thumb_->y = kTrackHeight / 2;
}

void Slider::drag_to(double canvas_x, double canvas_y) {
    double lx, ly;
    world_transform().inverse().apply(canvas_x, canvas_y, lx, ly);
    // Past the ends the value is clamped: on width 200, lx = 250 gives 125, stored as 100. A zero
    // width would divide by zero.
    set_value(width_ > 0 ? lx / width_ * 100.0 : 0);
    if (on_change_) on_change_(value_);
}

bool Slider::on_touch_event(const TouchEvent& ev) {
    Input& input = engine().input;
    const bool dragging = input.focus().get() == this;
    switch (ev.phase) {
        case Phase::Began:
            // Needs a shared_ptr owner, as new_slider provides; otherwise lock() yields null.
            input.set_focus(weak_from_this().lock());
            drag_to(ev.x, ev.y);
            break;
        case Phase::Moved:
            if (dragging) drag_to(ev.x, ev.y);
            break;
        case Phase::Ended:
            if (dragging) drag_to(ev.x, ev.y);
            if (dragging) input.clear_focus();
            break;
        case Phase::Cancelled:
            // The value stays where the last move left it.
            if (dragging) input.clear_focus();
            break;
    }
    return true;
}

std::shared_ptr<Slider> new_slider(double left, double top, double width, double value,
                                   std::function<void(double)> on_change) {
    auto s = std::make_shared<Slider>(left, top, width, value, std::move(on_change));
    put_on_stage(s);
    return s;
}

}  // namespace eng
