/*
 * Paints each object by filling shapes straight into the caller's image from back to front, so a
 * later fill covers an earlier one and the order of statements is the depth order. Shapes are laid
 * out from a foot or centre point, mostly as fractions of the size passed in, so an object scales
 * as a whole. Bodies with volume go through fill_lit with a Lit, flat details through fill, and
 * light is added by glow. Random choices come from the caller's Rng, directly or through a seed
 * drawn from it, so adding, removing or reordering a draw changes everything painted later with
 * that generator.
 */
#include "scenery.h"

#include "painting.h"

namespace pic {

namespace {

const Col kBlack{0, 0, 0, 1};
const Col kSnow{0.93f, 0.95f, 1.0f, 1};

// A soft cast shadow: an ellipse pushed to the bottom-right of the foot.
void cast_shadow(Image& im, V2 c, float rx, float ry, const Palette& pal, float feather = 6) {
    // Strength comes only from the palette, so a scene's shadows are made lighter or darker in one
    // place; the feather decides how soft the edge looks.
    fill(im, ellipse(c, rx, ry), with_alpha(kBlack, pal.shadow), feather);
}

// Builds a lumpy crown from a core circle of 0.62r and n lobes around it. A lobe's centre is at
// most 0.5r from c, inside the core, so the result is one connected piece. A lobe reaches at most
// 0.5r + 0.55r = 1.05r sideways, slightly past the nominal radius.
Shape blob_cluster(V2 c, float r, int n, Rng& rng) {
    Shape s = circle(c, r * 0.62f);
    for (int i = 0; i < n; ++i) {
        float a = rng.range(0, 2 * kPi);
        float d = rng.range(0.25f, 0.5f) * r;
        s = unite(s, circle(c + V2{std::cos(a) * d, std::sin(a) * d * 0.9f}, r * rng.range(0.38f, 0.55f)));
    }
    return s;
}

// Leaf dabs: lighter on the lit side, darker on the far side.
void leaf_dabs(Image& im, const Shape& canopy, V2 c, float r, Col dark, Col light, int n, Rng& rng) {
    // Here n counts attempts, not dabs: points are drawn from the bounding box and those outside
    // the canopy, or within 1.5 pixels of its edge, are dropped.
    for (int i = 0; i < n; ++i) {
        V2 p{rng.range(canopy.x0, canopy.x1), rng.range(canopy.y0, canopy.y1)};
        if (canopy.d(p) > -1.5f) continue;
        V2 rel = (p - c) * (1.f / r);
        // The weights (0.6, 0.8) form a unit vector pointing down and right, away from the light.
        // The centre gets 0.5; the rim at (-0.6, -0.8) gets 0.5 + 0.6 = 1.1, clamped to 1; the
        // opposite rim gets -0.1, clamped to 0.
        float lit = clamp01(0.5f - 0.6f * (rel.x * 0.6f + rel.y * 0.8f));
        Col col = mix(dark, light, clamp01(lit + rng.range(-0.2f, 0.2f)));
        col.a = rng.range(0.5f, 0.9f);
        float s = r * rng.range(0.08f, 0.16f);
        // Clipping to the canopy keeps a dab near the rim from breaking the outline.
        fill(im, intersect(ellipse(p, s, s * 0.7f, rng.range(0, kPi)), canopy), col);
    }
}

}  // namespace

// ---- trees ------------------------------------------------------------------------------

void paint_tree(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    V2 c = foot + V2{0, -r * 0.85f};
    cast_shadow(im, foot + V2{r * 0.55f, r * 0.05f}, r * 1.05f, r * 0.55f, pal, r * 0.35f);
    // The trunk rises to 0.6r, while the core of the canopy starts about 0.23r above the foot, so
    // the canopy painted next hides the trunk's top.
    fill_lit(im, taper(foot, foot + V2{0, -r * 0.6f}, r * 0.13f, r * 0.09f), pal.bark, Lit{3, 0.6f});
    Shape canopy = blob_cluster(c, r, rng.irange(5, 8), rng);
    Col dark = mul(pal.leaf, 0.75f);
    Lit lit;
    lit.depth = r * 0.7f;
    lit.diffuse = 0.7f;
    lit.grain = 0.12f;
    lit.grain_scale = 0.25f;
    // A fresh seed for each tree keeps neighbours from sharing the same grain. It is drawn after
    // the canopy's lobes and before the dabs, and that order fixes the look for a given seed.
    lit.seed = static_cast<uint32_t>(rng.next());
    fill_lit(im, canopy, pal.leaf, lit);
    leaf_dabs(im, canopy, c, r, dark, pal.leaf_light, static_cast<int>(r * 5), rng);
    if (pal.snow) {
        // The cap circle sits up and left of the centre, on the lit side, and the intersection
        // trims it to the canopy's lumpy edge.
        Shape cap = intersect(canopy, circle(c + V2{-r * 0.25f, -r * 0.35f}, r * 0.55f));
        fill(im, cap, with_alpha(kSnow, 0.85f), 2);
    }
}

void paint_pine(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    cast_shadow(im, foot + V2{r * 0.7f, 0}, r * 1.1f, r * 0.45f, pal, r * 0.3f);
    fill(im, capsule(foot, foot + V2{0, -r * 0.4f}, r * 0.1f), pal.bark);
    int tiers = 4;
    // Tiers go from the ground up so that each one overlaps the one below. They are 0.95r tall but
    // only 0.5r apart, so no trunk shows between them. Half-widths run r, 0.84r, 0.68r and 0.51r,
    // and the tip of the last tier is 0.25r + 1.5r + 0.95r = 2.7r above the foot.
    for (int t = 0; t < tiers; ++t) {
        float k = 1 - t / static_cast<float>(tiers);
        float hw = r * (0.35f + 0.65f * k);
        float base = foot.y - r * 0.25f - t * r * 0.5f;
        float top = base - r * 0.95f;
        std::vector<V2> pts;
        pts.push_back({foot.x, top});
        int teeth = 5;
        // Walks the lower edge from right (u = 0) to left (u = 1), closing the outline that began
        // at the tip. Odd points are lifted by 0.12r and even ones dropped by 0.05r, which makes
        // the ragged hem.
        for (int i = 0; i <= teeth; ++i) {
            float u = i / static_cast<float>(teeth);
            float x = foot.x + hw * (1 - 2 * u);
            float y = base + (i % 2 ? -r * 0.12f : r * 0.05f) + rng.range(-1.5f, 1.5f);
            pts.push_back({x, y});
        }
        Shape tier = poly(pts);
        Lit lit;
        lit.depth = hw * 0.8f;
        lit.diffuse = 0.75f;
        lit.grain = 0.15f;
        lit.grain_scale = 0.3f;
        lit.seed = static_cast<uint32_t>(rng.next());
        // Brightness climbs from 0.9 for the lowest tier to 1.2 for the highest, which helps the
        // overlapping tiers stand apart.
        fill_lit(im, tier, mul(pal.pine, 0.9f + 0.1f * t), lit);
        if (pal.snow) {
            // The snow runs further down the left side (80% of the tier's height) than the right
            // (55%), with a notch near the middle. Clipping to the tier removes what passes its
            // edge.
            std::vector<V2> cap;
            cap.push_back({foot.x, top + 1});
            cap.push_back({foot.x + hw * 0.55f, top + (base - top) * 0.55f});
            cap.push_back({foot.x + hw * 0.1f, top + (base - top) * 0.5f + 2});
            cap.push_back({foot.x - hw * 0.3f, top + (base - top) * 0.7f});
            cap.push_back({foot.x - hw * 0.75f, top + (base - top) * 0.8f});
            fill(im, intersect(poly(cap), tier), with_alpha(kSnow, 0.9f));
        }
    }
}

// Draws one limb and then recurses from its tip. Children start at 0.6w, exactly the radius at
// which the parent ends, so joints show no step. The depth bounds the recursion: a call with depth
// 2 paints 1 + 2 + 4 = 7 to 1 + 3 + 9 = 13 limbs.
static void branch(Image& im, V2 a, float ang, float l, float w, int depth, Col c, Rng& rng) {
    V2 b = a + V2{std::cos(ang) * l, std::sin(ang) * l};
    fill(im, taper(a, b, w, w * 0.6f), c);
    if (depth == 0) return;
    int n = rng.irange(2, 3);
    for (int i = 0; i < n; ++i)
        branch(im, b, ang + rng.range(-0.8f, 0.8f), l * rng.range(0.55f, 0.75f), w * 0.6f, depth - 1, c, rng);
}

void paint_dead_tree(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    // A bare tree throws a thin, broken shadow; paint it as a faint blot.
    cast_shadow(im, foot + V2{r * 0.5f, r * 0.05f}, r * 0.8f, r * 0.3f, pal, r * 0.4f);
    Col c = mul(pal.bark, 0.7f);
    fill(im, taper(foot, foot + V2{0, -r * 0.9f}, r * 0.12f, r * 0.08f), c);
    // The main limbs start at 0.8r, below the trunk's top at 0.9r, so their roots are buried in
    // it. With y down, -kPi / 2 points straight up, and each limb leans up to one radian either
    // way.
    int n = rng.irange(3, 4);
    for (int i = 0; i < n; ++i)
        branch(im, foot + V2{0, -r * 0.8f}, -kPi / 2 + rng.range(-1.0f, 1.0f), r * 0.5f, r * 0.07f, 2, c,
               rng);
}

void paint_palm(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    cast_shadow(im, foot + V2{r * 0.7f, r * 0.1f}, r * 0.9f, r * 0.4f, pal, r * 0.4f);
    V2 top = foot + V2{rng.range(-r * 0.3f, r * 0.3f), -r * 1.2f};
    // The trunk is six short tapers along a line from foot to top, bent sideways by a sine that is
    // zero at the foot and largest near the middle. Each segment ends with the same t the next one
    // starts with, so there are no gaps, and the alternating brightness gives the rings.
    for (int i = 0; i < 6; ++i) {
        float t0 = i / 6.f, t1 = (i + 1) / 6.f;
        V2 a = foot + (top - foot) * t0 + V2{std::sin(t0 * 3) * r * 0.08f, 0};
        V2 b = foot + (top - foot) * t1 + V2{std::sin(t1 * 3) * r * 0.08f, 0};
        fill(im, taper(a, b, r * 0.09f, r * 0.085f), mul(pal.bark, i % 2 ? 1.1f : 0.9f));
    }
    int fronds = 7;
    for (int i = 0; i < fronds; ++i) {
        // Seven fronds are about 0.9 radians apart and the jitter is at most 0.2 either way, so
        // neighbours keep at least about 0.5 radians between them.
        float a = i * 2 * kPi / fronds + rng.range(-0.2f, 0.2f);
        V2 dir{std::cos(a), std::sin(a) * 0.7f};
        // The middle is raised a little and the end lowered by 0.2r, so each frond arches and
        // droops. The vertical squash in dir matches the tilted view.
        V2 mid = top + dir * (r * 0.5f) + V2{0, -r * 0.05f};
        V2 end = top + dir * (r * 0.95f) + V2{0, r * 0.2f};
        // Fronds pointing up or left are lighter: for dir (-1, 0) the clamped term is 1 and the
        // mix 0.8, for dir (1, 0) the term is 0 and the mix 0.3.
        Col c = mix(pal.leaf, pal.leaf_light, 0.3f + 0.5f * clamp01(-dir.y - dir.x * 0.5f + 0.5f));
        fill(im, unite(taper(top, mid, r * 0.05f, r * 0.13f), taper(mid, end, r * 0.13f, r * 0.02f)), c);
        fill(im, stroke({top, mid, end}, r * 0.015f), mul(c, 0.7f));
    }
}

void paint_bush(Image& im, V2 foot, float r, Col leaf, const Palette& pal, Rng& rng) {
    V2 c = foot + V2{0, -r * 0.5f};
    cast_shadow(im, foot + V2{r * 0.4f, r * 0.1f}, r * 1.1f, r * 0.5f, pal, r * 0.4f);
    Shape s = blob_cluster(c, r, rng.irange(3, 5), rng);
    Lit lit;
    lit.depth = r * 0.8f;
    lit.diffuse = 0.7f;
    lit.grain = 0.12f;
    lit.grain_scale = 0.4f;
    lit.seed = static_cast<uint32_t>(rng.next());
    fill_lit(im, s, leaf, lit);
    // The dab colours are derived from the leaf argument rather than the palette, so a bush of any
    // colour keeps matching darks and lights.
    leaf_dabs(im, s, c, r, mul(leaf, 0.7f), mix(leaf, Col{1, 1, 0.8f}, 0.3f), static_cast<int>(r * 4), rng);
    if (pal.snow)
        fill(im, intersect(s, circle(c + V2{-r * 0.3f, -r * 0.4f}, r * 0.6f)), with_alpha(kSnow, 0.85f));
}

void paint_reeds(Image& im, V2 foot, float r, Col c, Rng& rng) {
    // The stalk count grows with the size but never falls below four for a non-negative r; r = 10
    // gives 8 + 4 = 12.
    int n = static_cast<int>(r * 0.8f) + 4;
    for (int i = 0; i < n; ++i) {
        V2 a = foot + V2{rng.range(-r * 0.5f, r * 0.5f), rng.range(-r * 0.15f, r * 0.15f)};
        V2 b = a + V2{rng.range(-r * 0.3f, r * 0.3f), -r * rng.range(0.6f, 1.1f)};
        fill(im, taper(a, b, 0.9f, 0.3f), mul(c, rng.range(0.7f, 1.2f)));
        // The brown head hangs straight down from the tip, whatever the lean of the stalk.
        if (rng.chance(0.3f)) fill(im, capsule(b, b + V2{0, r * 0.15f}, 1.4f), hex(0x5a3a22));
    }
}

// ---- buildings ---------------------------------------------------------------------------

void paint_house(Image& im, V2 foot, float w, const Palette& pal, Rng& rng) {
    // The heights stack upward from the foot, and smaller y is higher. With w = 100, foot.y = 200,
    // wall_h = 40 and roof_d = 60, the eave is at 160, the ridge at 130 and the back edge at 100.
    // Walls, both roof slopes and the chimney all hang on these lines, so change them together.
    float hw = w * 0.5f;
    float wall_h = w * rng.range(0.32f, 0.42f);
    float roof_d = w * rng.range(0.55f, 0.7f);  // how far the roof reaches back
    float over = w * 0.07f;
    float eave = foot.y - wall_h;
    float ridge = eave - roof_d * 0.5f;
    float back = eave - roof_d;
    // Shadow: the block's footprint thrown to the bottom-right.
    std::vector<V2> sh = {{foot.x - hw + 4, back + 6},
                          {foot.x + hw + w * 0.35f, back + w * 0.25f},
                          {foot.x + hw + w * 0.35f, foot.y + w * 0.2f},
                          {foot.x - hw + 4, foot.y + 4}};
    // Filled before the walls and roof, which then cover all but the part that sticks out to the
    // right and below.
    fill(im, poly(sh), with_alpha(kBlack, pal.shadow), 6);

    // Front wall with timber framing.
    static const uint32_t kWalls[] = {0xe8dcc0, 0xd8c8a0, 0xb8b0a0, 0x9a8068};
    // Only 35% of the random colour is mixed in, so houses differ while the palette still sets the
    // tone.
    Col wall = mix(pal.wall, hex(kWalls[rng.irange(0, 3)]), 0.35f);
    wall = mul(wall, rng.range(0.9f, 1.05f));
    Shape front = rbox({foot.x, foot.y - wall_h * 0.5f}, hw, wall_h * 0.5f, 1);
    Lit wl;
    wl.depth = 2;
    wl.grain = 0.1f;
    wl.grain_scale = 0.3f;
    wl.seed = static_cast<uint32_t>(rng.next());
    fill_lit(im, front, wall, wl);
    // The lower limit keeps the beams visible on very small houses.
    float beam = std::max(1.5f, w * 0.035f);
    bool timbered = rng.chance(0.7f);
    if (timbered) {
        fill(im, rbox({foot.x, foot.y - beam * 0.5f}, hw, beam * 0.5f, 0), pal.timber);
        fill(im, rbox({foot.x, eave + beam * 0.5f}, hw, beam * 0.5f, 0), pal.timber);
        // This counts the gaps, and the loop paints one more upright than that: w = 100 gives 3 +
        // 2 = 5 gaps and 6 uprights. The half-beam inset puts the first and last flush with the
        // wall's ends.
        int posts = 3 + static_cast<int>(w / 40);
        for (int i = 0; i <= posts; ++i) {
            float x = foot.x - hw + beam * 0.5f + (w - beam) * i / posts;
            fill(im, rbox({x, foot.y - wall_h * 0.5f}, beam * 0.5f, wall_h * 0.5f, 0), pal.timber);
        }
        fill(
            im,
            capsule({foot.x - hw + beam, foot.y - beam}, {foot.x - hw + w / posts, eave + beam}, beam * 0.4f),
            pal.timber);
    }
    // Door and windows.
    float door_x = foot.x + rng.range(-hw * 0.4f, hw * 0.4f);
    float dw = w * 0.09f, dh = wall_h * 0.62f;
    fill(im, rbox({door_x, foot.y - dh * 0.5f}, dw, dh * 0.5f, dw * 0.5f), mul(pal.timber, 1.3f));
    fill(im, rbox({door_x, foot.y - dh * 0.5f}, dw * 0.15f, dh * 0.5f, 0), mul(pal.timber, 0.7f));
    for (int side = -1; side <= 1; side += 2) {
        float wx = door_x + side * w * 0.26f;
        // A window too close to the wall's end moves to the other side of the door. With the door
        // 0.2w right of centre, the right window would be at 0.46w, past the limit of 0.42w, so it
        // goes to -0.06w.
        if (wx < foot.x - hw + w * 0.08f || wx > foot.x + hw - w * 0.08f) wx = door_x - side * w * 0.26f;
        if (std::fabs(wx - door_x) < dw * 2) continue;
        V2 wc{wx, foot.y - wall_h * 0.58f};
        float ws = w * 0.065f;
        Col glass = pal.night ? hex(0xffc35a) : pal.window;
        fill(im, rbox(wc, ws + 1.2f, ws * 0.85f + 1.2f, 1), pal.timber);
        fill(im, rbox(wc, ws, ws * 0.85f, 1), glass);
        if (!pal.night)
            fill(im, poly({wc + V2{-ws, -ws * 0.85f}, wc + V2{0, -ws * 0.85f}, wc + V2{-ws, ws * 0.2f}}),
                 Col{0.7f, 0.8f, 0.9f, 0.35f});
        // Flower box under the window.
        if (!pal.snow && rng.chance(0.5f)) {
            // Snowy palettes skip the flower box together with its random draws, so the same seed
            // gives different later choices with and without snow.
            fill(im, rbox(wc + V2{0, ws * 1.05f}, ws * 1.1f, 1.6f, 0.5f), pal.timber);
            for (int k = -2; k <= 2; ++k)
                fill(im, circle(wc + V2{k * ws * 0.45f, ws * 0.8f}, 1.4f),
                     rng.chance(0.5f) ? hex(0xe04040) : hex(0xf0d040));
        }
        fill(im, rbox(wc, ws, 0.6f, 0), mul(pal.timber, 0.9f));
        fill(im, rbox(wc, 0.6f, ws * 0.85f, 0), mul(pal.timber, 0.9f));
        // The light is centred below the window so that it spills onto the ground in front. It
        // must come before the roof, which then covers the part that reaches above the eave.
        if (pal.night) glow(im, wc + V2{0, ws * 2}, w * 0.45f, Col{1.0f, 0.62f, 0.25f, 0.32f});
    }

    // Roof: the near slope faces the viewer and the sun less, the far slope catches light.
    Col roof = rng.chance(0.6f) ? pal.roof : pal.roof2;
    roof = mul(roof, rng.range(0.85f, 1.12f));
    Col near_c = mul(roof, 0.82f), far_c = mul(roof, 1.12f);
    std::vector<V2> near_s = {{foot.x - hw - over, eave + over},
                              {foot.x + hw + over, eave + over},
                              {foot.x + hw + over, ridge},
                              {foot.x - hw - over, ridge}};
    // The overhang shrinks to 0.6 of itself at the back edge, a slight narrowing with distance.
    std::vector<V2> far_s = {{foot.x - hw - over, ridge},
                             {foot.x + hw + over, ridge},
                             {foot.x + hw + over * 0.6f, back},
                             {foot.x - hw - over * 0.6f, back}};
    Shape ns = poly(near_s), fs = poly(far_s);
    if (pal.snow) {
        // Snow is mixed into the slope colours before any filling, so the shingle lines and dabs
        // derived from them turn pale as well.
        near_c = mix(near_c, kSnow, 0.8f);
        far_c = mix(far_c, kSnow, 0.9f);
    }
    fill(im, fs, far_c);
    fill(im, ns, near_c);
    // Shingle rows with a little irregularity, fading into a painted texture.
    int rows_n = std::max(3, static_cast<int>((eave + over - ridge) / std::max(3.f, w * 0.07f)));
    // Side 0 is the near slope and side 1 the far one, and y0 is the upper edge of each. Both use
    // the row count worked out from the near slope, and i starts at 1 because the upper edge needs
    // no line.
    for (int side = 0; side < 2; ++side) {
        float y0 = side == 0 ? ridge : back, y1 = side == 0 ? eave + over : ridge;
        Shape slope = side == 0 ? ns : fs;
        Col lc = mul(side == 0 ? near_c : far_c, 0.78f);
        for (int i = 1; i < rows_n; ++i) {
            float y = y0 + (y1 - y0) * i / rows_n;
            fill(im, intersect(rbox({foot.x, y}, hw + over, 0.55f, 0), slope), with_alpha(lc, 0.8f));
            float step = std::max(4.f, w * 0.09f);
            // Odd rows start half a step further along, so the upright joints are staggered as in
            // laid shingles.
            for (float x = foot.x - hw - over + (i % 2) * step * 0.5f; x < foot.x + hw + over; x += step) {
                fill(im,
                     intersect(rbox({x, y - (y1 - y0) / rows_n * 0.5f}, 0.45f, (y1 - y0) / rows_n * 0.5f, 0),
                               slope),
                     with_alpha(lc, 0.6f));
            }
        }
        // The dabs get their own generator, so this costs the caller's sequence exactly one draw
        // per slope, however many numbers the texture uses.
        Rng r2(rng.next());
        dab_texture(im, slope, side == 0 ? near_c : far_c, 0.12f, static_cast<int>(w * 1.5f), w * 0.08f, r2);
    }
    // Painted after both slopes to hide the seam where they meet.
    fill(im, rbox({foot.x, ridge}, hw + over, std::max(1.2f, w * 0.025f), 1),
         mul(roof, pal.snow ? 1.3f : 0.6f));
    fill(im, stroke({{foot.x - hw - over, eave + over}, {foot.x + hw + over, eave + over}}, 0.8f),
         mul(roof, 0.45f));
    // Chimney on the far slope, sometimes smoking.
    if (rng.chance(0.6f)) {
        // Placed halfway between ridge and back edge, and within 0.6 of the half-width so that it
        // stays clear of the gable ends.
        V2 ch{foot.x + rng.range(-hw * 0.6f, hw * 0.6f), (ridge + back) * 0.5f};
        float cs = w * 0.06f;
        fill_lit(im, rbox(ch, cs, cs * 1.5f, 1), pal.stone, Lit{2, 0.6f});
        fill(im, rbox(ch + V2{0, -cs * 1.3f}, cs * 0.7f, cs * 0.3f, 0.5f), hex(0x1d1a18));
    }
}

void paint_tent(Image& im, V2 foot, float w, Col cloth, const Palette& pal, Rng& rng) {
    float hw = w * 0.5f, hgt = w * 0.55f;
    fill(im,
         poly({{foot.x - hw, foot.y},
               {foot.x + hw + w * 0.5f, foot.y + w * 0.15f},
               {foot.x + w * 0.2f, foot.y - hgt}}),
         with_alpha(kBlack, pal.shadow), 6);
    V2 apex{foot.x + rng.range(-2.f, 2.f), foot.y - hgt};
    // Two cloth panels share the edge from the apex to a front corner 2 pixels lower than the
    // sides. The left one is brighter and the right one darker, which makes the fold read as a
    // corner.
    fill(im, poly({{foot.x - hw, foot.y}, {foot.x, foot.y + 2}, apex}), mul(cloth, 1.1f));
    fill(im, poly({{foot.x, foot.y + 2}, {foot.x + hw, foot.y}, apex}), mul(cloth, 0.75f));
    fill(im,
         poly({{foot.x - hw * 0.2f, foot.y + 1}, {foot.x + hw * 0.2f, foot.y + 1}, apex + V2{0, hgt * 0.4f}}),
         hex(0x2a1a12));
    // The seams lie at a quarter, half and three quarters of the way down both edges. Their middle
    // point drops 2 pixels to follow the front fold.
    for (int i = 1; i < 4; ++i) {
        float t = i / 4.f;
        V2 a = apex + (V2{foot.x - hw, foot.y} - apex) * t, b = apex + (V2{foot.x + hw, foot.y} - apex) * t;
        fill(im, stroke({a, V2{foot.x, a.y + 2}, b}, 0.6f), with_alpha(mul(cloth, 0.6f), 0.7f));
    }
}

void paint_well(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    V2 c = foot + V2{0, -r * 0.4f};
    cast_shadow(im, c + V2{r * 0.4f, r * 0.4f}, r * 1.1f, r * 0.7f, pal, 5);
    Lit lit;
    lit.depth = r * 0.35f;
    lit.grain = 0.25f;
    lit.grain_scale = 0.6f;
    lit.seed = static_cast<uint32_t>(rng.next());
    // Subtracting the inner circle leaves a stone ring; the water filled next has the same 0.62r
    // radius and so fits the hole.
    fill_lit(im, subtract(circle(c, r), circle(c, r * 0.62f)), pal.stone, lit);
    fill(im, circle(c, r * 0.62f),
         radial(c + V2{r * 0.1f, r * 0.1f}, r * 0.62f, hex(0x1a3040), hex(0x0a1218)));
    // Little roof on two posts.
    fill(im, capsule(c + V2{-r * 0.9f, 0}, c + V2{-r * 0.9f, -r * 1.1f}, 1.5f), pal.timber);
    fill(im, capsule(c + V2{r * 0.9f, 0}, c + V2{r * 0.9f, -r * 1.1f}, 1.5f), pal.timber);
    // The posts end 0.1r above this triangle's lower edge, so the roof painted over them hides
    // their tops.
    fill(im,
         poly({{c.x - r * 1.15f, c.y - r * 1.0f}, {c.x + r * 1.15f, c.y - r * 1.0f}, {c.x, c.y - r * 1.7f}}),
         pal.snow ? kSnow : pal.roof);
}

// ---- small things ------------------------------------------------------------------------

void paint_rock(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    V2 c = foot + V2{0, -r * 0.4f};
    cast_shadow(im, c + V2{r * 0.45f, r * 0.35f}, r * 1.1f, r * 0.65f, pal, r * 0.4f);
    std::vector<V2> pts;
    int n = rng.irange(6, 9);
    // The points are at least 2 * kPi / 9, about 0.7 radians, apart before jitter, and two
    // neighbours can close in by at most 0.4. Their order around the centre is therefore kept and
    // the outline never crosses itself.
    for (int i = 0; i < n; ++i) {
        float a = i * 2 * kPi / n + rng.range(-0.2f, 0.2f);
        float d = r * rng.range(0.75f, 1.05f);
        pts.push_back(c + V2{std::cos(a) * d, std::sin(a) * d * 0.75f});
    }
    Lit lit;
    lit.depth = r * 0.7f;
    lit.diffuse = 0.85f;
    lit.grain = 0.2f;
    lit.grain_scale = 0.5f;
    lit.seed = static_cast<uint32_t>(rng.next());
    Shape s = poly(pts);
    fill_lit(im, s, mul(pal.stone, rng.range(0.85f, 1.1f)), lit);
    if (pal.snow)
        fill(im, intersect(s, circle(c + V2{-r * 0.3f, -r * 0.5f}, r * 0.75f)), with_alpha(kSnow, 0.9f));
}

void paint_haystack(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    V2 c = foot + V2{0, -r * 0.55f};
    cast_shadow(im, c + V2{r * 0.5f, r * 0.45f}, r * 1.15f, r * 0.7f, pal, r * 0.4f);
    Shape s = ellipse(c, r, r * 0.85f);
    Lit lit;
    lit.depth = r * 0.9f;
    lit.diffuse = 0.8f;
    fill_lit(im, s, pal.snow ? hex(0xd8d2c0) : hex(0xd6b254), lit);
    for (int i = 0; i < static_cast<int>(r * 3); ++i) {
        V2 p = c + V2{rng.range(-r, r), rng.range(-r, r)};
        if (s.d(p) > -1) continue;
        // Each straw points away from the centre, give or take half a radian, so the strands
        // follow the rounded form. The clip below trims those that would poke out.
        float a = rng.range(-0.5f, 0.5f) + std::atan2(p.y - c.y, p.x - c.x);
        V2 d{std::cos(a) * r * 0.25f, std::sin(a) * r * 0.25f};
        fill(im, intersect(capsule(p, p + d, 0.5f), s),
             with_alpha(hex(rng.chance(0.5f) ? 0x8a6a28 : 0xf2dc8a), 0.6f));
    }
}

void paint_barrels(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    int n = rng.irange(1, 3);
    for (int i = 0; i < n; ++i) {
        // Centres the row on the foot: three barrels stand at -1.1r, 0 and 1.1r, a single one at
        // 0. The second is 0.3r lower in the picture, so it seems nearer to the viewer.
        V2 c = foot + V2{(i - (n - 1) * 0.5f) * r * 1.1f, -r * 0.5f + (i % 2) * r * 0.3f};
        cast_shadow(im, c + V2{r * 0.35f, r * 0.35f}, r * 0.7f, r * 0.5f, pal, 3);
        fill_lit(im, circle(c, r * 0.5f), hex(0x7a5230), Lit{r * 0.2f, 0.6f});
        fill(im, subtract(circle(c, r * 0.5f), circle(c, r * 0.42f)), hex(0x3a3430));
        fill(im, circle(c, r * 0.12f), hex(0x4a3020));
    }
}

void paint_grave(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    fill(im,
         poly({{foot.x - r * 0.45f, foot.y},
               {foot.x + r * 0.45f, foot.y},
               {foot.x + r * 1.2f, foot.y + r * 0.5f},
               {foot.x + r * 0.3f, foot.y + r * 0.5f}}),
         with_alpha(kBlack, pal.shadow), 3);
    // Mound of earth in front.
    fill(im, ellipse(foot + V2{0, r * 0.55f}, r * 0.55f, r * 0.35f), with_alpha(hex(0x3a2e24), 0.8f), 2);
    Lit lit;
    lit.depth = r * 0.25f;
    lit.diffuse = 0.8f;
    lit.grain = 0.2f;
    lit.grain_scale = 0.8f;
    lit.seed = static_cast<uint32_t>(rng.next());
    // About a third of the graves get a cross, united into one shape so that the shading has no
    // seam where the arms meet. The others get a rounded slab with a dark line of inscription.
    if (rng.chance(0.35f)) {
        fill_lit(im,
                 unite(rbox(foot + V2{0, -r * 0.5f}, r * 0.12f, r * 0.55f, 1),
                       rbox(foot + V2{0, -r * 0.7f}, r * 0.38f, r * 0.1f, 1)),
                 mul(pal.stone, 0.95f), lit);
    } else {
        fill_lit(im, rbox(foot + V2{0, -r * 0.4f}, r * 0.4f, r * 0.45f, r * 0.35f),
                 mul(pal.stone, rng.range(0.8f, 1.05f)), lit);
        fill(im, rbox(foot + V2{0, -r * 0.45f}, r * 0.2f, 0.6f, 0), with_alpha(kBlack, 0.35f));
    }
}

// Takes no Rng, so lamps of the same size and palette look alike, and adding one leaves the random
// sequence of the scene untouched.
void paint_lamp(Image& im, V2 foot, float r, const Palette& pal) {
    fill(im, ellipse(foot + V2{r * 0.4f, r * 0.1f}, r * 0.5f, r * 0.15f), with_alpha(kBlack, pal.shadow), 3);
    fill(im, capsule(foot, foot + V2{0, -r * 1.4f}, r * 0.07f), hex(0x2a2522));
    V2 lamp = foot + V2{0, -r * 1.5f};
    // The glow goes on after the post and before the lantern, so it lights the post and the ground
    // while the lantern keeps its own flat colour.
    if (pal.night) glow(im, lamp, r * 3.2f, Col{1, 0.65f, 0.3f, 0.55f});
    fill(im, rbox(lamp, r * 0.16f, r * 0.2f, 1), pal.night ? hex(0xffd47a) : hex(0x8a8070));
    fill(im,
         poly({{lamp.x - r * 0.24f, lamp.y - r * 0.18f},
               {lamp.x + r * 0.24f, lamp.y - r * 0.18f},
               {lamp.x, lamp.y - r * 0.4f}}),
         hex(0x2a2522));
}

void paint_stump(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    V2 c = foot + V2{0, -r * 0.3f};
    cast_shadow(im, c + V2{r * 0.4f, r * 0.3f}, r * 0.8f, r * 0.5f, pal, 3);
    fill_lit(im, ellipse(c, r * 0.55f, r * 0.45f), pal.bark, Lit{r * 0.2f, 0.6f});
    // The cut face is smaller than the bark and shifted up, which leaves a thicker rim of bark at
    // the bottom, as seen from above at a tilt.
    fill(im, ellipse(c + V2{0, -r * 0.05f}, r * 0.42f, r * 0.32f), hex(0xb08a5a));
    for (int i = 1; i < 3; ++i)
        fill(im,
             subtract(ellipse(c, r * 0.14f * i, r * 0.11f * i),
                      ellipse(c, r * 0.14f * i - 0.7f, r * 0.11f * i - 0.7f)),
             hex(0x7a5a3a));
    (void)rng;
}

void paint_flowers(Image& im, V2 c, float r, Rng& rng) {
    static const uint32_t kColours[] = {0xf4e04a, 0xf2f2f2, 0xd84a6a, 0xb070e0, 0xf08a30};
    // Chosen once, so a patch has a single kind of flower; only the brightness varies from bloom
    // to bloom.
    uint32_t col = kColours[rng.irange(0, 4)];
    int n = static_cast<int>(r * 0.9f) + 3;
    for (int i = 0; i < n; ++i) {
        // The gaussian spread makes the patch dense in the middle and thin outside. It has no hard
        // limit, so a few flowers can land beyond r.
        V2 p = c + V2{rng.gauss() * r * 0.5f, rng.gauss() * r * 0.35f};
        fill(im, circle(p + V2{0.6f, 0.8f}, 1.6f), with_alpha(kBlack, 0.25f));
        fill(im, circle(p, rng.range(1.1f, 1.8f)), mul(hex(col), rng.range(0.85f, 1.1f)));
    }
}

void paint_cactus(Image& im, V2 foot, float r, const Palette& pal, Rng& rng) {
    cast_shadow(im, foot + V2{r * 0.6f, 0}, r * 0.9f, r * 0.25f, pal, 4);
    Col g = hex(0x5f8a45);
    Lit lit;
    lit.depth = r * 0.15f;
    lit.diffuse = 0.8f;
    fill_lit(im, capsule(foot, foot + V2{0, -r * 1.3f}, r * 0.17f), g, lit);
    // Mirrors the whole plant: the lower, thicker arm goes to one side and the higher, thinner one
    // to the other. Each arm is one bent stroke, so it is shaded as a single body.
    float side = rng.chance(0.5f) ? 1.f : -1.f;
    fill_lit(im,
             stroke({foot + V2{0, -r * 0.6f}, foot + V2{side * r * 0.45f, -r * 0.65f},
                     foot + V2{side * r * 0.45f, -r * 1.0f}},
                    r * 0.12f),
             g, lit);
    fill_lit(im,
             stroke({foot + V2{0, -r * 0.8f}, foot + V2{-side * r * 0.35f, -r * 0.82f},
                     foot + V2{-side * r * 0.35f, -r * 1.05f}},
                    r * 0.1f),
             g, lit);
}

void paint_fence(Image& im, const std::vector<V2>& line, const Palette& pal, Rng& rng) {
    Col wood = mul(pal.bark, 1.25f);
    // Starting at 1 pairs each point with the one before it, so a line with fewer than two points
    // paints nothing.
    for (size_t i = 1; i < line.size(); ++i) {
        V2 a = line[i - 1], b = line[i];
        fill(im, capsule(a + V2{3, 3}, b + V2{3, 3}, 1.2f), with_alpha(kBlack, pal.shadow * 0.8f), 2);
        fill(im, capsule(a + V2{0, -4}, b + V2{0, -4}, 1.0f), wood);
        fill(im, capsule(a + V2{0, -8}, b + V2{0, -8}, 1.0f), mul(wood, 1.1f));
        float L = len(b - a);
        // Counts gaps of at least 14 pixels, with a minimum of one: a length of 50 gives 3 gaps
        // and posts at 0, 16.7, 33.3 and 50. Both ends always get a post. Post, rail and gap sizes
        // are fixed in pixels and do not scale.
        int posts = std::max(1, static_cast<int>(L / 14));
        for (int k = 0; k <= posts; ++k) {
            V2 p = a + (b - a) * (k / static_cast<float>(posts));
            fill(im, capsule(p, p + V2{0, -10 + rng.range(-1.f, 1.f)}, 1.4f), mul(wood, 0.8f));
            if (pal.snow) fill(im, circle(p + V2{0, -10}, 1.5f), kSnow);
        }
    }
}

void paint_field(Image& im, V2 c, float hw, float hh, Col soil, Col crop, bool across, Rng& rng) {
    Shape area = rbox(c, hw, hh, 3);
    Lit lit;
    lit.depth = 3;
    lit.grain = 0.2f;
    lit.grain_scale = 0.15f;
    lit.seed = static_cast<uint32_t>(rng.next());
    fill_lit(im, area, soil, lit);
    float step = 7;
    // Only whole rows of 7 pixels are planted. For hh = 40 along x, 80 / 7 gives 11 rows, from
    // -36.5 to 33.5 around the centre, and the spare 3 pixels stay bare at the far edge.
    int n = static_cast<int>((across ? hw : hh) * 2 / step);
    for (int i = 0; i < n; ++i) {
        float o = -((across ? hw : hh)) + step * (i + 0.5f);
        // The ends are pulled in by 3 pixels because the round caps add 2.6, which keeps the crop
        // itself inside the soil.
        V2 a = across ? V2{c.x + o, c.y - hh + 3} : V2{c.x - hw + 3, c.y + o};
        V2 b = across ? V2{c.x + o, c.y + hh - 3} : V2{c.x + hw - 3, c.y + o};
        // Three passes give each row its volume: a shadow shifted down and right, the crop, then a
        // thin highlight shifted up and left.
        fill(im, capsule(a + V2{0.8f, 1.2f}, b + V2{0.8f, 1.2f}, 2.6f), Col{0, 0, 0, 0.35f});
        fill(im, capsule(a, b, 2.6f), mul(crop, rng.range(0.85f, 1.1f)));
        fill(im, capsule(a + V2{-0.8f, -0.8f}, b + V2{-0.8f, -0.8f}, 0.8f),
             with_alpha(mix(crop, Col{1, 1, 0.85f}, 0.35f), 0.7f));
    }
}

void glow(Image& im, V2 p, float r, Col c) {
    // The box is clipped to the image because the loop writes pixels directly. A glow wholly
    // outside gives an empty range and does nothing.
    int x0 = std::max(0, static_cast<int>(p.x - r)), x1 = std::min(im.w - 1, static_cast<int>(p.x + r));
    int y0 = std::max(0, static_cast<int>(p.y - r)), y1 = std::min(im.h - 1, static_cast<int>(p.y + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = len(V2{x + 0.5f, y + 0.5f} - p) / r;
            if (d >= 1) continue;
            // The square makes the light fade smoothly to nothing at r: halfway out it is 0.25 of
            // c.a.
            float k = (1 - d) * (1 - d) * c.a;
            float* px = im.at(x, y);
            // Pixels are premultiplied, so the added light is scaled by the pixel's alpha and
            // capped at it. Transparent pixels stay untouched, no channel can exceed its alpha,
            // and alpha itself does not change.
            px[0] = std::min(px[3], px[0] + c.r * k * px[3]);
            px[1] = std::min(px[3], px[1] + c.g * k * px[3]);
            px[2] = std::min(px[3], px[2] + c.b * k * px[3]);
        }
}

}  // namespace pic
