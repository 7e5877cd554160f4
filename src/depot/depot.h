// depot: the game state with its defaults and constants, the weapon-kind table, the small
// shared operations (navigation, removers, text and picture helpers, the console). A leaf:
// it includes nothing of the other game units, and every unit may include it.
//
// Index of this file:
// [SECTION] Tween tags
// [SECTION] Shared small operations
#pragma once

#include <initializer_list>
#include <string>

#include "depot/game_state.h"
#include "depot/tunables.h"
#include "depot/weapon_kinds.h"

// ============================================================================================
// [SECTION] Tween tags
// ============================================================================================

// Tags of the tweens that more than one unit stops (eng::tweens().cancel_tag).
namespace tag {
constexpr const char* handTrans = "handTrans";    // the tutorial hand's drag from the shop
constexpr const char* handTrans2 = "handTrans2";  // the tutorial hand blinking at a control
constexpr const char* basla_but_renk_trans = "basla_but_renk_trans";  // START's caption blinking
}  // namespace tag

// ============================================================================================
// [SECTION] Shared small operations
// ============================================================================================

// Heading in degrees from (x2, y2) towards (x1, y1): 0 right, 90 down, clockwise; [0, 360).
double angleBetween(double x1, double y1, double x2, double y2);
void trans_stop(eng::TweenId t);                                 // cancels t when present
void safe_remove(const std::shared_ptr<eng::DisplayObject>& o);  // removes o when present
void timercancel(eng::TimerId t);                                // cancels t when present
// A picture of w x h from `file`, anchored at its centre, at (0, 0), on top of the stage.
ImageRef pan_create(const std::string& file, double w, double h);
// pan_create, then group.insert(position, picture) (see make_object_in).
ImageRef pan_create_in(eng::Group& group, int position, const std::string& file, double w, double h);
// Navigation: shows exactly the layers of screen `to` and sets `nerdeyim` to it. Leaving the
// level hides the exit panel with it; the panel's flag is the caller's (it may be open).
void show_screen(screen::Id to);
// Plays a sound effect once on `channel` (0 = any free) when sound effects are on.
void my_sndplay(eng::SoundId s, int channel);
// `value + delta` kept within 0..tun::counter_max, the range of every diamond, money and
// score count, where adding any amount the game adds cannot overflow.
int counter_add(int value, int delta);

// Text helpers used by every unit: a text object in `font` at `size`, coloured (r, g, b).
TextRef text_create(const std::string& utf8, const std::string& font, double size, bool embossed, float r,
                    float g, float b);
// Places an object by its top-left corner or by its centre.
void place_tl(eng::DisplayObject& o, double x, double y);
void place_c(eng::DisplayObject& o, double x, double y);
// A touch listener from a handler taking the event; the returned listener reports the
// touch handled.
eng::TouchListener on_touch(void (*handler)(const eng::TouchEvent&));
inline bool touch_ends(const eng::TouchEvent& e) {
    return e.phase == eng::Phase::Ended || e.phase == eng::Phase::Cancelled;
}

// Console lines the game writes (standard output, as they happen).
void console(const std::string& line);
// A line of a label followed by a number: the label as it stands, then the number
// (directly when the label ends in a space, else after one space).
void console_value(const std::string& label, long long value);
std::string value_line(const std::string& label, long long value);  // console_value's line
// Lines that come together (the counters after every enemy that leaves), written to the
// output at once instead of one by one.
void console_lines(std::initializer_list<std::string> lines);
// Tests: also append every console line (with "\n") to *buf; nullptr stops.
void console_capture(std::string* buf);
// While on, console lines are not flushed one by one: they reach the output as its buffer
// fills, the same lines in the same order, and all of them when turned off (or at exit).
// Lines on standard error are no longer interleaved with them as they happened. For a
// run that nothing watches until its end (a whole game by the built-in player).
void console_hold_flush(bool on);
