// Index of this file:
// [SECTION] Console
// [SECTION] Shared small operations

#include "depot/depot.h"

#include <algorithm>
#include <cmath>
#include <iostream>

// Holds the run-wide record and the small operations other units build on. Console text goes to
// standard output and, while a capture buffer is set, the same text is appended there; holding the
// flush affects only the output. The screen switch and the sound helper take their state from
// game_state.common, whose layer groups must exist before show_screen dereferences them.
GameState game_state;

namespace {
// Borrowed, not owned: the string must outlive the capture, or nullptr must be set first.
std::string* g_capture = nullptr;
}

// ============================================================================================
// [SECTION] Console
// ============================================================================================

// While held, console lines collect in the output's buffer instead of a write each.
bool g_hold_flush = false;

void console(const std::string& line) {
    std::cout << line << '\n';
    if (!g_hold_flush) std::cout << std::flush;
    if (g_capture) *g_capture += line + "\n";
}

std::string value_line(const std::string& label, long long value) {
    // The empty test comes first because back() on an empty string is undefined. "Life" with 5
    // gives "Life 5", and "Life " gives the same.
    const bool spaced = !label.empty() && label.back() == ' ';
    return label + (spaced ? "" : " ") + std::to_string(value);
}

void console_value(const std::string& label, long long value) { console(value_line(label, value)); }

void console_lines(std::initializer_list<std::string> lines) {
    std::string block;
    for (const std::string& line : lines) block += line + "\n";
    std::cout << block;
    if (!g_hold_flush) std::cout << std::flush;
    if (g_capture) *g_capture += block;
}

void console_capture(std::string* buf) { g_capture = buf; }

void console_hold_flush(bool on) {
    g_hold_flush = on;
    if (!on) std::cout << std::flush;
}

// ============================================================================================
// [SECTION] Shared small operations
// ============================================================================================

double angleBetween(double x1, double y1, double x2, double y2) {
    // Adding 180 reverses the direction from point 1 to point 2: (0, 0) and (10, 0) give 0 + 180 =
    // 180, left. Identical points also give 180.
    const double deg = std::atan2(y2 - y1, x2 - x1) * 180.0 / M_PI + 180.0;
    // Folds 360 to 0: (10, 0) and (0, 0) give 180 + 180 = 360, so the result is 0, right.
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

void trans_stop(eng::TweenId t) {
    // The handle is a copy, so the caller's own stays set until the caller clears it.
    if (t) eng::tweens().cancel(t);
}

void safe_remove(const std::shared_ptr<eng::DisplayObject>& o) {
    if (o) o->remove_self();
}

void timercancel(eng::TimerId t) {
    if (t) eng::clock().cancel(t);
}

namespace {
ImageRef centred_at_origin(ImageRef img) {
    img->anchorX = img->anchorY = 0.5;
    img->x = img->y = 0;
    return img;
}
}  // namespace

ImageRef pan_create(const std::string& file, double w, double h) {
    return centred_at_origin(make_object<eng::Image>(file, w, h));
}

ImageRef pan_create_in(eng::Group& group, int position, const std::string& file, double w, double h) {
    return centred_at_origin(make_object_in<eng::Image>(group, position, file, w, h));
}

void show_screen(screen::Id to) {
    GameState& g = game_state;
    g.common.icgruplar->visible = to == screen::level;
    g.common.aragrup->visible = to == screen::village_select;
    g.common.ilkgrup->visible = to == screen::main_menu;
    g.common.creditsgrup->visible = to == screen::credits;
    // Only hides the panel; entering the level leaves its visibility as it was.
    if (to != screen::level) g.common.suregrup->visible = false;
    g.common.nerdeyim = to;
}

void my_sndplay(eng::SoundId s, int channel) {
    if (game_state.common.sesler_acik == 1) eng::mixer().play(s, eng::fixed_channel(channel), 0);
}

int counter_add(int value, int delta) {
    // Widened before adding, so the sum cannot overflow int before the clamp; 5 and -8 give 0.
    const long long v = static_cast<long long>(value) + delta;
    return static_cast<int>(std::clamp<long long>(v, 0, tun::counter_max));
}

TextRef text_create(const std::string& utf8, const std::string& font, double size, bool embossed, float r,
                    float g, float b) {
    auto t = make_object<eng::Text>(utf8, font, size, embossed);
    t->set_tint(r, g, b);
    return t;
}

void place_tl(eng::DisplayObject& o, double x, double y) {
    o.anchorX = o.anchorY = 0;
    o.x = x;
    o.y = y;
}

void place_c(eng::DisplayObject& o, double x, double y) {
    o.anchorX = o.anchorY = 0.5;
    o.x = x;
    o.y = y;
}

eng::TouchListener on_touch(void (*handler)(const eng::TouchEvent&)) {
    // Captures the function pointer by value, so the listener stays usable after on_touch returns.
    return [handler](const eng::TouchEvent& e) {
        handler(e);
        return true;
    };
}
