/*
 * Shades distance-field shapes pixel by pixel: the signed distance sets both edge coverage and how
 * steeply a pretend surface leans, and the distance gradient sets which way it leans. Lit pixels
 * go to the image through blend, while outlines and flecks are built as new shapes and handed to
 * fill. dab_texture draws from the caller's Rng, so changing how many numbers it takes shifts
 * everything drawn from that generator afterwards.
 */
#include "painting.h"

namespace pic {

// ---- lit fills --------------------------------------------------------------------------

void fill_lit(Image& im, const Shape& s, Col base, const Lit& lit) { fill_lit(im, s, solid(base), lit); }

void fill_lit(Image& im, const Shape& s, const Paint& base, const Lit& lit) {
    // Light in 3D: the screen direction tilted towards the viewer.
    float lx = lit.light.x, ly = lit.light.y, lz = 0.75f;
    // The fixed positive z keeps this length above zero even for a zero lit.light.
    float ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ln;
    ly /= ln;
    lz /= ln;
    int x0 = std::max(0, static_cast<int>(std::floor(s.x0 - 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(s.y0 - 1)));
    int x1 = std::min(im.w - 1, static_cast<int>(std::ceil(s.x1 + 1)));
    int y1 = std::min(im.h - 1, static_cast<int>(std::ceil(s.y1 + 1)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float d = s.d(p);
            float cov = clamp01(0.5f - d);
            if (cov <= 0) continue;
            float gx = s.d({p.x + 0.5f, p.y}) - s.d({p.x - 0.5f, p.y});
            float gy = s.d({p.x, p.y + 0.5f}) - s.d({p.x, p.y - 0.5f});
            float gl = std::sqrt(gx * gx + gy * gy);
            if (gl > 1e-5f) {
                gx /= gl;
                gy /= gl;
            }
            // Height rises like a quarter circle over `depth` pixels from the edge.
            float t = clamp01(-d / lit.depth);
            // The lean falls from 0.92 at the edge to 0 at lit.depth pixels inside; with depth 8
            // and d = -4 it is 0.46. Staying below 1 leaves some of the normal facing the viewer.
            float slope = (1 - t) * 0.92f;
            float nx = gx * slope, ny = gy * slope;
            float nz = std::sqrt(std::max(0.f, 1 - nx * nx - ny * ny));
            float ndl = nx * lx + ny * ly + nz * lz;
            float light = lit.ambient + lit.diffuse * (ndl - 0.55f);
            if (lit.grain > 0)
                light *= 1 + lit.grain *
                                 (fbm(p.x * lit.grain_scale, p.y * lit.grain_scale, lit.seed, 3) - 0.5f) * 2;
            Col c = base(p);
            // Dividing by ambient makes ndl = 0.55 the neutral point where the base colour is
            // unchanged; ndl = 1 with the default Lit gives 0.8675 / 0.62, about 1.4 times
            // brighter.
            Col out = mul(c, light / lit.ambient);
            if (lit.gloss > 0) {
                // Blinn highlight with the viewer straight above.
                float hx = lx, hy = ly, hz = lz + 1;
                float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
                float ndh = std::max(0.f, (nx * hx + ny * hy + nz * hz) / hl);
                float sp = lit.gloss * std::pow(ndh, lit.shine);
                out.r += sp;
                out.g += sp;
                out.b += sp;
            }
            out.r = clamp01(out.r);
            out.g = clamp01(out.g);
            out.b = clamp01(out.b);
            blend(im, x, y, out, cov);
        }
    }
}

void outline(Image& im, const Shape& s, float w, Col c) {
    // The band's distance is max(d - w, -d), so it is negative just where 0 < d < w.
    Shape band = subtract(grow(s, w), s);
    fill(im, band, c);
}

void dab_texture(Image& im, const Shape& s, Col base, float spread, int count, float size, Rng& rng) {
    for (int i = 0; i < count; ++i) {
        V2 p{rng.range(s.x0, s.x1), rng.range(s.y0, s.y1)};
        // Centres outside or too near the edge are dropped, not retried, so count is an upper
        // limit.
        if (s.d(p) > -size * 0.5f) continue;
        float v = rng.range(-spread, spread);
        Col c = mul(base, 1 + v);
        c.a = rng.range(0.35f, 0.8f);
        float ang = rng.range(-0.6f, 0.6f) + 0.4f;
        V2 dir = rot({size, 0}, ang);
        fill(im, intersect(capsule(p - dir * 0.5f, p + dir * 0.5f, size * 0.22f), s), c);
    }
}

bool save_half(const Image& big, const std::string& path) {
    // Odd sizes round down, and each side must be at least 2 to give resize a positive size.
    return save_png(resize(big, big.w / 2, big.h / 2), path);
}

}  // namespace pic
