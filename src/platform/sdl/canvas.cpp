// Drawing the stage with an SDL_Renderer: one code path for the window, screenshots
// and the drawing benchmark. It reads the scene and the game clock and changes neither.
//
// SDL's software renderer (what screenshots and machines without a GPU use) pays for
// every extra: colour or alpha modulation, scaling and rotation each multiply the cost
// of a copy. So every object takes the cheapest call that draws it exactly: a plain copy
// when it is unscaled and unrotated, a scaled copy when only scaled, a rotated copy when
// rotated, a textured quad only for mirrored or skewed transforms; invisible and
// off-canvas objects cost nothing. Where the software renderer's target surface can be
// written (the window's, a screenshot's), turned and mirrored copies are drawn by the
// canvas itself into it, in one pass instead of SDL's three.
//
// Index of this file:
// [SECTION] Pure helpers
// [SECTION] Canvas
// [SECTION] Pictures and sprites
// [SECTION] Turned copies drawn by the canvas
// [SECTION] Circles, texts, particles, plain rectangles
// [SECTION] Geometry and caches
#include <algorithm>
#include <cmath>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/sdl/layer_cache.h"
#include "platform/sdl/pixels.h"

namespace eng::sdl {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHighlightGain = 0.3;  // the hovered object's colours added once more, this much
constexpr double kAxisEps = 1e-9;       // |b|, |c| of an unrotated transform
constexpr int kTextSettledFrames = 30;  // a plain text drawn by the canvas after these

Color times(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b}; }

uint64_t fnv(const std::string& s, uint64_t h = 1469598103934665603ULL) {
    for (unsigned char ch : s) h = (h ^ ch) * 1099511628211ULL;
    return h;
}

uint64_t text_hash(const Text& t, int pixel_size) {
    uint64_t h = fnv(t.text(), fnv(t.font()));
    h = (h ^ static_cast<uint64_t>(pixel_size)) * 1099511628211ULL;
    h = (h ^ static_cast<uint64_t>(t.align)) * 1099511628211ULL;
    return (h ^ (t.embossed() ? 1u : 0u)) * 1099511628211ULL;
}

// A white disc with a one-pixel soft edge, for circles of diameter d pixels.
SDL_Surface* disc_surface(int d) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, d, d, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const double r = d / 2.0;
    for (int y = 0; y < d; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < d; ++x) {
            const double dist = std::hypot(x + 0.5 - r, y + 0.5 - r);
            const double cover = std::clamp(r - dist + 0.5, 0.0, 1.0);
            row[x] = (static_cast<uint32_t>(std::lround(cover * 255)) << 24) | 0xffffffu;
        }
    }
    return s;
}

// The soft round dot of particles whose definition names no texture.
SDL_Surface* dot_surface() {
    const int n = kDotTextureSize;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    const double r = n / 2.0;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            const double t = std::clamp(1 - std::hypot(x + 0.5 - r, y + 0.5 - r) / r, 0.0, 1.0);
            row[x] = (static_cast<uint32_t>(std::lround(t * t * 255)) << 24) | 0xffffffu;
        }
    }
    return s;
}

SDL_Vertex vertex(double x, double y, SDL_Color c, double u, double v) {
    return SDL_Vertex{SDL_FPoint{static_cast<float>(x), static_cast<float>(y)}, c,
                      SDL_FPoint{static_cast<float>(u), static_cast<float>(v)}};
}

void push_quad(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, const SDL_Vertex (&q)[4]) {
    const int base = static_cast<int>(verts.size());
    verts.insert(verts.end(), q, q + 4);
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
}

void destroy(SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}

}  // namespace

// ============================================================================================
// [SECTION] Pure helpers
// ============================================================================================

double canvas_scale(int out_w, int out_h) {
    if (out_w <= 0 || out_h <= 0) return 1;
    return std::min(out_w / static_cast<double>(kCanvasW), out_h / static_cast<double>(kCanvasH));
}

void wobble_offset(double u, double v, double now, double amp, double& dx, double& dy) {
    dx = amp * std::sin(2 * kPi * (kWobbleWaves * v + now / kWobblePeriodX));
    dy = amp * std::sin(2 * kPi * (kWobbleWaves * u + now / kWobblePeriodY));
}

// ============================================================================================
// [SECTION] Canvas
// ============================================================================================

Canvas::Canvas(SDL_Renderer* r) : r_(r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r_, &info) == 0) whole_pixels_ = (info.flags & SDL_RENDERER_ACCELERATED) == 0;
    smooth_ = !whole_pixels_;
    const int n = kWobbleCells, row = n + 1;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            for (int k : {a, b, c, b, d, c}) mesh_indices_.push_back(k);
        }
    }
}

Canvas::~Canvas() {
    for (SDL_Texture*& t : pictures_) destroy(t);
    for (auto& [key, e] : texts_) forget(e);
    for (auto& [key, e] : circles_) destroy(e.tex);
    destroy(dot_);
    destroy(premod_);
    for (auto& [key, t] : tinted_) destroy(t.tex);
    for (AtlasPage& page : atlas_) destroy(page.tex);
    destroy(wobble_tex_);
    for (auto& L : layers_) {
        for (auto& s : L->segs) drop_segment(*L, s.get());
        drop_impostors(*L);
    }
    baker_.reset();
    if (bake_renderer_) SDL_DestroyRenderer(bake_renderer_);
    SDL_FreeSurface(bake_surface_);
}

SDL_Texture* Canvas::texture(const Picture& p) {
    const auto id = static_cast<std::size_t>(p.id);
    if (id >= pictures_.size()) {
        pictures_.resize(id + 1, nullptr);
        tried_.resize(id + 1, false);
        shown_.resize(id + 1, 0);
    }
    shown_[id] = frame_;
    if (!pictures_[id] && !tried_[id]) {
        tried_[id] = true;
        if (SDL_Surface* s = pictures().pixels(p)) pictures_[id] = make_texture(s);
        // The texture holds the pixels from here on (the software renderer's its own copy).
        if (pictures_[id] && drops_pixels_ && int64_t(p.w) * p.h > kDropPixelsAbove)
            pictures().drop_pixels(p);
    }
    return pictures_[id];
}

// A picture freed when unshown (a village's) that this canvas has not drawn for
// kUnshownFrames loses its texture here, and its pixels unless another canvas shows it.
void Canvas::free_unshown_pictures() {
    if (frame_ % 30 != 0) return;
    for (std::size_t id = 0; id < pictures_.size(); ++id) {
        if (!pictures_[id] || frame_ - shown_[id] < kUnshownFrames) continue;
        const Picture* p = pictures().by_id(static_cast<int>(id));
        if (!p || !p->free_unshown) continue;
        destroy(pictures_[id]);
        tried_[id] = false;
        if (baker_ && baker_->has_texture(*p)) {
            destroy(baker_->pictures_[id]);
            baker_->tried_[id] = false;
        }
        pictures().drop_pixels(*p);
    }
}

SDL_Texture* Canvas::make_texture(SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    if (!t) {
        eng::log_error("render", std::string("cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Scaled and turned pictures are filtered where the renderer does it in hardware. The
    // software renderer can too, but a filtered scaled copy costs it about three times an
    // unfiltered one (the heaviest frame went from 60 to 172 ms), so it draws them unfiltered.
    SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

void Canvas::draw_stage(double scale, bool clear) {
    scale_ = scale;
    ++frame_;
    now_ = eng::clock().now();
    highlight_ = eng::highlight();
    int out_w = kCanvasW, out_h = kCanvasH;
    SDL_GetRendererOutputSize(r_, &out_w, &out_h);
    target_w_ = std::min(out_w, static_cast<int>(std::ceil(kCanvasW * scale - 1e-9)));
    target_h_ = std::min(out_h, static_cast<int>(std::ceil(kCanvasH * scale - 1e-9)));
    // Clipping costs the software renderer nothing it would not pay anyway, but only a
    // letterboxed window needs it.
    const bool clip = target_w_ < out_w || target_h_ < out_h;
    const Group& root = eng::stage();
    const Affine to_pixels{scale_, 0, 0, scale_, 0, 0};
    const Affine root_m = root.local_transform().then(to_pixels);
    cover_ = nullptr;
    if (clear) {
        bool decided = false;
        if (!clip) cover_ = covering_first(root, 1.0, root_m, decided);
        if (!cover_) {
            SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
            SDL_RenderClear(r_);
        }
    }
    if (clip) {
        const SDL_Rect area{0, 0, target_w_, target_h_};
        SDL_RenderSetClipRect(r_, &area);
    }
    from_cache_ = 0;
    from_impostors_ = 0;
    batches_ = 0;
    last_tex_ = nullptr;
    last_blend_ = SDL_BLENDMODE_INVALID;
    for (const Ref& child : root.children()) draw_object(*child, 1.0, root_m);
    if (clip) SDL_RenderSetClipRect(r_, nullptr);
    evict();
    free_unshown_pictures();
}

// Looks ahead along the path draw_object takes: the first object drawn decides. An opaque picture, untinted,
// unfaded, unturned and laid over every pixel of the target (whole pixels, as draw_quad
// rounds them) writes each one, whichever way it is copied.
const DisplayObject* Canvas::covering_first(const Group& g, double parent_alpha, const Affine& parent_m,
                                            bool& decided) const {
    for (const Ref& child : g.children()) {
        const DisplayObject& obj = *child;
        if (!obj.visible || obj.removed()) continue;
        double alpha = parent_alpha * std::clamp(obj.alpha, 0.0, 1.0);
        if (alpha < kMinAlpha) continue;
        const Affine m = obj.local_transform().then(parent_m);
        if (obj.kind() == Kind::Group) {
            const auto& group = static_cast<const Group&>(obj);
            if (group.cache_settled) {
                // Its first child is never kept in the layer's pictures but drawn by itself
                // (or, when what was above it moved down, from a picture that holds it with
                // the same opaque pixels); anything else first: cleared.
                const ChildList& ch = group.children();
                if (ch.empty() || !ch.front()->visible || ch.front()->removed() ||
                    ch.front()->kind() == Kind::Group) {
                    decided = true;
                    return nullptr;
                }
            }
            const DisplayObject* found = covering_first(group, alpha, m, decided);
            if (decided) return found;
            continue;
        }
        decided = true;
        if (obj.kind() != Kind::Image || obj.wobble > 0) return nullptr;
        const auto& img = static_cast<const Image&>(obj);
        const Picture* p = pictures().get(img.file);
        if (!p || !p->opaque) return nullptr;
        if (eng::pictures_dimmed()) alpha *= eng::picture_dimming(img.file);
        const SDL_Color mod = modulation(obj.tint, alpha);
        if (mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255) return nullptr;
        if (std::fabs(m.b) >= kAxisEps || std::fabs(m.c) >= kAxisEps || m.a <= 0 || m.d <= 0) return nullptr;
        double ox = 0, oy = 0;
        m.apply(0, 0, ox, oy);
        const bool covers = std::lround(ox) <= 0 && std::lround(oy) <= 0 &&
                            std::lround(ox + m.a * img.w) >= target_w_ &&
                            std::lround(oy + m.d * img.h) >= target_h_;
        return covers ? &obj : nullptr;
    }
    return nullptr;
}

void Canvas::draw_object(const DisplayObject& obj, double parent_alpha, const Affine& parent_m) {
    if (!obj.visible || obj.removed()) return;
    const double alpha = parent_alpha * std::clamp(obj.alpha, 0.0, 1.0);
    if (alpha < kMinAlpha) return;
    const Affine m = obj.local_transform().then(parent_m);
    switch (obj.kind()) {
        case Kind::Group:
            if (static_cast<const Group&>(obj).cache_settled)
                return draw_cached_group(static_cast<const Group&>(obj), alpha, m);
            return draw_children(static_cast<const Group&>(obj), alpha, m);
        case Kind::Image:
            draw_image(static_cast<const Image&>(obj), m, alpha);
            if (&obj == highlight_) draw_brighter(obj, m, alpha);
            return;
        case Kind::Sprite:
            draw_sprite(static_cast<const Sprite&>(obj), m, alpha);
            if (&obj == highlight_) draw_brighter(obj, m, alpha);
            return;
        case Kind::Circle: return draw_circle(static_cast<const Circle&>(obj), m, alpha);
        case Kind::Text: return draw_text(static_cast<const Text&>(obj), m, alpha);
        case Kind::Emitter:
        case Kind::Custom:
            if (auto* e = dynamic_cast<const Emitter*>(&obj)) return draw_emitter(*e, m, alpha);
            return draw_rect(obj, m, alpha);
    }
}

// ============================================================================================
// [SECTION] Pictures and sprites
// ============================================================================================

// The hovered object once more, its colours added to what is drawn: a little brighter.
void Canvas::draw_brighter(const DisplayObject& obj, const Affine& m, double alpha) {
    if (obj.wobble > 0) return;
    additive_ = true;
    if (obj.kind() == Kind::Image) draw_image(static_cast<const Image&>(obj), m, alpha * kHighlightGain);
    if (obj.kind() == Kind::Sprite) draw_sprite(static_cast<const Sprite&>(obj), m, alpha * kHighlightGain);
    additive_ = false;
}

void Canvas::draw_image(const Image& img, const Affine& m, double alpha) {
    const Picture* p = pictures().get(img.file);
    if (!p) return;
    const SDL_Rect src{0, 0, p->w, p->h};
    if (eng::pictures_dimmed()) alpha *= eng::picture_dimming(img.file);
    draw_picture(img, m, *p, src, img.w, img.h, alpha);
}

void Canvas::draw_sprite(const Sprite& spr, const Affine& m, double alpha) {
    if (!spr.sheet) return;
    const SpriteSheet& sheet = *spr.sheet;
    const Picture* p = pictures().get(sheet.file);
    if (!p) return;
    const int index = std::max(0, spr.frame() - 1);
    const int col = sheet.columns > 0 ? index % sheet.columns : index;
    const int row = sheet.columns > 0 ? index / sheet.columns : 0;
    const SDL_Rect src{col * sheet.frame_w, row * sheet.frame_h, sheet.frame_w, sheet.frame_h};
    draw_picture(spr, m, *p, src, sheet.frame_w, sheet.frame_h, alpha);
}

void Canvas::draw_picture(const DisplayObject& obj, const Affine& m, const Picture& p, const SDL_Rect& src,
                          double w, double h, double alpha) {
    const double margin = obj.wobble > 0 ? obj.wobble * scale_ : 0;
    if (!on_target(m, 0, 0, w, h, margin)) return;
    SDL_Texture* tex = nullptr;
    SDL_Rect at = src;  // src where the texture holds it
    int ox = 0, oy = 0;
    if (atlas_slot(p, tex, ox, oy)) {
        at.x += ox;
        at.y += oy;
    } else {
        tex = texture(p);
    }
    if (!tex) {
        if (&obj == cover_) {  // the target was left uncleared for it
            SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
            SDL_RenderClear(r_);
        }
        return;
    }
    const SDL_Color mod = modulation(obj.tint, alpha);
    if (obj.wobble > 0) return draw_wobble(tex, at, m, w, h, mod, obj.wobble);
    if (draw_picture_here(m, p, src, w, h, mod)) return;
    if (turned_on_cpu(obj, m, w, h, src, p)) return draw_turned_on_cpu(m, p, w, h, mod);
    if (worth_premodulating(src, m, w, h, mod)) {
        if (SDL_Texture* t = premodulated(p, src, mod))
            return draw_quad(t, SDL_Rect{0, 0, src.w, src.h}, m, 0, 0, w, h, SDL_Color{255, 255, 255, 255},
                             false);
    }
    draw_quad(tex, at, m, 0, 0, w, h, mod, p.opaque);
}

// SDL's software renderer blends a tinted or faded copy through a general per-pixel loop
// about four times slower than its plain blend, transparent pixels included (a hundred
// tinted enemies turned on the path cost 6 ms a frame). Where the copy covers enough
// pixels, the tint and fade are applied once to the source pixels instead and the result
// is copied plainly. The same products as SDL's own (x * m / 255), so the look is the
// same up to the plain blend's round-off.
bool Canvas::worth_premodulating(const SDL_Rect& src, const Affine& m, double w, double h,
                                 SDL_Color mod) const {
    if (!whole_pixels_ || additive_ || replace_) return false;
    if (mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255) return false;
    const double src_pixels = static_cast<double>(src.w) * src.h;
    if (src.w > kPremodulateMaxSide || src.h > kPremodulateMaxSide) return false;
    const double covered = std::fabs(m.a * m.d - m.b * m.c) * w * h;
    return 3 * covered > src_pixels + kPremodulateOverheadPixels;
}

// Tinted copies come back frame after frame (an enemy kind's tint, a remain's fade held
// still): each is made once and kept while it is asked for, up to kTintedPixels; the
// least lately used not asked for this frame go first.
SDL_Texture* Canvas::premodulated(const Picture& p, const SDL_Rect& src, SDL_Color mod) {
    const SDL_Surface* s = pictures().pixels(p);
    if (!s || src.x < 0 || src.y < 0 || src.x + src.w > s->w || src.y + src.h > s->h) return nullptr;
    uint64_t key = (uint64_t(uint32_t(p.id)) << 32) ^
                   (uint64_t(mod.r) << 24 | uint64_t(mod.g) << 16 | uint64_t(mod.b) << 8 | uint64_t(mod.a));
    for (int v : {src.x, src.y, src.w, src.h}) key = (key ^ uint64_t(uint32_t(v))) * 1099511628211ULL;
    auto it = tinted_.find(key);
    if (it != tinted_.end() && it->second.w == src.w && it->second.h == src.h) {
        it->second.used = frame_;
        return it->second.tex;
    }
    const std::size_t pixels = static_cast<std::size_t>(src.w) * static_cast<std::size_t>(src.h);
    while (tinted_pixels_ + pixels > kTintedPixels) {
        auto oldest = tinted_.end();
        for (auto e = tinted_.begin(); e != tinted_.end(); ++e)
            if (e->second.used != frame_ && (oldest == tinted_.end() || e->second.used < oldest->second.used))
                oldest = e;
        if (oldest == tinted_.end()) break;
        tinted_pixels_ -=
            static_cast<std::size_t>(oldest->second.w) * static_cast<std::size_t>(oldest->second.h);
        destroy(oldest->second.tex);
        tinted_.erase(oldest);
    }
    if (it == tinted_.end() && tinted_pixels_ + pixels <= kTintedPixels) {
        Tinted t;
        t.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, src.w, src.h);
        if (t.tex) {
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.tex, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            if (!tint_into(t.tex, p, src, mod)) {
                destroy(t.tex);
                return nullptr;
            }
            t.w = src.w;
            t.h = src.h;
            t.used = frame_;
            tinted_pixels_ += pixels;
            tinted_[key] = t;
            return t.tex;
        }
    }
    // No room among this frame's copies: the scratch texture, written for this copy.
    if (!premod_) {
        premod_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    kPremodulateMaxSide, kPremodulateMaxSide);
        if (!premod_) return nullptr;  // copied with SDL's own modulation instead
        SDL_SetTextureBlendMode(premod_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(premod_, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    return tint_into(premod_, p, src, mod) ? premod_ : nullptr;
}

// Writes src of p, tinted and faded with the same products as SDL's own (x * m / 255),
// into the top-left of t; SDL draws what is queued with t first.
bool Canvas::tint_into(SDL_Texture* t, const Picture& p, const SDL_Rect& src, SDL_Color mod) {
    const SDL_Surface* s = p.surface;
    const SDL_Rect region{0, 0, src.w, src.h};
    void* locked = nullptr;
    int pitch = 0;
    if (!s || SDL_LockTexture(t, &region, &locked, &pitch) != 0) return false;
    const uint32_t mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
    for (int y = 0; y < src.h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                           (src.y + y) * s->pitch) +
                         src.x;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + y * pitch);
        for (int x = 0; x < src.w; ++x) {
            const uint32_t c = in[x];
            out[x] = (times_over_255(c >> 24, ma) << 24) | (times_over_255((c >> 16) & 0xff, mr) << 16) |
                     (times_over_255((c >> 8) & 0xff, mg) << 8) | times_over_255(c & 0xff, mb);
        }
    }
    SDL_UnlockTexture(t);
    return true;
}

void Canvas::draw_wobble(SDL_Texture* tex, const SDL_Rect& src, const Affine& m, double w, double h,
                         SDL_Color mod, double amp) {
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    verts_.clear();
    for_each_wobble_point(m, w, h, amp, now_, scale_, [&](double u, double v, double x, double y) {
        verts_.push_back(vertex(x, y, mod, (src.x + u * src.w) / tw, (src.y + v * src.h) / th));
    });
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    batch(tex);
    SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), mesh_indices_.data(),
                       static_cast<int>(mesh_indices_.size()));
}

void Canvas::draw_quad(SDL_Texture* tex, const SDL_Rect& src, const Affine& m, double x0, double y0, double w,
                       double h, SDL_Color mod, bool opaque) {
    double ox = 0, oy = 0;
    m.apply(x0, y0, ox, oy);
    SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(tex, mod.a);
    // An opaque copy is not blended on the software renderer, where blending costs; on
    // an accelerated one it costs nothing, and one blend mode for all lets copies join.
    const bool plain = replace_ || (opaque && mod.a == 255 && whole_pixels_);
    SDL_SetTextureBlendMode(tex, additive_ ? SDL_BLENDMODE_ADD
                                 : plain   ? SDL_BLENDMODE_NONE
                                           : SDL_BLENDMODE_BLEND);
    batch(tex);

    if (std::fabs(m.b) < kAxisEps && std::fabs(m.c) < kAxisEps && m.a > 0 && m.d > 0) {
        // Unrotated: whole pixels, so an unscaled object is a plain copy and neighbours
        // share their edges exactly.
        const long x1 = std::lround(ox), y1 = std::lround(oy);
        const long x2 = std::lround(ox + m.a * w), y2 = std::lround(oy + m.d * h);
        const SDL_Rect dst{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                           static_cast<int>(y2 - y1)};
        SDL_RenderCopy(r_, tex, &src, &dst);
        return;
    }
    const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    const double det = m.a * m.d - m.b * m.c;
    // SDL's software renderer turns a copy by scaling and rotating the whole picture into
    // new surfaces first, off-target parts included (a range circle of 830 is a 1660-pixel
    // square, 25 ms a frame); a textured quad costs only the pixels it covers on the target.
    const bool turn_whole = !whole_pixels_ || sx * w * sy * h <= kRotozoomMaxPixels;
    if (det > 0 && turn_whole && std::fabs(m.a * m.c + m.b * m.d) <= 1e-6 * sx * sy) {
        // Rotated (and scaled): turn about the box corner, where the transform puts it.
        SDL_FRect dst{static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(sx * w),
                      static_cast<float>(sy * h)};
        if (whole_pixels_) {
            // The software renderer truncates to whole pixels; rounding keeps the error
            // to half a pixel either way.
            dst = SDL_FRect{std::round(dst.x), std::round(dst.y), std::round(dst.w), std::round(dst.h)};
        }
        const SDL_FPoint corner{0, 0};
        SDL_RenderCopyExF(r_, tex, &src, &dst, std::atan2(m.b, m.a) * 180 / kPi, &corner, SDL_FLIP_NONE);
        return;
    }
    // Mirrored, skewed or large and turned: a textured quad draws any affine transform.
    draw_textured_quad(tex, src, m, x0, y0, w, h, mod);
}

// The software renderer's triangles overflow their fixed-point texture coordinates when a
// triangle is a few thousand pixels across (a range circle blown up 17 times drew stripes
// of wrong texels), so there the quad goes as cells of at most kQuadCellPixels a side,
// and cells wholly off the target are left out. The map is affine: the cells' texture
// coordinates are exact, and neighbours share their edges.
void Canvas::draw_textured_quad(SDL_Texture* tex, const SDL_Rect& src, const Affine& m, double x0, double y0,
                                double w, double h, SDL_Color mod) {
    int tw = 1, th = 1;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const double side = std::max(std::hypot(m.a, m.b) * w, std::hypot(m.c, m.d) * h);
    const int n = whole_pixels_ ? std::clamp(static_cast<int>(std::ceil(side / kQuadCellPixels)), 1, 64) : 1;
    verts_.clear();
    indices_.clear();
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double cx = x0 + w * i / n, cy = y0 + h * j / n, cw = w / n, ch = h / n;
            if (n > 1 && !on_target(m, cx, cy, cw, ch, 1)) continue;
            const double u0 = (src.x + src.w * i / static_cast<double>(n)) / tw;
            const double v0 = (src.y + src.h * j / static_cast<double>(n)) / th;
            const double u1 = (src.x + src.w * (i + 1) / static_cast<double>(n)) / tw;
            const double v1 = (src.y + src.h * (j + 1) / static_cast<double>(n)) / th;
            double p[4][2];
            m.apply(cx, cy, p[0][0], p[0][1]);
            m.apply(cx + cw, cy, p[1][0], p[1][1]);
            m.apply(cx + cw, cy + ch, p[2][0], p[2][1]);
            m.apply(cx, cy + ch, p[3][0], p[3][1]);
            push_quad(verts_, indices_,
                      {vertex(p[0][0], p[0][1], mod, u0, v0), vertex(p[1][0], p[1][1], mod, u1, v0),
                       vertex(p[2][0], p[2][1], mod, u1, v1), vertex(p[3][0], p[3][1], mod, u0, v1)});
        }
    }
    if (verts_.empty()) return;
    SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

// ============================================================================================
// [SECTION] Turned copies drawn by the canvas
// ============================================================================================

namespace {

// One row of a turned copy: n target pixels from `out` on, the texel under each pixel
// centre at (u, v) (16.16 fixed point, from the top-left texel of the source box), stepping
// (du, dv) a pixel, clamped to the box.
struct TexelSpan {
    uint32_t* out = nullptr;
    int n = 0;
    int32_t u = 0, v = 0, du = 0, dv = 0;
    const uint32_t* texels = nullptr;  // the box's top-left texel
    int pitch = 0;                     // texels a row
    int max_u = 0, max_v = 0;
    SDL_Color mod{255, 255, 255, 255};
    bool replace = false;  // written, not blended
};

// x * m / 255 for the bytes of c, each with its own m (SDL's colour and alpha modulation).
inline uint32_t modulated(uint32_t c, SDL_Color m) {
    return (times_over_255(c >> 24, m.a) << 24) | (times_over_255((c >> 16) & 0xff, m.r) << 16) |
           (times_over_255((c >> 8) & 0xff, m.g) << 8) | times_over_255(c & 0xff, m.b);
}

// Straight-alpha c over the target pixel d: c times its alpha plus d times the rest.
inline uint32_t blended(uint32_t c, uint32_t d) {
    const uint32_t a = c >> 24;
    return over_premultiplied(scaled(c | 0xff000000u, a), d);
}

void span_scalar(const TexelSpan& s, int from) {
    const bool tinted = s.mod.r != 255 || s.mod.g != 255 || s.mod.b != 255 || s.mod.a != 255;
    int32_t u = s.u + from * s.du, v = s.v + from * s.dv;
    for (int i = from; i < s.n; ++i, u += s.du, v += s.dv) {
        const int tu = std::clamp(u >> 16, 0, s.max_u), tv = std::clamp(v >> 16, 0, s.max_v);
        uint32_t c = s.texels[tv * s.pitch + tu];
        if (s.replace) {
            s.out[i] = tinted ? modulated(c, s.mod) : c;
            continue;
        }
        if ((c >> 24) == 0) continue;
        if (tinted) c = modulated(c, s.mod);
        s.out[i] = blended(c, s.out[i]);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Both bytes of each 16-bit lane times m / 255 (m a byte per lane), as times_over_255.
__attribute__((target("avx2"))) inline __m256i lanes_times(__m256i x, __m256i m) {
    const __m256i p = _mm256_mullo_epi16(x, m);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(p, _mm256_set1_epi16(1)), _mm256_srli_epi16(p, 8)), 8);
}

// The same arithmetic as span_scalar, eight pixels at a time.
__attribute__((target("avx2"))) void span_avx2(const TexelSpan& s) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(s.u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(s.du)));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(s.v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(s.dv)));
    const __m256i du8 = _mm256_set1_epi32(s.du * 8), dv8 = _mm256_set1_epi32(s.dv * 8);
    const __m256i zero = _mm256_setzero_si256(), low = _mm256_set1_epi32(0x00ff00ff);
    const __m256i max_u = _mm256_set1_epi32(s.max_u), max_v = _mm256_set1_epi32(s.max_v);
    const __m256i pitch = _mm256_set1_epi32(s.pitch);
    const bool tinted = s.mod.r != 255 || s.mod.g != 255 || s.mod.b != 255 || s.mod.a != 255;
    const __m256i mod_br = _mm256_set1_epi32(int(s.mod.b) | int(s.mod.r) << 16);
    const __m256i mod_ga = _mm256_set1_epi32(int(s.mod.g) | int(s.mod.a) << 16);
    const __m256i alpha_lane = _mm256_set1_epi32(0x00ff0000);
    const __m256i all = _mm256_set1_epi16(255);
    const bool along_rows = s.du == (1 << 16) && s.dv == 0 && (s.u >> 16) >= 0;
    int i = 0;
    for (; i + 8 <= s.n; i += 8) {
        const __m256i tu = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), zero), max_u);
        const __m256i tv = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), zero), max_v);
        u = _mm256_add_epi32(u, du8);
        v = _mm256_add_epi32(v, dv8);
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(tv, pitch), tu);
        __m256i c;
        const int first_u = _mm256_cvtsi256_si32(tu);
        if (along_rows && first_u + 7 <= s.max_u)  // an unscaled row: eight texels side by side
            c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.texels + _mm256_cvtsi256_si32(at)));
        else
            c = _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.texels), at, 4);
        auto* out = reinterpret_cast<__m256i*>(s.out + i);
        if (tinted) {
            const __m256i br = lanes_times(_mm256_and_si256(c, low), mod_br);
            const __m256i ga = lanes_times(_mm256_and_si256(_mm256_srli_epi32(c, 8), low), mod_ga);
            c = _mm256_or_si256(br, _mm256_slli_epi32(ga, 8));
        }
        if (s.replace) {
            _mm256_storeu_si256(out, c);
            continue;
        }
        const __m256i a = _mm256_srli_epi32(c, 24);
        if (_mm256_testz_si256(a, a)) continue;  // nothing shows here
        const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        const __m256i rest = _mm256_sub_epi16(all, a2);
        // c premultiplied (its alpha times 255 / 255 stays a), plus d times 255 - a.
        const __m256i top_br = lanes_times(_mm256_and_si256(c, low), a2);
        const __m256i top_ga = lanes_times(
            _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(c, 8), _mm256_set1_epi32(0xff)), alpha_lane),
            a2);
        const __m256i d = _mm256_loadu_si256(out);
        const __m256i low_br = lanes_times(_mm256_and_si256(d, low), rest);
        const __m256i low_ga = lanes_times(_mm256_and_si256(_mm256_srli_epi32(d, 8), low), rest);
        const __m256i br = _mm256_add_epi32(top_br, low_br), ga = _mm256_add_epi32(top_ga, low_ga);
        _mm256_storeu_si256(out, _mm256_or_si256(br, _mm256_slli_epi32(ga, 8)));
    }
    if (i < s.n) span_scalar(s, i);
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// Premultiplied src laid over the n pixels of dst.
void over_row_scalar(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i)
        if (src[i] != 0) dst[i] = over_premultiplied(src[i], dst[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void over_row_avx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i low = _mm256_set1_epi32(0x00ff00ff), all = _mm256_set1_epi16(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(c, c)) continue;  // nothing kept here
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        const __m256i a = _mm256_srli_epi32(c, 24);
        const __m256i rest = _mm256_sub_epi16(all, _mm256_or_si256(a, _mm256_slli_epi32(a, 16)));
        const __m256i d = _mm256_loadu_si256(out);
        const __m256i br = lanes_times(_mm256_and_si256(d, low), rest);
        const __m256i ga = lanes_times(_mm256_and_si256(_mm256_srli_epi32(d, 8), low), rest);
        _mm256_storeu_si256(out, _mm256_add_epi32(c, _mm256_or_si256(br, _mm256_slli_epi32(ga, 8))));
    }
    over_row_scalar(dst + i, src + i, n - i);
}
#endif

void over_row(uint32_t* dst, const uint32_t* src, int n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_avx2()) return over_row_avx2(dst, src, n);
#endif
    over_row_scalar(dst, src, n);
}

// An upright copy lands where SDL puts it: its corners rounded to whole pixels.
Affine upright_on_pixels(const Affine& m, double x0, double y0, double w, double h) {
    double ox = 0, oy = 0;
    m.apply(x0, y0, ox, oy);
    const double x1 = std::lround(ox), y1 = std::lround(oy);
    const double x2 = std::lround(ox + m.a * w), y2 = std::lround(oy + m.d * h);
    return Affine{(x2 - x1) / w, 0, 0, (y2 - y1) / h, x1, y1};
}

void draw_span(const TexelSpan& s) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_avx2()) return span_avx2(s);
#endif
    span_scalar(s, 0);
}

}  // namespace

// The surface the software renderer draws onto, when the canvas may write into it: the
// window's own surface, or the one given to set_target_surface; 32-bit xRGB only.
SDL_Surface* Canvas::writable_target() const {
    if (!whole_pixels_ || !cpu_drawing_) return nullptr;
    SDL_Surface* t = target_surface_;
    if (!t) {
        SDL_Window* w = SDL_RenderGetWindow(r_);
        t = w ? SDL_GetWindowSurface(w) : nullptr;
    }
    if (!t || !t->pixels || SDL_MUSTLOCK(t)) return nullptr;
    const uint32_t f = t->format->format;
    return f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888 ? t : nullptr;
}

void Canvas::blend_premultiplied(SDL_Surface* target, const uint32_t* pixels, int stride, const SDL_Rect& box,
                                 int px, int py) {
    const int x0 = std::max({0, box.x, px}), y0 = std::max({0, box.y, py});
    const int x1 = std::min({box.x + box.w, target->w, target_w_});
    const int y1 = std::min({box.y + box.h, target->h, target_h_});
    for (int y = y0; y < y1; ++y)
        over_row(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch) + x0,
                 pixels + static_cast<std::size_t>(y - py) * static_cast<std::size_t>(stride) + (x0 - px),
                 x1 - x0);
}

// SDL's software renderer turns a copy in three passes, each into a new surface: the
// source box scaled to the copy's size, that turned, then blended with its tint (the
// general per-pixel loop when tinted). A hundred turned, tinted enemies cost it 4 to 6 ms
// a frame. The canvas draws such a copy itself in one pass straight into the target:
// every target pixel whose centre the transform maps into the box takes the nearest
// texel, tinted and faded with SDL's products (x * m / 255), blended as SDL blends (or
// written, for an impostor). What SDL queued before is drawn first.
bool Canvas::draw_picture_here(const Affine& m, const Picture& p, const SDL_Rect& src, double w, double h,
                               SDL_Color mod) {
    const bool upright = std::fabs(m.b) < kAxisEps && std::fabs(m.c) < kAxisEps && m.a > 0 && m.d > 0;
    const bool white = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    // An opaque upright copy is SDL's row copy or its plain stretch: nothing beats those.
    if (upright && white && p.opaque) return false;
    const SDL_Surface* pixels = p.surface;  // never decoded again for this
    if (!pixels || !writable_target()) return false;
    const Affine at = upright ? upright_on_pixels(m, 0, 0, w, h) : m;
    // Only the part of src that holds anything is drawn: a sprite's transparent margins
    // would blend nothing.
    const SDL_Rect ink = ink_box(p, src);
    if (ink.w <= 0 || ink.h <= 0) return true;
    const double kx = w / src.w, ky = h / src.h;
    const double x0 = (ink.x - src.x) * kx, y0 = (ink.y - src.y) * ky;
    const Affine inked{at.a, at.b, at.c, at.d, at.a * x0 + at.c * y0 + at.e, at.b * x0 + at.d * y0 + at.f};
    return draw_here(inked, pixels, ink, ink.w * kx, ink.h * ky, mod);
}

// The smallest box inside src of p holding every texel that is not fully transparent,
// found once for each picture and source box.
SDL_Rect Canvas::ink_box(const Picture& p, const SDL_Rect& src) {
    uint64_t key = uint64_t(uint32_t(p.id)) * 1099511628211ULL;
    for (int v : {src.x, src.y, src.w, src.h}) key = (key ^ uint64_t(uint32_t(v))) * 1099511628211ULL;
    auto it = ink_.find(key);
    if (it != ink_.end() && it->second.src.x == src.x && it->second.src.y == src.y &&
        it->second.src.w == src.w && it->second.src.h == src.h && it->second.picture == p.id)
        return it->second.ink;
    const SDL_Surface* s = p.surface;
    int x0 = src.w, y0 = src.h, x1 = -1, y1 = -1;
    for (int y = 0; y < src.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            (src.y + y) * s->pitch) +
                          src.x;
        for (int x = 0; x < src.w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    const SDL_Rect ink =
        x1 < 0 ? SDL_Rect{src.x, src.y, 0, 0} : SDL_Rect{src.x + x0, src.y + y0, x1 - x0 + 1, y1 - y0 + 1};
    ink_[key] = Ink{p.id, src, ink};
    return ink;
}

bool Canvas::draw_here(const Affine& m, const SDL_Surface* pic, const SDL_Rect& src, double w, double h,
                       SDL_Color mod) {
    if (additive_ || w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0) return false;
    const double det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12) return false;
    SDL_Surface* target = pic ? writable_target() : nullptr;
    if (!target || src.x < 0 || src.y < 0 || src.x + src.w > pic->w || src.y + src.h > pic->h) return false;
    if (pic->format->format != SDL_PIXELFORMAT_ARGB8888 || src.w > 16384 || src.h > 16384) return false;
    // Target pixels to texels: the inverse of m, then the box's units to the source's.
    const double ku = src.w / w, kv = src.h / h;
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double ie = -(ia * m.e + ic * m.f), iff = -(ib * m.e + id * m.f);
    // u = (ia x + ic y + ie) ku, v = (ib x + id y + iff) kv, in texels.
    const double ux = ia * ku, uy = ic * ku, u0 = ie * ku;
    const double vx = ib * kv, vy = id * kv, v0 = iff * kv;
    double xs[4], ys[4];
    m.apply(0, 0, xs[0], ys[0]);
    m.apply(w, 0, xs[1], ys[1]);
    m.apply(w, h, xs[2], ys[2]);
    m.apply(0, h, xs[3], ys[3]);
    const int right = std::min(target_w_, target->w), bottom = std::min(target_h_, target->h);
    const int x_lo = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
    const int y_lo = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
    const int x_hi = std::min(right, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
    const int y_hi = std::min(bottom, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
    batch(nullptr);
    if (x_lo >= x_hi || y_lo >= y_hi) return true;
    SDL_RenderFlush(r_);
    const int64_t one = int64_t(1) << 16;
    TexelSpan span;
    span.texels = static_cast<const uint32_t*>(pic->pixels) + src.y * (pic->pitch / 4) + src.x;
    span.pitch = pic->pitch / 4;
    span.max_u = src.w - 1;
    span.max_v = src.h - 1;
    span.du = static_cast<int32_t>(std::llround(ux * one));
    span.dv = static_cast<int32_t>(std::llround(vx * one));
    span.mod = mod;
    span.replace = replace_;
    const bool u_flat = std::fabs(ux) < 1e-12, v_flat = std::fabs(vx) < 1e-12;
    const double inv_ux = u_flat ? 0 : 1 / ux, inv_vx = v_flat ? 0 : 1 / vx;
    // Bounds a row's span is clamped to before it is made whole (no overflow, no libm call).
    const double span_lo = x_lo - 1.0, span_hi = x_hi + 1.0;
    auto whole_floor = [](double v) {
        const int i = static_cast<int>(v);
        return i - (v < i ? 1 : 0);
    };
    for (int y = y_lo; y < y_hi; ++y) {
        // The pixels of this row whose centres x + 0.5 fall inside the box: 0 <= u < src.w,
        // 0 <= v < src.h; the first is the least x with x + 0.5 >= the lower bound, the last
        // the greatest with x + 0.5 < the upper one.
        const double cy = y + 0.5;
        int first = x_lo, last = x_hi - 1;
        auto keep_inside = [&](double start, bool flat, double inv, double limit) {
            if (flat) {
                if (start < 0 || start >= limit) last = first - 1;
                return;
            }
            const double a = -start * inv, b = (limit - start) * inv;
            const double from = std::clamp(std::min(a, b) - 0.5, span_lo, span_hi);
            const double to = std::clamp(std::max(a, b) - 0.5, span_lo, span_hi);
            first = std::max(first, -whole_floor(-from));  // ceil
            last = std::min(last, -whole_floor(-to) - 1);
        };
        keep_inside(u0 + uy * cy, u_flat, inv_ux, src.w);
        keep_inside(v0 + vy * cy, v_flat, inv_vx, src.h);
        if (last < first) continue;
        const double u = (u0 + uy * cy + ux * (first + 0.5)) * one;
        const double v = (v0 + vy * cy + vx * (first + 0.5)) * one;
        span.u = whole_floor(u + 0.5);
        span.v = whole_floor(v + 0.5);
        span.out =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch) + first;
        span.n = last - first + 1;
        draw_span(span);
    }
    return true;
}

// ============================================================================================
// [SECTION] Circles, texts, particles, plain rectangles
// ============================================================================================

void Canvas::draw_circle(const Circle& c, const Affine& m, double alpha) {
    const double r = c.radius;
    if (r <= 0) return;
    if (!on_target(m, 0, 0, 2 * r, 2 * r, 0)) return;
    const double rx = std::hypot(m.a, m.b) * r, ry = std::hypot(m.c, m.d) * r;
    const int d = std::max(1, static_cast<int>(std::lround(2 * std::max(rx, ry))));
    const Cached* e = circle_entry(d);
    if (!e || !e->tex) return;
    const SDL_Color mod = modulation(times(c.fill, c.tint), alpha);
    const SDL_Rect src{0, 0, d, d};
    if (std::fabs(rx - ry) < 0.5) {
        // A round circle looks the same however it is turned: draw it unrotated.
        double cx = 0, cy = 0;
        m.apply(r, r, cx, cy);
        const Affine centred{1, 0, 0, 1, cx - d / 2.0, cy - d / 2.0};
        draw_quad(e->tex, src, centred, 0, 0, d, d, mod, false);
        return;
    }
    draw_quad(e->tex, src, m, 0, 0, 2 * r, 2 * r, mod, false);
}

void Canvas::draw_text(const Text& t, const Affine& m, double alpha) {
    if (t.text().empty()) return;
    if (!on_target(m, -1, -1, t.width() + 2, t.height() + 2, 0)) return;
    // Rendered at the size it shows on the target, so the window stays sharp at any
    // scale; at scale 1 the texture is the text box exactly.
    const int base = std::max(1, static_cast<int>(std::lround(t.size())));
    const int pixel_size = std::max(1, static_cast<int>(std::lround(base * scale_)));
    const Cached* e = text_entry(t, pixel_size);
    if (!e || !e->tex) return;
    const double k = pixel_size / static_cast<double>(base);  // texture pixels per unit
    if (draw_text_here(t, *e, m, k, alpha)) return;
    if (e->shadow) {
        const int sw = e->w + 2 * e->pad, sh = e->h + 2 * e->pad;
        draw_quad(e->shadow, SDL_Rect{0, 0, sw, sh}, m, -e->pad / k, -e->pad / k, sw / k, sh / k,
                  SDL_Color{255, 255, 255, to_byte(alpha)}, false);
    }
    draw_quad(e->tex, SDL_Rect{0, 0, e->w, e->h}, m, 0, 0, e->w / k, e->h / k, modulation(t.tint, alpha),
              false);
}

// A faded or tinted text on the software renderer (a banner fading in over the whole
// field) goes through SDL's general per-pixel loop, about thirty times its plain copy: it
// is drawn by the canvas from the text's pixels, kept for it from its first such frame.
// A plain one too once it has shown unchanged for a while (the canvas's blend is cheaper
// than SDL's; a text that changes every frame is not rendered twice).
bool Canvas::draw_text_here(const Text& t, const Cached& e, const Affine& m, double k, double alpha) {
    const SDL_Color mod = modulation(t.tint, alpha);
    const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
    if (plain && !e.fill_pixels && e.frames < kTextSettledFrames) return false;
    if (!writable_target()) return false;
    auto& c = const_cast<Cached&>(e);
    if (!c.fill_pixels) {
        const int base = std::max(1, static_cast<int>(std::lround(t.size())));
        const int pixel_size = std::max(1, static_cast<int>(std::lround(base * scale_)));
        const int emboss_px =
            std::max(1, static_cast<int>(std::lround(pixel_size / std::max(1.0, t.size()))));
        TextSurfaces s;
        if (!render_text(t.font(), pixel_size, t.text(), t.align, t.embossed(), emboss_px, s)) return false;
        if (s.fill->w != e.w || s.fill->h != e.h || s.fill->format->format != SDL_PIXELFORMAT_ARGB8888 ||
            (s.shadow && s.shadow->format->format != SDL_PIXELFORMAT_ARGB8888)) {
            SDL_FreeSurface(s.fill);
            SDL_FreeSurface(s.shadow);
            return false;
        }
        c.fill_pixels = s.fill;
        c.shadow_pixels = s.shadow;
    }
    const bool upright = std::fabs(m.b) < kAxisEps && std::fabs(m.c) < kAxisEps && m.a > 0 && m.d > 0;
    if (c.shadow_pixels) {
        const int sw = e.w + 2 * e.pad, sh = e.h + 2 * e.pad;
        const double x0 = -e.pad / k, y0 = -e.pad / k;
        Affine at = upright ? upright_on_pixels(m, x0, y0, sw / k, sh / k) : m;
        if (!upright) m.apply(x0, y0, at.e, at.f);
        if (!draw_here(at, c.shadow_pixels, SDL_Rect{0, 0, sw, sh}, sw / k, sh / k,
                       SDL_Color{255, 255, 255, to_byte(alpha)}))
            return false;
    }
    const Affine at = upright ? upright_on_pixels(m, 0, 0, e.w / k, e.h / k) : m;
    return draw_here(at, c.fill_pixels, SDL_Rect{0, 0, e.w, e.h}, e.w / k, e.h / k, mod);
}

void Canvas::draw_emitter(const Emitter& em, const Affine& m, double alpha) {
    em.state_at(now_, particles_);
    if (particles_.empty()) return;
    SDL_Texture* tex = nullptr;
    if (em.def.texture.empty()) {
        tex = dot_texture();
    } else if (const Picture* p = pictures().get(em.def.texture)) {
        tex = texture(*p);
    }
    if (!tex) return;
    // Particle positions are relative to the emitter's (x, y), its anchor point.
    const double ox = em.anchorX * em.width(), oy = em.anchorY * em.height();
    const double k = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    verts_.clear();
    indices_.clear();
    for (const Emitter::Drawn& p : particles_) {
        const double a = alpha * p.a;
        if (a < kMinAlpha || p.size <= 0) continue;
        double x = 0, y = 0;
        m.apply(ox + p.x, oy + p.y, x, y);
        const double half = p.size * k / 2;
        if (x + half < 0 || y + half < 0 || x - half > target_w_ || y - half > target_h_) continue;
        const SDL_Color c = modulation(times(Color{p.r, p.g, p.b}, em.tint), a);
        push_quad(verts_, indices_,
                  {vertex(x - half, y - half, c, 0, 0), vertex(x + half, y - half, c, 1, 0),
                   vertex(x + half, y + half, c, 1, 1), vertex(x - half, y + half, c, 0, 1)});
    }
    if (indices_.empty()) return;
    SDL_SetTextureBlendMode(tex, em.def.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    batch(tex);
    SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void Canvas::draw_rect(const DisplayObject& obj, const Affine& m, double alpha) {
    const double w = obj.width(), h = obj.height();
    if (w <= 0 || h <= 0) return;
    if (!on_target(m, 0, 0, w, h, 0)) return;
    const SDL_Color c = modulation(obj.tint, alpha);
    SDL_SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    batch(nullptr);
    if (std::fabs(m.b) < kAxisEps && std::fabs(m.c) < kAxisEps && m.a > 0 && m.d > 0) {
        const long x1 = std::lround(m.e), y1 = std::lround(m.f);
        const long x2 = std::lround(m.e + m.a * w), y2 = std::lround(m.f + m.d * h);
        const SDL_Rect dst{static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                           static_cast<int>(y2 - y1)};
        SDL_RenderFillRect(r_, &dst);
        return;
    }
    double p[4][2];
    m.apply(0, 0, p[0][0], p[0][1]);
    m.apply(w, 0, p[1][0], p[1][1]);
    m.apply(w, h, p[2][0], p[2][1]);
    m.apply(0, h, p[3][0], p[3][1]);
    verts_.clear();
    indices_.clear();
    push_quad(verts_, indices_,
              {vertex(p[0][0], p[0][1], c, 0, 0), vertex(p[1][0], p[1][1], c, 0, 0),
               vertex(p[2][0], p[2][1], c, 0, 0), vertex(p[3][0], p[3][1], c, 0, 0)});
    SDL_RenderGeometry(r_, nullptr, verts_.data(), 4, indices_.data(), 6);
}

// ============================================================================================
// [SECTION] Geometry and caches
// ============================================================================================

void Canvas::batch(SDL_Texture* tex) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (tex)
        SDL_GetTextureBlendMode(tex, &blend);
    else
        SDL_GetRenderDrawBlendMode(r_, &blend);
    if (tex == last_tex_ && blend == last_blend_) return;
    last_tex_ = tex;
    last_blend_ = blend;
    ++batches_;
}

bool Canvas::on_target(const Affine& m, double x0, double y0, double w, double h, double margin) const {
    double xs[4], ys[4];
    m.apply(x0, y0, xs[0], ys[0]);
    m.apply(x0 + w, y0, xs[1], ys[1]);
    m.apply(x0 + w, y0 + h, xs[2], ys[2]);
    m.apply(x0, y0 + h, xs[3], ys[3]);
    const auto [minx, maxx] = std::minmax_element(xs, xs + 4);
    const auto [miny, maxy] = std::minmax_element(ys, ys + 4);
    return *maxx + margin > 0 && *maxy + margin > 0 && *minx - margin < target_w_ &&
           *miny - margin < target_h_;
}

const Canvas::Cached* Canvas::text_entry(const Text& t, int pixel_size) {
    const uint64_t key = text_hash(t, pixel_size);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        Cached& e = it->second;
        if (e.size == pixel_size && e.align == t.align && e.embossed == t.embossed() && e.text == t.text() &&
            e.font == t.font()) {
            if (e.used != frame_) ++e.frames;
            e.used = frame_;
            return &e;
        }
        forget(e);
    }
    Cached& e = texts_[key];
    e = Cached{};
    e.font = t.font();
    e.text = t.text();
    e.size = pixel_size;
    e.align = t.align;
    e.embossed = t.embossed();
    e.used = frame_;
    const int emboss_px = std::max(1, static_cast<int>(std::lround(pixel_size / std::max(1.0, t.size()))));
    TextSurfaces s;
    if (render_text(t.font(), pixel_size, t.text(), t.align, t.embossed(), emboss_px, s)) {
        e.w = s.fill->w;
        e.h = s.fill->h;
        e.pad = s.pad;
        e.tex = make_texture(s.fill);
        if (s.shadow) e.shadow = make_texture(s.shadow);
        SDL_FreeSurface(s.fill);
        SDL_FreeSurface(s.shadow);
    }
    return &e;  // an entry without a texture remembers that nothing shows
}

void Canvas::forget(Cached& e) {
    destroy(e.tex);
    destroy(e.shadow);
    SDL_FreeSurface(e.fill_pixels);
    SDL_FreeSurface(e.shadow_pixels);
    e.fill_pixels = e.shadow_pixels = nullptr;
}

const Canvas::Cached* Canvas::circle_entry(int diameter) {
    auto it = circles_.find(diameter);
    if (it != circles_.end()) {
        it->second.used = frame_;
        return &it->second;
    }
    Cached& e = circles_[diameter];
    e.used = frame_;
    e.w = e.h = diameter;
    if (SDL_Surface* s = disc_surface(diameter)) {
        e.tex = make_texture(s);
        SDL_FreeSurface(s);
    }
    return &e;
}

SDL_Texture* Canvas::dot_texture() {
    if (!dot_ && !dot_tried_) {
        dot_tried_ = true;
        if (SDL_Surface* s = dot_surface()) {
            dot_ = make_texture(s);
            SDL_FreeSurface(s);
        }
    }
    return dot_;
}

// Texts and circles come and go (counters, growing rings); when more are kept than the
// limit, those this frame did not use are freed.
void Canvas::evict() {
    if (texts_.size() > kCacheKeep) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (it->second.used == frame_) {
                ++it;
                continue;
            }
            forget(it->second);
            it = texts_.erase(it);
        }
    }
    if (circles_.size() > kCacheKeep) {
        for (auto it = circles_.begin(); it != circles_.end();) {
            if (it->second.used == frame_) {
                ++it;
                continue;
            }
            destroy(it->second.tex);
            it = circles_.erase(it);
        }
    }
}

}  // namespace eng::sdl
