// The SDL backend's private parts, shared by its source files, its tests and the
// drawing benchmark. Nothing outside src/platform/sdl, tests and bench includes this.
//
// Index of this file:
// [SECTION] Constants
// [SECTION] Pure helpers (tested on their own)
// [SECTION] Pictures
// [SECTION] Fonts and text
// [SECTION] Drawing
// [SECTION] Audio
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#ifndef OV_EXCLUDE_STATIC_CALLBACKS
#define OV_EXCLUDE_STATIC_CALLBACKS  // only ov_fopen is used
#endif
#include <vorbis/vorbisfile.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/display.h"
#include "platform/particles.h"

namespace eng {
// Opens an Ogg Vorbis file as a regular file only (Device::open_regular): ov_open's code, or
// OV_EREAD with `why` when the file cannot be opened. On 0 `vf` owns the file (ov_clear).
int open_ogg(const std::string& path, OggVorbis_File& vf, std::string& why);
}  // namespace eng

namespace eng::sdl {

// ============================================================================================
// [SECTION] Constants
// ============================================================================================

constexpr int kCanvasW = 1280, kCanvasH = 720;
constexpr int kWobbleCells = 8;                        // wobble mesh cells per side
constexpr double kWobblePeriodX = 1500;                // ms per wave of the sideways sway
constexpr double kWobblePeriodY = 1900;                // ms per wave of the up-and-down sway
constexpr double kWobbleWaves = 1.0;                   // waves across the image
constexpr SDL_Color kEmbossLight{245, 245, 245, 190};  // copy 1 unit below-right
constexpr SDL_Color kEmbossDark{20, 20, 20, 220};      // copies 1 unit away on the other sides
constexpr int kProbeFontSize = 24;                     // size a font is opened at to check it
constexpr std::size_t kMaxFontBytes = 64 << 20;        // a bigger font file is refused
constexpr int kDotTextureSize = 32;                    // the soft dot of texture-less particles
constexpr int kMaxPictureSide = 8192;                  // a picture file claiming more is refused
constexpr int64_t kMaxPicturePixels = 4096 * 4096;     // ... and so is one of more pixels in all
constexpr int64_t kDropPixelsAbove = 512 * 512;  // the window keeps a bigger picture as its texture only
constexpr uint64_t kUnshownFrames = 120;
constexpr int kAtlasSide = 2048;           // accelerated renderers: pictures share pages this big...
constexpr int kAtlasMaxPictureSide = 512;  // ... when no side is longer than this
constexpr int kMappedBufferBytes =
    256 *
    1024;  // window: a buffer this big or bigger has a mapping of its own         // a picture freed when unshown goes after this many frames
constexpr std::size_t kCacheKeep = 256;   // text/circle textures cached before unused ones go
constexpr int kPremodulateMaxSide = 256;  // software renderer: tint pictures' pixels up to this size...
constexpr double kPremodulateOverheadPixels = 3000;  // ... when 3 x the pixels covered exceed theirs and this
constexpr std::size_t kTintedPixels = 1 << 18;       // software renderer: pixels of tinted copies kept (1 MB)
constexpr std::size_t kPremultipliedKept = 8;        // tinted, premultiplied copies of wobbling pictures kept
constexpr double kQuadCellPixels = 256;  // software renderer: a textured quad's cells at most this wide
constexpr double kRotozoomMaxPixels =
    256 * 256;                                 // software renderer: a bigger turned copy is a textured quad
constexpr int kLayerSegments = 4;              // pictures of settled children per cached group
constexpr std::size_t kLayerMinRun = 128;      // settled children that start a new picture
constexpr int kImpostorMaxPixels = 256 * 256;  // a settled child bigger than this is drawn anew
constexpr std::size_t kImpostorBudget = 4096 * 1024;  // pixels of all impostors of a layer (16 MB)
constexpr int kAudioRate = 44100, kAudioChannels = 2, kAudioChunk = 1024;
constexpr int kFixedSdlChannels = Mixer::kFixedChannels + Mixer::kFreeChannels;  // fixed 1..96 on 0..95
constexpr int kWeaponSdlChannels = 256;  // weapons from 96 on, allocated as they come;
                                         // weapon n + 256 shares weapon n's (long gone)
constexpr int kSdlChannelStep = 16;      // SDL channels are allocated this many at a time
constexpr int kStopFadeMs = 30;          // a sound the game stops fades out this long
constexpr int kFadeSpares = 64;          // SDL channels after the weapons' where a replaced sound fades
#ifdef BRIMHOLT_NO_THREADS
constexpr bool kDecodeThreads = false;  // the browser: everything decodes on the game thread
#else
constexpr bool kDecodeThreads = true;  // start-up pictures and the music decode on worker threads
#endif
// An asset file for SDL to read, opened as a regular file only (Device::open_regular): a
// FIFO in its place never holds the game. nullptr with `error` naming the file and why.
// The caller frees it (or hands it to a loader that does).
SDL_RWops* open_asset(const std::string& path, std::string& error);

// Whether decoding goes to worker threads: never in the browser, and no more once a thread
// could not be made (a process limit): the work is then done on the game thread, as in the
// browser, a slice at a time.
bool decode_threads();
// Starts `t` running `work`; false when no thread can be made (said once on stderr, and
// decode_threads() is false from then on): the caller then does the work itself.
bool start_worker(std::thread& t, std::function<void()> work);
constexpr double kDecodeStepMs = 4;        // without threads: the music decodes this long a frame
constexpr double kWorkerSliceMs = 2;       // a worker checks for shut-down this often
constexpr double kDecodeLaterMs = 8000;    // longer sounds (the music) stream as they play
constexpr int kKeptTracks = 2;             // without threads: decoded music kept at most (6 MB a track)
constexpr int kSilenceFrames = 4096;       // the silent chunk a streamed track's channel plays
constexpr uint64_t kHeapCheckFrames = 60;  // window: the heap's free space is looked at this often...
constexpr std::size_t kHeapFreedBytes = 4 << 20;  // ... and given back once this much more lies free
constexpr double kFramePeriodMs = 1000.0 / 60;    // the window's frames come at most this often
constexpr double kVsyncFastFraction = 0.5;        // presents closer than this part of a period...
constexpr int kVsyncFastFrames = 30;              // ...this many times running: vsync is not pacing
constexpr double kSizeSettleMs = 250;             // after a fullscreen change or size event, the
                                                  // window manager's answer is in by then

// Fills what SDL initialises on first use (CPU features, blitters, sample converters) on
// the calling thread; start-up calls it on the main thread before any worker thread.
void settle_lazy_state();

// ============================================================================================
// [SECTION] Pure helpers (tested on their own)
// ============================================================================================

// Pixels per canvas unit for an output of w x h pixels: the canvas fits uniformly and
// sits in the top-left corner.
double canvas_scale(int out_w, int out_h);

// A window point (in window coordinates, which differ from output pixels on high-DPI
// screens) to canvas units.
void window_to_canvas(double wx, double wy, int win_w, int win_h, int out_w, int out_h, double& cx,
                      double& cy);

// The window's size as the display server has it, where the server can be asked (X11);
// false elsewhere. SDL's own idea of it can be wrong: without a window manager a
// fullscreen request is never carried out, yet SDL takes the window for screen-sized.
bool server_window_size(SDL_Window* w, int& width, int& height);

// True when OpenGL could only draw on the CPU for this window, known without loading an
// OpenGL driver (LIBGL_ALWAYS_SOFTWARE, or an X server that offers no direct rendering);
// false when it may draw on a graphics card, or it cannot be told this way.
bool opengl_only_on_cpu(SDL_Window* w);

// The SDL_mixer channel a game channel plays on; -1 for a fixed channel out of range.
int sdl_channel(Channel ch);

// Length in ms of `bytes` of decoded audio in the given output format.
double audio_length_ms(uint32_t bytes, int freq, uint16_t format, int channels);

constexpr double kMinAlpha = 0.5 / 255;  // an object fainter than this is not drawn

inline uint8_t to_byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// The colour and alpha modulation SDL applies for a tint and an opacity.
inline SDL_Color modulation(const Color& c, double alpha) {
    return SDL_Color{to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(alpha)};
}

// Displacement in canvas units of the wobble mesh point at (u, v) (0..1 across the
// image) at clock time `now` for amplitude `amp`.
void wobble_offset(double u, double v, double now, double amp, double& dx, double& dy);

// Calls f(u, v, x, y) for every point of the wobble mesh of a w x h box under the pixel
// transform m at clock time `now`, row by row: (u, v) across the box from 0 to 1, (x, y)
// where the point is drawn, in pixels (`scale` pixels a canvas unit).
template <class F>
void for_each_wobble_point(const Affine& m, double w, double h, double amp, double now, double scale, F f) {
    const int n = kWobbleCells;
    for (int j = 0; j <= n; ++j) {
        const double v = j / static_cast<double>(n);
        for (int i = 0; i <= n; ++i) {
            const double u = i / static_cast<double>(n);
            double x = 0, y = 0, dx = 0, dy = 0;
            m.apply(u * w, v * h, x, y);
            wobble_offset(u, v, now, amp, dx, dy);
            f(u, v, x + dx * scale, y + dy * scale);
        }
    }
}

// The smallest rectangle holding both; an empty one holds nothing.
inline SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect r;
    SDL_UnionRect(&a, &b, &r);
    return r;
}

// The lowercase name the game receives for an SDL key; "back" for Esc and Backspace.
std::string key_name(SDL_Keycode sym);
// A game controller's event (plugged, pulled, a button, the left stick) given to the
// engine's pad; false for any other event. gamepad_close_all closes every controller.
bool gamepad_event(const SDL_Event& ev);
void gamepad_close_all();

// SDL's own name of the key, lower-cased ("escape", "backspace", "left shift", "f11").
std::string physical_key_name(SDL_Keycode sym);

// How long the window loop waits after each present, so that frames come at most once a
// period: not at all while the renderer's vsync holds the presents back, otherwise until
// the next period tick (a late frame starts the ticks again from its end, so nothing
// tries to catch up). Vsync that the renderer reports but that does not hold presents
// back (a virtual display, a hidden window) is noticed after kVsyncFastFrames quick
// presents in a row, and waited for from then on.
class FramePacer {
public:
    explicit FramePacer(bool vsync, double period_ms = kFramePeriodMs) : vsync_(vsync), period_(period_ms) {}
    // Called right after a present with the wall clock in ms; the ms to wait.
    double after_present(double now_ms);
    bool trusts_vsync() const { return vsync_; }

private:
    bool vsync_;
    double period_;
    double last_ = -1;  // the previous present, while vsync is trusted
    double next_ = -1;  // the next tick, once waiting
    int fast_ = 0;      // quick presents in a row
};

// ============================================================================================
// [SECTION] Pictures
// ============================================================================================

// A picture, known for the whole run once decoded. `id` indexes per-renderer texture
// tables. Its decoded pixels may go while a texture holds them (a big picture in the
// window) or while it is not shown (a village's picture once the village is left):
// `surface` is then null, and PictureStore::pixels decodes it again.
struct Picture {
    int id = 0;
    std::string name;
    int w = 0, h = 0;
    SDL_Surface* surface = nullptr;  // ARGB8888, owned by the store; null while dropped
    bool opaque = false;             // every pixel fully opaque
    bool free_unshown = false;       // its textures and pixels go once it is not shown for a while
};

// Reads a PNG's or JPEG's header: false with `error` when the file is missing, is neither,
// or claims a size no picture of the game can have (more than kMaxPictureSide on a side or
// kMaxPicturePixels in all).
bool read_picture_header(const std::string& path, int& w, int& h, std::string& error);

class PictureStore {
public:
    ~PictureStore() { clear(); }
    // Checks the file's header only; false with a message when it fails (and `get` then
    // gives nullptr without trying).
    bool check(const std::string& name);
    // The header and, without decoding, that image data follows it (a PNG's IDAT, a
    // JPEG's scan); false with a message when not.
    bool check_data(const std::string& name);
    // Decodes these (not yet kept) in the background: on a worker thread, or with
    // kDecodeThreads off one a frame from adopt(). `get` of one not yet done decodes it
    // at once (or waits while the worker has it in hand).
    void decode_later(const std::vector<std::string>& names);
    // Keeps what the background has decoded since the last call (game thread, every
    // frame); the pictures kept.
    std::vector<const Picture*> adopt();
    // The picture named `name`, decoding it from the resource directory on first use.
    // nullptr when it cannot be loaded (reported once).
    const Picture* get(const std::string& name);
    // Decodes `name` now; false with a message when it cannot.
    bool load(const std::string& name);
    // Decodes every name not yet kept, on a few threads; false when any failed.
    bool load_all(const std::vector<std::string>& names);
    // Decodes these now on a few threads, taking them off the background's list; those
    // kept, failed or in the worker's hands are left as they are.
    void load_now(const std::vector<std::string>& names);
    // Adopts a surface made in memory (the benchmark's textures, the particle dot).
    const Picture* add(const std::string& name, SDL_Surface* surface);
    // The picture's decoded pixels, decoded again now when they were dropped (waiting for
    // the background when it has them in hand); nullptr when that fails (logged).
    SDL_Surface* pixels(const Picture& p);
    // Frees the decoded pixels of a picture read from a file (it can be decoded again);
    // one made in memory keeps them.
    void drop_pixels(const Picture& p);
    // These pictures, once no canvas has shown them for kUnshownFrames, lose their
    // textures and pixels, and are decoded again when next shown (a village's picture).
    void free_when_unshown(const std::vector<std::string>& names);
    bool frees_when_unshown(const std::string& name) const { return unshown_names_.count(name) != 0; }
    // Decodes these soon in the background (before those asked for earlier), when they
    // are not decoded: what the game is about to show.
    void decode_soon(const std::vector<std::string>& names);
    int count() const { return static_cast<int>(by_id_.size()); }
    const Picture* by_id(int id) const {
        return id >= 0 && id < count() ? by_id_[static_cast<std::size_t>(id)] : nullptr;
    }
    // Frees every picture. Only once no Canvas is left: their textures go by picture id.
    void clear();

private:
    struct Later {
        struct Done {
            std::string name;
            SDL_Surface* surface;
            std::string error;
        };
        std::mutex mu;
        std::condition_variable cv;
        struct Job {
            std::string name, path;  // the path resolved on the game thread
        };
        std::deque<Job> todo;
        std::string busy;  // in the worker's hands
        std::vector<Done> done;
        bool running = false, quit = false;
        std::thread worker;
    };
    // Keeps a decoded picture, or logs `error` and remembers the failure when it is null.
    bool keep(const std::string& name, SDL_Surface* argb, const std::string& error);
    bool claim(const std::string& name);
    void keep_done(std::vector<Later::Done>& done);
    void work_later();
    void start_later();
    void stop_later();
    Later later_;
    std::unordered_map<std::string, Picture> by_name_;
    std::unordered_map<std::string, bool> failed_;
    std::unordered_map<std::string, bool> unshown_names_;
    std::unordered_map<std::string, bool> from_memory_;
    std::vector<Picture*> by_id_;
};

PictureStore& pictures();
// Keeps the pictures decoded in the background since the last frame, with their window
// textures (called every frame).
void adopt_pictures();

// ============================================================================================
// [SECTION] Fonts and text
// ============================================================================================

class FontStore {
public:
    ~FontStore() { clear(); }
    // Opens the font file `name` (from the resource directory) once; false with a message.
    bool load(const std::string& name);
    // The font at a whole-number size, opened on first use; nullptr when it cannot be.
    // Opened at `size` pixels to the em, as asked: a glyph is drawn as tall as its face
    // makes it at that size.
    TTF_Font* get(const std::string& name, int size);
    void clear();

private:
    struct Face {
        std::string path;
        bool ok = false;
        // The file's bytes, read once: every size opens from them (opening from the file
        // costs SDL_ttf several times more). SDL_malloc'ed; they outlive every size.
        void* data = nullptr;
        std::size_t bytes = 0;
        std::map<int, TTF_Font*> sizes;
    };
    Face* face(const std::string& name);
    std::unordered_map<std::string, Face> faces_;
};

FontStore& fonts();

// Text layout through SDL_ttf: width = the widest line, height = lines x line skip.
class TtfMetrics : public TextMetrics {
public:
    void measure(const std::string& font_file, double size, const std::string& utf8, double& w,
                 double& h) override;
    bool ink(const std::string& font_file, double size, const std::string& utf8, double& top,
             double& bottom) override;
};

// Text rendered into surfaces: `fill` holds the lines in white (tinted when drawn),
// `shadow` the embossing copies (a dark rim, light down-right) or nullptr. `pad` is the
// shadow's margin in pixels on every side.
struct TextSurfaces {
    SDL_Surface* fill = nullptr;
    SDL_Surface* shadow = nullptr;
    int pad = 0;
};
// Renders text at `pixel_size`; the caller frees both surfaces. False when nothing shows.
// True when every letter of utf8 can be drawn in the font: the face has it, or has its
// base letter and accent to lay it from. `missing` gets the first letter that cannot.
bool can_draw(const std::string& font, const std::string& utf8, uint32_t& missing);

bool render_text(const std::string& font, int pixel_size, const std::string& utf8, Align align, bool embossed,
                 int emboss_px, TextSurfaces& out);

// ============================================================================================
// [SECTION] Drawing
// ============================================================================================

// Everything one SDL_Renderer needs to draw the stage: textures made from the kept
// pictures, text and circle textures, scratch buffers reused every frame. It never owns
// the renderer and must go before it.
class Canvas {
public:
    explicit Canvas(SDL_Renderer* r);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    SDL_Renderer* renderer() const { return r_; }
    // Draws eng::stage() at `scale` pixels per canvas unit, the canvas at the top-left of
    // the target, clipped to it. Reads the scene and the clock; changes neither. With
    // `clear`, the target is cleared to black first, unless the first thing drawn is an
    // opaque picture laid upright over all of it (it writes every pixel anyway).
    void draw_stage(double scale, bool clear = false);
    // The texture of a picture for this renderer, made on first use.
    SDL_Texture* texture(const Picture& p);
    // How many draw calls the last frame cost the renderer: SDL joins consecutive copies
    // and triangles of one texture and blend mode into one call (anything else between
    // them, a fill or a clip change, ends it).
    std::size_t draw_batches() const { return batches_; }
    // How many children of cached groups the last frame drew from their pictures.
    std::size_t drawn_from_cache() const { return from_cache_; }
    // How many settled children the last frame copied from looks of their own (impostors).
    std::size_t drawn_from_impostors() const { return from_impostors_; }
    // Whether the software renderer's wobbling pictures and turned ones are drawn by the
    // canvas itself (the default) or by SDL; tests compare the two.
    void set_cpu_drawing(bool on) { cpu_drawing_ = on; }
    // The surface a software renderer made by SDL_CreateSoftwareRenderer draws onto: the
    // canvas may then write turned copies and the fog's layer into it itself (a window's
    // software renderer needs none: its surface is the window's). It must outlive the
    // canvas, or be unset.
    void set_target_surface(SDL_Surface* s) { target_surface_ = s; }
    // The window's canvas: a picture bigger than kDropPixelsAbove keeps only its texture
    // here, its decoded pixels dropped once the texture is made.
    void set_drops_pixels(bool on) { drops_pixels_ = on; }
    // Whether this canvas holds a texture of the picture now.
    bool has_texture(const Picture& p) const {
        return static_cast<std::size_t>(p.id) < pictures_.size() && pictures_[static_cast<std::size_t>(p.id)];
    }

private:
    struct Snap;
    struct Segment;
    struct Impostor;
    struct LayerCache;
    struct Cached {
        SDL_Texture* tex = nullptr;
        SDL_Texture* shadow = nullptr;
        // A text's own pixels, kept once it is drawn faded or tinted, or has shown unchanged
        // for a while, by the canvas itself (draw_text_here); owned, freed with the entry.
        SDL_Surface* fill_pixels = nullptr;
        SDL_Surface* shadow_pixels = nullptr;
        int w = 0, h = 0, pad = 0;
        uint64_t used = 0;
        int frames = 0;  // frames after the first that drew it (texts)
        // identity of a text entry (hash collisions are caught by comparing these)
        std::string font, text;
        int size = 0;
        Align align = Align::Left;
        bool embossed = false;
    };

    // m: the pixel transform of the parent's space (of the object's content for the rest).
    void draw_object(const DisplayObject& obj, double parent_alpha, const Affine& parent_m);
    // The first object of g drawn this frame if it is an opaque picture covering the whole
    // target; `decided` turns true at the first object that draws anything.
    const DisplayObject* covering_first(const Group& g, double parent_alpha, const Affine& parent_m,
                                        bool& decided) const;
    void draw_image(const Image& img, const Affine& m, double alpha);
    void draw_brighter(const DisplayObject& obj, const Affine& m, double alpha);
    void draw_sprite(const Sprite& spr, const Affine& m, double alpha);
    void draw_picture(const DisplayObject& obj, const Affine& m, const Picture& p, const SDL_Rect& src,
                      double w, double h, double alpha);
    void draw_circle(const Circle& c, const Affine& m, double alpha);
    void draw_text(const Text& t, const Affine& m, double alpha);
    void draw_emitter(const Emitter& e, const Affine& m, double alpha);
    void draw_rect(const DisplayObject& obj, const Affine& m, double alpha);
    void draw_wobble(SDL_Texture* tex, const SDL_Rect& src, const Affine& m, double w, double h,
                     SDL_Color mod, double amp);
    // Draws src of `tex` onto the content box (x0, y0, w, h) mapped by the pixel
    // transform m, choosing the cheapest SDL call that draws it exactly.
    void draw_quad(SDL_Texture* tex, const SDL_Rect& src, const Affine& m, double x0, double y0, double w,
                   double h, SDL_Color mod, bool opaque);
    bool worth_premodulating(const SDL_Rect& src, const Affine& m, double w, double h, SDL_Color mod) const;
    // The software renderer: a copy of src of p drawn by the canvas straight into the
    // target (all but opaque upright untinted ones, which SDL copies row by row); false
    // when it must go to SDL (no writable target, the picture's pixels not decoded, an
    // additive copy).
    bool draw_picture_here(const Affine& m, const Picture& p, const SDL_Rect& src, double w, double h,
                           SDL_Color mod);
    SDL_Surface* writable_target() const;
    SDL_Rect ink_box(const Picture& p, const SDL_Rect& src);  // p's pixels must be decoded
    // src of `pixels` (ARGB8888) drawn by the canvas onto the box (0, 0, w, h) mapped by m,
    // any affine map; false when it must go to SDL.
    bool draw_here(const Affine& m, const SDL_Surface* pixels, const SDL_Rect& src, double w, double h,
                   SDL_Color mod);
    bool draw_text_here(const Text& t, const Cached& e, const Affine& m, double k, double alpha);
    void forget(Cached& e);  // frees what a text or circle entry holds
    // src of p with the tint and opacity applied: a texture kept for the frames that ask
    // for the same (valid until the frame after the last that asked), or, when the kept
    // ones this frame uses fill kTintedPixels, a scratch texture valid until the next call.
    SDL_Texture* premodulated(const Picture& p, const SDL_Rect& src, SDL_Color mod);
    bool tint_into(SDL_Texture* t, const Picture& p, const SDL_Rect& src, SDL_Color mod);
    void draw_textured_quad(SDL_Texture* tex, const SDL_Rect& src, const Affine& m, double x0, double y0,
                            double w, double h, SDL_Color mod);
    bool on_target(const Affine& m, double x0, double y0, double w, double h, double margin) const;
    SDL_Texture* make_texture(SDL_Surface* s);
    const Cached* text_entry(const Text& t, int pixel_size);
    const Cached* circle_entry(int diameter);
    SDL_Texture* dot_texture();
    // Counts a draw call when this one (texture or none, with its blend mode) cannot join
    // the previous one; call before each SDL draw.
    void batch(SDL_Texture* tex);
    // Accelerated renderers: the picture's place in a shared page (atlas.cpp), so copies
    // of different pictures join into one draw call; false when it has none (too big, or
    // the software renderer, where sharing gains nothing).
    bool atlas_slot(const Picture& p, SDL_Texture*& tex, int& ox, int& oy);
    void evict();
    void free_unshown_pictures();

    // Wobbling pictures drawn by the canvas on the software renderer (wobble_layer.cpp).
    struct WobblePoint {
        double x, y;     // in layer pixels (half the target's)
        double s, t;     // in texels of the picture
        int64_t sx, sy;  // x and y rounded to the rasteriser's sub-pixel steps
    };
    struct WobbleMesh {
        const Picture* picture = nullptr;
        SDL_Color mod{255, 255, 255, 255};
        std::vector<WobblePoint> points;  // (kWobbleCells + 1) squared, row by row
        SDL_Rect box{0, 0, 0, 0};         // layer pixels it touches, one more all round
    };
    struct Premultiplied {
        std::vector<uint32_t> texels;
        // The highest alpha of each mesh cell's texels (a texel beyond its edges included),
        // row by row: a cell its picture's opacity leaves wholly transparent is not drawn.
        std::array<uint8_t, kWobbleCells * kWobbleCells> cell_alpha{};
        uint64_t used = 0;  // frame_ when last asked for
    };
    bool wobbles_on_cpu(const DisplayObject& o) const;
    void draw_children(const Group& g, double alpha, const Affine& m);
    void draw_wobble_run(const ChildList& ch, std::size_t first, std::size_t end, double parent_alpha,
                         const Affine& parent_m);
    void mesh_points(const Affine& m, double w, double h, double amp, const Picture& p,
                     WobbleMesh& mesh) const;
    const Premultiplied& premultiplied_texels(const Picture& p, SDL_Color mod);
    void rasterise(const WobbleMesh& mesh, const Premultiplied& texels);
    void triangle(const WobblePoint& p0, const WobblePoint& q1, const WobblePoint& q2, const uint32_t* texels,
                  int tw, int th, uint32_t alpha);
    void show_wobble_layer(const SDL_Rect& box);
    void show_through_texture(int x0, int y0, int x1, int y1);
    void size_layer(int factor);
    void clear_layer(const SDL_Rect& box);
    bool turned_on_cpu(const DisplayObject& o, const Affine& m, double w, double h, const SDL_Rect& src,
                       const Picture& p) const;
    void draw_turned_on_cpu(const Affine& m, const Picture& p, double w, double h, SDL_Color mod);

    // Cached groups (layer_cache.cpp).
    void draw_cached_group(const Group& g, double alpha, const Affine& m);
    LayerCache& layer_for(const Group& g);
    Segment* new_segment(LayerCache& L);
    SDL_Texture* texture_of(Segment& s, const LayerCache& L);
    // Premultiplied `pixels` (`stride` a row, its first pixel at (px, py) on the target)
    // laid over the target inside box.
    void blend_premultiplied(SDL_Surface* target, const uint32_t* pixels, int stride, const SDL_Rect& box,
                             int px, int py);
    void drop_segment(LayerCache& L, Segment* s);
    // Draws `objs` (bottom to top) with the baker and lays them under or over s.
    void bake(LayerCache& L, Segment& s, const std::vector<const DisplayObject*>& objs, bool under);
    void merge(LayerCache& L, Segment& lower, Segment& upper);
    bool make_baker(int w, int h);
    // The baker, its surface's box cleared to transparent and set to draw as this canvas
    // does onto L's target; null when it cannot be made.
    Canvas* baker_over(LayerCache& L, const SDL_Rect& box);
    void upload(Segment& s, const SDL_Rect& r);
    // Copies o from its impostor, making one when o has none or it looks stale; false when
    // o must be drawn as it is (no room, too big). The impostor moves from L to `kept`.
    bool draw_impostor(LayerCache& L, const DisplayObject& o,
                       std::unordered_map<const DisplayObject*, Impostor>& kept);
    // o's look in box into imp: as premultiplied pixels, or as a texture; false when it cannot be.
    bool bake_impostor(LayerCache& L, const DisplayObject& o, const SDL_Rect& box, bool as_pixels,
                       Impostor& imp);
    void drop_impostors(LayerCache& L);

    SDL_Renderer* r_;
    bool whole_pixels_ = true;                  // the software renderer: it draws at whole pixels
    const DisplayObject* highlight_ = nullptr;  // drawn brighter this frame (eng::highlight)
    const DisplayObject* cover_ = nullptr;      // drawn first over the whole target, not cleared
    bool additive_ = false;                     // draw_quad adds instead of blending
    bool replace_ = false;                      // draw_quad writes its pixels, alpha too (impostors)
    bool smooth_ = false;  // scaled pictures filtered: accelerated renderers, and a baker for one
    double scale_ = 1;
    double now_ = 0;  // game clock of the frame being drawn
    int target_w_ = kCanvasW, target_h_ = kCanvasH;
    uint64_t frame_ = 0;
    std::vector<SDL_Texture*> pictures_;  // by Picture::id
    std::vector<bool> tried_;             // by Picture::id
    struct AtlasPage {
        SDL_Texture* tex = nullptr;  // owned
        int x = 0, shelf_y = 0, shelf_h = 0;
    };
    struct AtlasSlot {
        bool tried = false;
        int page = -1, x = 0, y = 0;  // the picture's top-left texel in its page
    };
    std::vector<AtlasPage> atlas_;
    std::vector<AtlasSlot> slots_;  // by Picture::id
    std::vector<uint32_t> atlas_staging_;
    std::size_t batches_ = 0;
    SDL_Texture* last_tex_ = nullptr;
    SDL_BlendMode last_blend_ = SDL_BLENDMODE_INVALID;
    std::vector<uint64_t> shown_;  // by Picture::id: frame_ when its texture was last asked for
    bool drops_pixels_ = false;
    struct Ink {
        int picture = -1;
        SDL_Rect src{0, 0, 0, 0}, ink{0, 0, 0, 0};
    };
    std::unordered_map<uint64_t, Ink> ink_;       // by picture and source box: where they hold anything
    SDL_Surface* target_surface_ = nullptr;       // what r_ draws onto, when known (not owned)
    std::unordered_map<uint64_t, Cached> texts_;  // by hash of the text's identity
    std::unordered_map<int, Cached> circles_;     // by diameter in pixels
    SDL_Texture* dot_ = nullptr;
    SDL_Texture* premod_ = nullptr;  // scratch for premodulated(); owned
    struct Tinted {
        SDL_Texture* tex = nullptr;  // owned
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    std::unordered_map<uint64_t, Tinted> tinted_;  // by picture, source box and modulation
    std::size_t tinted_pixels_ = 0;
    bool cpu_drawing_ = true;
    int layer_factor_ = 2;                // target pixels a layer pixel spans, each way
    std::vector<uint32_t> wobble_layer_;  // premultiplied, 1 / layer_factor_ of the target's size
    int wobble_layer_w_ = 0, wobble_layer_h_ = 0;
    SDL_Texture* wobble_tex_ = nullptr;  // the layer scaled up, straight alpha; owned
    int wobble_tex_w_ = 0, wobble_tex_h_ = 0;
    std::vector<WobbleMesh> wobble_meshes_;  // reused frame to frame, points and all
    std::unordered_map<uint64_t, Premultiplied> premultiplied_;
    bool dot_tried_ = false;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<int> mesh_indices_;
    std::vector<Emitter::Drawn> particles_;
    std::vector<std::unique_ptr<LayerCache>> layers_;
    // The baker: a software renderer onto a transparent surface of the target's size,
    // where settled children are drawn once to be laid into their pictures.
    SDL_Surface* bake_surface_ = nullptr;
    SDL_Renderer* bake_renderer_ = nullptr;
    std::unique_ptr<Canvas> baker_;
    std::vector<uint32_t> staging_;
    std::size_t from_cache_ = 0;
    std::size_t from_impostors_ = 0;
};

// The canvases of the window (nullptr headless) and of screenshots (nullptr before the first).
Canvas* window_canvas();
Canvas* screenshot_canvas();

// `surface` encoded as a PNG file's bytes into `out`. False (IMG_GetError says why) when it
// cannot be.
bool encode_png(SDL_Surface* surface, std::string& out);

// ============================================================================================
// [SECTION] Audio
// ============================================================================================

// SDL_mixer behind the engine's mixer. Every call comes on the game thread; no
// SDL_mixer callback is installed (the mixer keeps its state on the game clock).
// Every sound's length comes from its Ogg headers (read by the start-up check), so the
// mixer's clock-based state does not depend on when its samples are decoded. Short sounds
// (the effects) are decoded on a worker of their own from their load on, so start-up does
// not wait for them and a music track never holds one back; one played before the worker
// got to it is decoded at once (or waited for, when the worker has it in hand), so it is
// heard at its time. Without threads they are decoded whole when loaded. Sounds longer
// than kDecodeLaterMs (the music) stream from their file as they play (OggStream), from
// the moment they are played. Without threads (the browser) a track is decoded whole when
// first played, a slice each frame: the play waits on its channel and starts when
// collect() finds its samples ready. The workers never call SDL_mixer: Mix_LoadWAV holds
// the audio lock while it decodes.
// Decodes an Ogg Vorbis file into samples of the device's format, a slice at a time, so
// it can run on a worker or, without threads, a few milliseconds each frame. Touches
// neither SDL_mixer nor the audio device.
class OggDecoder {
public:
    OggDecoder(const std::string& path, int freq, uint16_t format, int channels);
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;
    // Decodes for about budget_ms of wall time (to the end when negative); true once done.
    bool step(double budget_ms);
    // Once done: the samples, SDL_malloc'ed, for the caller to free; nullptr when the file
    // could not be decoded.
    Uint8* take(Uint32& bytes);

private:
    void finish();
    OggVorbis_File vf_{};
    bool open_ = false, ok_ = false, done_ = false;
    long rate_ = 0;
    int source_channels_ = 0;
    SDL_AudioStream* stream_ = nullptr;
    Uint8* samples_ = nullptr;
    Uint32 bytes_ = 0;
};

// A long sound (the music) played from its Ogg Vorbis bytes, decoded on the audio thread
// as the channel plays: its SDL channel plays a short silent chunk over and over, and an
// effect registered on the channel writes the decoded samples over it before SDL_mixer
// applies the channel's volume and fades. So a track costs its file's bytes and a decoder
// while it plays, not its decoded samples (about 10 MB a minute), and starts at once.
// Made on the game thread; from its registration on only the audio thread touches it, and
// SDL_mixer frees it (stream_done) when the channel stops.
class OggStream {
public:
    // nullptr (`why` says) when the file cannot be read or decoded.
    static std::unique_ptr<OggStream> open(const std::string& path, int plays, int freq, uint16_t format,
                                           int channels, std::string& why);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;
    // Writes the next `len` bytes of the track (device format) over `out`; once the last
    // play ended, leaves `out` as it is (the silent chunk's silence).
    void fill(Uint8* out, int len);

private:
    OggStream() = default;
    static size_t read(void* to, size_t size, size_t n, void* self);
    static int seek(void* self, ogg_int64_t offset, int whence);
    static long tell(void* self);
    std::string bytes_;  // the whole file
    std::size_t at_ = 0;
    OggVorbis_File vf_{};
    bool open_ = false, ended_ = false;
    int plays_left_ = -1;  // -1: for ever
    SDL_AudioStream* convert_ = nullptr;
};

class SdlAudio : public AudioBackend {
public:
    ~SdlAudio() override;
    bool open(std::string& why);  // Mix_OpenAudio and the fixed channels; false (`why` says) without a device
    void close();                 // halts and frees everything; later calls do nothing
    bool is_open() const { return open_; }

    double load(int index, const std::string& path) override;
    void play(int index, Channel ch, int loops, double volume) override;
    void stop(Channel ch) override;
    void fade_out(Channel ch, double ms) override;
    void set_volume(Channel ch, double v) override;
    void unload_all() override;

    // Game thread, once a frame: takes the worker's finished sounds and starts the plays
    // that waited for them.
    void collect();
    // True while some sound is still being decoded (for the tests).
    bool decoding() const;

private:
    struct Job {
        int index;
        uint32_t gen;
        std::string path;
    };
    struct Done {
        int index;
        uint32_t gen;
        Uint8* samples;  // in the device's format, SDL_malloc'ed; nullptr: decoding failed
        Uint32 bytes;
    };
    struct Waiting {
        int index = -1;  // the sound a play on this SDL channel waits for; -1 none
        int loops = 0;
    };

    // Weapon channels far apart may share one SDL channel; only the last one played
    // there may stop it or change its volume.
    int owned_channel(Channel ch) const;
    // The SDL channel a channel plays on now: it moves to a spare when a play comes while
    // its old sound still sounds (see play); -1 for none.
    int sdl_of(Channel ch) const;
    // For a play of ch on SDL channel c: when c still sounds, fades it out and hands ch a
    // silent spare, which it returns; c itself when c is silent or no spare is.
    int move_to_spare(Channel ch, int c);
    // Fades what sounds on SDL channel c out over kStopFadeMs (at once when silent).
    void fade_stop(int c);
    void slot(int index);                                   // grows the per-sound lists
    void replace(int index, Mix_Chunk* chunk, Uint8* raw);  // frees what held the slot
    void decode_later(int index, const std::string& path);
    void decode_effect(int index);  // queues a short sound for the effects worker
    void decode_now(int index);     // a short sound played before its samples were ready
    void ask_decode(int index);     // under mu_: the track goes to the front of the jobs
    void forget_tracks(int keep);   // frees decoded music beyond kKeptTracks, oldest first
    // Plays a streamed track on SDL channel c (silent, its volume set); false when it cannot.
    bool play_stream(int index, int c, int loops);
    void worker_main(bool effects);
    void worker_stop();
    void decode_slice();  // without threads: a slice of the next job, from collect()
    void collect_done();  // keeps what the workers finished
    // Makes a sound's chunk from decoded samples (nullptr: SDL_mixer tries the file once
    // more) and starts the plays that waited for it.
    void adopt_samples(int index, Uint8* samples, Uint32 bytes);

    bool open_ = false;
    int freq_ = kAudioRate, channels_ = kAudioChannels;
    uint16_t format_ = AUDIO_S16SYS;
    std::vector<Mix_Chunk*> chunks_;  // by sound index
    std::vector<Uint8*> raw_;         // by sound index: samples a worker decoded (freed here)
    std::vector<uint32_t> gen_;       // by sound index: raised by every load, so a stale decode is dropped
    std::vector<std::string> path_;   // by sound index
    std::vector<bool> pending_;       // by sound index: its samples are still being decoded
    std::vector<bool> track_;         // by sound index: longer than kDecodeLaterMs (the music)
    std::vector<bool> streamed_;      // by sound index: a track played as an OggStream
    std::vector<double> length_ms_;   // by sound index: its length from the Ogg headers
    Mix_Chunk* silence_ = nullptr;    // what a streamed track's channel plays (kSilenceFrames)
    std::vector<Uint8> silent_samples_;
    std::vector<uint64_t> played_;  // by sound index: when it was last played (a count)
    uint64_t plays_ = 0;
    // By SDL channel, as many as are allocated: the fixed ones at open, weapon ones as
    // the weapon bank grows.
    std::vector<Channel> owner_;
    std::vector<int> at_;     // by a channel's first SDL channel (sdl_channel): its SDL channel now
    std::vector<int> spare_;  // SDL channels no channel uses now (some still fading)
    std::vector<int> volume_;
    std::vector<Waiting> waiting_;
    int allocated() const { return static_cast<int>(owner_.size()); }
    void allocate(int channels);  // at least this many SDL channels, never fewer than now

    // Shared with the workers (the music's and the effects'), under mu_.
    mutable std::mutex mu_;
    std::condition_variable wake_, effect_wake_;
    std::condition_variable finished_;  // a worker finished a job
    std::deque<Job> jobs_, effect_jobs_;
    std::vector<Done> done_;
    int busy_ = 0;                   // jobs taken by the workers and not yet done
    Job working_{-1, 0, ""};         // the job in the music worker's hands
    Job effect_working_{-1, 0, ""};  // the job in the effects worker's hands
    std::atomic<bool> quit_{false};
    std::thread worker_, effect_worker_;
    // Without threads: the job being decoded, a slice each frame.
    std::unique_ptr<OggDecoder> inline_;
    Job inline_job_;
};

}  // namespace eng::sdl
