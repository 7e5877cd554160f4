// The SDL front end: window, renderer, text metrics, image decoding, SDL_mixer.
// The engine core never includes SDL; only this backend does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "display.h"

namespace eng {

struct BackendOptions {
    bool headless = false;  // no window, no audio device
    std::string title = "Brimholt";
    int window_w = 1280, window_h = 720;
    bool placed = false;  // window_x, window_y hold a position; otherwise centred
    int window_x = 0, window_y = 0;
    bool fullscreen = false;
};

// Where the window stands: its position and size in screen coordinates while windowed,
// and whether it is fullscreen (then the position and size are the desktop's).
struct WindowGeometry {
    int x = 0, y = 0, w = 1280, h = 720;
    bool fullscreen = false;
};

// Starts SDL (video with the dummy driver headless), SDL_image and SDL_ttf, and in the
// window SDL_mixer and the window itself. Installs the text metrics and, in the
// window, the audio backend. False (with a line on stderr) when SDL cannot start.
bool backend_init(const BackendOptions& opt);
void backend_shutdown();
// True between a successful headless backend_init and the next backend_shutdown.
bool backend_headless_started();

// Decodes a picture once and keeps it for drawing. False, with a line on stderr naming
// the file and SDL's message, when it is missing or cannot be decoded.
bool backend_load_picture(const std::string& path);
// The same for many pictures at once, decoded on a few threads (start-up loads every
// picture this way). Every name is tried; false when any failed, each failure logged, the
// first failed name (in the order given) in *first_failed.
bool backend_load_pictures(const std::vector<std::string>& names, std::string* first_failed = nullptr);
// Checks the headers of pictures without decoding them: each file is there, is a PNG or a
// JPEG, and claims a size a picture of the game can have. False when any fails (each
// logged), the first failed name in *first_failed. A picture is decoded when it is first
// drawn or asked for.
bool backend_check_pictures(const std::vector<std::string>& names, std::string* first_failed = nullptr);
// In the window: decodes these pictures in the background from now on, so they are ready
// before they are needed (headless: nothing, pictures decode when first used).
void backend_decode_later(const std::vector<std::string>& names);
// In the window: decodes now, side by side, the pictures of what the stage shows that are
// not decoded yet (the first frame's), instead of one after another as the frame draws
// them. Headless: nothing.
void backend_decode_shown();
// True when the picture can be shown: in the window it is decoded (or decodes now) and its
// texture made; headless its header is sound. False (logged once) when it cannot be.
bool backend_picture_ok(const std::string& name);
// These pictures (a village's), once not shown for a couple of seconds, are freed, and
// decoded again when shown again.
void backend_free_when_unshown(const std::vector<std::string>& names);
// In the window: decodes these in the background ahead of the rest, when they are not
// decoded (what the game is about to show). Headless: nothing.
void backend_decode_soon(const std::vector<std::string>& names);
// Opens a font once at the given size range. False with a message when it cannot.
bool backend_load_font(const std::string& path);
// Checks a sound file decodes (Ogg Vorbis). False with a message when it does not.
bool backend_check_sound(const std::string& path);
// Checks these sound files at once (on a few threads where there are threads). False,
// with the message of the first in order that fails (named in first_failed), when any does.
bool backend_check_sounds(const std::vector<std::string>& paths, std::string* first_failed = nullptr);

// Runs at the start of every backend_present and backend_screenshot, before anything is
// drawn: a layer brings what it shows up to date there (update, then draw).
void backend_set_frame_hook(std::function<void()> hook);
// Draws the stage into the window and presents it (window only).
void backend_present();
// A replay's pointer, drawn over the stage in the window (never in screenshots): where the
// recorded finger is, filled while it is down. Shown false hides it.
void backend_show_pointer(bool shown, double x, double y, bool down);
// False while a replay plays: the mouse and the keys no longer reach the game (closing
// the window and F11 still work).
void backend_take_player_input(bool take);
// False while a script drives the window: the script is the player, so the mouse resting in
// the window does not move the desktop pointer (its clicks still touch).
void backend_take_mouse_hover(bool take);
// Draws the stage into an offscreen 1280 x 720 target and writes it as PNG.
bool backend_screenshot(const std::string& png_path);
// The window's own icon (what a task bar shows) from the picture at `png_path`. Headless,
// and in the browser (the page's icons stand for it), there is no window: it does nothing
// and returns true. False, with a line naming the file and SDL's message, when the picture
// cannot be read; the window keeps going without it.
bool backend_set_window_icon(const std::string& png_path);

// Window loop events, polled once per frame. Mouse buttons become touches in canvas
// units (letterboxed, anchored top-left); Esc and Backspace become the key "back";
// F11 toggles fullscreen; closing the window asks to quit. Button held and window
// focus lost gives a cancelled touch. The pointer moving with no button held is a hover,
// the right button a secondary click, "?" typed the key "?"; focus lost or gained and
// minimising reach the input system's window-focus hook.
struct FrameInput {
    bool quit = false;
};
void backend_poll(FrameInput& out);
// The window's keys pass through `translate` (SDL's lower-case name of the key pressed,
// "escape" and "backspace" included; down or up) before the game sees them: its answer is
// the key name the game is given ("back" for the back key, "f11" toggles fullscreen), and
// empty drops the key. Without one, Esc and Backspace are "back" and the rest as named.
void backend_set_key_translate(std::function<std::string(const std::string& physical, bool down)> translate);
// Fullscreen on or off, as F11 does; and whether the window is fullscreen now (false headless).
void backend_toggle_fullscreen();
bool backend_fullscreen();
// Where the window stands now. False headless.
bool backend_window_geometry(WindowGeometry& out);
// The window's size becomes w x h (leaves fullscreen first). Window only; headless nothing.
void backend_set_window_size(int w, int h);
// The pointer shows a hand (over something that reacts to it) or the arrow. Window only.
void backend_set_hand_cursor(bool hand);
double backend_ticks_ms();  // wall clock for the window loop
void backend_delay(int ms);
// Called after each frame of the window loop: returns when the next frame is due (at
// once while the renderer's vsync paces the presents, else at the next 1/60 s).
void backend_wait_frame();

// Whether the environment names a display: DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER.
// Without one a window cannot open, and SDL would draw into nothing at full speed.
bool backend_display_named();
// True after a backend_init for a window failed because no display answered.
bool backend_found_no_display();

}  // namespace eng
