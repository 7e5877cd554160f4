// Enemy animation sheets and the remains they leave. Frames are 100 x 100 in one row,
// the creature seen from above facing right (the game turns the sprite to its heading),
// painted at twice the size and scaled down. Colours are mid-bright because the game
// tints every enemy by 0.5 .. 1.5 per channel.
#include <cstdio>
#include <filesystem>

#include "painting.h"

namespace pic {

namespace {

// Draws each creature procedurally from soft-edged shapes, as seen from above, and writes the
// frames side by side into one PNG per creature; it also paints two corpses and the program icon.
// A painter gets a blank double-size image and a phase angle, and lays parts down from the lowest
// to the highest, so paint order is what hides joints and limb roots. save_sheet turns frame
// numbers into phases, shrinks each painting and places it in the row. Painters keep no state
// between frames: whatever moves depends on the phase alone, and random details use fixed seeds,
// so repeated runs draw the same picture. add_enemy_jobs is the way in from outside and only
// queues the work.
constexpr int kFrame = 100;
constexpr int kBig = 2 * kFrame;  // painting size of one frame
const V2 kC{100, 100};            // frame centre at painting size

// Shared surface settings for the creatures. Callers pass a depth near the part's own radius, so a
// large head looks rounder than a foot, and give big parts different seeds so their grain doesn't
// repeat.
Lit body_lit(float depth, float gloss = 0.15f, uint32_t seed = 1) {
    Lit l;
    l.depth = depth;
    l.diffuse = 0.75f;
    l.gloss = gloss;
    l.shine = 20;
    l.grain = 0.08f;
    l.grain_scale = 0.2f;
    l.seed = seed;
    return l;
}

// Must be painted before any body part, since it is plain dark paint that would otherwise darken
// the creature. The offset of 4 right and 6 down is fixed in the frame.
void ground_shadow(Image& im, V2 c, float rx, float ry, float a = 0.32f) {
    fill(im, ellipse(c + V2{4, 6}, rx, ry), Col{0, 0, 0, a}, 10);
}

// A limb of two segments from `a` through a bent joint to `b`, with an outline.
void limb(Image& im, V2 a, V2 j, V2 b, float ra, float rb, Col c, Col line) {
    // Both tapers use the mean radius at the joint, so the limb has no step there: radii 13 and 12
    // meet at 12.5. Uniting them before outlining keeps a line from being drawn across the joint.
    Shape s = unite(taper(a, j, ra, (ra + rb) * 0.5f), taper(j, b, (ra + rb) * 0.5f, rb));
    outline(im, s, 2, line);
    fill_lit(im, s, c, body_lit(ra, 0.1f));
}

// ---- pumpkin-head ---------------------------------------------------------------------------

void paint_kabak(Image& im, float ph) {
    // The bob runs at twice the stride rate, because a cycle holds two steps. At phase 0 the feet
    // are level and the head is largest (1.03); at a quarter cycle the stride is full and the head
    // is smallest (0.97).
    float s = std::sin(ph), bob = 1 + 0.03f * std::cos(2 * ph);
    Col line = hex(0x1e140c);
    ground_shadow(im, kC, 66, 58);
    // Legs stepping forward and back under the coat.
    for (int side = -1; side <= 1; side += 2) {
        // Multiplying by side puts the two legs in opposition: at a quarter cycle the foot on side
        // 1 is 34 ahead of its hip and the other 34 behind.
        float step = 34 * s * side;
        V2 hip = kC + V2{-6, side * 22.f};
        V2 foot = hip + V2{step, side * 4.f};
        limb(im, hip, (hip + foot) * 0.5f + V2{0, side * 3.f}, foot, 13, 12, hex(0x4a3a5a), line);
        fill_lit(im, ellipse(foot + V2{6, 0}, 14, 10), hex(0x3a2a20), body_lit(5));
    }
    // Arms swing opposite to the legs, ragged sleeves.
    for (int side = -1; side <= 1; side += 2) {
        // The minus sign sets each arm against the leg on its own side. The extra 8 on the hand
        // shifts the whole swing forward, so it runs from 22 behind the shoulder to 38 ahead.
        float swing = -30 * s * side;
        V2 sh = kC + V2{0, side * 46.f};
        V2 hand = sh + V2{swing + 8, side * 14.f};
        limb(im, sh, (sh + hand) * 0.5f + V2{0, side * 6.f}, hand, 13, 10, hex(0x5f7a34), line);
        fill_lit(im, circle(hand, 9), hex(0xc8b078), body_lit(4));
    }
    // Shoulders: a patched coat.
    Shape coat = ellipse(kC + V2{-6, 0}, 32, 54);
    // The coat goes over the limbs already painted, hiding the hips and shoulders where they
    // start; the head later covers the middle of the coat in the same way.
    outline(im, coat, 2.5f, line);
    fill_lit(im, coat, hex(0x6e8a3c), body_lit(18, 0.05f, 3));
    fill(im, intersect(rbox(kC + V2{-20, 30}, 10, 12, 2, 0.3f), coat), hex(0x8a6a3a));
    // The pumpkin head seen from above: ribs radiate from the stem; the carved face
    // glows on the front rim.
    V2 hc = kC + V2{10, 0};
    float hr = 50 * bob;
    Shape head = ellipse(hc, hr, hr * 0.92f);
    outline(im, head, 3, line);
    Lit hl = body_lit(hr * 0.9f, 0.35f, 7);
    hl.diffuse = 0.9f;
    fill_lit(im, head, hex(0xf08a1c), hl);
    for (int i = 0; i < 8; ++i) {
        // Eight ribs stand 45 degrees apart. The 0.2 radian turn keeps them off the facing axis,
        // so none runs straight through the middle of the grin.
        float a = i * kPi / 4 + 0.2f;
        V2 e = hc + V2{std::cos(a) * hr * 0.98f, std::sin(a) * hr * 0.9f};
        // The midpoint is pushed sideways by 8% of the rib's length, which bends the rib. Its
        // round end would stick out past the rim, so the result is cut to the head.
        V2 mid = (hc + e) * 0.5f + rot(e - hc, kPi / 2) * 0.08f;
        fill(im, intersect(unite(taper(hc, mid, 0.5f, 2.6f), taper(mid, e, 2.6f, 3.4f)), head),
             Col{0.6f, 0.25f, 0.02f, 0.45f}, 3);
    }
    // Carved eyes and grin, glowing.
    Col flame = hex(0xffe066);
    for (int side = -1; side <= 1; side += 2) {
        // Face positions are fractions of hr, so the features move with the bobbing head instead
        // of sliding over it. Their own sizes are mostly fixed.
        V2 e = hc + V2{hr * 0.62f, side * hr * 0.34f};
        Shape eye = poly({e + V2{-6, side * -5.f}, e + V2{8, side * -2.f}, e + V2{-1, side * 8.f}});
        fill(im, grow(eye, 3), hex(0x5a2000));
        fill(im, eye, flame);
    }
    // The ellipse reaches past the front of the head (43 + 8 against a radius of 50), so it is cut
    // at the rim. That gives the grin its curved front edge.
    Shape grin = intersect(ellipse(hc + V2{hr * 0.86f, 0}, 8, hr * 0.45f), head);
    fill(im, grow(grin, 2), hex(0x5a2000));
    fill(im, grin, flame);
    // Painted last because it has to cover the point where the ribs meet.
    fill_lit(im, capsule(hc + V2{-4, -3}, hc + V2{6, -8}, 7), hex(0x4e7a2a), body_lit(4, 0.2f));
}

// ---- giant ant -------------------------------------------------------------------------------

void paint_ant(Image& im, float ph) {
    Col shell = hex(0xb0502a), line = hex(0x1a0c06);
    ground_shadow(im, kC + V2{-5, 0}, 86, 46);
    // Six legs from the thorax; tripod gait: legs 1 and 3 of one side move with leg 2 of
    // the other.
    V2 th = kC + V2{14, 0};
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; ++k) {
            // The two tests agree for legs 0 and 2 on side 1 and for leg 1 on side -1; those three
            // get phase 0 and the other three get half a cycle. Each group is a tripod, so one set
            // moves forward while the other moves back.
            float phase = ph + ((k % 2 == 0) == (side > 0) ? 0 : kPi);
            float swing = 0.32f * std::sin(phase);
            // The cosine is positive just while the sine in swing is rising, that is, while the
            // leg moves forward. Then the foot reaches up to 6 further out, which reads as a
            // lifted leg from above; on the way back it stays at 0.
            float lift = std::max(0.f, std::cos(phase));
            float base_ang = (1 - k) * 0.8f;  // front legs reach forward, back legs backward
            V2 root = th + V2{(1 - k) * 10.f, side * 10.f};
            float a = base_ang + swing;
            // Here an angle of 0 points straight out to the side and a positive one leans forward.
            // For a = 0 the knee is 32 out from the root with no forward shift. The foot uses 1.3
            // times the angle, so the lower leg leans further than the upper one.
            V2 knee = root + V2{std::sin(a) * 30, side * (std::cos(a) * 28 + 4)};
            V2 foot = knee + V2{std::sin(a * 1.3f) * 30, side * (18 + 6 * lift)};
            limb(im, root, knee, foot, 5, 2.8f, mul(shell, 0.7f), line);
        }
    // Abdomen, petiole, thorax, head.
    Shape abd = ellipse(kC + V2{-42, 0}, 46, 36);
    Shape thx = ellipse(th, 22, 16);
    Shape head = ellipse(kC + V2{56, 0}, 24, 26);
    // All three outlines go down before any fill. The segments overlap, and the fills then cover
    // the lines inside the body, leaving one contour around the whole ant.
    for (const Shape* s : {&abd, &thx, &head}) outline(im, *s, 2.5f, line);
    fill_lit(im, abd, shell, body_lit(30, 0.55f, 11));
    // Each band is an ellipse minus the same ellipse moved 2 forward, which leaves a thin crescent
    // on its rear edge. The shift of 11 and the shrink of 4 put these edges at -73, -58 and -43
    // from the centre, so the bands are 15 apart.
    for (int i = 1; i < 4; ++i)
        fill(im,
             intersect(subtract(ellipse(kC + V2{-42 + i * 11.f, 0}, 46 - i * 4.f, 36),
                                ellipse(kC + V2{-40 + i * 11.f, 0}, 46 - i * 4.f, 36)),
                       abd),
             Col{0.2f, 0.06f, 0.02f, 0.6f});
    // Painted between the abdomen and the thorax: it must lie over the first, and its front end is
    // hidden by the second.
    fill(im, capsule(kC + V2{-6, 0}, th, 7), mul(shell, 0.8f));
    fill_lit(im, thx, mul(shell, 1.05f), body_lit(14, 0.5f));
    fill_lit(im, head, mul(shell, 0.95f), body_lit(18, 0.5f));
    // Mandibles open and close with the step; antennae wave.
    float m = 0.25f + 0.2f * std::sin(2 * ph);
    for (int side = -1; side <= 1; side += 2) {
        V2 root = kC + V2{74, side * 12.f};
        V2 tip = root + V2{std::cos(m * side * -1) * 20, side * (-std::sin(m) * 20 + 4)};
        fill(im, taper(root, tip, 5, 1.5f), hex(0x3a1a0a));
        V2 a0 = kC + V2{66, side * 16.f};
        // Adding side shifts the two antennae 2 radians apart, so they don't wave as mirror
        // images.
        float wav = 0.3f * std::sin(ph * 2 + side);
        V2 a1 = a0 + V2{18, side * (26 + 8 * wav)};
        V2 a2 = a1 + V2{22 + 6 * wav, side * 6.f};
        fill(im, stroke({a0, a1, a2}, 2.2f), hex(0x2a1206));
        fill(im, circle(kC + V2{60, side * 15.f}, 5), hex(0x101010));
        fill(im, circle(kC + V2{59, side * 14.f}, 1.8f), Col{1, 1, 1, 0.8f});
    }
}

// ---- zombie ----------------------------------------------------------------------------------

void paint_zombie(Image& im, float ph) {
    float s = std::sin(ph), lurch = 0.1f * std::sin(ph);
    Col line = hex(0x121810), skin = hex(0x9abd6a), shirt = hex(0x5e7290), pants = hex(0x5a4634);
    ground_shadow(im, kC, 62, 58);
    // Turns body coordinates into painting coordinates: scale by 1.15, rotate by the lurch, then
    // move to a point 6 behind the centre. Only positions pass through it; radii are given at
    // final size. Offsets added after the call, as for shoes and fingers, are neither scaled nor
    // turned.
    auto P = [&](V2 v) { return kC + V2{-6, 0} + rot(v * 1.15f, lurch); };
    for (int side = -1; side <= 1; side += 2) {
        float step = 32 * s * side;
        V2 hip = P({-14, side * 18.f});
        V2 foot = P({-14 + step, side * 22.f});
        limb(im, hip, (hip + foot) * 0.5f, foot, 13, 11, pants, line);
        fill_lit(im, ellipse(foot + V2{7, 0}, 12, 9), hex(0x2a2420), body_lit(4));
    }
    // Arms reach forward, swaying out of step.
    for (int side = -1; side <= 1; side += 2) {
        V2 sh = P({-2, side * 40.f});
        // The arms are 2.6 radians apart in phase, so they are neither together nor exactly
        // opposite. The same sway moves the hand both forward and outward, and the elbow by half
        // as much.
        float sway = 8 * std::sin(ph + side * 1.3f);
        V2 elbow = P({34, side * (36.f + sway * 0.5f)});
        V2 hand = P({70 + sway, side * (26.f + sway)});
        limb(im, sh, elbow, hand, 12, 9, shirt, line);
        Shape h = ellipse(hand + V2{6, 0}, 12, 10);
        outline(im, h, 2, line);
        fill_lit(im, h, skin, body_lit(5));
        for (int f = -1; f <= 1; ++f)
            fill(im, capsule(hand + V2{12, f * 5.f}, hand + V2{22, f * 6.f}, 2.6f), mul(skin, 0.85f));
    }
    // The centre is turned by P, but the ellipse needs the lurch passed separately or it would
    // stay square to the frame while the head and limbs lean.
    Shape torso = ellipse(P({-6, 0}), 28, 50, lurch);
    outline(im, torso, 2.5f, line);
    fill_lit(im, torso, shirt, body_lit(18, 0.05f, 5));
    // Torn cloth and a dark stain.
    fill(im, intersect(poly({P({-30, -10}), P({-4, -30}), P({-10, 4})}), torso), mul(shirt, 0.6f));
    fill(im, intersect(ellipse(P({4, 20}), 10, 8), torso), Col{0.35f, 0.05f, 0.05f, 0.75f});
    Shape head = circle(P({10, 0}), 27);
    outline(im, head, 2.5f, line);
    fill_lit(im, head, skin, body_lit(16, 0.15f, 9));
    fill(im, intersect(ellipse(P({2, -6}), 18, 16), head), Col{0.2f, 0.18f, 0.12f, 0.85f});  // matted hair
    fill(im, intersect(ellipse(P({-2, 10}), 10, 8), head), Col{0.2f, 0.18f, 0.12f, 0.85f});
    for (int side = -1; side <= 1; side += 2) {
        // The pupil sits slightly further forward than the eye, which makes the gaze point ahead.
        fill(im, circle(P({28, side * 10.f}), 5), hex(0xfff6a0));
        fill(im, circle(P({29, side * 10.f}), 2), hex(0x602010));
    }
}

// ---- gargoyle --------------------------------------------------------------------------------

void paint_gargoyle(Image& im, float ph) {
    float flap = 0.5f + 0.5f * std::cos(ph);  // 1 = wings wide
    Col stone = hex(0x8c90a0), line = hex(0x16161e);
    ground_shadow(im, kC, 60 + 30 * flap, 50, 0.28f);
    // Wings: membranes between finger bones, spread or folded by the flap.
    for (int side = -1; side <= 1; side += 2) {
        V2 root = kC + V2{4, side * 14.f};
        // Spread stops at 0.5 even when flap is 0, so a folded wing stays visible. Finger length
        // then drops to 80% (76 becomes 60.8) and the fan turns back by 0.25 radians.
        float spread = 0.5f + 0.5f * flap;
        std::vector<V2> tips;
        for (int k = 0; k < 4; ++k) {
            // Fingers fan from forward-out to backward; a folding wing sweeps them back.
            float a = -0.1f + k * 0.42f + (1 - spread) * 0.5f;
            const float lengths[] = {76, 70, 60, 46};
            float l = lengths[k] * (0.6f + 0.4f * spread);
            // The tips are added from the leading edge to the trailing one. The polygon and the
            // edge list below rely on that order; another would make the membrane cross itself.
            tips.push_back(root + V2{-std::sin(a) * l + 8, side * std::cos(a) * l});
        }
        // Membrane: the fan of the fingers with scallops bitten out between their tips.
        V2 back = root + V2{-30, side * 6.f};
        Shape m = poly({root + V2{16, 0}, tips[0], tips[1], tips[2], tips[3], back});
        std::vector<V2> edge = {tips[0], tips[1], tips[2], tips[3], back};
        for (size_t k = 0; k + 1 < edge.size(); ++k) {
            V2 mid = (edge[k] + edge[k + 1]) * 0.5f;
            V2 out = mid - root;
            // Unit direction from the wing root through the middle of this edge. The lower bound
            // on the length prevents a division by zero if the two coincide.
            out = out * (1 / std::max(1e-3f, len(out)));
            float r = len(edge[k + 1] - edge[k]) * 0.5f;
            // The circle's centre lies 0.62 r outside the edge and its radius is 0.85 r, so the
            // bite is about 0.23 r deep. For an edge 40 long, r is 20 and the bite 4.6. Where the
            // edge lies across the outward direction, the tips are about 1.18 r from the centre
            // and stay intact.
            m = subtract(m, circle(mid + out * (r * 0.62f), r * 0.85f));
        }
        outline(im, m, 2, line);
        fill_lit(im, m, hex(0x6a6282), body_lit(10, 0.05f));
        // A wide stroke in the line colour goes under the first finger, which tapers from 4.0 on
        // top of it, so the leading edge gets a heavier contour than the other bones.
        fill(im, capsule(root, tips[0], 5.5f), line);
        for (V2 t : tips) fill(im, taper(root, t, 4.0f, 1.2f), mul(stone, 0.8f));
        fill(im, circle(tips[0], 3.5f), hex(0x2a2a30));
    }
    // Tail behind with an arrow tip.
    float tw = 10 * std::sin(ph + 1);
    // The middle points take opposite signs of tw, which bends the tail into an S that flips over
    // during the cycle.
    std::vector<V2> tail = {kC + V2{-30, 0}, kC + V2{-52, tw}, kC + V2{-74, -tw}, kC + V2{-88, tw * 0.5f}};
    fill(im, stroke(tail, 5.5f), line);
    fill(im, stroke(tail, 3.5f), stone);
    V2 tt = tail.back();
    fill(im, poly({tt + V2{-12, 0}, tt + V2{2, -8}, tt + V2{2, 8}}), mul(stone, 0.8f));
    // Body and head with horns.
    Shape body = ellipse(kC + V2{-4, 0}, 34, 28);
    outline(im, body, 2.5f, line);
    // Body and head share these settings so that both look cut from the same stone; the grain is
    // far stronger than the default 0.08.
    Lit stone_lit = body_lit(20, 0.03f, 13);
    stone_lit.grain = 0.3f;
    stone_lit.grain_scale = 0.3f;
    fill_lit(im, body, stone, stone_lit);
    fill(im, capsule(kC + V2{-32, 0}, kC + V2{18, 0}, 2.2f), Col{0.15f, 0.15f, 0.2f, 0.6f});
    for (int i = 0; i < 4; ++i) fill(im, ellipse(kC + V2{-26 + i * 13.f, 0}, 3.5f, 2.5f), mul(stone, 0.7f));
    Shape head = ellipse(kC + V2{38, 0}, 20, 18);
    for (int side = -1; side <= 1; side += 2) {
        // The horn roots lie inside the head ellipse. The head is therefore painted after them and
        // makes the join.
        Shape horn = taper(kC + V2{36, side * 12.f}, kC + V2{20, side * 32.f}, 6, 1.5f);
        outline(im, horn, 2, line);
        fill_lit(im, horn, hex(0xd0c8b0), body_lit(4));
    }
    outline(im, head, 2.5f, line);
    fill_lit(im, head, mul(stone, 1.05f), stone_lit);
    for (int side = -1; side <= 1; side += 2) fill(im, circle(kC + V2{50, side * 8.f}, 4), hex(0xff7a20));
}

// ---- demon -----------------------------------------------------------------------------------

void paint_demon(Image& im, float ph) {
    float s = std::sin(ph);
    Col skin = hex(0xc8402c), dark = hex(0x7a1e16), line = hex(0x200806), horn = hex(0xe6d6b0);
    ground_shadow(im, kC, 66, 62);
    // Whipping tail.
    std::vector<V2> tail;
    for (int i = 0; i <= 6; ++i) {
        float t = i / 6.f;
        // The sideways swing grows with t, so the root stays fixed at the body and the tip moves
        // up to 22. Since t is added to the phase, the wave runs from the tip towards the body.
        tail.push_back(kC + V2{-20 - 68 * t, 22 * t * std::sin(ph * 1 + t * 3.2f)});
    }
    fill(im, stroke(tail, 6), line);
    fill(im, stroke(tail, 4), dark);
    V2 tt = tail.back(), tp = tail[5];
    // Direction of the last tail segment, used with its normal to turn the barb with the tip.
    // Neighbouring points are always at least 68 / 6, about 11.3, apart, so the lower bound
    // doesn't alter the result here.
    V2 dir = (tt - tp) * (1 / std::max(1e-3f, len(tt - tp)));
    V2 nrm{-dir.y, dir.x};
    fill(im, poly({tt + dir * 14, tt + nrm * 9, tt - nrm * 9}), line);
    // Small wings folded along the back, twitching with the stride.
    for (int side = -1; side <= 1; side += 2) {
        float tw = 4 * std::sin(ph * 2 + side);
        Shape wing =
            poly({kC + V2{4, side * 26.f}, kC + V2{-58, side * (52.f + tw)}, kC + V2{-40, side * 30.f},
                  kC + V2{-52, side * (22.f + tw * 0.5f)}, kC + V2{-18, side * 10.f}});
        outline(im, wing, 2, line);
        fill_lit(im, wing, hex(0x7a1a22), body_lit(8, 0.1f));
        // This bone repeats two corners of the wing polygon, including the twitch. Change them
        // together or the bone leaves the wing's edge.
        fill(im, taper(kC + V2{4, side * 26.f}, kC + V2{-58, side * (52.f + tw)}, 3, 1), hex(0x3a0a0a));
    }
    for (int side = -1; side <= 1; side += 2) {
        float step = 30 * s * side;
        V2 hip = kC + V2{-12, side * 20.f};
        V2 foot = hip + V2{step, side * 6.f};
        limb(im, hip, (hip + foot) * 0.5f + V2{0, side * 4.f}, foot, 14, 11, dark, line);
        fill(im, poly({foot + V2{8, -7}, foot + V2{20, 0}, foot + V2{8, 7}}), line);  // hoof
    }
    for (int side = -1; side <= 1; side += 2) {
        // Opposite to the leg on the same side, as the minus sign shows. With the 22 added below,
        // the hand moves between 12 behind the shoulder and 56 ahead.
        float swing = -34 * s * side;
        V2 sh = kC + V2{0, side * 50.f};
        V2 hand = sh + V2{swing + 22, side * 8.f};
        limb(im, sh, (sh + hand) * 0.5f + V2{0, side * 8.f}, hand, 12, 9, skin, line);
        for (int f = -1; f <= 1; ++f)
            fill(im, taper(hand + V2{4, 0}, hand + V2{18, f * 8.f}, 3.2f, 0.6f), hex(0x201010));
    }
    Shape torso = unite(ellipse(kC + V2{0, 0}, 24, 56), ellipse(kC + V2{-16, 0}, 24, 32));
    outline(im, torso, 2.5f, line);
    fill_lit(im, torso, skin, body_lit(22, 0.25f, 17));
    fill(im, intersect(capsule(kC + V2{-28, 0}, kC + V2{18, 0}, 3), torso),
         Col{0.3f, 0.05f, 0.03f, 0.5f});  // spine
    // Built here but painted after the horns, so that it covers their roots.
    Shape head = circle(kC + V2{22, 0}, 24);
    for (int side = -1; side <= 1; side += 2) {
        // Both tapers share the bend point and the radius 5.5 there, so the curved horn has no
        // notch. The gradient's ends below repeat the horn's first and last points.
        Shape h = unite(taper(kC + V2{24, side * 14.f}, kC + V2{18, side * 36.f}, 8, 5.5f),
                        taper(kC + V2{18, side * 36.f}, kC + V2{-2, side * 46.f}, 5.5f, 1.2f));
        outline(im, h, 2, line);
        // Dark at the root, bone at the tip.
        V2 root = kC + V2{24, side * 14.f}, tip = kC + V2{-2, side * 46.f};
        fill_lit(im, h, linear(root, tip, hex(0x2a1a14), horn), body_lit(5, 0.4f));
    }
    outline(im, head, 2.5f, line);
    fill_lit(im, head, mul(skin, 1.05f), body_lit(14, 0.3f));
    for (int side = -1; side <= 1; side += 2) {
        fill(im, ellipse(kC + V2{38, side * 9.f}, 5, 3.5f), hex(0xffe040));
    }
}

// ---- big skull-head -------------------------------------------------------------------------

void paint_skull(Image& im, float ph) {
    // Closed at phase 0, fully open at a quarter cycle and closed again at half, so the jaw bites
    // twice per cycle.
    float chomp = 0.5f - 0.5f * std::cos(2 * ph);  // jaw opening 0 .. 1
    // Three flickers per cycle still show in an 8-frame sheet. A factor of 4 would sample the sine
    // at multiples of pi, and the flicker would stand still.
    float flick = std::sin(ph * 3);
    Col bone = hex(0xe4dac2), line = hex(0x1c1610);
    ground_shadow(im, kC, 72, 60, 0.25f);
    // Ghostly green fire streaming behind.
    for (int k = 0; k < 5; ++k) {
        float y = (k - 2) * 18 + 6 * std::sin(ph + k);
        float l = 46 + 14 * std::sin(ph * 2 + k * 1.7f);
        Shape f = taper(kC + V2{-30, y * 0.8f}, kC + V2{-30 - l, y * 1.3f + 6 * flick}, 16, 2);
        // The wider, fainter copy goes first and forms a glow around the bright core painted over
        // it.
        fill(im, grow(f, 4), Col{0.2f, 0.9f, 0.4f, 0.35f}, 6);
        fill(im, f, Col{0.55f, 1.0f, 0.6f, 0.8f}, 3);
    }
    // Lower jaw reaches forward as it opens.
    V2 jc = kC + V2{40 + 22 * chomp, 0};
    Shape jaw = rbox(jc, 20, 34, 14);
    outline(im, jaw, 2.5f, line);
    fill_lit(im, jaw, mul(bone, 0.88f), body_lit(10, 0.2f));
    for (int i = -3; i <= 3; ++i) fill(im, rbox(jc + V2{16, i * 8.5f}, 5, 3.4f, 1.5f), hex(0xf4eedc));
    // Cranium.
    Shape cran = unite(ellipse(kC + V2{-6, 0}, 58, 54), ellipse(kC + V2{26, 0}, 34, 40));
    outline(im, cran, 3, line);
    Lit l = body_lit(40, 0.45f, 19);
    l.grain = 0.12f;
    fill_lit(im, cran, bone, l);
    // Sutures and a crack.
    fill(im, stroke({kC + V2{-50, -4}, kC + V2{-30, 4}, kC + V2{-10, -3}, kC + V2{6, 2}}, 1.2f),
         Col{0.3f, 0.25f, 0.18f, 0.7f});
    fill(im, stroke({kC + V2{-20, -48}, kC + V2{-14, -30}, kC + V2{-22, -18}}, 1.4f),
         Col{0.25f, 0.2f, 0.15f, 0.8f});
    // Eye sockets with glowing embers, nose hole, upper teeth.
    for (int side = -1; side <= 1; side += 2) {
        V2 e = kC + V2{30, side * 20.f};
        Shape sock = ellipse(e, 13, 14);
        fill(im, grow(sock, 3), Col{0.4f, 0.32f, 0.24f, 0.6f}, 2);
        fill(im, sock, hex(0x140c08));
        // Only the outer glow changes size, from 3.5 to 6.5, in time with the flames; the bright
        // centre is constant.
        fill(im, circle(e + V2{3, 0}, 5 + 1.5f * flick), Col{1.0f, 0.25f, 0.1f, 1});
        fill(im, circle(e + V2{3, 0}, 2.2f), hex(0xffe080));
    }
    fill(im, poly({kC + V2{44, -6}, kC + V2{54, 0}, kC + V2{44, 6}}), hex(0x140c08));
    // Drawn after the cranium because these teeth sit across its front edge.
    for (int i = -3; i <= 3; ++i) fill(im, rbox(kC + V2{60, i * 8.f}, 4.5f, 3.2f, 1.5f), hex(0xf8f2e0));
}

// ---- floating eyeball watcher ---------------------------------------------------------------

void paint_watcher(Image& im, float ph) {
    float bob = 1 + 0.04f * std::sin(ph);
    Col flesh = hex(0x9a5a9a), line = hex(0x1a0a1a);
    // It floats: a paler, smaller shadow further from the body.
    fill(im, ellipse(kC + V2{10, 14}, 52, 40), Col{0, 0, 0, 0.22f}, 14);
    // Tentacles trailing behind, each waving with its own phase.
    for (int k = 0; k < 5; ++k) {
        float y0 = (k - 2) * 16.f;
        std::vector<V2> pts;
        for (int i = 0; i <= 8; ++i) {
            float t = i / 8.f;
            // The wave is 0 at the root and up to 14 at the tip, so the tentacle stays attached.
            // Subtracting t * 4 from the phase makes it travel outward, and k * 1.3 keeps the
            // neighbours out of step.
            float w = std::sin(ph * 1 - t * 4 + k * 1.3f) * 14 * t;
            pts.push_back(kC + V2{-20 - 72 * t, y0 * (1 + t * 0.9f) + w});
        }
        // The dark edge of the whole tentacle is laid down before any flesh. In a single loop,
        // each segment's edge would paint a dark ring over the flesh of the one before.
        for (int i = 1; i < static_cast<int>(pts.size()); ++i) {
            float t0 = (i - 1) / 8.f, t1 = i / 8.f;
            Shape seg = taper(pts[i - 1], pts[i], 9 * (1 - t0 * 0.8f), 9 * (1 - t1 * 0.8f));
            fill(im, grow(seg, 2), line);
        }
        for (int i = 1; i < static_cast<int>(pts.size()); ++i) {
            // The end radius of one segment equals the start radius of the next (9 to 8.1, then
            // 8.1 to 7.2), so the tentacle narrows evenly to 1.8.
            float t0 = (i - 1) / 8.f, t1 = i / 8.f;
            fill_lit(im, taper(pts[i - 1], pts[i], 9 * (1 - t0 * 0.8f), 9 * (1 - t1 * 0.8f)), flesh,
                     body_lit(5, 0.2f));
        }
        for (int i = 2; i < 8; i += 2) fill(im, circle(pts[i] + V2{0, -2}, 2.2f), hex(0xe0b0d0));
    }
    // The eye: a fleshy lid ring, veined white, an iris looking ahead.
    V2 c = kC + V2{12, 0};
    float r = 54 * bob;
    Shape lid = circle(c, r + 6);
    outline(im, lid, 2.5f, line);
    fill_lit(im, lid, flesh, body_lit(8, 0.2f));
    Shape ball = circle(c, r);
    fill_lit(im, ball, hex(0xece2da), body_lit(r * 0.9f, 0.6f, 23));
    // Created anew with a fixed seed in each call, so every frame draws the same veins. A
    // generator carried over between frames would make them jump.
    Rng vr(0xE7Eu);
    for (int v = 0; v < 9; ++v) {
        float a = vr.range(0, 2 * kPi);
        V2 p0 = c + V2{std::cos(a), std::sin(a)} * (r * 0.98f);
        V2 p1 = p0 + V2{-std::cos(a + vr.range(-0.5f, 0.5f)), -std::sin(a + vr.range(-0.5f, 0.5f))} *
                         (r * vr.range(0.3f, 0.5f));
        V2 p2 = p1 + V2{vr.range(-10, 10), vr.range(-10, 10)};
        fill(im, intersect(stroke({p0, p1, p2}, 1.3f), ball), Col{0.8f, 0.15f, 0.2f, 0.7f});
    }
    float look = 2 * std::sin(ph * 2);
    // The iris sits 0.4 r ahead of the centre and drifts up to 6 sideways, twice per cycle. The
    // pupil and the highlight are placed from ic and follow it.
    V2 ic = c + V2{r * 0.4f, look * 3};
    Shape iris = ellipse(ic, r * 0.36f, r * 0.44f);
    fill(im, grow(iris, 2), hex(0x1a3010));
    fill(im, iris, radial(ic, r * 0.44f, hex(0xb8e050), hex(0x3a8a30)));
    // Pupil size as a share of the iris, from 0.28 to 0.52. The extra 0.7 on one axis makes it a
    // slit across the facing direction.
    float pupil = 0.4f + 0.12f * std::sin(ph);
    fill(im, ellipse(ic + V2{3, 0}, r * 0.36f * pupil * 0.7f, r * 0.44f * pupil), hex(0x080808));
    fill(im, circle(ic + V2{-6, -10}, 5), Col{1, 1, 1, 0.85f});
}

// ---- sheets -----------------------------------------------------------------------------------

using Painter = void (*)(Image&, float);

// `cycle` frames make one full cycle; a sheet may hold more frames than the game plays,
// and the extra ones repeat the cycle from its start.
bool save_sheet(const Ctx& ctx, const std::string& file, int frames, int cycle, Painter paint) {
    Image sheet(kFrame * frames, kFrame);
    for (int i = 0; i < frames; ++i) {
        Image big(kBig, kBig);
        // Phase 2 pi is never painted, as it equals phase 0 and would show the same pose twice in
        // the loop. Painters may use only whole multiples of the phase, or the last frame would
        // jump back to the first. In the ant's sheet, i = 3 gives 6 pi / 7 and i = 7 wraps to 0.
        // The cycle must not be 0.
        paint(big, 2 * kPi * (i % cycle) / cycle);
        // Each frame is scaled down before it is placed, so its edge pixels can't mix with those
        // of its neighbour.
        composite(sheet, resize(big, kFrame, kFrame), i * kFrame, 0);
    }
    return save_png(sheet, ctx.out(file));
}

// ---- remains -------------------------------------------------------------------------------

void splat(Image& im, V2 c, float r, Col col, Rng& rng) {
    fill(im, ellipse(c, r, r * 0.8f), col, 3);
    for (int i = 0; i < 12; ++i) {
        float a = rng.range(0, 2 * kPi), d = r * rng.range(0.6f, 1.3f);
        fill(im, circle(c + V2{std::cos(a) * d, std::sin(a) * d * 0.8f}, r * rng.range(0.08f, 0.22f)), col,
             2);
    }
}

bool paint_ant_corpse(const Ctx& ctx) {
    Rng rng("zomolu1");
    Image im(100, 100);
    Col shell = hex(0x9a4a2a), line = hex(0x1a0c06);
    splat(im, {50, 52}, 30, Col{0.35f, 0.42f, 0.12f, 0.7f}, rng);  // ichor
    // On its back: legs curled up over the belly.
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 3; ++k) {
            V2 root{52.f + (1 - k) * 6, 50.f + side * 5};
            // The knee goes 16 outward and the tip comes 8 back in, which makes the curl: on side
            // 1 the leg runs through y = 55, 71 and 63. The body is painted later and covers the
            // roots.
            V2 knee = root + V2{(1 - k) * 8.f, side * 16.f};
            V2 tip = knee + V2{(1 - k) * 4.f - 4, -side * 8.f};
            fill(im, stroke({root, knee, tip}, 2.2f), line);
            fill(im, stroke({root, knee, tip}, 1.3f), mul(shell, 0.7f));
        }
    for (Shape s : {ellipse({28, 50}, 20, 15), ellipse({54, 50}, 11, 8), ellipse({76, 50}, 11, 12)}) {
        outline(im, s, 1.5f, line);
        fill_lit(im, s, shell, body_lit(8, 0.3f));
    }
    fill(im, stroke({{84, 44}, {94, 36}}, 1.2f), line);
    fill(im, stroke({{84, 56}, {93, 66}}, 1.2f), line);
    return save_png(resize(im, 50, 50), ctx.out("zomolu1.png"));
}

bool paint_generic_corpse(const Ctx& ctx) {
    Rng rng("zomolu2");
    Image big(100, 100);
    splat(big, {50, 50}, 30, Col{0.45f, 0.06f, 0.05f, 0.85f}, rng);
    // A heap of rags and remains with a few bones.
    Shape heap = unite(ellipse({46, 50}, 24, 18, 0.3f), ellipse({60, 44}, 14, 12));
    outline(big, heap, 2, hex(0x140c08));
    fill_lit(big, heap, hex(0x6a5a48), body_lit(10, 0.1f, 3));
    // Separate from the generator used for the splat, so changing the number of drops leaves the
    // cloth texture as it is.
    Rng r2(7);
    dab_texture(big, heap, hex(0x5a4a3a), 0.3f, 60, 6, r2);
    // Each pair holds the two ends of a bone. The knobs (3.6) are wider than the shaft (2.6),
    // which makes it read as a bone at half size.
    for (auto [a, b] :
         std::vector<std::pair<V2, V2>>{{{30, 64}, {52, 76}}, {{62, 30}, {78, 40}}, {{70, 60}, {82, 72}}}) {
        fill(big, capsule(a, b, 2.6f), hex(0xe8e0cc));
        fill(big, circle(a, 3.6f), hex(0xe8e0cc));
        fill(big, circle(b, 3.6f), hex(0xe8e0cc));
    }
    fill_lit(big, circle({62, 52}, 9), hex(0xe0d6c0), body_lit(6, 0.3f));  // a skull
    fill(big, circle({66, 49}, 2.2f), hex(0x1a1008));
    fill(big, circle({66, 55}, 2.2f), hex(0x1a1008));
    return save_png(resize(big, 50, 50), ctx.out("zomolu2.png"));
}

// ---- the program's icon ---------------------------------------------------------------------

// The pumpkin-head seen from the front, in its sheet's colours (orange ribs, a carved face
// glowing yellow, a green stem), on a rounded night-blue badge with a gold rim. Painted at
// 512 pixels and saved at every size a desktop asks for ("icons/brimholt-N.png").
Image paint_icon() {
    const float S = 512;
    const V2 c{S / 2, S / 2};
    Image im(static_cast<int>(S), static_cast<int>(S));
    Lit rim;
    rim.depth = 10;
    rim.diffuse = 0.8f;
    rim.gloss = 0.6f;
    // Three nested boxes make the badge: each covers the middle of the last, leaving a dark edge 8
    // wide and a gold rim 20 wide.
    fill(im, rbox(c, 250, 250, 96), hex(0x1a0e06));
    fill_lit(im, rbox(c, 242, 242, 90), hex(0xd8a030), rim);
    fill(im, rbox(c, 222, 222, 76), radial(c + V2{-40, -60}, 300, hex(0x2a3a6a), hex(0x0c1022)));
    Col line = hex(0x1e140c);
    V2 hc = c + V2{0, 24};
    // Ribs: overlapping lobes, the outer ones darker.
    Shape head = ellipse(hc, 190, 160);
    outline(im, head, 8, line);
    for (int i = -2; i <= 2; ++i) {
        const float k = static_cast<float>(std::abs(i));
        // The outermost lobes reach 124 + 76 = 200 from the middle, past the head's 190, so each
        // lobe is cut to the head. They are painted from left to right, each overlapping the one
        // before.
        Shape lobe = intersect(ellipse(hc + V2{i * 62.f, 0}, 92 - 8 * k, 160 - 6 * k), head);
        // i + 2 runs from 0 to 4, so the cast never sees a negative number and each lobe gets its
        // own grain seed, 7 to 11.
        Lit l = body_lit(60, 0.3f, 7 + static_cast<uint32_t>(i + 2));
        l.diffuse = 0.9f;
        fill_lit(im, lobe, mul(hex(0xf08a1c), 1.0f - 0.1f * k), l);
        if (i != 0) outline(im, lobe, 2.5f, Col{0.45f, 0.18f, 0.02f, 0.6f});
    }
    // Stem.
    Shape stem = taper(hc + V2{-4, -150}, hc + V2{22, -205}, 22, 14);
    outline(im, stem, 6, line);
    fill_lit(im, stem, hex(0x4e7a2a), body_lit(10, 0.2f));
    // Carved eyes and grin, glowing from within.
    const Col flame = hex(0xffe066), cut = hex(0x5a2000);
    for (int side = -1; side <= 1; side += 2) {
        V2 e = hc + V2{side * 68.f, -40};
        Shape eye = poly({e + V2{side * -34.f, 26}, e + V2{side * 30.f, 30}, e + V2{side * 8.f, -30}});
        fill(im, grow(eye, 8), cut);
        fill(im, eye, radial(e, 40, hex(0xfff4b0), flame));
    }
    Shape nose = poly({hc + V2{-16, 20}, hc + V2{16, 20}, hc + V2{0, -4}});
    fill(im, grow(nose, 6), cut);
    fill(im, nose, flame);
    // Taking a higher ellipse out of a lower one leaves a crescent with upturned ends; in the
    // middle it spans 74 to 120 below the head's centre.
    Shape mouth = subtract(ellipse(hc + V2{0, 62}, 120, 58), ellipse(hc + V2{0, 22}, 130, 52));
    // Cuts two teeth that hang from the upper lip. They end at 100, so a glowing strip remains
    // beneath them.
    for (int t = -1; t <= 1; t += 2) mouth = subtract(mouth, rbox(hc + V2{t * 40.f, 80}, 12, 20, 3));
    fill(im, grow(mouth, 8), cut);
    fill(im, mouth, radial(hc + V2{0, 90}, 120, hex(0xfff4b0), flame));
    return im;
}

bool save_icons(const Ctx& ctx) {
    std::error_code ec;
    // The folder must exist before the icons are saved into it. With the error code passed in, a
    // failure is reported here rather than thrown, and a folder that already exists is no error.
    std::filesystem::create_directories(ctx.out("icons"), ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", ctx.out("icons").c_str(),
                     ec.message().c_str());
        return false;
    }
    // Painted once and scaled from the full size for each icon, so no size inherits the blur of
    // another. The first failed save ends the loop; icons already written stay on disk.
    const Image big = paint_icon();
    for (int size : kIconSizes)
        if (!save_png(resize(big, size, size), ctx.out("icons/brimholt-" + std::to_string(size) + ".png")))
            return false;
    return true;
}

}  // namespace

// Nothing is painted here; the jobs only hold functions to call later. The lambdas fix each
// sheet's file name, frame count, cycle length and painter, because a job's function takes just
// the context.
void add_enemy_jobs(std::vector<Job>& jobs) {
    jobs.push_back({"icons", save_icons, 2});
    jobs.push_back(
        {"kabak_sheet", [](const Ctx& c) { return save_sheet(c, "kabak_sheet.png", 8, 8, paint_kabak); }, 3});
    // The game plays 7 of the ant's 8 frames: the cycle is 7 long and frame 8 repeats frame 1.
    jobs.push_back(
        {"ant_sheet", [](const Ctx& c) { return save_sheet(c, "ant_sheet.png", 8, 7, paint_ant); }, 3});
    jobs.push_back({"zombi_sheet",
                    [](const Ctx& c) { return save_sheet(c, "zombi_sheet.png", 12, 12, paint_zombie); }, 4});
    jobs.push_back({"garg_sheet",
                    [](const Ctx& c) { return save_sheet(c, "garg_sheet.png", 8, 8, paint_gargoyle); }, 3});
    jobs.push_back(
        {"demon_sheet", [](const Ctx& c) { return save_sheet(c, "demon_sheet.png", 8, 8, paint_demon); }, 3});
    // The file name doesn't match the painter's name: this sheet comes from paint_skull.
    jobs.push_back(
        {"basi_sheet", [](const Ctx& c) { return save_sheet(c, "basi_sheet.png", 8, 8, paint_skull); }, 3});
    jobs.push_back({"watcher_sheet",
                    [](const Ctx& c) { return save_sheet(c, "watcher_sheet.png", 7, 7, paint_watcher); }, 3});
    jobs.push_back({"zomolu1", paint_ant_corpse, 1});
    jobs.push_back({"zomolu2", paint_generic_corpse, 1});
}

}  // namespace pic
