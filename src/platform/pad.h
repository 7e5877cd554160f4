// A game controller as a finger: its left stick and d-pad move the desktop pointer (drawn
// by the layer above as a ring) with acceleration, A is the finger (down, moved while held,
// up), and the other buttons go to the layer above, which gives them their meaning.
// Several controllers act as one: a button is down while any of them holds it.
//
// The movement runs on the game clock (a timer every kStepMs while a stick or a d-pad is
// held), so a script or a recording that gives the same pad events at the same times moves
// the pointer the same way. The pointer's moves, the finger's touches and whatever the
// buttons do are made from the pad's events: the input tap sees the pad events, not them.
#pragma once

#include <functional>
#include <string>

#include "clock.h"
#include "input.h"

namespace eng {

enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis { LeftX, LeftY, Count };

// SDL's game-controller names: "a", "b", "x", "y", "back", "start", "leftshoulder",
// "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"; "leftx", "lefty".
const char* pad_button_name(PadButton b);
bool parse_pad_button(const std::string& s, PadButton& out);
const char* pad_axis_name(PadAxis a);
bool parse_pad_axis(const std::string& s, PadAxis& out);

struct PadHooks {
    // A button went down or up, before the pad does anything with it. True when the layer
    // took it: a taken A touches nothing, a taken d-pad press neither jumps nor moves.
    std::function<bool(PadButton, bool down)> button;
    // A d-pad press asks to jump from (x, y) in the direction (dx, dy), each -1, 0 or 1:
    // true with the place to jump to, false when nothing lies that way.
    std::function<bool(double x, double y, int dx, int dy, double& to_x, double& to_y)> jump;
};

class Pad {
public:
    static constexpr double kStepMs = 16;
    static constexpr double kDeadZone = 0.2;
    static constexpr double kSlowSpeed = 260, kFastSpeed = 1100;   // canvas units a second
    static constexpr double kRampMs = 700;                         // from slow to fast
    static constexpr double kDpadHoldMs = 300;                     // a held d-pad starts moving
    static constexpr double kFirstStepX = 640, kFirstStepY = 360;  // where the pointer starts

    Pad(Scheduler& s, Input& in) : sched_(s), input_(in) {}

    // One controller's button went down or up.
    void button(PadButton b, bool down);
    // The left stick's axis, -1..1 (the strongest of the controllers').
    void axis(PadAxis a, double v);
    // Controllers connected now (the backend counts them; the driver's pad lines count one).
    void set_connected(int n) { connected_ = n < 0 ? 0 : n; }
    int connected() const { return connected_; }
    bool held(PadButton b) const { return held_[static_cast<int>(b)] > 0; }
    double axis_value(PadAxis a) const { return axes_[static_cast<int>(a)]; }

    void set_hooks(PadHooks h) { hooks_ = std::move(h); }
    // Forgets what is held and the count of controllers, and stops moving (a fresh game).
    void reset();

private:
    void move_to(double x, double y);
    void step();
    void motion_check();
    bool moving() const;
    Scheduler& sched_;
    Input& input_;
    PadHooks hooks_;
    int held_[static_cast<int>(PadButton::Count)] = {};
    double axes_[static_cast<int>(PadAxis::Count)] = {};
    double dpad_since_[4] = {};  // when each d-pad direction went down
    int connected_ = 0;
    TimerId timer_;
    double moving_since_ = 0;
};

}  // namespace eng
