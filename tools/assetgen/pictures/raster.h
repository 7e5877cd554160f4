// A small raster library for painting the game's pictures: float RGBA images, anti-aliased
// shapes given as signed distance functions, gradients, value noise, blur, resampling,
// alpha compositing and PNG/JPEG output.
//
// Conventions: coordinates are pixels with y down; a pixel's centre is (x + 0.5, y + 0.5).
// Colours passed in and out are straight (not premultiplied) RGBA in 0..1; images store
// premultiplied RGBA so that compositing and resampling never fringe at transparent edges.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pic {

// ---- colour ---------------------------------------------------------------------------

struct Col {
    float r = 0, g = 0, b = 0, a = 1;
};

Col hex(uint32_t rgb, float a = 1);
Col mix(Col a, Col b, float t);
Col mul(Col c, float f);  // scales r, g, b; keeps alpha
Col with_alpha(Col c, float a);
inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// ---- vectors --------------------------------------------------------------------------

struct V2 {
    float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float len(V2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline V2 rot(V2 a, float ang) {
    float c = std::cos(ang), s = std::sin(ang);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
constexpr float kPi = 3.14159265358979f;

// ---- deterministic randomness ---------------------------------------------------------

// A fixed-seed generator (splitmix64): the same seed gives the same pictures on every run.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    explicit Rng(const std::string& name);  // seed from a picture's name
    uint64_t next();
    float uni();                    // [0, 1)
    float range(float a, float b);  // [a, b)
    int irange(int a, int b);       // whole number in [a, b]
    float gauss();                  // mean 0, deviation 1
    bool chance(float p) { return uni() < p; }

private:
    uint64_t s_;
};

uint32_t hash_name(const std::string& s);

// Value noise in 0..1 with unit lattice spacing, and its fractal sum (also 0..1).
float noise(float x, float y, uint32_t seed);
float fbm(float x, float y, uint32_t seed, int octaves = 4);

// ---- images ---------------------------------------------------------------------------

struct Image {
    int w = 0, h = 0;
    std::vector<float> p;  // premultiplied r, g, b, a per pixel, row-major

    Image() = default;
    Image(int w_, int h_, Col fill = {0, 0, 0, 0});
    float* at(int x, int y) { return &p[(static_cast<size_t>(y) * w + x) * 4]; }
    const float* at(int x, int y) const { return &p[(static_cast<size_t>(y) * w + x) * 4]; }
    Col get(int x, int y) const;         // straight colour
    Col sample(float x, float y) const;  // bilinear, straight colour, clamped to the edge
};

// Source-over of a straight colour with extra coverage `cov` at one pixel.
inline void blend(Image& im, int x, int y, Col c, float cov) {
    float a = c.a * cov;
    if (a <= 0) return;
    float* d = im.at(x, y);
    float k = 1 - a;
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
}

// ---- shapes ---------------------------------------------------------------------------

// A shape: a signed distance in pixels (negative inside) and a bounding box outside which
// the distance is certainly positive.
struct Shape {
    float x0, y0, x1, y1;
    std::function<float(V2)> d;
};
using Paint = std::function<Col(V2)>;

Shape circle(V2 c, float r);
Shape ellipse(V2 c, float rx, float ry, float ang = 0);
Shape rbox(V2 c, float hw, float hh, float radius, float ang = 0);
Shape capsule(V2 a, V2 b, float r);
Shape taper(V2 a, V2 b, float ra, float rb);  // a capsule whose radius runs from ra to rb
Shape poly(const std::vector<V2>& pts);
Shape stroke(const std::vector<V2>& pts, float r);  // round-capped polyline
Shape unite(const Shape& a, const Shape& b);
Shape subtract(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape grow(const Shape& s, float by);  // positive grows, negative shrinks

Paint solid(Col c);
Paint linear(V2 a, V2 b, Col ca, Col cb);
Paint radial(V2 c, float r, Col inner, Col outer);

// Paints `paint` wherever the shape covers, with an anti-aliased edge `feather` pixels wide.
void fill(Image& im, const Shape& s, const Paint& paint, float feather = 1);
void fill(Image& im, const Shape& s, Col c, float feather = 1);

// ---- whole-image operations ------------------------------------------------------------

// Draws src over dst with its top-left corner at (dx, dy), faded by opacity.
void composite(Image& dst, const Image& src, int dx, int dy, float opacity = 1);
// Approximate gaussian (three box passes) with the given deviation-like radius.
void blur(Image& im, float radius);
// Area-averaging resample to any size.
Image resize(const Image& src, int w, int h);
// A soft drop shadow of `layer`'s alpha, offset and blurred, drawn into dst.
void drop_shadow(Image& dst, const Image& layer, float dx, float dy, float radius, float opacity,
                 Col colour = {0, 0, 0, 1});
// Multiplies every pixel by a colour (r, g, b) and alpha.
void tint(Image& im, Col c);
// Applies fn to every pixel's straight colour (x, y given too); keeps premultiplication.
void map_pixels(Image& im, const std::function<Col(int, int, Col)>& fn);
// Cuts the frame (fx, fy, fw, fh) out of an image.
Image crop(const Image& src, int fx, int fy, int fw, int fh);

// ---- output ---------------------------------------------------------------------------

// Both log "assetgen: ..." on stderr and return false on failure. Output is dithered
// deterministically so smooth gradients do not band.
bool save_png(const Image& im, const std::string& path);
bool save_jpg(const Image& im, const std::string& path, int quality = 92);

}  // namespace pic
