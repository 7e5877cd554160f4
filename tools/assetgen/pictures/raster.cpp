/*
 * Paints in floating point: a shape is a bounding box with a signed distance function, negative
 * inside, a paint maps a point to a colour, and fill turns the two into blended pixels. Image
 * holds four floats per pixel with colour premultiplied by alpha, whereas Col values are straight,
 * so get, sample and map_pixels convert at the border. Blur, resize and composite work on the
 * premultiplied floats, which stops transparent pixels from bleeding colour into soft edges.
 * Saving converts back to straight colour and rounds to bytes with a repeatable dither.
 */
#include "raster.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cassert>
#include <cstdio>

namespace pic {

// ---- colour ---------------------------------------------------------------------------

Col hex(uint32_t rgb, float a) {
    // Bits above the low 24 are ignored; 0xFF8000 gives 1, about 0.502 and 0.
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
}

Col mix(Col a, Col b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

Col mul(Col c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

Col with_alpha(Col c, float a) { return {c.r, c.g, c.b, a}; }

// ---- randomness -----------------------------------------------------------------------

uint32_t hash_name(const std::string& s) {
    // FNV-1a over the bytes, relying on unsigned wrap-around. Reading them as unsigned char gives
    // bytes above 127 the same hash whether or not plain char is signed.
    uint32_t h = 2166136261u;
    for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
    return h;
}

Rng::Rng(const std::string& name) : s_(0x9E3779B97F4A7C15ull ^ hash_name(name)) {}

// SplitMix64: the state only steps by a fixed odd constant, and the shifts and multiplications
// scramble a copy of it. Changing any constant changes every picture that draws from an Rng.
uint64_t Rng::next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never rounds up
// to 1.
float Rng::uni() { return static_cast<float>((next() >> 40) * (1.0 / 16777216.0)); }

float Rng::range(float a, float b) { return a + (b - a) * uni(); }

// Both ends are included: irange(1, 6) adds next() % 6 to 1. b must not be below a, since b = a -
// 1 would make the divisor zero.
int Rng::irange(int a, int b) { return a + static_cast<int>(next() % static_cast<uint64_t>(b - a + 1)); }

float Rng::gauss() {
    // Box-Muller takes two draws per call. The lower bound on u keeps the logarithm finite and
    // limits results to about 5.7 either way.
    float u = std::max(uni(), 1e-7f), v = uni();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * kPi * v);
}

static inline float lattice(int x, int y, uint32_t seed) {
    // Casting to unsigned first makes negative coordinates wrap in a defined way instead of
    // overflowing.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.f;
}

float noise(float x, float y, uint32_t seed) {
    // Floor, not truncation, keeps the noise continuous below zero: x = -0.3 falls in cell -1 with
    // tx = 0.7.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    // Smoothstep flattens the blend at both cell borders, so neighbouring cells meet without a
    // crease; 0.25 becomes about 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
}

float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise(x, y, seed + i * 101u);
        norm += amp;
        // Rotate between octaves so the lattice does not show as a grid.
        float nx = x * 1.6f - y * 1.2f, ny = x * 1.2f + y * 1.6f;
        // The 1.6 and 1.2 pair has length 2, so each octave doubles the frequency while turning
        // about 37 degrees. The shift moves the origin, which would otherwise be a lattice point
        // in every octave.
        x = nx + 17.3f;
        y = ny + 5.1f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 0.875 for three octaves, keeps the result within 0 to 1. At
    // least one octave is needed, or this is zero over zero.
    return sum / norm;
}

// ---- images ---------------------------------------------------------------------------

Image::Image(int w_, int h_, Col fill) : w(w_), h(h_), p(static_cast<size_t>(w_) * h_ * 4) {
    assert(w_ > 0 && h_ > 0 && "raster: image size must be positive");
    for (size_t i = 0; i < p.size(); i += 4) {
        p[i] = fill.r * fill.a;
        p[i + 1] = fill.g * fill.a;
        p[i + 2] = fill.b * fill.a;
        p[i + 3] = fill.a;
    }
}

Col Image::get(int x, int y) const {
    const float* s = at(x, y);
    // Nearly transparent pixels have no recoverable colour, and dividing by their alpha would blow
    // up rounding noise.
    if (s[3] <= 1e-6f) return {0, 0, 0, 0};
    return {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]};
}

Col Image::sample(float x, float y) const {
    // Pixel centres lie at half coordinates, so x = 0.5 reads column 0 alone and x = 1 averages
    // columns 0 and 1. Positions beyond the border repeat the edge pixel.
    x = std::min(std::max(x - 0.5f, 0.f), static_cast<float>(w - 1));
    y = std::min(std::max(y - 0.5f, 0.f), static_cast<float>(h - 1));
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    float tx = x - x0, ty = y - y0;
    float out[4];
    for (int k = 0; k < 4; ++k) {
        float top = lerp(at(x0, y0)[k], at(x1, y0)[k], tx);
        float bot = lerp(at(x0, y1)[k], at(x1, y1)[k], tx);
        out[k] = lerp(top, bot, ty);
    }
    if (out[3] <= 1e-6f) return {0, 0, 0, 0};
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3], out[3]};
}

// ---- shapes ---------------------------------------------------------------------------

Shape circle(V2 c, float r) {
    // The extra pixel around the box leaves room for the soft edge, which fill extends past the
    // outline.
    return {c.x - r - 1, c.y - r - 1, c.x + r + 1, c.y + r + 1, [=](V2 p) { return len(p - c) - r; }};
}

Shape ellipse(V2 c, float rx, float ry, float ang) {
    // The larger radius is used both ways so the box holds the ellipse at any angle.
    float m = std::max(rx, ry) + 1;
    return {c.x - m, c.y - m, c.x + m, c.y + m, [=](V2 p) {
                V2 q = rot(p - c, -ang);
                float k0 = len({q.x / rx, q.y / ry});
                float k1 = len({q.x / (rx * rx), q.y / (ry * ry)});
                // The estimate below divides by k1, which vanishes at the centre; there the
                // nearest edge is the smaller radius away.
                if (k1 < 1e-6f) return -std::min(rx, ry);
                // An estimate, exact on the axes: with rx = 10 and q = (12, 0), k0 is 1.2 and k1
                // is 0.12, giving 2.
                return k0 * (k0 - 1) / k1;
            }};
}

Shape rbox(V2 c, float hw, float hh, float radius, float ang) {
    // Half the diagonal covers the box at any rotation.
    float m = len({hw, hh}) + 1;
    return {c.x - m, c.y - m, c.x + m, c.y + m, [=](V2 p) {
                V2 q = rot(p - c, -ang);
                // Measures against a box shrunk by radius, then takes radius off the distance to
                // round the corners. With hw = 10, hh = 5, radius = 2 and q = (12, 0), qx is 4 and
                // qy is -3, so the result is 4 - 2 = 2. The radius should not exceed either half
                // size.
                float qx = std::fabs(q.x) - hw + radius, qy = std::fabs(q.y) - hh + radius;
                float outside = len({std::max(qx, 0.f), std::max(qy, 0.f)});
                return outside + std::min(std::max(qx, qy), 0.f) - radius;
            }};
}

static float seg_dist(V2 p, V2 a, V2 b, float* t_out) {
    V2 ab = b - a, ap = p - a;
    float l2 = dot(ab, ab);
    // A segment of no length gives t = 0, so the distance is to a and a capsule with equal ends
    // becomes a circle.
    float t = l2 > 0 ? clamp01(dot(ap, ab) / l2) : 0;
    if (t_out) *t_out = t;
    return len(ap - ab * t);
}

Shape capsule(V2 a, V2 b, float r) { return taper(a, b, r, r); }

Shape taper(V2 a, V2 b, float ra, float rb) {
    float m = std::max(ra, rb) + 1;
    return {std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m, std::max(a.y, b.y) + m,
            [=](V2 p) {
                float t;
                float d = seg_dist(p, a, b, &t);
                // The radius is taken at the nearest point of the centre line, so the distance is
                // exact for equal radii and approximate for differing ones.
                return d - lerp(ra, rb, t);
            }};
}

namespace {
// The smallest box holding every point of a polygon or a polyline.
struct Box {
    float x0, y0, x1, y1;
};
}  // namespace

static Box bounds_of(const std::vector<V2>& pts) {
    // Starts inside out so that the first point sets all four sides; callers assert that there is
    // one.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (V2 v : pts) {
        b.x0 = std::min(b.x0, v.x);
        b.y0 = std::min(b.y0, v.y);
        b.x1 = std::max(b.x1, v.x);
        b.y1 = std::max(b.y1, v.y);
    }
    return b;
}

Shape poly(const std::vector<V2>& pts) {
    assert(pts.size() >= 3 && "raster: a polygon needs three points");
    const Box box = bounds_of(pts);
    return {box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1, [pts](V2 p) {
                size_t n = pts.size();
                // Distances stay squared through the loop, so one square root at the end is
                // enough.
                float d = dot(p - pts[0], p - pts[0]);
                float s = 1;
                // j trails i and starts at the last point, so the closing edge is included without
                // repeating the first point. Neighbouring points should differ, because an edge's
                // squared length is a divisor.
                for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                    V2 e = pts[j] - pts[i], w = p - pts[i];
                    V2 b = w - e * clamp01(dot(w, e) / dot(e, e));
                    d = std::min(d, dot(b, b));
                    // Each edge crossed by a ray from p flips the sign, so winding direction does
                    // not matter and doubly covered areas become holes. Counting one end's y and
                    // not the other's makes a shared corner count once.
                    bool c1 = p.y >= pts[i].y, c2 = p.y<pts[j].y, c3 = e.x * w.y> e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            }};
}

Shape stroke(const std::vector<V2>& pts, float r) {
    assert(!pts.empty() && "raster: a stroke needs a point");
    const Box box = bounds_of(pts);
    return {box.x0 - r - 1, box.y0 - r - 1, box.x1 + r + 1, box.y1 + r + 1, [pts, r](V2 p) {
                float d = len(p - pts[0]);
                // With a single point this loop does not run and the stroke is a disc; otherwise
                // ends and joints come out round.
                for (size_t i = 1; i < pts.size(); ++i)
                    d = std::min(d, seg_dist(p, pts[i - 1], pts[i], nullptr));
                return d - r;
            }};
}

Shape unite(const Shape& a, const Shape& b) {
    // Inside an overlap the minimum can understate the depth to the merged edge, which affects
    // users of depth such as grow with a negative amount.
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1),
            [da = a.d, db = b.d](V2 p) { return std::min(da(p), db(p)); }};
}

Shape subtract(const Shape& a, const Shape& b) {
    // Negating b's distance swaps its inside and outside. The result never leaves a, so a's box
    // still holds it.
    return {a.x0, a.y0, a.x1, a.y1, [da = a.d, db = b.d](V2 p) { return std::max(da(p), -db(p)); }};
}

Shape intersect(const Shape& a, const Shape& b) {
    // Boxes that lie well apart give an inside-out box, and the pixel loops in fill then do
    // nothing.
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1),
            [da = a.d, db = b.d](V2 p) { return std::max(da(p), db(p)); }};
}

Shape grow(const Shape& s, float by) {
    // A negative amount shrinks the shape but leaves the box as it was, which is merely larger
    // than needed.
    float m = std::max(by, 0.f);
    return {s.x0 - m, s.y0 - m, s.x1 + m, s.y1 + m, [d = s.d, by](V2 p) { return d(p) - by; }};
}

Paint solid(Col c) {
    return [c](V2) { return c; };
}

Paint linear(V2 a, V2 b, Col ca, Col cb) {
    V2 ab = b - a;
    // The lower bound avoids dividing by zero when a equals b; the paint is then ca everywhere.
    float l2 = std::max(dot(ab, ab), 1e-6f);
    return [=](V2 p) { return mix(ca, cb, clamp01(dot(p - a, ab) / l2)); };
}

Paint radial(V2 c, float r, Col inner, Col outer) {
    return [=](V2 p) { return mix(inner, outer, clamp01(len(p - c) / r)); };
}

void fill(Image& im, const Shape& s, const Paint& paint, float feather) {
    float f = feather;
    int x0 = std::max(0, static_cast<int>(std::floor(s.x0 - f)));
    int y0 = std::max(0, static_cast<int>(std::floor(s.y0 - f)));
    int x1 = std::min(im.w - 1, static_cast<int>(std::ceil(s.x1 + f)));
    int y1 = std::min(im.h - 1, static_cast<int>(std::ceil(s.y1 + f)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float d = s.d(p);
            // Coverage runs from 1 at half a feather inside to 0 at half a feather outside: with f
            // = 4 and d = -1 it is 0.75. The feather must be above zero.
            float cov = clamp01(0.5f - d / f);
            if (cov > 0) blend(im, x, y, paint(p), cov);
        }
    }
}

void fill(Image& im, const Shape& s, Col c, float feather) { fill(im, s, solid(c), feather); }

// ---- whole-image operations ------------------------------------------------------------

void composite(Image& dst, const Image& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= dst.h) continue;
        for (int x = 0; x < src.w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= dst.w) continue;
            const float* s = src.at(x, y);
            float a = s[3] * opacity;
            if (a <= 0) continue;
            float* d = dst.at(tx, ty);
            float k = 1 - a;
            // Source colour already contains its alpha, so only opacity scales it; multiplying by
            // a here would darken soft edges.
            for (int c = 0; c < 3; ++c) d[c] = s[c] * opacity + d[c] * k;
            d[3] = a + d[3] * k;
        }
    }
}

static void box_pass(std::vector<float>& buf, int n, int stride, int count, int step, int r,
                     std::vector<float>& tmp) {
    // Blurs `count` lines of n samples (4 channels each) spaced by `stride` floats apart.
    tmp.resize(static_cast<size_t>(n) * 4);
    float inv = 1.f / (2 * r + 1);
    for (int line = 0; line < count; ++line) {
        float* base = buf.data() + static_cast<size_t>(line) * step;
        for (int c = 0; c < 4; ++c) {
            auto get = [&](int i) {
                // Reading past either end repeats the edge sample, so borders do not fade towards
                // transparent.
                return base[static_cast<size_t>(std::min(std::max(i, 0), n - 1)) * stride + c];
            };
            float acc = 0;
            for (int i = -r; i <= r; ++i) acc += get(i);
            for (int i = 0; i < n; ++i) {
                tmp[static_cast<size_t>(i) * 4 + c] = acc * inv;
                // Sliding the window adds the sample that enters and removes the one that leaves,
                // so the cost per sample does not grow with r. Results wait in tmp because get
                // must still see the unblurred line.
                acc += get(i + r + 1) - get(i - r);
            }
        }
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c)
                base[static_cast<size_t>(i) * stride + c] = tmp[static_cast<size_t>(i) * 4 + c];
    }
}

void blur(Image& im, float radius) {
    // The radius is rounded and at least 1, so even blur(im, 0) softens the image; callers wanting
    // no blur must skip the call.
    int r = std::max(1, static_cast<int>(radius + 0.5f));
    std::vector<float> tmp;
    // Three box passes in a row come close to a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        box_pass(im.p, im.w, 4, im.h, im.w * 4, r, tmp);
        // The same routine runs down columns by swapping the spacing of samples and of lines.
        box_pass(im.p, im.h, im.w * 4, im.w, 4, r, tmp);
    }
}

// One axis of an area-averaging (or, when enlarging, linear) resample.
static std::vector<float> resample_axis(const std::vector<float>& src, int sn, int dn, int lines,
                                        int s_stride, int s_step, int d_stride, int d_step) {
    std::vector<float> out(static_cast<size_t>(dn) * lines * 4);
    float scale = static_cast<float>(sn) / dn;
    for (int i = 0; i < dn; ++i) {
        // Gather the weights of output sample i.
        std::vector<std::pair<int, float>> w;
        // When shrinking, each output averages the source span it covers, weighted by overlap:
        // from 5 samples to 2, output 0 spans 0 to 2.5 and gets weights 0.4, 0.4 and 0.2.
        if (scale > 1) {
            float a = i * scale, b = (i + 1) * scale;
            for (int k = static_cast<int>(a); k < static_cast<int>(std::ceil(b)) && k < sn; ++k) {
                float lo = std::max(a, static_cast<float>(k)), hi = std::min(b, static_cast<float>(k + 1));
                if (hi > lo) w.push_back({k, (hi - lo) / scale});
            }
        } else {
            // Lines up sample centres: from 2 samples to 4, output 1 lands at 0.25 and mixes 0.75
            // of sample 0 with 0.25 of sample 1. At equal sizes t is 0 and the samples are copied
            // unchanged.
            float c = (i + 0.5f) * scale - 0.5f;
            int k = static_cast<int>(std::floor(c));
            float t = c - k;
            w.push_back({std::min(std::max(k, 0), sn - 1), 1 - t});
            w.push_back({std::min(std::max(k + 1, 0), sn - 1), t});
        }
        for (int line = 0; line < lines; ++line) {
            float acc[4] = {0, 0, 0, 0};
            for (auto [k, wt] : w) {
                const float* s = &src[static_cast<size_t>(line) * s_step + static_cast<size_t>(k) * s_stride];
                for (int c = 0; c < 4; ++c) acc[c] += s[c] * wt;
            }
            float* d = &out[static_cast<size_t>(line) * d_step + static_cast<size_t>(i) * d_stride];
            for (int c = 0; c < 4; ++c) d[c] = acc[c];
        }
    }
    return out;
}

Image resize(const Image& src, int w, int h) {
    assert(w > 0 && h > 0 && "raster: resize to a positive size");
    // Horizontal: src.w x src.h -> w x src.h, then vertical.
    std::vector<float> mid = resample_axis(src.p, src.w, w, src.h, 4, src.w * 4, 4, w * 4);
    Image out;
    out.w = w;
    out.h = h;
    // The vertical pass treats each column as a line, so the strides trade places; mid is already
    // w wide, which is why both steps use w.
    out.p = resample_axis(mid, src.h, h, w, w * 4, 4, w * 4, 4);
    return out;
}

void drop_shadow(Image& dst, const Image& layer, float dx, float dy, float radius, float opacity,
                 Col colour) {
    Image sh(dst.w, dst.h);
    // Offsets round to whole pixels, so the silhouette is moved without resampling.
    int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));
    for (int y = 0; y < layer.h; ++y) {
        int ty = y + oy;
        if (ty < 0 || ty >= sh.h) continue;
        for (int x = 0; x < layer.w; ++x) {
            int tx = x + ox;
            if (tx < 0 || tx >= sh.w) continue;
            float a = layer.at(x, y)[3];
            float* d = sh.at(tx, ty);
            // Only the layer's alpha shapes the shadow. colour.a is ignored; the strength comes
            // from opacity in the final composite.
            d[0] = colour.r * a;
            d[1] = colour.g * a;
            d[2] = colour.b * a;
            d[3] = a;
        }
    }
    if (radius > 0.5f) blur(sh, radius);
    composite(dst, sh, 0, 0, opacity);
}

void tint(Image& im, Col c) {
    for (size_t i = 0; i < im.p.size(); i += 4) {
        // Stored colour must shrink along with alpha to stay premultiplied, hence the extra c.a.
        im.p[i] *= c.r * c.a;
        im.p[i + 1] *= c.g * c.a;
        im.p[i + 2] *= c.b * c.a;
        im.p[i + 3] *= c.a;
    }
}

void map_pixels(Image& im, const std::function<Col(int, int, Col)>& fn) {
    for (int y = 0; y < im.h; ++y) {
        for (int x = 0; x < im.w; ++x) {
            // fn receives and returns straight colour, and the result is premultiplied again on
            // the way back. The image changes in place, so an fn that reads neighbours from it
            // sees earlier pixels already altered.
            Col c = fn(x, y, im.get(x, y));
            float* d = im.at(x, y);
            d[0] = c.r * c.a;
            d[1] = c.g * c.a;
            d[2] = c.b * c.a;
            d[3] = c.a;
        }
    }
}

Image crop(const Image& src, int fx, int fy, int fw, int fh) {
    Image out(fw, fh);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            int sx = fx + x, sy = fy + y;
            // Parts of the rectangle beyond the source keep the fill that the Image constructor
            // gave them.
            if (sx < 0 || sy < 0 || sx >= src.w || sy >= src.h) continue;
            const float* s = src.at(sx, sy);
            std::copy(s, s + 4, out.at(x, y));
        }
    return out;
}

// ---- output ---------------------------------------------------------------------------

static inline uint8_t quantise(float v, int x, int y, int channel) {
    // The dither depends only on position and channel, so repeated runs write the same bytes. It
    // spreads rounding across neighbours: a level of 100.3 becomes 101 in about three pixels of
    // ten, which breaks up bands in smooth gradients.
    float dither = lattice(x * 3 + channel, y * 7 - channel, 0xD1CEu) - 0.5f;
    float q = v * 255.f + dither;
    return static_cast<uint8_t>(std::min(std::max(std::lround(q), 0L), 255L));
}

static SDL_Surface* to_surface(const Image& im, bool alpha) {
    Uint32 format = alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, im.w, im.h, alpha ? 32 : 24, format);
    if (!s) return nullptr;
    int bpp = alpha ? 4 : 3;
    for (int y = 0; y < im.h; ++y) {
        // Rows are found through pitch because a surface may pad each row beyond w * bpp bytes.
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < im.w; ++x) {
            Col c = im.get(x, y);
            if (!alpha) {
                // Flatten onto black: a JPEG has no transparency.
                c = {c.r * c.a, c.g * c.a, c.b * c.a, 1};
            }
            uint8_t* d = row + x * bpp;
            d[0] = quantise(c.r, x, y, 0);
            d[1] = quantise(c.g, x, y, 1);
            d[2] = quantise(c.b, x, y, 2);
            // Dither is skipped at zero alpha so that empty areas stay fully transparent.
            if (alpha) d[3] = c.a <= 0 ? 0 : quantise(c.a, x, y, 3);
        }
    }
    return s;
}

bool save_png(const Image& im, const std::string& path) {
    SDL_Surface* s = to_surface(im, true);
    if (!s) {
        std::fprintf(stderr, "assetgen: cannot make a surface for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    // The surface belongs to this function and is freed whether or not writing succeeded.
    SDL_FreeSurface(s);
    return ok;
}

bool save_jpg(const Image& im, const std::string& path, int quality) {
    SDL_Surface* s = to_surface(im, false);
    if (!s) {
        std::fprintf(stderr, "assetgen: cannot make a surface for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    bool ok = IMG_SaveJPG(s, path.c_str(), quality) == 0;
    if (!ok) std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace pic
