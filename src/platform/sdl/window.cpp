// Start-up and shut-down of SDL, the window and its events, presenting frames, and
// screenshots drawn offscreen by the software renderer (headless or not).
//
// Index of this file:
// [SECTION] A PNG in memory
// [SECTION] Pure helpers
// [SECTION] The backend's interface
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng::sdl {

namespace {

struct State {
    bool started = false;
    bool headless = true;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Canvas> canvas;  // the window's; before the renderer goes
    // Screenshot target: a 1280 x 720 surface with its own software renderer, made on
    // first use and kept, so its textures are made once.
    SDL_Surface* shot_surface = nullptr;
    SDL_Renderer* shot_renderer = nullptr;
    std::unique_ptr<Canvas> shot_canvas;
    bool touching = false;  // left button held since a touch began
    double touch_x = 0, touch_y = 0;
    FramePacer pacer{false};
    double settle_at = 0;     // wall clock at which to compare the window with the server's; 0 none
    bool no_display = false;  // the last start found no display to open a window on
    bool player_input = true;
    bool mouse_hover = true;  // the mouse resting in the window moves the desktop pointer
    bool pointer_shown = false, pointer_down = false;
    double pointer_x = 0, pointer_y = 0;  // canvas units
    SDL_Cursor* hand = nullptr;           // made on first use; SDL frees the default arrow itself
    bool hand_shown = false;
    std::function<void()> frame_hook;
    std::function<std::string(const std::string&, bool)> key_translate;
};

// These live for the whole process (never destroyed), so the engine may hold pointers
// to them through its own shut-down.
State& state() {
    static State* s = new State;
    return *s;
}
TtfMetrics& metrics() {
    static TtfMetrics* m = new TtfMetrics;
    return *m;
}
SdlAudio& audio() {
    static SdlAudio* a = new SdlAudio;
    return *a;
}

// SDL falls back on drivers that draw nowhere when no display answers (a DISPLAY naming
// a server that is gone); those count as a display only when SDL_VIDEODRIVER asks for one.
bool display_found() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

bool start_sdl(bool headless) {
    if (headless) {
        const char* driver = SDL_getenv("SDL_VIDEODRIVER");
        if (!driver || !*driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // No window ever has the focus: a controller is heard all the same.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    // The video alone: sound starts after the window (open_audio), and a sound driver that
    // cannot start never stops the game.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        eng::log_error("video", std::string("cannot start SDL: ") + SDL_GetError());
        return false;
    }
    if (!headless && !display_found()) {
        state().no_display = true;
        eng::log_error("video", std::string("no display to open a window on (SDL offers only its ") +
                                    SDL_GetCurrentVideoDriver() + " driver)");
        return false;
    }
    // Controllers are a comfort too: without them the mouse and the keys play.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        eng::log_error("input", std::string("no game controllers: ") + SDL_GetError());
    settle_lazy_state();  // before any thread of ours asks SDL for the first time
    const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(wanted) & wanted) != wanted) {
        eng::log_error("render", std::string("cannot start PNG and JPEG decoding: ") + IMG_GetError());
        return false;
    }
    if (TTF_Init() != 0) {
        eng::log_error("text", std::string("cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    return true;
}

// True when the renderer's OpenGL driver draws on the CPU (Mesa's llvmpipe, as under a
// virtual display or without a graphics driver). Valid right after the renderer is made,
// while its context is current.
bool draws_on_cpu(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int kGlRenderer = 0x1F01;
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// SDL's software renderer drawing straight into the window's own surface (not through an
// OpenGL texture, which SDL would otherwise make for it).
SDL_Renderer* make_software_renderer(SDL_Window* w) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
}

// A renderer with vsync where the graphics driver offers one; SDL's own software
// renderer, drawing straight into the window, where there is none or where OpenGL itself
// draws on the CPU: that costs several times more and runs a thread per core. A renderer
// named in SDL_RENDER_DRIVER is taken as it comes. Where the display tells at once that
// OpenGL could only draw on the CPU, no OpenGL driver is loaded at all: trying one costs
// about 40 ms and 65 MB that its unloading never gives back.
SDL_Renderer* make_renderer(SDL_Window* w) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!(asked && *asked) && opengl_only_on_cpu(w)) return make_software_renderer(w);
#if defined(__SANITIZE_ADDRESS__)
    // The OpenGL driver tried and given up keeps a little memory of its own after SDL has
    // unloaded it; under the leak checker that is not the game's.
    __lsan_disable();
#endif
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (r && !(asked && *asked) && draws_on_cpu(r)) {
        SDL_DestroyRenderer(r);
        r = nullptr;
    }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    return r ? r : make_software_renderer(w);
}

// The display a window's title bar at (x, y), w wide, would land on; -1 when none. A
// remembered position is used only when there is one.
int display_under(int x, int y, int w) {
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) != 0) continue;
        const SDL_Rect bar{x, y, w, 32};
        SDL_Rect meet;
        if (SDL_IntersectRect(&b, &bar, &meet) && meet.w >= 64) return i;
    }
    return -1;
}

// A remembered size larger than the display the window opens on is cut to that display's
// usable area (without its panels): a window file asking 16384 x 16384 must not cost a
// picture of a gigabyte at every start.
void fit_display(int display, int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0 || usable.w < 1 || usable.h < 1)
        return;
    w = std::min(w, usable.w);
    h = std::min(h, usable.h);
}

#ifdef __EMSCRIPTEN__
constexpr Uint32 kHiddenUntilReady = 0;  // the page's canvas is the window
#else
constexpr Uint32 kHiddenUntilReady = SDL_WINDOW_HIDDEN;
#endif

// The window's big buffers (pictures, textures, cached layers: megabytes each) come and
// go with the villages. glibc raises its threshold for giving a buffer its own mapping
// each time such a buffer is freed, after which they are carved from the heap, which
// never shrinks past the last one in use: the process kept growing village by village.
// A fixed threshold keeps every big buffer in a mapping of its own, given back when freed.
void big_buffers_mapped() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kMappedBufferBytes);
#endif
}

// Between the big buffers the heap holds the small ones: a village's thousands of
// impostors, texts and objects. Freed at the village's end, they leave holes below newer
// live allocations, which glibc keeps resident for later use: each later village's peak
// stood that much higher than the first's. Once the heap's free space has grown by
// kHeapFreedBytes over its lowest since the last time, its free pages go back to the
// system (malloc_trim: about 2 ms, about once a village); a page used again comes back
// on its first touch.
void give_back_freed_heap() {
#if defined(__GLIBC__)
    static uint64_t frames = 0;
    static std::size_t lowest = SIZE_MAX;
    if (++frames % kHeapCheckFrames != 0) return;
    const std::size_t free_now = mallinfo2().fordblks;
    lowest = std::min(lowest, free_now);
    if (free_now - lowest < kHeapFreedBytes) return;
    malloc_trim(0);
    lowest = free_now;
#endif
}

bool open_window(const BackendOptions& opt) {
    State& s = state();
    big_buffers_mapped();
    const int display = opt.placed ? display_under(opt.window_x, opt.window_y, opt.window_w) : -1;
    const bool placed = display >= 0;
    const int x = placed ? opt.window_x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = placed ? opt.window_y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int w = opt.window_w, h = opt.window_h;
    fit_display(display, w, h);
    // Hidden until its renderer is made: an OpenGL renderer makes SDL re-create the window
    // (a new X window), so a window shown at once would flash and be replaced, and whatever
    // found the first one (a window manager rule, an xdotool script) would lose it.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | kHiddenUntilReady |
                         (opt.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    s.window = SDL_CreateWindow(opt.title.c_str(), x, y, w, h, flags);
    if (!s.window) {
        eng::log_error("video", std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    s.renderer = make_renderer(s.window);
    if (!s.renderer) {
        eng::log_error("video", std::string("cannot make a renderer: ") + SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    const bool vsync =
        SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    s.pacer = FramePacer(vsync);
    s.canvas = std::make_unique<Canvas>(s.renderer);
    s.canvas->set_drops_pixels(true);
    SDL_ShowWindow(s.window);
    SDL_DisableScreenSaver();
    eng::device().keep_awake_hook = [](bool on) { on ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
    return true;
}

// Sound is a comfort, not a requirement: with no driver that starts (SDL_AUDIODRIVER naming
// one that cannot, no sound server) or no device the game plays silently, said in one line.
void open_audio() {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        why = std::string("the sound driver cannot start: ") + SDL_GetError();
    else if (!audio().open(why))
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (why.empty() && (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        eng::log_error("audio", std::string("no Ogg Vorbis support: ") + Mix_GetError());
    eng::audio_report(why);
    if (!why.empty()) {
        eng::log_error("audio", "sound unavailable (" + why + "); the game plays silently");
        return;
    }
    eng::mixer().set_backend(&audio());
}

bool make_shot_target() {
    State& s = state();
    if (s.shot_canvas) return true;
    s.shot_surface = SDL_CreateRGBSurfaceWithFormat(0, kCanvasW, kCanvasH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s.shot_surface) s.shot_renderer = SDL_CreateSoftwareRenderer(s.shot_surface);
    if (!s.shot_renderer) {
        eng::log_error("render", std::string("cannot make the screenshot target: ") + SDL_GetError());
        SDL_FreeSurface(s.shot_surface);
        s.shot_surface = nullptr;
        return false;
    }
    s.shot_canvas = std::make_unique<Canvas>(s.shot_renderer);
    s.shot_canvas->set_target_surface(s.shot_surface);
    return true;
}

double wall_ms() {
    static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / freq;
}

// A fullscreen change or a size event: once the window manager has had time to answer,
// the window is compared with what the display server says it is.
void settle_later() { state().settle_at = wall_ms() + kSizeSettleMs; }

// Where SDL's idea of the window differs from the server's, the change was never carried
// out (no window manager took the fullscreen request): SDL is told the real size, so the
// renderer's output and the canvas follow the window as it is on the screen.
void settle_size() {
    State& s = state();
    s.settle_at = 0;
    int real_w = 0, real_h = 0, w = 0, h = 0;
    if (!server_window_size(s.window, real_w, real_h) || real_w <= 0 || real_h <= 0) return;
    SDL_GetWindowSize(s.window, &w, &h);
    if (w == real_w && h == real_h) return;
    if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(s.window, 0);
    SDL_SetWindowSize(s.window, real_w, real_h);
}

void toggle_fullscreen() {
    SDL_Window* w = state().window;
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    settle_later();
}

void to_canvas(int wx, int wy, double& cx, double& cy) {
    State& s = state();
    int win_w = kCanvasW, win_h = kCanvasH, out_w = kCanvasW, out_h = kCanvasH;
    SDL_GetWindowSize(s.window, &win_w, &win_h);
    SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h);
    window_to_canvas(wx, wy, win_w, win_h, out_w, out_h, cx, cy);
}

void touch(Phase phase, double x, double y) {
    State& s = state();
    s.touch_x = x;
    s.touch_y = y;
    eng::engine().input.touch(phase, x, y);
}

// A replay's player input is the recording's, not the mouse's and the keyboard's.
bool muted(const SDL_Event& ev) {
    if (state().player_input) return false;
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: return true;
        case SDL_TEXTINPUT: return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return ev.key.keysym.sym != SDLK_F11;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: return true;
        default: return false;
    }
}

// Focus and the pointer's leaving reach the game only while the player's input does: a
// replay watched in the window plays on as it was recorded.
void window_event(const SDL_WindowEvent& ev) {
    State& s = state();
    eng::Input& input = eng::engine().input;
    const bool player = s.player_input;
    switch (ev.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (s.touching) {
                s.touching = false;
                touch(Phase::Cancelled, s.touch_x, s.touch_y);
            }
            if (player) input.window_focus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (player) input.window_focus(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (player) input.window_focus(true);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (player && s.mouse_hover) input.pointer_gone();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: settle_later(); break;
        default: break;
    }
}

void handle(const SDL_Event& ev, FrameInput& out) {
    State& s = state();
    double x = 0, y = 0;
    if (muted(ev)) return;
    if (gamepad_event(ev)) return;
    switch (ev.type) {
        case SDL_QUIT: out.quit = true; break;
        case SDL_MOUSEBUTTONDOWN:
            to_canvas(ev.button.x, ev.button.y, x, y);
            if (ev.button.button == SDL_BUTTON_RIGHT) eng::engine().input.secondary_click(x, y);
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            s.touching = true;
            touch(Phase::Began, x, y);
            break;
        case SDL_MOUSEMOTION:
            to_canvas(ev.motion.x, ev.motion.y, x, y);
            if (s.touching)
                touch(Phase::Moved, x, y);
            else if (s.mouse_hover && ev.motion.which != SDL_TOUCH_MOUSEID)  // a finger never hovers
                eng::engine().input.hover(x, y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT || !s.touching) break;
            to_canvas(ev.button.x, ev.button.y, x, y);
            s.touching = false;
            touch(Phase::Ended, x, y);
            // A finger lifted leaves no pointer behind: nothing hovered, no tooltip, until a
            // mouse is seen again.
            if (ev.button.which == SDL_TOUCH_MOUSEID && s.player_input) eng::engine().input.pointer_gone();
            break;
        case SDL_WINDOWEVENT: window_event(ev.window); break;
        case SDL_TEXTINPUT:
            // "?" lies on different keys in different layouts: it is taken as typed.
            if (std::string(ev.text.text) == "?") {
                eng::engine().input.key("?", KeyPhase::Down);
                eng::engine().input.key("?", KeyPhase::Up);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (ev.key.repeat || ev.key.keysym.sym == SDLK_QUESTION) break;
            const bool down = ev.type == SDL_KEYDOWN;
            const std::string name = s.key_translate
                                         ? s.key_translate(physical_key_name(ev.key.keysym.sym), down)
                                         : key_name(ev.key.keysym.sym);
            if (name == "f11") {
                if (down) toggle_fullscreen();
                break;
            }
            if (!name.empty()) eng::engine().input.key(name, down ? KeyPhase::Down : KeyPhase::Up);
            break;
        }
        default: break;
    }
}

// Fills the ring between radii `r0` < `r1` around (cx, cy) in the current draw colour.
void fill_ring(SDL_Renderer* r, double cx, double cy, double r0, double r1) {
    for (int dy = static_cast<int>(-r1); dy <= static_cast<int>(r1); ++dy) {
        const double outer = std::sqrt(std::max(0.0, r1 * r1 - dy * dy));
        const double inner = std::sqrt(std::max(0.0, r0 * r0 - dy * dy));
        const int y = static_cast<int>(cy) + dy;
        if (inner <= 0) {
            SDL_RenderDrawLine(r, static_cast<int>(cx - outer), y, static_cast<int>(cx + outer), y);
            continue;
        }
        SDL_RenderDrawLine(r, static_cast<int>(cx - outer), y, static_cast<int>(cx - inner), y);
        SDL_RenderDrawLine(r, static_cast<int>(cx + inner), y, static_cast<int>(cx + outer), y);
    }
}

// The replayed finger: a light ring with a dark rim, its middle filled while it is down.
void draw_pointer(double scale) {
    State& s = state();
    if (!s.pointer_shown) return;
    const double r = 16 * scale, cx = s.pointer_x * scale, cy = s.pointer_y * scale;
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(s.renderer, 20, 20, 20, 170);
    fill_ring(s.renderer, cx, cy, r, r + 2 * scale + 1);
    SDL_SetRenderDrawColor(s.renderer, 255, 255, 255, 235);
    fill_ring(s.renderer, cx, cy, r - 3 * scale - 1, r);
    if (s.pointer_down) {
        SDL_SetRenderDrawColor(s.renderer, 255, 210, 40, 140);
        fill_ring(s.renderer, cx, cy, 0, r - 3 * scale - 1);
    }
}

// ============================================================================================
// [SECTION] A PNG in memory
// ============================================================================================

// An SDL_RWops writing to the end of a std::string (hidden1.data1), for IMG_SavePNG_RW.
Sint64 SDLCALL grow_size(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
}
Sint64 SDLCALL grow_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only asked where the end is: the writer never goes back.
    return whence == RW_SEEK_END || whence == RW_SEEK_CUR ? grow_size(rw) + offset : offset;
}
size_t SDLCALL grow_read(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t SDLCALL grow_write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    return n;
}
int SDLCALL grow_close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool encode_png(SDL_Surface* surface, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    out.clear();
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = grow_size;
    rw->seek = grow_seek;
    rw->read = grow_read;
    rw->write = grow_write;
    rw->close = grow_close;
    return IMG_SavePNG_RW(surface, rw, 1) == 0 && !out.empty();
}

Canvas* window_canvas() { return state().canvas.get(); }
Canvas* screenshot_canvas() { return state().shot_canvas.get(); }

// ============================================================================================
// [SECTION] Pure helpers
// ============================================================================================

void window_to_canvas(double wx, double wy, int win_w, int win_h, int out_w, int out_h, double& cx,
                      double& cy) {
    const double px = win_w > 0 ? wx * out_w / win_w : wx;
    const double py = win_h > 0 ? wy * out_h / win_h : wy;
    const double scale = canvas_scale(out_w, out_h);
    cx = px / scale;
    cy = py / scale;
}

double FramePacer::after_present(double now_ms) {
    if (vsync_) {
        fast_ = last_ >= 0 && now_ms - last_ < period_ * kVsyncFastFraction ? fast_ + 1 : 0;
        last_ = now_ms;
        if (fast_ < kVsyncFastFrames) return 0;
        vsync_ = false;  // the renderer's vsync does not hold the presents back
    }
    next_ = next_ < 0 ? now_ms + period_ : next_ + period_;
    if (next_ < now_ms) next_ = now_ms;  // late: the ticks start again from here
    return next_ - now_ms;
}

std::string key_name(SDL_Keycode sym) {
    if (sym == SDLK_ESCAPE || sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK) return "back";
    return physical_key_name(sym);
}

std::string physical_key_name(SDL_Keycode sym) {
    std::string name = SDL_GetKeyName(sym);
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

}  // namespace eng::sdl

// ============================================================================================
// [SECTION] The backend's interface
// ============================================================================================

namespace eng {

bool backend_init(const BackendOptions& opt) {
    using namespace sdl;
    if (state().started) backend_shutdown();
    State& s = state();
    s.headless = opt.headless;
    s.no_display = false;
    s.settle_at = 0;
    s.started = true;  // from here backend_shutdown undoes whatever got started
    eng::audio_report("");
    if (!start_sdl(opt.headless)) {
        backend_shutdown();
        return false;
    }
    eng::set_text_metrics(&metrics());
    if (!opt.headless) {
        if (!open_window(opt)) {
            backend_shutdown();
            return false;
        }
        open_audio();
    }
    return true;
}

void backend_shutdown() {
    using namespace sdl;
    State& s = state();
    if (!s.started) return;
    s.shot_canvas.reset();
    if (s.shot_renderer) SDL_DestroyRenderer(s.shot_renderer);
    SDL_FreeSurface(s.shot_surface);
    s.shot_renderer = nullptr;
    s.shot_surface = nullptr;
    s.canvas.reset();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.renderer = nullptr;
    s.window = nullptr;
    s.touching = false;
    if (s.hand) SDL_FreeCursor(s.hand);
    s.hand = nullptr;
    s.hand_shown = false;

    gamepad_close_all();
    audio().close();  // stays installed in the mixer, silent from now on
    Mix_Quit();
    eng::set_text_metrics(nullptr);
    fonts().clear();
    pictures().clear();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    s.started = false;
}

bool backend_headless_started() {
    const sdl::State& s = sdl::state();
    return s.started && s.headless;
}

void backend_set_frame_hook(std::function<void()> hook) { sdl::state().frame_hook = std::move(hook); }

void backend_present() {
    sdl::State& s = sdl::state();
    if (!s.renderer) return;
    if (s.frame_hook) s.frame_hook();
    int out_w = sdl::kCanvasW, out_h = sdl::kCanvasH;
    SDL_GetRendererOutputSize(s.renderer, &out_w, &out_h);
    s.canvas->draw_stage(sdl::canvas_scale(out_w, out_h), true);  // cleared to black first
    sdl::draw_pointer(sdl::canvas_scale(out_w, out_h));
    SDL_RenderPresent(s.renderer);
    sdl::give_back_freed_heap();
}

bool backend_screenshot(const std::string& png_path) {
    sdl::State& s = sdl::state();
    if (!s.started) {
        eng::log_error("render", "cannot write " + png_path + ": the backend is not started");
        return false;
    }
    if (!sdl::make_shot_target()) return false;
    if (s.frame_hook) s.frame_hook();
    s.shot_canvas->draw_stage(1.0, true);  // cleared to black first
    SDL_RenderFlush(s.shot_renderer);

    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s.shot_surface, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) {
        eng::log_error("render", "cannot write " + png_path + ": " + SDL_GetError());
        return false;
    }
    // Encoded in memory, then written as every file of the game is (a new file of an
    // unguessable name renamed over the target), so nothing planted at the name or beside
    // it is followed and a reader never sees half a file.
    std::string png;
    const bool saved = sdl::encode_png(rgb, png);
    SDL_FreeSurface(rgb);
    if (!saved) {
        eng::log_error("render", "cannot write " + png_path + ": " + IMG_GetError());
        return false;
    }
    return eng::Device::write_file_atomic(png_path, png);
}

bool backend_set_window_icon(const std::string& png_path) {
    sdl::State& s = sdl::state();
#ifdef __EMSCRIPTEN__
    (void)s;
    (void)png_path;
    return true;
#else
    if (!s.window) return true;
    SDL_Surface* icon = IMG_Load(png_path.c_str());
    if (!icon) {
        eng::log_error("video", "cannot load the window icon " + png_path + ": " + IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(s.window, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
    return true;
#endif
}

void backend_poll(FrameInput& out) {
    sdl::State& s = sdl::state();
    if (!s.started) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) sdl::handle(ev, out);
    if (s.settle_at > 0 && sdl::wall_ms() >= s.settle_at) sdl::settle_size();
    sdl::audio().collect();  // music decoded since the last frame, and the plays that waited
    sdl::adopt_pictures();
}

void backend_show_pointer(bool shown, double x, double y, bool down) {
    sdl::State& s = sdl::state();
    s.pointer_shown = shown;
    s.pointer_x = x;
    s.pointer_y = y;
    s.pointer_down = down;
}

void backend_take_player_input(bool take) { sdl::state().player_input = take; }

void backend_take_mouse_hover(bool take) { sdl::state().mouse_hover = take; }

double backend_ticks_ms() { return sdl::wall_ms(); }

void backend_wait_frame() {
    sdl::State& s = sdl::state();
    if (!s.renderer) return;
    const double ms = s.pacer.after_present(sdl::wall_ms());
    if (ms > 0) std::this_thread::sleep_for(std::chrono::microseconds(std::lround(ms * 1000)));
}

void backend_set_key_translate(std::function<std::string(const std::string& physical, bool down)> translate) {
    sdl::state().key_translate = std::move(translate);
}

void backend_toggle_fullscreen() {
    if (sdl::state().window) sdl::toggle_fullscreen();
}

bool backend_fullscreen() {
    SDL_Window* w = sdl::state().window;
    return w && (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool backend_window_geometry(WindowGeometry& out) {
    SDL_Window* w = sdl::state().window;
    if (!w) return false;
    SDL_GetWindowPosition(w, &out.x, &out.y);
    SDL_GetWindowSize(w, &out.w, &out.h);
    out.fullscreen = (SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    return true;
}

void backend_set_window_size(int w, int h) {
    SDL_Window* win = sdl::state().window;
    if (!win || w < 1 || h < 1) return;
    SDL_SetWindowFullscreen(win, 0);
    SDL_SetWindowSize(win, w, h);
}

void backend_set_hand_cursor(bool hand) {
    sdl::State& s = sdl::state();
    if (!s.window || hand == s.hand_shown) return;
    if (hand && !s.hand) s.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (hand && !s.hand) return;  // no hand on this system: the arrow stays
    SDL_SetCursor(hand ? s.hand : SDL_GetDefaultCursor());
    s.hand_shown = hand;
}

bool backend_display_named() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

bool backend_found_no_display() { return sdl::state().no_display; }

void backend_delay(int ms) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

}  // namespace eng
