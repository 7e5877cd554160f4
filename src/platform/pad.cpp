// Index of this file:
// [SECTION] Buttons
// [SECTION] Movement

#include "pad.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Indexed by the value of PadButton, so the order has to follow the enum; a button added before
// Count needs its name at the same place here.
const char* const kButtonNames[] = {
    "a",    "b",      "x",      "y",      "back", "start", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"};
const char* const kAxisNames[] = {"leftx", "lefty"};

// The four d-pad buttons come last before Count, in one run: a button's value minus this is its
// index, 0 to 3, in dpad_since_.
constexpr int kDpadFirst = static_cast<int>(PadButton::DpadUp);

bool is_dpad(PadButton b) { return static_cast<int>(b) >= kDpadFirst; }

// The direction of a d-pad button.
void dpad_dir(PadButton b, int& dx, int& dy) {
    dx = b == PadButton::DpadLeft ? -1 : b == PadButton::DpadRight ? 1 : 0;
    dy = b == PadButton::DpadUp ? -1 : b == PadButton::DpadDown ? 1 : 0;
}

// The stick's push past the dead zone, 0..1, shaped so that a light push moves finely.
double shaped(double v) {
    const double m = std::fabs(v);
    if (m <= Pad::kDeadZone) return 0;
    // Rescaled so that motion starts from 0 at the edge of the dead zone instead of jumping: a
    // push of 0.6 gives t = 0.5 and a result of 0.25, and -0.6 gives -0.25.
    const double t = std::min(1.0, (m - Pad::kDeadZone) / (1 - Pad::kDeadZone));
    return std::copysign(t * t, v);
}

}  // namespace

const char* pad_button_name(PadButton b) { return kButtonNames[static_cast<int>(b)]; }

// The match is exact, and out keeps its value when no name fits.
bool parse_pad_button(const std::string& s, PadButton& out) {
    for (int i = 0; i < static_cast<int>(PadButton::Count); ++i) {
        if (s != kButtonNames[i]) continue;
        out = static_cast<PadButton>(i);
        return true;
    }
    return false;
}

const char* pad_axis_name(PadAxis a) { return kAxisNames[static_cast<int>(a)]; }

bool parse_pad_axis(const std::string& s, PadAxis& out) {
    for (int i = 0; i < static_cast<int>(PadAxis::Count); ++i) {
        if (s != kAxisNames[i]) continue;
        out = static_cast<PadAxis>(i);
        return true;
    }
    return false;
}

// ============================================================================================
// [SECTION] Buttons
// ============================================================================================

void Pad::button(PadButton b, bool down) {
    int& count = held_[static_cast<int>(b)];
    const bool was = count > 0;
    // Held at 0 because a release can arrive without its press, for example when reset() cleared
    // the counts while the button was down.
    count = down ? count + 1 : std::max(0, count - 1);
    if (was == (count > 0)) return;  // another controller holds it still, or it was not held
    input_.tap_pad_button(pad_button_name(b), down);
    // The tap call has to come before this scope, which raises the input's depth and so silences
    // the tap.
    Input::Made made(input_);
    const Pointer& p = input_.pointer();
    const bool taken = hooks_.button && hooks_.button(b, down);
    if (b == PadButton::A) {
        if (taken) return;
        if (!p.known) move_to(kFirstStepX, kFirstStepY);
        input_.touch(down ? Phase::Began : Phase::Ended, input_.pointer().x, input_.pointer().y);
        return;
    }
    if (taken) {
        // moving() and step() both pass over a direction whose time is negative, even while it is
        // held.
        if (is_dpad(b)) dpad_since_[static_cast<int>(b) - kDpadFirst] = -1;  // taken: it does not move
        return;
    }
    if (!is_dpad(b)) return;
    const int i = static_cast<int>(b) - kDpadFirst;
    if (!down) {
        motion_check();
        return;
    }
    dpad_since_[i] = sched_.now();
    int dx = 0, dy = 0;
    dpad_dir(b, dx, dy);
    // Copied before the jump, since p refers to the live pointer and changes with it.
    const double x = p.known ? p.x : kFirstStepX, y = p.known ? p.y : kFirstStepY;
    double tx = x, ty = y;
    if (hooks_.jump && hooks_.jump(x, y, dx, dy, tx, ty))
        move_to(tx, ty);
    else if (!p.known)
        move_to(x, y);
    motion_check();
}

void Pad::axis(PadAxis a, double v) {
    v = std::clamp(v, -1.0, 1.0);
    double& now = axes_[static_cast<int>(a)];
    // Compared after clamping, so a repeated value, or 1.5 following 1, reaches neither the tap
    // nor the timer.
    if (now == v) return;
    now = v;
    input_.tap_pad_axis(pad_axis_name(a), v);
    Input::Made made(input_);
    motion_check();
}

// ============================================================================================
// [SECTION] Movement
// ============================================================================================

bool Pad::moving() const {
    if (shaped(axes_[0]) != 0 || shaped(axes_[1]) != 0) return true;
    // A direction still inside its hold delay counts as moving, so the timer already runs when the
    // delay ends and step() can notice it.
    for (int i = 0; i < 4; ++i)
        if (held_[kDpadFirst + i] > 0 && dpad_since_[i] >= 0) return true;
    return false;
}

void Pad::motion_check() {
    const bool want = moving();
    if (want == static_cast<bool>(timer_)) return;
    if (!want) {
        sched_.cancel(timer_);
        timer_ = TimerId{};
        return;
    }
    // Set only when motion starts from rest, so a change of direction keeps the speed reached. A
    // d-pad press starts it too: after the 300 ms delay the ramp is already at 300/700, about 620
    // units a second.
    moving_since_ = sched_.now();
    timer_ = sched_.after_last(
        kStepMs, [this] { step(); }, 0);
}

void Pad::move_to(double x, double y) {
    x = std::clamp(x, 0.0, 1279.0);
    y = std::clamp(y, 0.0, 719.0);
    if (held(PadButton::A))
        input_.touch(Phase::Moved, x, y);
    else
        input_.hover(x, y);
}

// One step of the held stick or d-pad: slow at first, faster the longer it is held.
void Pad::step() {
    const double now = sched_.now();
    double vx = shaped(axes_[0]), vy = shaped(axes_[1]);
    for (int i = 0; i < 4; ++i) {
        const PadButton b = static_cast<PadButton>(kDpadFirst + i);
        if (held_[kDpadFirst + i] == 0 || dpad_since_[i] < 0 || now - dpad_since_[i] < kDpadHoldMs) continue;
        int dx = 0, dy = 0;
        dpad_dir(b, dx, dy);
        vx += dx;
        vy += dy;
    }
    // The timer keeps running here: a d-pad direction may still be in its delay, or opposite
    // pushes may cancel out.
    if (vx == 0 && vy == 0) return;
    const double ramp = std::min(1.0, (now - moving_since_) / kRampMs);
    const double speed = kSlowSpeed + (kFastSpeed - kSlowSpeed) * ramp;
    // At least 1, so a light push stays slow, while right and down together (length 1.41) go no
    // faster than one direction alone.
    const double len = std::max(1.0, std::hypot(vx, vy));
    const Pointer& p = input_.pointer();
    const double x = p.known ? p.x : kFirstStepX, y = p.known ? p.y : kFirstStepY;
    Input::Made made(input_);
    // One step covers 4.16 units at the slow speed and 17.6 at the fast one.
    move_to(x + vx / len * speed * kStepMs / 1000, y + vy / len * speed * kStepMs / 1000);
}

// The hooks stay in place; a caller that wants them gone replaces them with set_hooks().
void Pad::reset() {
    sched_.cancel(timer_);
    timer_ = TimerId{};
    std::fill(std::begin(held_), std::end(held_), 0);
    std::fill(std::begin(axes_), std::end(axes_), 0.0);
    std::fill(std::begin(dpad_since_), std::end(dpad_since_), 0.0);
    connected_ = 0;  // the backend counts them again as they are announced
}

}  // namespace eng
