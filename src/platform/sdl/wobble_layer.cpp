// Wobbling pictures, and large turned ones, on the software renderer. SDL draws a textured
// triangle through a general per-pixel loop (about 13 ns a pixel with blending): the fog's
// hundred 256 x 256 smoke images, each a mesh, cost it 85 ms a frame. Here a run of wobbling
// pictures that follow each other in a group is drawn by the canvas itself instead: each
// picture's mesh (the same mesh as the accelerated path draws) is rasterised at half the
// target's resolution into one premultiplied layer, which is then laid over the target, each
// layer pixel over two by two target pixels. Smoke is soft, so half the resolution loses
// nothing a player can see.
//
// Where the time goes (village 1's fog: about 1.3 million layer pixels a frame in 170 000
// spans of about eight): a triangle's rows are found by exact integer edge walks (a quotient
// and a remainder stepped row by row, no division), a span's texels are stepped in 16.16
// fixed point and blended four (SSE2) or eight (AVX2, gathered) at a time, with a plain loop
// where neither is (the browser build); a mesh cell whose texels are all transparent at the
// picture's opacity is skipped. The layer is blended straight into the target surface's
// pixels when the canvas may write them (the window's surface, a screenshot's), otherwise
// through a texture SDL blends with one copy.
//
// The layer, its staging pixels and its texture are the canvas's own; they live until the
// canvas goes or the target changes size.
//
// Index of this file:
// [SECTION] The run
// [SECTION] Rasterising
// [SECTION] Showing the layer
#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"
#include "platform/sdl/pixels.h"
#include "platform/sdl/wobble_spans.h"

namespace eng::sdl {

namespace {

constexpr int kSub = 16;  // sub-pixel steps of the rasteriser's vertex positions
using spans::kFrac;

int64_t floor_div(int64_t a, int64_t b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// std::llround without the library call: halves away from zero.
int64_t round_half_away(double v) {
    auto r = static_cast<int64_t>(v);
    const double f = v - static_cast<double>(r);
    if (f >= 0.5) ++r;
    if (f <= -0.5) --r;
    return r;
}

// floor(v) of a value that fits an int32_t.
int32_t floor_to_int(double v) {
    const auto r = static_cast<int32_t>(v);
    return r - static_cast<int32_t>(static_cast<double>(r) > v);
}

}  // namespace

bool Canvas::wobbles_on_cpu(const DisplayObject& o) const {
    return cpu_drawing_ && whole_pixels_ && o.kind() == Kind::Image && o.wobble > 0;
}

// A large picture turned or mirrored (a range circle blown up to a gun's range): SDL
// scales and turns it whole into new surfaces, or draws it as triangles at 13 ns a
// pixel; drawn into the layer at full resolution it costs a few nanoseconds a pixel.
bool Canvas::turned_on_cpu(const DisplayObject& o, const Affine& m, double w, double h, const SDL_Rect& src,
                           const Picture& p) const {
    if (!cpu_drawing_ || !whole_pixels_ || additive_ || replace_ || o.kind() != Kind::Image) return false;
    if (src.x != 0 || src.y != 0 || src.w != p.w || src.h != p.h) return false;
    const bool upright = std::fabs(m.b) < 1e-9 && std::fabs(m.c) < 1e-9 && m.a > 0 && m.d > 0;
    return !upright && std::hypot(m.a, m.b) * w * std::hypot(m.c, m.d) * h > kRotozoomMaxPixels;
}

void Canvas::draw_turned_on_cpu(const Affine& m, const Picture& p, double w, double h, SDL_Color mod) {
    size_layer(1);
    if (wobble_meshes_.empty()) wobble_meshes_.emplace_back();
    WobbleMesh& mesh = wobble_meshes_.front();
    mesh.picture = &p;
    mesh.mod = mod;
    mesh_points(m, w, h, 0, p, mesh);
    if (mesh.box.w <= 0 || mesh.box.h <= 0) return;
    clear_layer(mesh.box);
    rasterise(mesh, premultiplied_texels(p, mod));
    show_wobble_layer(mesh.box);
}

void Canvas::draw_children(const Group& g, double alpha, const Affine& m) {
    const ChildList& ch = g.children();
    for (std::size_t i = 0; i < ch.size();) {
        if (!wobbles_on_cpu(*ch[i])) {
            draw_object(*ch[i++], alpha, m);
            continue;
        }
        std::size_t end = i;
        while (end < ch.size() && wobbles_on_cpu(*ch[end])) ++end;
        draw_wobble_run(ch, i, end, alpha, m);
        i = end;
    }
}

// ============================================================================================
// [SECTION] The run
// ============================================================================================

// The layer at 1 / factor of the target's resolution. Only what a drawing clears (its
// box) is read back, so the pixels left from another size need no clearing.
void Canvas::size_layer(int factor) {
    layer_factor_ = factor;
    wobble_layer_w_ = (target_w_ + factor - 1) / factor;
    wobble_layer_h_ = (target_h_ + factor - 1) / factor;
    wobble_layer_.resize(
        static_cast<std::size_t>(wobble_layer_w_) * static_cast<std::size_t>(wobble_layer_h_) + spans::kPad);
}

void Canvas::clear_layer(const SDL_Rect& box) {
    for (int y = box.y; y < box.y + box.h; ++y)
        std::fill_n(wobble_layer_.begin() + static_cast<std::ptrdiff_t>(y) * wobble_layer_w_ + box.x, box.w,
                    0u);
}

void Canvas::draw_wobble_run(const ChildList& ch, std::size_t first, std::size_t end, double parent_alpha,
                             const Affine& parent_m) {
    size_layer(2);
    // 1. Every picture's mesh in layer pixels, and the box they all touch. The meshes of
    //    earlier frames are reused, their points' storage with them.
    std::size_t used = 0;
    SDL_Rect box{0, 0, 0, 0};
    for (std::size_t i = first; i < end; ++i) {
        const auto& img = static_cast<const Image&>(*ch[i]);
        if (!img.visible || img.removed()) continue;
        const double alpha = parent_alpha * std::clamp(img.alpha, 0.0, 1.0);
        if (alpha < kMinAlpha) continue;
        const Picture* p = pictures().get(img.file);
        if (!p || !pictures().pixels(*p)) continue;
        const Affine m = img.local_transform().then(parent_m);
        if (!on_target(m, 0, 0, img.w, img.h, img.wobble * scale_)) continue;
        if (used == wobble_meshes_.size()) wobble_meshes_.emplace_back();
        WobbleMesh& mesh = wobble_meshes_[used++];
        mesh.picture = p;
        mesh.mod = modulation(img.tint, alpha);
        mesh_points(m, img.w, img.h, img.wobble, *p, mesh);
        box = unite(box, mesh.box);
    }
    if (box.w <= 0 || box.h <= 0) return;
    // 2. Cleared, drawn into, shown.
    clear_layer(box);
    for (std::size_t i = 0; i < used; ++i)
        rasterise(wobble_meshes_[i], premultiplied_texels(*wobble_meshes_[i].picture, wobble_meshes_[i].mod));
    show_wobble_layer(box);
}

// The mesh of draw_wobble, its points in layer pixels, with the box
// of layer pixels it touches widened by one.
void Canvas::mesh_points(const Affine& m, double w, double h, double amp, const Picture& p,
                         WobbleMesh& mesh) const {
    const int tw = p.w, th = p.h;
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    mesh.points.clear();
    for_each_wobble_point(m, w, h, amp, now_, scale_, [&](double u, double v, double x, double y) {
        const double lx = x / layer_factor_, ly = y / layer_factor_;
        mesh.points.push_back(
            {lx, ly, u * tw, v * th, round_half_away(lx * kSub), round_half_away(ly * kSub)});
        x0 = std::min(x0, lx);
        y0 = std::min(y0, ly);
        x1 = std::max(x1, lx);
        y1 = std::max(y1, ly);
    });
    const int bx0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int by0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int bx1 = std::min(wobble_layer_w_, static_cast<int>(std::ceil(x1)) + 2);
    const int by1 = std::min(wobble_layer_h_, static_cast<int>(std::ceil(y1)) + 2);
    mesh.box = bx1 > bx0 && by1 > by0 ? SDL_Rect{bx0, by0, bx1 - bx0, by1 - by0} : SDL_Rect{0, 0, 0, 0};
}

// The picture's pixels with a tint applied and premultiplied, kept for the frames that ask
// for the same (the opacity, which fades, is applied as each pixel is drawn).
const Canvas::Premultiplied& Canvas::premultiplied_texels(const Picture& p, SDL_Color mod) {
    const uint64_t key = (static_cast<uint64_t>(p.id) << 32) | (uint64_t(mod.r) << 16) |
                         (uint64_t(mod.g) << 8) | uint64_t(mod.b);
    auto it = premultiplied_.find(key);
    if (it != premultiplied_.end()) {
        it->second.used = frame_;
        return it->second;
    }
    if (premultiplied_.size() >= kPremultipliedKept) {
        auto oldest = premultiplied_.begin();
        for (auto e = premultiplied_.begin(); e != premultiplied_.end(); ++e)
            if (e->second.used < oldest->second.used) oldest = e;
        premultiplied_.erase(oldest);
    }
    Premultiplied& e = premultiplied_[key];
    e.used = frame_;
    const SDL_Surface* s = pictures().pixels(p);
    if (!s) {
        e.texels.assign(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h), 0);
        e.cell_alpha.fill(0);
        return e;
    }
    e.texels.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* in =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        uint32_t* out = e.texels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w);
        for (int x = 0; x < s->w; ++x) {
            const uint32_t c = in[x];
            // As SDL does it: tint, then premultiplied, each rounded down.
            const uint32_t a = c >> 24;
            const uint32_t r = ((c >> 16) & 0xff) * mod.r / 255 * a / 255;
            const uint32_t g = ((c >> 8) & 0xff) * mod.g / 255 * a / 255;
            const uint32_t b = (c & 0xff) * mod.b / 255 * a / 255;
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // A cell's texels are those its corners' texel coordinates span; the rasteriser may
    // read one beyond (its vertices are rounded).
    const int n = kWobbleCells;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int x0 = std::max(0, i * s->w / n - 1), x1 = std::min(s->w, (i + 1) * s->w / n + 2);
            const int y0 = std::max(0, j * s->h / n - 1), y1 = std::min(s->h, (j + 1) * s->h / n + 2);
            uint32_t most = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    most =
                        std::max(most, e.texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) +
                                                static_cast<std::size_t>(x)] >>
                                           24);
            e.cell_alpha[static_cast<std::size_t>(j * n + i)] = static_cast<uint8_t>(most);
        }
    return e;
}

// ============================================================================================
// [SECTION] Rasterising
// ============================================================================================

void Canvas::rasterise(const WobbleMesh& mesh, const Premultiplied& texels) {
    const int n = kWobbleCells, row = n + 1;
    const int tw = mesh.picture->w, th = mesh.picture->h;
    if (texels.texels.size() < static_cast<std::size_t>(tw) * static_cast<std::size_t>(th)) return;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // A cell whose every texel this opacity turns transparent draws nothing.
            if (times_over_255(texels.cell_alpha[static_cast<std::size_t>(j * n + i)], mesh.mod.a) == 0)
                continue;
            const WobblePoint* a = &mesh.points[static_cast<std::size_t>(j * row + i)];
            const WobblePoint* b = a + 1;
            const WobblePoint* c = a + row;
            const WobblePoint* d = c + 1;
            // The same split as the accelerated path's index list: (a, b, c) and (b, d, c).
            triangle(*a, *b, *c, texels.texels.data(), tw, th, mesh.mod.a);
            triangle(*b, *d, *c, texels.texels.data(), tw, th, mesh.mod.a);
        }
    }
}

// One triangle into the layer: pixels whose centres lie inside, an edge shared by two
// triangles drawn by exactly one of them (the top-left rule), each pixel sampled from the
// nearest texel of the affine map and laid over what is there.
void Canvas::triangle(const WobblePoint& p0, const WobblePoint& q1, const WobblePoint& q2,
                      const uint32_t* texels, int tw, int th, uint32_t alpha) {
    const WobblePoint* p1 = &q1;
    const WobblePoint* p2 = &q2;
    int64_t area = (p1->sx - p0.sx) * (p2->sy - p0.sy) - (p1->sy - p0.sy) * (p2->sx - p0.sx);
    if (area == 0) return;
    if (area < 0) std::swap(p1, p2);
    // The texel coordinates as an affine function of the layer position.
    const double det = (p1->x - p0.x) * (p2->y - p0.y) - (p2->x - p0.x) * (p1->y - p0.y);
    if (std::fabs(det) < 1e-12) return;
    const double dsdx = ((p1->s - p0.s) * (p2->y - p0.y) - (p2->s - p0.s) * (p1->y - p0.y)) / det;
    const double dsdy = ((p2->s - p0.s) * (p1->x - p0.x) - (p1->s - p0.s) * (p2->x - p0.x)) / det;
    const double dtdx = ((p1->t - p0.t) * (p2->y - p0.y) - (p2->t - p0.t) * (p1->y - p0.y)) / det;
    const double dtdy = ((p2->t - p0.t) * (p1->x - p0.x) - (p1->t - p0.t) * (p2->x - p0.x)) / det;

    const int64_t X0 = p0.sx, Y0 = p0.sy, X1 = p1->sx, Y1 = p1->sy, X2 = p2->sx, Y2 = p2->sy;
    const int64_t min_y = std::min({Y0, Y1, Y2}), max_y = std::max({Y0, Y1, Y2});
    const int64_t min_x = std::min({X0, X1, X2}), max_x = std::max({X0, X1, X2});
    const int ry0 = std::max<int>(0, static_cast<int>(floor_div(min_y - kSub / 2, kSub)));
    const int ry1 =
        std::min<int>(wobble_layer_h_ - 1, static_cast<int>(floor_div(max_y - kSub / 2, kSub)) + 1);
    const int rx0 = std::max<int>(0, static_cast<int>(floor_div(min_x - kSub / 2, kSub)));
    const int rx1 =
        std::min<int>(wobble_layer_w_ - 1, static_cast<int>(floor_div(max_x - kSub / 2, kSub)) + 1);
    if (ry0 > ry1 || rx0 > rx1) return;

    // Inside: every edge function E >= 0, or > 0 on an edge that is neither top nor left.
    // On row py, E(px) = e + step * px with e growing by de a row: an edge with step > 0
    // bounds the span from the left (px >= -floor(e / step)), one with step < 0 from the
    // right (px <= floor(e / -step)), a level one (step 0) the rows (e >= 0).
    // floor(e / |step|) is kept as a quotient and a remainder stepped row by row, exact.
    struct Edge {
        int64_t xa, ya, dx, dy, bias;
        // E at the centre of layer pixel (0, py)
        int64_t at_row(int py) const {
            return dx * (int64_t{py} * kSub + kSub / 2 - ya) - dy * (kSub / 2 - xa) + bias;
        }
    };
    auto edge = [](int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
        const int64_t dx = xb - xa, dy = yb - ya;
        const bool top_left = (dy == 0 && dx > 0) || dy < 0;
        return Edge{xa, ya, dx, dy, top_left ? 0 : -1};
    };
    const Edge edges[3] = {edge(X0, Y0, X1, Y1), edge(X1, Y1, X2, Y2), edge(X2, Y2, X0, Y0)};
    int row0 = ry0, row1 = ry1;
    for (const Edge& e : edges) {
        if (e.dy != 0) continue;
        const int64_t e0 = e.at_row(ry0), de = e.dx * kSub;  // E on row py: e0 + de * (py - ry0) >= 0
        if (de == 0 && e0 < 0) return;
        if (de > 0) row0 = static_cast<int>(std::max<int64_t>(row0, ry0 + floor_div(-e0 + de - 1, de)));
        if (de < 0) row1 = static_cast<int>(std::min<int64_t>(row1, ry0 + floor_div(e0, -de)));
    }
    if (row0 > row1) return;
    struct Walk {
        int64_t q, r, div, dq, dr;
    };
    Walk left[2], right[2];
    int lefts = 0, rights = 0;
    for (const Edge& e : edges) {
        if (e.dy == 0) continue;
        const int64_t step = -e.dy * kSub, de = e.dx * kSub, e0 = e.at_row(row0);
        Walk& w = step > 0 ? left[lefts++] : right[rights++];
        w.div = step > 0 ? step : -step;
        w.q = floor_div(e0, w.div);
        w.r = e0 - w.q * w.div;
        w.dq = floor_div(de, w.div);
        w.dr = de - w.dq * w.div;
    }
    const double s_base = p0.s + dsdx * (0.5 - p0.x) + dsdy * (0.5 - p0.y);
    const double t_base = p0.t + dtdx * (0.5 - p0.x) + dtdy * (0.5 - p0.y);
    constexpr double kOne = 1 << kFrac;
    const auto ds = static_cast<int32_t>(round_half_away(dsdx * kOne));
    const auto dt = static_cast<int32_t>(round_half_away(dtdx * kOne));
    const int64_t s_end = static_cast<int64_t>(tw) << kFrac, t_end = static_cast<int64_t>(th) << kFrac;
    auto advance = [](Walk& w) {
        w.q += w.dq;
        w.r += w.dr;
        const int64_t carry = w.r >= w.div;
        w.q += carry;
        w.r -= w.div & -carry;
    };
    for (int py = row0; py <= row1; ++py) {
        int64_t lo = rx0, hi = rx1;
        for (int k = 0; k < lefts; ++k) {
            lo = std::max(lo, -left[k].q);
            advance(left[k]);
        }
        for (int k = 0; k < rights; ++k) {
            hi = std::min(hi, right[k].q);
            advance(right[k]);
        }
        if (lo > hi) continue;
        const int n = static_cast<int>(hi - lo + 1);
        uint32_t* out = wobble_layer_.data() +
                        static_cast<std::size_t>(py) * static_cast<std::size_t>(wobble_layer_w_) +
                        static_cast<std::size_t>(lo);
        const int32_t s = floor_to_int((s_base + dsdx * static_cast<double>(lo) + dsdy * py) * kOne);
        const int32_t t = floor_to_int((t_base + dtdx * static_cast<double>(lo) + dtdy * py) * kOne);
        const int64_t s_last = s + static_cast<int64_t>(ds) * (n - 1),
                      t_last = t + static_cast<int64_t>(dt) * (n - 1);
        const bool inside = std::min<int64_t>(s, s_last) >= 0 && std::max<int64_t>(s, s_last) < s_end &&
                            std::min<int64_t>(t, t_last) >= 0 && std::max<int64_t>(t, t_last) < t_end;
        if (inside)
            spans::span(out, n, s, t, ds, dt, texels, tw, alpha);
        else
            spans::span_clamped(out, n, s, t, ds, dt, texels, tw, th, alpha);
    }
}

// ============================================================================================
// [SECTION] Showing the layer
// ============================================================================================

// The layer's box blended onto the target, each layer pixel over layer_factor_ squared
// target pixels. Straight into the target's pixels where the canvas may write them (after
// what SDL has queued is drawn); otherwise turned to straight alpha in a texture that SDL
// blends with one copy. (Scaled up bilinearly instead it looks the same: a fog's smoke
// changes by about one level of 255 across two pixels.)
void Canvas::show_wobble_layer(const SDL_Rect& box) {
    const int f = layer_factor_;
    const int x0 = box.x * f, y0 = box.y * f;
    const int x1 = std::min(target_w_, (box.x + box.w) * f), y1 = std::min(target_h_, (box.y + box.h) * f);
    if (x1 <= x0 || y1 <= y0) return;
    if (SDL_Surface* target = writable_target()) {
        SDL_RenderFlush(r_);
        for (int y = y0; y < y1; ++y) {
            const uint32_t* in =
                wobble_layer_.data() + static_cast<std::size_t>(y / f) * wobble_layer_w_ + box.x;
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                    static_cast<std::ptrdiff_t>(y) * target->pitch) +
                        x0;
            spans::lay_row_over(out, in, x1 - x0, f);
        }
        return;
    }
    show_through_texture(x0, y0, x1, y1);
}

void Canvas::show_through_texture(int x0, int y0, int x1, int y1) {
    const int f = layer_factor_;
    if (!wobble_tex_ || wobble_tex_w_ != target_w_ || wobble_tex_h_ != target_h_) {
        if (wobble_tex_) SDL_DestroyTexture(wobble_tex_);
        wobble_tex_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, target_w_,
                                        target_h_);
        if (!wobble_tex_) {
            eng::log_error("render", std::string("cannot make the wobble layer: ") + SDL_GetError());
            return;
        }
        wobble_tex_w_ = target_w_;
        wobble_tex_h_ = target_h_;
        SDL_SetTextureBlendMode(wobble_tex_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(wobble_tex_, SDL_ScaleModeNearest);
    }
    const int w = x1 - x0, h = y1 - y0;
    const SDL_Rect dst{x0, y0, w, h};
    void* locked = nullptr;
    int pitch = 0;
    // Written straight into the texture's own pixels (SDL draws what is queued with it first).
    if (SDL_LockTexture(wobble_tex_, &dst, &locked, &pitch) != 0) return;
    for (int y = y0; y < y1; y += f) {
        const uint32_t* in = wobble_layer_.data() + static_cast<std::size_t>(y / f) * wobble_layer_w_;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + (y - y0) * pitch);
        for (int x = x0; x < x1; x += f) {
            const uint32_t c = straight(in[x / f]);
            out[x - x0] = c;
            if (f == 2 && x + 1 < x1) out[x + 1 - x0] = c;
        }
        if (f == 2 && y + 1 < y1)
            std::copy_n(out, w,
                        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + (y + 1 - y0) * pitch));
    }
    SDL_UnlockTexture(wobble_tex_);
    batch(wobble_tex_);
    SDL_RenderCopy(r_, wobble_tex_, &dst, &dst);
}

}  // namespace eng::sdl
