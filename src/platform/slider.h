// A horizontal slider control: a track (a 6-unit-high bar) and a round thumb of radius
// 12, value 0 to 100 along the track's length. A touch that begins on it takes the
// touch focus and drags the thumb until it ends; on_change runs at every position it
// takes on the way, with the new value.
#pragma once

#include <functional>
#include <memory>

#include "display.h"

namespace eng {

class Slider : public Group {
public:
    // `left`, `top`: the track's top-left corner; `width`: track length.
    Slider(double left, double top, double width, double value, std::function<void(double)> on_change);
    double value() const { return value_; }
    void set_value(double v);  // clamped to 0..100, calls no listener

    static constexpr double kTrackHeight = 6;
    static constexpr double kThumbRadius = 12;

private:
    bool on_touch_event(const TouchEvent& ev);
    void drag_to(double canvas_x, double canvas_y);
    void place_thumb();
    double width_;
    double value_;
    std::function<void(double)> on_change_;
    std::shared_ptr<Custom> track_;
    std::shared_ptr<Circle> thumb_;
};

// Makes a slider on top of the stage.
std::shared_ptr<Slider> new_slider(double left, double top, double width, double value,
                                   std::function<void(double)> on_change);

}  // namespace eng
