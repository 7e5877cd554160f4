// The menu backgrounds: the title picture (a village under a dusk sky with the game's
// name; one English and one Turkish subtitle) and the village select screen's old map.
#include <cstdio>

#include "lettering.h"
#include "painting.h"
#include "scenery.h"

namespace pic {

namespace {

// Much of the scenery below uses absolute pixel positions written for this size, such as 640 for
// the centre column, so changing W or H alone does not move it.
constexpr int W = 1280, H = 720;
const Col kInk = hex(0x3a2414);

// ---- lettering -----------------------------------------------------------------------------

// Paints a coverage mask at (ox, oy) as raised gold lettering: outer glow, dark outline,
// a bevel lit from the top-left and a vertical gold gradient.
void gold_letters(Image& dst, const Image& mask, int ox, int oy, float outline_r, Col glow_c) {
    // dilate and blur work in place, so each layer starts from its own copy and the mask stays
    // sharp for the letter faces. With outline_r = 5 the glow grows by 10 before its blur and the
    // outline by 5.
    Image glow_m = mask;
    dilate(glow_m, static_cast<int>(outline_r * 2));
    blur(glow_m, outline_r * 2.5f);
    Image line_m = mask;
    dilate(line_m, static_cast<int>(outline_r));
    Image height = mask;
    blur(height, 3);
    for (int y = 0; y < mask.h; ++y)
        for (int x = 0; x < mask.w; ++x) {
            int tx = x + ox, ty = y + oy;
            // The title is placed at oy = -20, so its first 20 mask rows fall above the picture
            // and are skipped here.
            if (tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h) continue;
            float g = glow_m.at(x, y)[3];
            if (g > 0) blend(dst, tx, ty, glow_c, g * glow_c.a);
            float l = line_m.at(x, y)[3];
            // Glow, outline and face are blended back to front for each pixel; another order would
            // let the outline cover the gold.
            if (l > 0) blend(dst, tx, ty, hex(0x1a0c04), l);
            float a = mask.at(x, y)[3];
            if (a <= 0) continue;
            // Clamps to the mask so the neighbour samples at x - 1 and y + 1 stay inside the image
            // on its border pixels.
            auto hgt = [&](int sx, int sy) {
                sx = std::min(std::max(sx, 0), mask.w - 1);
                sy = std::min(std::max(sy, 0), mask.h - 1);
                return height.at(sx, sy)[3];
            };
            float gx = hgt(x + 1, y) - hgt(x - 1, y), gy = hgt(x, y + 1) - hgt(x, y - 1);
            // The blurred mask serves as a height map. Flat areas give 0.55; on an upper left edge
            // with gx = gy = 0.1 the height rises to the right and downwards and shade becomes
            // about 0.86, while a lower right edge with -0.1 in both drops to about 0.24.
            float shade = clamp01(0.55f - (gx * -0.6f + gy * -0.8f) * 2.2f);
            // Measured over the whole mask, margins included, so the gradient below is confined to
            // the 0.3 to 0.75 band where the letters lie.
            float t = static_cast<float>(y) / mask.h;
            Col base = mix(hex(0xffe070), hex(0xb85210), smooth(0.3f, 0.75f, t));
            Col c = mix(mul(base, 0.5f), mix(base, Col{1, 1, 0.85f, 1}, 0.35f), shade);
            blend(dst, tx, ty, c, a);
        }
}

// Paints the subtitle as three layers, back to front: a soft shadow, a dark outline and a cream
// gradient face. The shadow is the outline blurred, without an offset, so it surrounds the letters
// evenly. The mask needs a margin of at least 4 pixels for the outline to fit.
void cream_letters(Image& dst, const Image& mask, int ox, int oy) {
    Image line_m = mask;
    dilate(line_m, 4);
    Image sh = line_m;
    blur(sh, 4);
    for (int y = 0; y < mask.h; ++y)
        for (int x = 0; x < mask.w; ++x) {
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= dst.w || ty >= dst.h) continue;
            blend(dst, tx, ty, Col{0, 0, 0, 1}, sh.at(x, y)[3] * 0.6f);
            blend(dst, tx, ty, hex(0x2a1008), line_m.at(x, y)[3]);
            blend(dst, tx, ty, mix(hex(0xfff6e0), hex(0xf0c890), static_cast<float>(y) / mask.h),
                  mask.at(x, y)[3]);
        }
}

// ---- the title scene ---------------------------------------------------------------------------

float ridge(float x, uint32_t seed, float base, float amp, float scale) {
    // Gives the y of a hill's upper edge at x. Since y grows downwards, more noise means a higher
    // hill. The same arguments give the same edge, which is how houses and trees find the hill
    // they stand on.
    return base - amp * fbm(x * scale, 0.5f, seed, 5);
}

// Fills the whole canvas first, then adds stars and last the moon, so the moon's disc hides stars
// behind it. The hills are painted over the lower part afterwards.
void sky(Image& im, Rng& rng) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float t = y / 470.f;
            // Both halves meet at the same purple where t = 0.55, near y = 258, so the change of
            // formula leaves no visible band.
            Col c = t < 0.55f ? mix(hex(0x140c2a), hex(0x4a2050), t / 0.55f)
                              : mix(hex(0x4a2050), hex(0xe0602a), smooth(0.55f, 1.0f, t));
            // Glow of the set sun behind the hills, a little right of centre.
            float d = len({(x - 760) / 700.f, (y - 470) / 260.f});
            // The glow is an ellipse reaching 700 pixels sideways and 260 up or down. It mixes in
            // 0.55 at the centre and half of that, 0.275, at 350 pixels to the side.
            c = mix(c, hex(0xffa048), clamp01(1 - d) * 0.55f);
            // The noise runs three times as fast down as across, which stretches the clouds
            // sideways, and the small y term in the first coordinate slants them.
            float n = fbm(x * 0.004f + y * 0.002f, y * 0.012f, 71, 5);
            // Three factors: the noise must pass a threshold, the cloud fades in below the top of
            // the sky, and it fades out again towards the horizon.
            float cloud = smooth(0.52f, 0.75f, n) * smooth(0.05f, 0.4f, t) * (1 - smooth(0.85f, 1.0f, t));
            c = mix(c, mix(hex(0x2a1838), hex(0xf08a50), clamp01(t * 1.3f - 0.2f)), cloud * 0.75f);
            blend(im, x, y, c, 1);
        }
    for (int i = 0; i < 160; ++i) {
        V2 p{rng.range(0, W), rng.range(0, 230)};
        float b = rng.range(0.3f, 1.0f);
        // Stars dim towards the horizon: half strength at y = 130 and still about 0.12 of it at
        // 230, the lowest they are placed.
        fill(im, circle(p, rng.range(0.5f, 1.3f)), Col{1, 1, 0.95f, b * (1 - p.y / 260)});
    }
    // Moon with a soft halo.
    V2 m{1060, 150};
    glow(im, m, 150, Col{0.8f, 0.75f, 0.9f, 0.35f});
    fill(im, circle(m, 46), radial(m + V2{-12, -12}, 60, hex(0xfff8e8), hex(0xd8c8b0)));
    for (int i = 0; i < 6; ++i) {
        V2 p = m + V2{rng.range(-30, 30), rng.range(-30, 30)};
        // Offsets from the square can be 42 pixels long. Keeping centres within 38 and radii up to
        // 8 holds each spot inside the moon's radius of 46.
        if (len(p - m) < 38) fill(im, circle(p, rng.range(3, 8)), Col{0.7f, 0.62f, 0.55f, 0.35f}, 2);
    }
}

void hills(Image& im) {
    struct Layer {
        uint32_t seed;
        float base, amp, scale;
        Col c;
    };
    // Ordered from far to near, each layer lower, flatter and darker than the one before and
    // painted over it. The numbers of the last layer are repeated in the ridge calls in
    // foreground, so change them together.
    Layer layers[] = {{81, 470, 170, 0.0025f, hex(0x5a3a6a)},
                      {83, 505, 120, 0.004f, hex(0x3e2a4e)},
                      {87, 545, 70, 0.006f, hex(0x24182e)}};
    for (const Layer& L : layers)
        for (int x = 0; x < W; ++x) {
            float top = ridge(x + 0.5f, L.seed, L.base, L.amp, L.scale);
            for (int y = std::max(0, static_cast<int>(top) - 1); y < H; ++y) {
                // Coverage at the pixel's centre smooths the edge: with top = 500.3, row 500 gets
                // 0.2 and row 501 is full.
                float cov = clamp01(y + 0.5f - top);
                float t = clamp01((y - top) / 160);
                blend(im, x, y, mix(L.c, mul(L.c, 0.6f), t), cov);
            }
        }
}

// Coordinates inside are in castle units with y pointing up from the middle of the foot at base.
// The helpers scale them by s and flip y for the image.
void castle(Image& im, V2 base, float s) {
    Col stone = hex(0x1c1424), lit_c = hex(0x5a3a4a);
    auto block = [&](float x0, float y0, float x1, float y1) {
        fill(im,
             poly({{base.x + x0 * s, base.y - y1 * s},
                   {base.x + x1 * s, base.y - y1 * s},
                   {base.x + x1 * s, base.y - y0 * s},
                   {base.x + x0 * s, base.y - y0 * s}}),
             stone);
        // Rim of sunset light on the right-hand edges.
        fill(im, rbox({base.x + x1 * s - 1.5f, base.y - (y0 + y1) * 0.5f * s}, 1.5f, (y1 - y0) * 0.5f * s, 0),
             with_alpha(lit_c, 0.8f));
    };
    auto battlements = [&](float x0, float x1, float y) {
        // A tooth 4.5 wide every 8 units; from -60 to 60 that makes 15, the last starting at 52.
        for (float x = x0; x < x1 - 1; x += 8) block(x, y, x + 4.5f, y + 6);
    };
    block(-60, 0, 60, 70);
    battlements(-60, 60, 70);
    block(-95, 0, -60, 110);
    battlements(-95, -60, 110);
    block(60, 0, 92, 120);
    battlements(60, 92, 120);
    block(-20, 60, 20, 160);
    fill(im,
         poly({{base.x - 26 * s, base.y - 160 * s},
               {base.x + 26 * s, base.y - 160 * s},
               {base.x, base.y - 215 * s}}),
         stone);
    fill(im,
         poly({{base.x + 55 * s, base.y - 120 * s},
               {base.x + 97 * s, base.y - 120 * s},
               {base.x + 76 * s, base.y - 160 * s}}),
         stone);
    fill(im, capsule({base.x, base.y - 215 * s}, {base.x, base.y - 240 * s}, 1.2f), stone);
    fill(im,
         poly({{base.x, base.y - 240 * s}, {base.x + 22 * s, base.y - 233 * s}, {base.x, base.y - 226 * s}}),
         hex(0x8a1a1a));
    // Positions are in castle units and fall inside the blocks above. Windows come after the
    // walls, and each glow before its pane so the pane stays crisp.
    for (V2 w : {V2{-80, 80}, V2{-80, 55}, V2{76, 90}, V2{76, 60}, V2{0, 130}, V2{0, 100}, V2{-35, 35},
                 V2{35, 35}}) {
        V2 p{base.x + w.x * s, base.y - w.y * s};
        glow(im, p, 16 * s, Col{1, 0.6f, 0.2f, 0.5f});
        fill(im, rbox(p, 2.2f * s, 4 * s, 1.5f * s), hex(0xffc060));
    }
    fill(im, rbox({base.x, base.y - 14 * s}, 12 * s, 14 * s, 10 * s), hex(0x0c0810));
}

// A side-on house of the village: wall, steep roof, lit windows.
void side_house(Image& im, V2 foot, float w, float h, Rng& rng) {
    // foot is the middle of the house at ground level, and everything is measured up from it as
    // fractions of w and h.
    Col wall = mul(hex(0x3a2a2a), rng.range(0.8f, 1.1f)), roof = mul(hex(0x24161c), rng.range(0.8f, 1.2f));
    fill(im, rbox({foot.x, foot.y - h * 0.5f}, w * 0.5f, h * 0.5f, 0), wall);
    float rh = h * rng.range(0.8f, 1.2f);
    fill(
        im,
        poly({{foot.x - w * 0.62f, foot.y - h}, {foot.x + w * 0.62f, foot.y - h}, {foot.x, foot.y - h - rh}}),
        roof);
    // The roof reaches 0.62 of the width to each side against 0.5 for the wall, so at w = 50 the
    // eaves overhang by 6 pixels.
    fill(im, stroke({{foot.x - w * 0.62f, foot.y - h}, {foot.x, foot.y - h - rh}}, 1.2f),
         with_alpha(hex(0xff9050), 0.35f));
    if (rng.chance(0.6f)) {
        // The chimney spans 0.3 to 0.9 of the roof height. At these offsets the slope lies between
        // about 0.52 and 0.84 of it, so the foot is buried in the roof and the top shows above it.
        float cx = foot.x + w * rng.range(0.1f, 0.3f);
        fill(im, rbox({cx, foot.y - h - rh * 0.6f}, w * 0.06f, rh * 0.3f, 0), roof);
    }
    for (int i = 0; i < 2; ++i) {
        // i picks the left or right window. At 0.24 of the width from the middle, both clear the
        // door.
        V2 p{foot.x + (i ? 1 : -1) * w * 0.24f, foot.y - h * 0.55f};
        if (rng.chance(0.75f)) {
            glow(im, p, w * 0.6f, Col{1, 0.55f, 0.2f, 0.4f});
            fill(im, rbox(p, w * 0.08f, h * 0.14f, 1), hex(0xffc862));
            fill(im, rbox(p, w * 0.08f, 0.7f, 0), hex(0x3a2014));
        } else {
            fill(im, rbox(p, w * 0.08f, h * 0.14f, 1), hex(0x140c0c));
        }
    }
    fill(im, rbox({foot.x, foot.y - h * 0.22f}, w * 0.08f, h * 0.22f, 2), hex(0x140a08));
}

// foot is the base of the trunk and r sets the overall size. Only the leafy form draws from rng,
// so switching a tree between the two forms shifts the random values used after it.
void silhouette_tree(Image& im, V2 foot, float r, Col c, Rng& rng, bool pine) {
    if (pine) {
        fill(im,
             poly({{foot.x - r * 0.5f, foot.y}, {foot.x + r * 0.5f, foot.y}, {foot.x, foot.y - r * 2.6f}}),
             c);
        for (int k = 0; k < 3; ++k) {
            // The tiers start at 0.4, 1.0 and 1.6 r and narrow from 0.65 to 0.35 r. The top one
            // ends at 2.5 r, just under the tip of the main triangle at 2.6 r.
            float y = foot.y - r * (0.4f + k * 0.6f), hw = r * (0.65f - k * 0.15f);
            fill(im, poly({{foot.x - hw, y}, {foot.x + hw, y}, {foot.x, y - r * 0.9f}}), c);
        }
        return;
    }
    fill(im, capsule(foot, foot + V2{0, -r}, r * 0.12f), c);
    // The crown is joined into one shape and filled once, with the first circle keeping it
    // attached to the trunk wherever the random ones land.
    Shape s = circle(foot + V2{0, -r * 1.4f}, r * 0.7f);
    for (int i = 0; i < 5; ++i)
        s = unite(s, circle(foot + V2{rng.range(-r * 0.6f, r * 0.6f), -r * rng.range(1.1f, 1.9f)},
                            r * rng.range(0.4f, 0.6f)));
    fill(im, s, c);
}

// All parts scale with r around the centre c. The glow goes first so the body covers its middle
// and only a halo is left around it.
void jack_o_lantern(Image& im, V2 c, float r) {
    glow(im, c, r * 4, Col{1, 0.5f, 0.1f, 0.45f});
    Lit l;
    l.depth = r * 0.8f;
    l.diffuse = 0.8f;
    l.light = {0.6f, -0.6f};  // lit by the sunset on the right
    Shape body = unite(unite(ellipse(c, r, r * 0.8f), ellipse(c + V2{-r * 0.45f, 0}, r * 0.6f, r * 0.78f)),
                       ellipse(c + V2{r * 0.45f, 0}, r * 0.6f, r * 0.78f));
    fill_lit(im, body, hex(0xa04a10), l);
    // k takes -1 and 1 to mirror the creases, and the intersection clips them to the body's
    // outline.
    for (int k = -1; k <= 1; k += 2)
        fill(im, intersect(ellipse(c + V2{k * r * 0.3f, 0}, r * 0.08f, r * 0.76f), body),
             Col{0.3f, 0.1f, 0.02f, 0.5f});
    fill(im, capsule(c + V2{0, -r * 0.75f}, c + V2{r * 0.15f, -r * 1.05f}, r * 0.1f), hex(0x2a3a14));
    Col fire = hex(0xffd860);
    for (int k = -1; k <= 1; k += 2)
        fill(im,
             poly({c + V2{k * r * 0.45f, -r * 0.35f}, c + V2{k * r * 0.15f, -r * 0.05f},
                   c + V2{k * r * 0.6f, -r * 0.02f}}),
             fire);
    // The points run left to right along the jagged upper edge, then back along the lower one.
    fill(im,
         poly({c + V2{-r * 0.55f, r * 0.2f}, c + V2{-r * 0.3f, r * 0.32f}, c + V2{-r * 0.1f, r * 0.22f},
               c + V2{r * 0.1f, r * 0.34f}, c + V2{r * 0.3f, r * 0.22f}, c + V2{r * 0.55f, r * 0.2f},
               c + V2{r * 0.2f, r * 0.55f}, c + V2{-r * 0.2f, r * 0.55f}}),
         fire);
}

// Painted from back to front: houses and castle on the hill, then the near ground over them, then
// trees, grass, fence, graves and pumpkins. Moving a step changes what hides what.
void foreground(Image& im, Rng& rng) {
    // Village row on the middle hill, thinning out around the centre column where the
    // buttons sit.
    float xs[] = {400, 455, 505, 785, 835, 900, 955, 1010, 140, 90, 1180, 1235};
    for (float x : xs) {
        float w = rng.range(46, 66), h = rng.range(30, 42);
        // Uses the nearest hill's edge, sunk by 8 pixels so a house on a slope does not seem to
        // float.
        float ground = ridge(x, 87, 545, 70, 0.006f) + 8;
        side_house(im, {x, ground}, w, h, rng);
    }
    castle(im, {250, ridge(250, 87, 545, 70, 0.006f) + 6}, 1.1f);
    // Near ground, dark, with a road running into the distance down the middle.
    for (int y = 560; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The grass loop repeats this expression to root its blades on the edge, and the fence
            // uses it without the noise term; keep them in step.
            float top = 600 + 30 * std::sin(x * 0.004f + 1.5f) + 14 * (fbm(x * 0.01f, 3, 91, 3) - 0.5f);
            if (y + 0.5f < top - 1) continue;
            float cov = clamp01(y + 0.5f - top);
            Col c = mix(hex(0x1c1420), hex(0x0c080e), clamp01((y - top) / 100));
            // Negative inside the road. Its half width is 10 pixels at y = 560 and grows by 1.4 a
            // row, so it is 66 at y = 600 and 206 at y = 700.
            float road = std::fabs(x - 640.f) - (y - 560) * 1.4f - 10;
            // The first factor softens the road's sides over 6 pixels, the second fades it in over
            // the 20 rows below the ground's edge.
            if (road < 0) c = mix(c, hex(0x3a2a2a), clamp01(-road / 6) * clamp01((y - top) / 20));
            blend(im, x, y, c, cov);
        }
    for (int i = 0; i < 14; ++i) {
        // Leaves the columns from 470 to 810 free of tree trunks.
        float x = rng.chance(0.5f) ? rng.range(0, 470) : rng.range(810, W);
        silhouette_tree(im, {x, ridge(x, 87, 545, 70, 0.006f) + 20}, rng.range(16, 30), hex(0x120c16), rng,
                        rng.chance(0.5f));
    }
    // Grass blades along the near ridge.
    for (int i = 0; i < 1400; ++i) {
        float x = rng.range(0, W);
        float top = 600 + 30 * std::sin(x * 0.004f + 1.5f) + 14 * (fbm(x * 0.01f, 3, 91, 3) - 0.5f);
        V2 a{x, top + 4};
        fill(im, taper(a, a + V2{rng.range(-5.f, 5.f), -rng.range(6.f, 18.f)}, 1.3f, 0.2f), hex(0x0c080e));
    }
    // A crooked fence, gravestones and grinning pumpkins at the sides.
    for (int side = 0; side < 2; ++side) {
        float x0 = side ? 860 : 40, x1 = side ? 1240 : 420;
        for (float x = x0; x < x1; x += 26) {
            float top = 600 + 30 * std::sin(x * 0.004f + 1.5f);
            fill(im, rbox({x, top - 10}, 2.5f, 16, 1, rng.range(-0.15f, 0.15f)), hex(0x0a0608));
        }
        float ya = 600 + 30 * std::sin(x0 * 0.004f + 1.5f) - 16,
              yb = 600 + 30 * std::sin(x1 * 0.004f + 1.5f) - 16;
        // The rail is one straight line between the end posts' heights, while the posts follow the
        // curve of the ground.
        fill(im, capsule({x0, ya}, {x1, yb}, 1.6f), hex(0x0a0608));
    }
    for (V2 g : {V2{160, 614}, V2{205, 620}, V2{1100, 606}}) {
        // The half height of 18 around a centre 16 above g sets the foot of the stone 2 pixels
        // below it.
        fill(im, rbox(g + V2{0, -16}, 11, 18, 9), hex(0x2a2430));
        fill(im, rbox(g + V2{3, -16}, 1.5f, 16, 0), with_alpha(hex(0x8a5a50), 0.5f));
    }
    jack_o_lantern(im, {330, 628}, 24);
    jack_o_lantern(im, {285, 646}, 15);
    jack_o_lantern(im, {960, 626}, 22);
    jack_o_lantern(im, {1010, 648}, 14);
    // Fireflies / embers.
    for (int i = 0; i < 40; ++i) {
        V2 p{rng.range(0, W), rng.range(420, 640)};
        // Drops the ones near the middle column instead of drawing again, so fewer than 40 may
        // appear.
        if (std::fabs(p.x - 640) < 130) continue;
        glow(im, p, 7, Col{1, 0.8f, 0.3f, 0.8f});
    }
}

// One generator runs through sky and then foreground, so an extra draw in either moves whatever is
// placed at random after it.
Image title_scene() {
    Rng rng("anamenu");
    Image im(W, H, {0, 0, 0, 1});
    sky(im, rng);
    hills(im);
    foreground(im, rng);
    return im;
}

// The scene and title are painted once, then copied for each language. Returns false when the
// title fails in both faces, a subtitle cannot be rendered or a file is not saved.
bool title_pictures(const Ctx& ctx) {
    Image scene = title_scene();
    Image name = text_mask(kTitleFont, 150, "Brimholt", 64);
    if (!name.w) {
        // Without the serif title face the name is lettered in the script face.
        std::fprintf(stderr, "assetgen: lettering the title in %s instead\n", kScriptFont);
        name = text_mask(kScriptFont, 150, "Brimholt", 64);
    }
    if (!name.w) return false;
    // Centred across. The mask starts at y = -20, but its margin of 64 puts the top of the ink at
    // y = 44.
    gold_letters(scene, name, W / 2 - name.w / 2, 20 - 40, 5, Col{1, 0.55f, 0.15f, 0.55f});
    bool ok = true;
    // The Turkish line spells its second letter as two UTF-8 bytes, the encoding text_mask passes
    // on to the font library.
    struct Variant {
        const char* file;
        const char* line;
    } variants[] = {{"anamenu.jpg", "Save the villages!"}, {"anamenutr.jpg", "K\xC3\xB6yleri kurtar!"}};
    for (const Variant& v : variants) {
        Image im = scene;
        Image sub = text_mask(kScriptFont, 40, v.line, 6);
        if (!sub.w) return false;
        // Cancels the title's lower margin and 2 pixels more. Title ink 110 high ends at row 153;
        // the subtitle mask starts at 152 and, after its own margin of 6, its ink at 158.
        cream_letters(im, sub, W / 2 - sub.w / 2, 20 - 40 + name.h - 66);
        // save_jpg stands before ok so the second picture is still written when the first fails.
        ok = save_jpg(im, ctx.out(v.file), 92) && ok;
    }
    return ok;
}

// ---- the village select map ----------------------------------------------------------------------

const int kTileX[] = {60, 360, 660, 960}, kTileY[] = {90, 310, 510};
// Tile n sits in column n % 4 and row n / 4. The trail, landscape, frames and ribbons all work
// from these numbers, and the game's own tiles have to fit the same places.
constexpr int kTileW = 250, kTileH = 141;

void parchment(Image& im) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float n = fbm(p.x * 0.006f, p.y * 0.006f, 101, 5);
            // Ten times finer down than across, which draws the noise out into horizontal fibres.
            float fibre = noise(p.x * 0.08f, p.y * 0.8f, 103);
            Col c = mix(hex(0xc8a468), hex(0xe8d2a0), n);
            c = mul(c, 0.94f + 0.08f * fibre);
            float stain = fbm(p.x * 0.02f, p.y * 0.02f, 107, 3);
            if (stain > 0.68f) c = mul(c, 1 - (stain - 0.68f) * 1.2f);
            // Burnt, darkened edges.
            float u = p.x / W - 0.5f, v = p.y / H - 0.5f;
            // 0 in the middle and 1 at the borders. Taking the larger axis makes the burn follow
            // the rectangle; it starts near 0.9, about 64 pixels from the sides and 36 from top
            // and bottom.
            float e = std::max(std::fabs(u) * 2, std::fabs(v) * 2);
            float burn = smooth(0.9f, 1.02f, e + 0.05f * (fbm(p.x * 0.03f, p.y * 0.03f, 109, 3) - 0.5f));
            c = mix(c, hex(0x3a2410), burn * 0.85f);
            blend(im, x, y, c, 1);
        }
}

void ink_mountains(Image& im, V2 c, float s, Rng& rng) {
    for (int i = 0; i < 3; ++i) {
        // Three peaks side by side, the middle one a quarter of s lower so that it seems nearer.
        V2 p = c + V2{(i - 1) * s * 1.1f, (i % 2) * s * 0.25f};
        float h = s * rng.range(0.8f, 1.1f);
        fill(im, stroke({p + V2{-s * 0.7f, 0}, p + V2{0, -h}, p + V2{s * 0.7f, 0}}, 1.4f),
             with_alpha(kInk, 0.75f));
        for (int k = 1; k < 4; ++k) {
            // Each hatch stroke starts just inside the right-hand slope, shading that side.
            V2 a = p + V2{k * s * 0.12f, -h + k * h * 0.22f};
            fill(im, capsule(a, a + V2{s * 0.15f, h * 0.1f}, 0.7f), with_alpha(kInk, 0.5f));
        }
    }
}

// The crown is a ring 1.4 pixels thick made from two circles, so the parchment shows through it. p
// is the foot of the trunk.
void ink_tree(Image& im, V2 p, float s) {
    fill(im, capsule(p, p + V2{0, -s}, 0.8f), with_alpha(kInk, 0.7f));
    fill(im,
         subtract(circle(p + V2{0, -s * 1.2f}, s * 0.55f), circle(p + V2{0, -s * 1.2f}, s * 0.55f - 1.4f)),
         with_alpha(kInk, 0.7f));
}

void compass(Image& im, V2 c, float r) {
    fill(im, subtract(circle(c, r), circle(c, r - 2)), with_alpha(kInk, 0.8f));
    for (int i = 0; i < 8; ++i) {
        // The quarter turn back makes i = 0 point up, and that is the arm painted red. Even arms
        // are long and odd ones short: 22.8 and 13.2 pixels at r = 24.
        float a = i * kPi / 4 - kPi / 2;
        float l = i % 2 ? r * 0.55f : r * 0.95f;
        V2 tip = c + V2{std::cos(a), std::sin(a)} * l;
        V2 side = V2{-std::sin(a), std::cos(a)} * (r * 0.12f);
        fill(im, poly({c + side, tip, c - side}), with_alpha(i == 0 ? hex(0x8a1a10) : kInk, 0.85f));
    }
}

// The trail and landscape go down before the frames, whose solid fills hide the dots that run
// under the tiles.
bool village_map(const Ctx& ctx) {
    Rng rng("arapan");
    Image im(W, H, {0, 0, 0, 1});
    parchment(im);
    // The journey: a dotted trail from village to village in order.
    std::vector<V2> centres;
    for (int n = 0; n < 12; ++n)
        centres.push_back({kTileX[n % 4] + kTileW * 0.5f, kTileY[n / 4] + kTileH * 0.5f});
    for (int n = 1; n < 12; ++n) {
        V2 a = centres[n - 1], b = centres[n];
        // Within a row the control point hangs 26 pixels low, so the curve sags by 13 halfway.
        // When n % 4 is 0 the trail moves to the next row and stays straight.
        V2 mid = (a + b) * 0.5f + V2{0, n % 4 == 0 ? 0.f : 26.f};
        // About 56 dots a leg whatever its length: 5.4 pixels apart on average within a row, and
        // wider on the long leg between rows.
        for (float t = 0; t < 1; t += 0.018f) {
            V2 p = a * ((1 - t) * (1 - t)) + mid * (2 * t * (1 - t)) + b * (t * t);
            fill(im, circle(p, 2.2f), with_alpha(hex(0x8a2a18), 0.75f));
        }
    }
    // Ink landscape in the margins and gaps.
    for (int i = 0; i < 90; ++i) {
        V2 p{rng.range(20, W - 20), rng.range(20, H - 20)};
        bool under = false;
        // The zone kept clear reaches 60 above a tile, since the ribbon sits there, but only 20
        // below. For the first tile it covers x from 30 to 340 and y from 30 to 251.
        for (int n = 0; n < 12; ++n)
            if (p.x > kTileX[n % 4] - 30 && p.x < kTileX[n % 4] + kTileW + 30 && p.y > kTileY[n / 4] - 60 &&
                p.y < kTileY[n / 4] + kTileH + 20)
                under = true;
        if (under) continue;
        if (rng.chance(0.4f))
            ink_mountains(im, p, rng.range(8, 13), rng);
        else
            ink_tree(im, p, rng.range(5, 8));
    }
    compass(im, {640, 688}, 24);
    // Frames and title ribbons for the twelve tiles (the tiles themselves are drawn by the
    // game inside the frames; the titles are written on the ribbons).
    for (int n = 0; n < 12; ++n) {
        float x = kTileX[n % 4], y = kTileY[n / 4];
        V2 c{x + kTileW * 0.5f, y + kTileH * 0.5f};
        fill(im, rbox(c + V2{6, 8}, kTileW * 0.5f + 10, kTileH * 0.5f + 10, 6), Col{0, 0, 0, 0.45f}, 10);
        Lit l;
        l.depth = 5;
        l.diffuse = 0.8f;
        l.gloss = 0.5f;
        // Three boxes, largest first, leave a dark rim of 1.5 pixels, a lit moulding of 5.5 and a
        // dark bed 1 pixel larger than the tile.
        fill(im, rbox(c, kTileW * 0.5f + 8, kTileH * 0.5f + 8, 5), hex(0x1a0e06));
        fill_lit(im, rbox(c, kTileW * 0.5f + 6.5f, kTileH * 0.5f + 6.5f, 4), hex(0x9a6a28), l);
        fill(im, rbox(c, kTileW * 0.5f + 1, kTileH * 0.5f + 1, 1), hex(0x1a0e06));
        // Ribbon behind the title: dark so the cyan lettering stands out.
        float ry = y - 22;
        // Spans y - 41 to y - 3, so it overlaps the top of the frame, which starts at y - 8.
        Shape rib = rbox({x + kTileW * 0.5f, ry}, kTileW * 0.5f - 4, 19, 4);
        // The notched tail reaches to x + 6, under the ribbon's end at x + 4, so it must be
        // painted before the ribbon to hide the joint.
        fill(im,
             poly({{x + 6, ry - 14}, {x - 14, ry - 16}, {x - 4, ry}, {x - 14, ry + 16}, {x + 6, ry + 14}}),
             hex(0x3a0e0a));
        fill(im,
             poly({{x + kTileW - 6, ry - 14},
                   {x + kTileW + 14, ry - 16},
                   {x + kTileW + 4, ry},
                   {x + kTileW + 14, ry + 16},
                   {x + kTileW - 6, ry + 14}}),
             hex(0x3a0e0a));
        fill(im, grow(rib, 2), hex(0x1a0806));
        fill_lit(im, rib, hex(0x5a1a14), l);
        fill(im, subtract(grow(rib, -3), grow(rib, -4.5f)), with_alpha(hex(0xc89a40), 0.8f));
    }
    return save_jpg(im, ctx.out("arapan.jpg"), 92);
}

}  // namespace

// Both painters are local to this source and are reached through these entries. The first job
// writes two pictures, one for each subtitle.
void add_menu_jobs(std::vector<Job>& jobs) {
    jobs.push_back({"anamenu", title_pictures, 8});
    jobs.push_back({"arapan", village_map, 6});
}

}  // namespace pic
