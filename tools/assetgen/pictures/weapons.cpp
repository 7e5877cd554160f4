// Weapons: the placed guns seen from above (barrels towards the top of the screen), the
// mine, and the side-on shop icons. Painted at twice the size and saved scaled down.
#include "painting.h"
#include "scenery.h"

namespace pic {

namespace {

const Col kLine{0.07f, 0.06f, 0.05f, 1};
const Col kIron = hex(0x5a6068), kDarkIron = hex(0x2e3238), kBrass = hex(0xc8a040), kOlive = hex(0x5e6a3a);
const Col kWood = hex(0x8a5a30), kSack = hex(0xc2a874);

// Sets no grain, so that field keeps the default of Lit. Depth is chosen per part: the callers
// here go from 2 for thin rods to 22 for the grenade's ball.
Lit metal(float depth, float gloss = 0.6f) {
    Lit l;
    l.depth = depth;
    l.diffuse = 0.8f;
    l.gloss = gloss;
    l.shine = 30;
    return l;
}

// The counterpart of metal for wood, stone and sacking: it adds grain and leaves gloss and shine
// at their defaults. Parts that should not share one grain pattern need different seeds.
Lit soft(float depth, uint32_t seed = 1) {
    Lit l;
    l.depth = depth;
    l.diffuse = 0.7f;
    l.grain = 0.15f;
    l.grain_scale = 0.25f;
    l.seed = seed;
    return l;
}

// The outline goes down first, so the fill covers whatever part of the line falls inside the
// shape. There is no depth sorting: a later part hides an earlier one, which makes the order of
// calls in each painter the stacking order.
void part(Image& im, const Shape& s, Col c, const Lit& lit, float line = 2) {
    outline(im, s, line, kLine);
    fill_lit(im, s, c, lit);
}

// A ring of sandbags around a gun pit, seen from above.
void sandbags(Image& im, V2 c, float r, int n, Rng& rng) {
    fill(im, ellipse(c + V2{8, 10}, r + 18, r * 0.8f + 16), Col{0, 0, 0, 0.35f}, 10);
    fill(im, ellipse(c, r, r * 0.8f), hex(0x4a3e2e));
    for (int i = 0; i < n; ++i) {
        // With 14 bags the even spacing is about 0.45 radians, so a shift of at most 0.05 either
        // way cannot make neighbours swap places.
        float a = i * 2 * kPi / n + rng.range(-0.05f, 0.05f);
        V2 p = c + V2{std::cos(a) * r, std::sin(a) * r * 0.8f};
        // The quarter turn lays the bag's long side along the ring. At angle 0, the right-hand end
        // of the pit, the bag stands upright on the canvas.
        Shape bag = rbox(p, 16, 10, 8, a + kPi / 2);
        part(im, bag, mul(kSack, rng.range(0.88f, 1.08f)), soft(8, static_cast<uint32_t>(i + 3)), 1.6f);
        // The two quarter turns add up to a half turn, which leaves a rectangle as it was, so the
        // strip effectively lies at angle a: 1.2 either way across the ring and 10 either way
        // along the bag, a crease down its length.
        fill(im, intersect(rbox(p, 1.2f, 10, 0, a + kPi / 2 + kPi / 2), bag), Col{0.3f, 0.24f, 0.16f, 0.5f});
    }
}

// ---- placed weapons (84 x 96, painted 168 x 192) --------------------------------------------

bool machine_gun(const Ctx& ctx) {
    Rng rng("machine1");
    Image im(168, 192);
    // The pit sits below the middle because the barrel needs the room above: the muzzle hole at
    // -97 lands at y = 25.
    V2 c{84, 122};
    sandbags(im, c, 58, 14, rng);
    // Ammunition box and belt feeding the gun from the right.
    part(im, rbox(c + V2{34, 8}, 14, 18, 3), kOlive, metal(6, 0.2f));
    // The rounds climb from (20, 4) to (5, -16) relative to c. The receiver reaches 16 to each
    // side and is painted afterwards, so it hides the last three and the belt seems to run into
    // it.
    for (int i = 0; i < 6; ++i) fill(im, rbox(c + V2{20 - i * 3.f, 4 - i * 4.f}, 2.5f, 4, 1), kBrass);
    // Receiver, spade grips and the jacketed barrel pointing ahead.
    part(im, rbox(c + V2{0, 6}, 16, 26, 4), kIron, metal(8));
    part(im, capsule(c + V2{-10, 34}, c + V2{-14, 46}, 4), kDarkIron, metal(3));
    part(im, capsule(c + V2{10, 34}, c + V2{14, 46}, 4), kDarkIron, metal(3));
    Shape jacket = rbox(c + V2{0, -46}, 10, 34, 6);
    part(im, jacket, mul(kIron, 0.9f), metal(7));
    // The holes run from -70 to -20, inside the jacket's span of -80 to -12. Moving or shortening
    // the jacket means moving them too.
    for (int i = 0; i < 6; ++i) fill(im, ellipse(c + V2{0, -70 + i * 10.f}, 4, 2.5f), kDarkIron);
    part(im, rbox(c + V2{0, -88}, 5, 10, 2), kDarkIron, metal(3));
    fill(im, circle(c + V2{0, -97}, 3.5f), hex(0x101010));
    part(im, circle(c + V2{0, 4}, 7), kDarkIron, metal(4));
    return save_half(im, ctx.out("machine1.png"));
}

bool rpg_launcher(const Ctx& ctx) {
    Rng rng("top");
    Image im(168, 192);
    V2 c{84, 124};
    // Wooden platform.
    fill(im, rbox(c + V2{10, 12}, 60, 52, 6), Col{0, 0, 0, 0.35f}, 10);
    Shape deck = rbox(c, 60, 52, 5);
    part(im, deck, kWood, soft(5, 4));
    // Seams at -48, -24, 0, 24 and 48 split the 120-wide deck into four boards of 24 and two edge
    // boards of 12.
    for (int i = -2; i <= 2; ++i)
        fill(im, intersect(rbox(c + V2{i * 24.f, 0}, 1.2f, 52, 0), deck), Col{0.2f, 0.12f, 0.06f, 0.8f});
    for (V2 k : {V2{-50, -42}, V2{50, -42}, V2{-50, 42}, V2{50, 42}}) fill(im, circle(c + k, 3), kDarkIron);
    // Crates of rockets.
    part(im, rbox(c + V2{-38, 26}, 16, 14, 2), hex(0x6a5030), soft(4, 5));
    for (int i = -1; i <= 1; ++i) fill(im, circle(c + V2{-38 + i * 9.f, 26}, 3.5f), hex(0xb03020));
    // The launch tube on its swivel, loaded rocket showing at the front.
    part(im, circle(c + V2{6, 6}, 16), kDarkIron, metal(6));
    // The tube spans -88 to 28, so it must follow the swivel it lies across and precede the
    // warhead that covers its front end.
    Shape tube = rbox(c + V2{6, -30}, 14, 58, 10);
    part(im, tube, kOlive, metal(10, 0.3f));
    fill(im, intersect(rbox(c + V2{6, -30}, 14, 3, 0), tube), mul(kOlive, 0.6f));
    fill(im, intersect(rbox(c + V2{6, 6}, 14, 3, 0), tube), mul(kOlive, 0.6f));
    part(im, ellipse(c + V2{6, -86}, 11, 12), hex(0xc03a26), metal(8, 0.5f));
    part(im, rbox(c + V2{24, -20}, 5, 10, 2), kDarkIron, metal(3));
    return save_half(im, ctx.out("top.png"));
}

bool grenade_launcher(const Ctx& ctx) {
    Rng rng("elbombasi");
    Image im(168, 192);
    V2 c{84, 120};
    // A stone emplacement with an iron base plate.
    fill(im, circle(c + V2{10, 12}, 66), Col{0, 0, 0, 0.35f}, 10);
    std::vector<V2> pts;
    // The angles rise in equal steps and only the radius is random, so the outline is uneven but
    // cannot cross itself. The largest radius, 66, is also the radius of the shadow above.
    for (int i = 0; i < 10; ++i) {
        float a = i * 2 * kPi / 10;
        pts.push_back(c + V2{std::cos(a), std::sin(a)} * rng.range(58, 66));
    }
    part(im, poly(pts), hex(0x8a8880), soft(10, 8));
    part(im, circle(c, 44), kDarkIron, metal(6, 0.3f));
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4 + 0.4f;
        fill(im, circle(c + V2{std::cos(a), std::sin(a)} * 38.f, 3), kIron);
    }
    // Revolving drum of grenades and a short wide barrel.
    part(im, circle(c + V2{0, 10}, 30), kIron, metal(12));
    // Neighbouring chambers are 18 apart centre to centre and 14 wide, which leaves 4 of drum
    // between them. A seventh would nearly close that gap.
    for (int i = 0; i < 6; ++i) {
        float a = i * kPi / 3;
        V2 h = c + V2{0, 10} + V2{std::cos(a), std::sin(a)} * 18.f;
        fill(im, circle(h, 7), hex(0x1a1c1e));
        fill(im, circle(h + V2{-1, -1}, 4), hex(0x3e4a2a));
    }
    Shape barrel = rbox(c + V2{0, -46}, 18, 34, 8);
    part(im, barrel, kDarkIron, metal(10));
    // This has the barrel's half-width of 18 and is centred on its front end at -80, so it rounds
    // off the square tube before the dark bore goes in.
    part(im, ellipse(c + V2{0, -80}, 18, 8), kIron, metal(4));
    fill(im, ellipse(c + V2{0, -80}, 12, 5), hex(0x0c0c0c));
    part(im, rbox(c + V2{-28, -10}, 6, 14, 3), kWood, soft(3));
    return save_half(im, ctx.out("elbombasi.png"));
}

// Every size is a multiple of r, so one routine serves both pictures. A squash of 1 looks straight
// down, and smaller values flatten the heights only.
void mine_body(Image& im, V2 c, float r, float squash) {
    fill(im, ellipse(c + V2{r * 0.15f, r * 0.2f}, r * 1.05f, r * squash * 1.05f), Col{0, 0, 0, 0.35f},
         r * 0.25f);
    // The band is a copy of the disc lowered by r / 4, plus a box filling the sides between the
    // two. For r = 38 the drop is 9.5. The top is painted over it, leaving just the lower rim
    // visible.
    if (squash < 0.99f) {
        // Seen at a slant: the side band of the disc.
        part(im,
             unite(ellipse(c + V2{0, r * 0.25f}, r, r * squash), rbox(c + V2{0, r * 0.12f}, r, r * 0.13f, 0)),
             hex(0x8a8c80), metal(r * 0.2f, 0.3f), r * 0.06f);
    }
    Shape top = ellipse(c, r, r * squash);
    part(im, top, hex(0xd8d8cc), metal(r * 0.35f, 0.5f), r * 0.06f);
    part(im, ellipse(c, r * 0.42f, r * 0.42f * squash), hex(0xb8b8aa), metal(r * 0.15f, 0.5f), r * 0.04f);
    part(im, ellipse(c, r * 0.18f, r * 0.18f * squash), hex(0xe8e4d0), metal(r * 0.1f, 0.6f), r * 0.03f);
    // Squash moves the rivets closer together vertically but leaves each one round.
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        fill(im, circle(c + V2{std::cos(a) * r * 0.72f, std::sin(a) * r * 0.72f * squash}, r * 0.06f),
             hex(0x6a6a60));
    }
}

bool mine(const Ctx& ctx) {
    Image im(72, 72);
    // The radius nearly fills the canvas: the shadow reaches x = 36 + 4.5 + 31.5 = 72, the right
    // edge.
    mine_body(im, {36, 35}, 30, 1);
    return save_half(im, ctx.out("mayin.png"));
}

// ---- shop icons, side-on ---------------------------------------------------------------------

bool machine_icon(const Ctx& ctx) {
    Image im(180, 88);
    fill(im, ellipse({92, 78}, 80, 6), Col{0, 0, 0, 0.35f}, 6);
    // Tripod legs.
    part(im, capsule({80, 54}, {56, 80}, 3), kDarkIron, metal(2));
    part(im, capsule({84, 54}, {112, 80}, 3), kDarkIron, metal(2));
    // Stock, receiver, jacket, muzzle.
    part(im, poly({{10, 40}, {46, 34}, {46, 52}, {14, 60}}), kWood, soft(4, 3));
    part(im, rbox({70, 42}, 26, 12, 3), kIron, metal(6));
    part(im, rbox({126, 40}, 34, 8, 4), mul(kIron, 0.9f), metal(5));
    for (int i = 0; i < 6; ++i) fill(im, ellipse({102 + i * 10.f, 40}, 2.5f, 4), kDarkIron);
    part(im, rbox({166, 40}, 8, 4, 1.5f), kDarkIron, metal(2));
    part(im, rbox({66, 64}, 10, 10, 2), kOlive, metal(3, 0.2f));
    for (int i = 0; i < 4; ++i) fill(im, rbox({58 - i * 5.f, 56 + i * 2.f}, 2, 3.5f, 1), kBrass);
    part(im, rbox({70, 27}, 8, 3, 1), kDarkIron, metal(2));
    return save_half(im, ctx.out("machine.png"));
}

bool rpg_icon(const Ctx& ctx) {
    Image im(160, 96);
    fill(im, ellipse({84, 86}, 70, 6), Col{0, 0, 0, 0.35f}, 6);
    // Tube, bands, collar and sight share the tilt of -0.12, which raises the right end. A part
    // moved along the tube must also rise by about 0.12 per unit.
    part(im, rbox({70, 46}, 56, 13, 10, -0.12f), kOlive, metal(8, 0.3f));
    part(im, rbox({36, 51}, 4, 14, 1, -0.12f), mul(kOlive, 0.6f), metal(2));
    part(im, rbox({96, 43}, 4, 14, 1, -0.12f), mul(kOlive, 0.6f), metal(2));
    // Warhead at the front.
    part(im, poly({{122, 30}, {150, 38}, {154, 40}, {150, 42}, {126, 50}}), hex(0xc03a26), metal(6, 0.5f));
    // Painted after the warhead so that it covers the joint with the tube.
    part(im, rbox({120, 40}, 6, 11, 2, -0.12f), kBrass, metal(3));
    // Grip and sight.
    part(im, rbox({64, 68}, 5, 12, 2, 0.25f), kWood, soft(2));
    part(im, rbox({86, 26}, 6, 5, 1, -0.12f), kDarkIron, metal(2));
    return save_half(im, ctx.out("rpg.png"));
}

bool grenade_icon(const Ctx& ctx) {
    Image im(96, 96);
    fill(im, ellipse({52, 84}, 32, 7), Col{0, 0, 0, 0.35f}, 6);
    Shape ball = circle({46, 54}, 30);
    part(im, ball, hex(0x3a4030), metal(22, 0.5f), 2.5f);
    // The clip is needed: 14 off centre the ball reaches only about 26.5 from its middle line,
    // while the strips reach 30.
    for (int i = -1; i <= 1; ++i)
        fill(im, intersect(rbox({46.f + i * 14, 54}, 1.2f, 30, 0), ball), Col{0, 0, 0, 0.35f});
    for (int j = -1; j <= 1; ++j)
        fill(im, intersect(rbox({46, 54.f + j * 14}, 30, 1.2f, 0), ball), Col{0, 0, 0, 0.35f});
    part(im, rbox({58, 26}, 9, 7, 2, 0.5f), kBrass, metal(3));
    fill(im, stroke({{64, 20}, {72, 12}, {78, 14}}, 2), hex(0x6a5030));
    // The glow comes before the spark so that it does not tint the bright core.
    glow(im, {79, 12}, 14, Col{1, 0.8f, 0.3f, 0.9f});
    fill(im, circle({79, 12}, 4), hex(0xfff0a0));
    return save_half(im, ctx.out("grenade.png"));
}

bool mine_icon(const Ctx& ctx) {
    Image im(96, 96);
    mine_body(im, {48, 44}, 38, 0.55f);
    return save_half(im, ctx.out("mayin_panel.png"));
}

}  // namespace

// Appends to the list and leaves earlier jobs in place. Each name equals the PNG's base name in
// its painter, so the two must change together; "machine1" is the placed gun and "machine" its
// shop icon.
void add_weapon_jobs(std::vector<Job>& jobs) {
    jobs.push_back({"machine1", machine_gun});
    jobs.push_back({"top", rpg_launcher});
    jobs.push_back({"elbombasi", grenade_launcher});
    jobs.push_back({"mayin", mine});
    jobs.push_back({"machine", machine_icon});
    jobs.push_back({"rpg", rpg_icon});
    jobs.push_back({"grenade", grenade_icon});
    jobs.push_back({"mayin_panel", mine_icon});
}

}  // namespace pic
