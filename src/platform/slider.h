// A horizontal slider control: a track and a thumb, value 0 to 100.
#pragma once

#include <functional>
#include <memory>

#include "display.h"

namespace eng {

class Slider : public Group {
public:
    // `left`, `top`: the track's top-left corner; `width`: track length.
    Slider(double left, double top, double width, double value,
           std::function<void(double)> on_change);
    double value() const { return value_; }
    void set_value(double v);  // clamped to 0..100, calls no listener

private:
    double width_;
    double value_;
    std::function<void(double)> on_change_;
    std::shared_ptr<Circle> thumb_;
};

std::shared_ptr<Slider> new_slider(double left, double top, double width, double value,
                                   std::function<void(double)> on_change);

}  // namespace eng
