// The HUD and menu furniture: wooden panels bound in iron, buttons, the round icon
// buttons, the diamond, the tutorial hand, the padlock and the banner. The game writes
// its own captions over them, so faces that carry white or orange text stay dark.
#include "painting.h"

namespace pic {

namespace {

const Col kLine{0.06f, 0.05f, 0.04f, 1};
const Col kGold = hex(0xd0a040), kIronC = hex(0x4a4c52), kWoodDark = hex(0x4a2e1a), kCream = hex(0xf4ead0);

Lit lit(float depth, float gloss = 0.3f, float grain = 0, uint32_t seed = 1) {
    Lit l;
    l.depth = depth;
    l.diffuse = 0.8f;
    l.gloss = gloss;
    l.shine = 26;
    l.grain = grain;
    l.grain_scale = 0.12f;
    l.seed = seed;
    return l;
}

// Dark planks with a painted grain, inside a rectangle.
void planks(Image& im, const Shape& area, float y0, float y1, float plank_h, Col wood, uint32_t seed) {
    Lit l = lit(3, 0.05f, 0.25f, seed);
    fill_lit(
        im, area,
        [=](V2 p) {
            int row = static_cast<int>((p.y - y0) / plank_h);
            float grain = fbm(p.x * 0.02f, p.y * 0.5f + row * 13.f, seed + row, 3);
            Col c = mul(wood, 0.8f + 0.4f * grain + 0.08f * (row % 2));
            float seam = std::fmod(p.y - y0, plank_h);
            if (seam < 1.5f) c = mul(c, 0.5f);
            return c;
        },
        l);
    (void)y1;
}

void rivet(Image& im, V2 p, float r) {
    fill(im, circle(p + V2{0.8f, 1}, r), Col{0, 0, 0, 0.5f});
    fill_lit(im, circle(p, r), hex(0xa8a8a0), lit(r, 0.8f));
}

// A panel: iron-bound frame around dark planks. Sizes in painting pixels.
Image panel(int w, int h, float frame, uint32_t seed) {
    Image im(w, h);
    Shape outer = rbox({w * 0.5f, h * 0.5f}, w * 0.5f - 1, h * 0.5f - 1, frame * 0.9f);
    Shape inner = rbox({w * 0.5f, h * 0.5f}, w * 0.5f - frame, h * 0.5f - frame, frame * 0.4f);
    fill_lit(im, outer, kIronC, lit(frame * 0.6f, 0.5f, 0.2f, seed));
    planks(im, inner, frame, h - frame, std::max(10.f, (h - 2 * frame) / 4), kWoodDark, seed);
    // Inner shadow under the frame's lip.
    fill(im, subtract(inner, grow(inner, -frame * 0.5f)), Col{0, 0, 0, 0.45f}, frame * 0.5f);
    fill(im, subtract(outer, grow(outer, -1.5f)), kLine);
    float rr = frame * 0.28f;
    for (V2 p : {V2{frame * 0.5f, frame * 0.5f}, V2{w - frame * 0.5f, frame * 0.5f},
                 V2{frame * 0.5f, h - frame * 0.5f}, V2{w - frame * 0.5f, h - frame * 0.5f}})
        rivet(im, p, rr);
    for (float x = frame * 3; x < w - frame * 2.5f; x += frame * 4) {
        rivet(im, {x, frame * 0.5f}, rr * 0.8f);
        rivet(im, {x, h - frame * 0.5f}, rr * 0.8f);
    }
    return im;
}

// A bevelled button: gold rim and a face of the given colour with a soft light bloom.
Image button(int w, int h, Col face, float rim, float radius) {
    Image im(w, h);
    V2 c{w * 0.5f, h * 0.5f};
    Shape outer = rbox(c, w * 0.5f - 1.5f, h * 0.5f - 1.5f, radius);
    Shape inner = rbox(c, w * 0.5f - rim, h * 0.5f - rim, std::max(2.f, radius - rim));
    fill(im, outer, kLine);
    fill_lit(im, grow(outer, -1.5f), kGold, lit(rim * 0.8f, 0.7f));
    fill_lit(
        im, inner,
        [=](V2 p) {
            V2 d = p - V2{c.x, c.y - h * 0.12f};
            float k = clamp01(1 - len({d.x / (w * 0.55f), d.y / (h * 0.6f)}));
            return mix(mul(face, 0.7f), mix(face, Col{1, 1, 1, 1}, 0.18f), k);
        },
        lit(rim, 0.2f));
    // Glossy upper sheen.
    fill(im, intersect(inner, ellipse({c.x, c.y - h * 0.32f}, w * 0.44f, h * 0.22f)), Col{1, 1, 1, 0.12f},
         h * 0.08f);
    return im;
}

bool save_sized(const Image& big, const Ctx& ctx, const std::string& file, int w, int h) {
    return save_png(resize(big, w, h), ctx.out(file));
}

// ---- round icon buttons (50 x 50, painted 100 x 100) ---------------------------------------

Image round_button() {
    Image im(100, 100);
    V2 c{50, 50};
    fill(im, circle(c + V2{2, 3}, 47), Col{0, 0, 0, 0.45f}, 4);
    fill(im, circle(c, 47), kLine);
    fill_lit(im, circle(c, 45.5f), kGold, lit(6, 0.8f));
    fill_lit(
        im, circle(c, 37),
        [=](V2 p) {
            return mix(hex(0x3a5a6a), hex(0x16242c), clamp01(len(p - c + V2{8, 10}) / 46));
        },
        lit(10, 0.25f));
    fill(im, intersect(circle(c, 37), ellipse(c + V2{0, -20}, 28, 14)), Col{1, 1, 1, 0.14f}, 5);
    return im;
}

void icon(Image& im, const Shape& s) {
    fill(im, grow(s, 3.5f), kLine);
    fill_lit(im, s, kCream, lit(4, 0.3f));
}

bool pause_button(const Ctx& ctx) {
    Image im = round_button();
    icon(im, unite(rbox({39, 50}, 6, 18, 2), rbox({61, 50}, 6, 18, 2)));
    return save_half(im, ctx.out("pause.png"));
}

Shape triangle_right(V2 c, float s) {
    return poly({c + V2{-s * 0.75f, -s}, c + V2{s, 0}, c + V2{-s * 0.75f, s}});
}

bool play_button(const Ctx& ctx) {
    Image im = round_button();
    icon(im, triangle_right({53, 50}, 19));
    return save_half(im, ctx.out("play.png"));
}

// Chevrons rather than the play triangle, so speed never reads as play.
Shape chevron(V2 c, float s) {
    return stroke({c + V2{-s * 0.55f, -s}, c + V2{s * 0.55f, 0}, c + V2{-s * 0.55f, s}}, 5.5f);
}

bool speed1_button(const Ctx& ctx) {
    Image im = round_button();
    icon(im, chevron({52, 50}, 16));
    return save_half(im, ctx.out("speed1.png"));
}

bool speed2_button(const Ctx& ctx) {
    Image im = round_button();
    icon(im, unite(chevron({40, 50}, 15), chevron({62, 50}, 15)));
    return save_half(im, ctx.out("speed2.png"));
}

bool back_button(const Ctx& ctx) {
    Image im = round_button();
    // A curved arrow turning back to the left.
    std::vector<V2> arc;
    for (int i = 0; i <= 12; ++i) {
        float a = -kPi * 0.5f + i * kPi / 12;
        arc.push_back(V2{50, 52} + V2{std::cos(a) * 16, std::sin(a) * 14});
    }
    arc.push_back({38, 66});
    Shape s =
        unite(stroke(std::vector<V2>(arc.begin(), arc.end()), 4.5f), poly({{24, 38}, {42, 24}, {42, 52}}));
    icon(im, s);
    return save_half(im, ctx.out("back.png"));
}

Shape speaker() { return unite(rbox({34, 50}, 8, 10, 2), poly({{32, 50}, {52, 30}, {52, 70}})); }

bool sound_on(const Ctx& ctx) {
    Image im = round_button();
    Shape s = speaker();
    for (int k = 0; k < 2; ++k) {
        std::vector<V2> arc;
        float r = 10 + k * 9.f;
        for (int i = 0; i <= 10; ++i) {
            float a = -0.9f + i * 0.18f;
            arc.push_back(V2{54, 50} + V2{std::cos(a) * r, std::sin(a) * r});
        }
        s = unite(s, stroke(arc, 2.8f));
    }
    icon(im, s);
    return save_half(im, ctx.out("ses_acik.png"));
}

void cross_out(Image& im, V2 a, V2 b) {
    fill(im, capsule(a, b, 7), kLine);
    fill_lit(im, capsule(a, b, 4.5f), hex(0xe03028), lit(3, 0.4f));
}

bool sound_off(const Ctx& ctx) {
    Image im = round_button();
    icon(im, speaker());
    cross_out(im, {58, 38}, {76, 62});
    cross_out(im, {76, 38}, {58, 62});
    return save_half(im, ctx.out("ses_kapali.png"));
}

Shape music_note() {
    return unite(unite(ellipse({38, 66}, 10, 7.5f, -0.4f), ellipse({64, 60}, 10, 7.5f, -0.4f)),
                 unite(unite(rbox({46, 46}, 2.6f, 20, 1), rbox({72, 40}, 2.6f, 20, 1)),
                       poly({{43, 26}, {75, 19}, {75, 28}, {43, 35}})));
}

bool music_on(const Ctx& ctx) {
    Image im = round_button();
    icon(im, music_note());
    return save_half(im, ctx.out("muzik_acik.png"));
}

bool music_off(const Ctx& ctx) {
    Image im = round_button();
    icon(im, music_note());
    cross_out(im, {28, 26}, {74, 74});
    return save_half(im, ctx.out("muzik_kapali.png"));
}

// A gear of eight teeth with a hole: the settings button.
bool settings_button(const Ctx& ctx) {
    Image im = round_button();
    const V2 c{50, 50};
    Shape gear = circle(c, 19);
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        gear = unite(gear, rbox(c + V2{std::cos(a) * 21, std::sin(a) * 21}, 5.5f, 6, 1.5f, a));
    }
    icon(im, subtract(gear, circle(c, 8)));
    return save_half(im, ctx.out("ayarlar.png"));
}

// The controller's pointer: a light ring with a dark rim, hollow, drawn at 40 x 40.
bool pointer_ring(const Ctx& ctx) {
    Image im(80, 80);
    const V2 c{40, 40};
    fill(im, subtract(circle(c, 37), circle(c, 23)), Col{0.05f, 0.05f, 0.05f, 0.75f}, 2);
    fill(im, subtract(circle(c, 33.5f), circle(c, 26.5f)), Col{1, 1, 1, 0.95f});
    return save_half(im, ctx.out("halka.png"));
}

// The placement preview's marks, white (the game tints them): a tick and a cross.
bool preview_marks(const Ctx& ctx) {
    Image tick(80, 80), cross(80, 80);
    const Shape t = stroke({{16, 42}, {33, 60}, {64, 20}}, 7);
    fill(tick, grow(t, 3), Col{0, 0, 0, 0.6f});
    fill(tick, t, Col{1, 1, 1, 1});
    const Shape x = unite(capsule({20, 20}, {60, 60}, 7), capsule({60, 20}, {20, 60}, 7));
    fill(cross, grow(x, 3), Col{0, 0, 0, 0.6f});
    fill(cross, x, Col{1, 1, 1, 1});
    return save_half(tick, ctx.out("onay.png")) && save_half(cross, ctx.out("ret.png"));
}

// ---- panels and buttons -----------------------------------------------------------------------

bool big_panel(const Ctx& ctx) { return save_sized(panel(1200, 200, 22, 3), ctx, "kont_pan.png", 600, 100); }

bool small_panel(const Ctx& ctx) {
    return save_sized(panel(600, 200, 26, 5), ctx, "kont_pankucuk.png", 300, 100);
}

bool bloom_button(const Ctx& ctx) {
    return save_sized(button(200, 100, hex(0x5a2a1c), 9, 22), ctx, "bloom.png", 100, 50);
}

bool bloom2_button(const Ctx& ctx) {
    return save_sized(button(200, 80, hex(0x3e2a1c), 8, 18), ctx, "bloom2.png", 100, 40);
}

// Carries white captions on the menus and the blue and green legend: a mid-tone amber
// face that both read on.
bool bloom3_button(const Ctx& ctx) {
    return save_sized(button(400, 180, hex(0xb07a34), 14, 40), ctx, "bloom3.png", 200, 90);
}

bool start_button(const Ctx& ctx) {
    Image im = button(200, 96, hex(0x24402a), 9, 20);
    return save_sized(im, ctx, "start.png", 100, 48);
}

bool air_strike_box(const Ctx& ctx) {
    Image im = panel(300, 100, 12, 9);
    // Hazard stripes at both ends and a faint aeroplane behind the label.
    for (int side = 0; side < 2; ++side) {
        float x0 = side ? 300 - 12 - 22 : 12;
        Shape band = rbox({x0 + 11, 50}, 11, 38, 2);
        fill(im, band, hex(0xd8b020));
        for (int k = -3; k <= 3; ++k)
            fill(im, intersect(capsule({x0 + k * 14.f - 20, 100}, {x0 + k * 14.f + 40, 0}, 3.5f), band),
                 hex(0x1a1a1a));
    }
    Col ghost{1, 1, 1, 0.1f};
    fill(im,
         unite(unite(rbox({150, 50}, 50, 7, 6), poly({{140, 48}, {160, 48}, {150, 14}, {140, 14}})),
               unite(poly({{140, 52}, {160, 52}, {150, 86}, {140, 86}}),
                     poly({{106, 50}, {112, 36}, {116, 50}}))),
         ghost);
    return save_sized(im, ctx, "hava_des.png", 150, 50);
}

// The gauge stands TL 10 units below its "Tiredness" label, whose letters (the Turkish
// label's descenders too) reach about 19 units further down: its top rows are left clear, so
// even the full gauge (stretched to 112 units) leaves the label readable above the bar.
constexpr int kBarTop = 12, kBarBottom = 29;  // the bar's rows, inclusive, of 32

bool tiredness_bar(const Ctx& ctx) {
    // Stretched sideways by the game: the colour only changes from top to bottom.
    Image im(32, 32);
    for (int y = kBarTop; y <= kBarBottom; ++y)
        for (int x = 0; x < 32; ++x) {
            float t = (y - kBarTop + 0.5f) / (kBarBottom - kBarTop + 1);
            Col c = mix(hex(0xffb040), hex(0xc02010), t);
            if (y < kBarTop + 2 || y > kBarBottom - 2) c = mul(c, 0.55f);
            if (y >= kBarTop + 3 && y <= kBarTop + 5) c = mix(c, Col{1, 1, 1, 1}, 0.35f);
            blend(im, x, y, c, 1);
        }
    return save_png(im, ctx.out("tirednes.png"));
}

bool diamond(const Ctx& ctx) {
    // Pale facets: the game tints it green.
    Image im(64, 64);
    V2 top{32, 8}, lft{6, 24}, rgt{58, 24}, bot{32, 58}, tl{20, 10}, tr{44, 10};
    fill(im, poly({tl, tr, rgt, bot, lft}), kLine, 2);
    auto facet = [&](std::vector<V2> p, float v) { fill(im, grow(poly(p), -1.2f), Col{v, v, v, 1}); };
    facet({tl, tr, {38, 24}, {26, 24}}, 0.98f);
    facet({tl, {26, 24}, lft}, 0.82f);
    facet({tr, rgt, {38, 24}}, 0.9f);
    facet({lft, {26, 24}, bot}, 0.7f);
    facet({{26, 24}, {38, 24}, bot}, 0.86f);
    facet({{38, 24}, rgt, bot}, 0.6f);
    fill(im, circle({24, 15}, 3), Col{1, 1, 1, 1}, 2);
    (void)top;
    return save_half(im, ctx.out("elmas.png"));
}

bool pointing_hand(const Ctx& ctx) {
    // A white glove pointing up and to the left: the fingertip sits near the top-left.
    Image im(200, 200);
    float ang = -0.75f;  // turn of the whole hand
    V2 o{110, 110};
    auto P = [&](V2 v) { return o + rot(v, ang); };
    Shape palm = rbox(P({0, 0}), 36, 30, 16, ang);
    Shape index = capsule(P({-10, -28}), P({-10, -118}), 13);
    Shape fingers =
        unite(unite(capsule(P({10, -24}), P({14, -46}), 12), capsule(P({28, -20}), P({30, -40}), 11)),
              capsule(P({40, -12}), P({42, -30}), 10));
    Shape thumb = capsule(P({-32, 2}), P({-50, -24}), 11);
    Shape cuff = rbox(P({4, 40}), 38, 14, 6, ang);
    Shape hand = unite(unite(unite(palm, index), unite(fingers, thumb)), cuff);
    fill(im, grow(hand, 2), Col{0, 0, 0, 0.35f}, 8);
    fill(im, grow(hand, 5), kLine);
    fill_lit(im, unite(unite(palm, index), unite(fingers, thumb)), hex(0xf6f4ee), lit(14, 0.3f));
    fill_lit(im, cuff, hex(0xd8d4ca), lit(8, 0.2f));
    for (V2 a : {V2{2, -14}, V2{20, -10}, V2{34, -4}})
        fill(im, capsule(P(a), P(a + V2{4, 14}), 1.2f), Col{0.4f, 0.4f, 0.45f, 0.6f});
    return save_half(im, ctx.out("hand.png"));
}

// The padlock stands in the lower half of its square, so that on a locked village tile
// (the square centred 80 units below the tile's top) the last score's second line, which
// ends about 65 units below the top, stays readable above it.
constexpr float kPadlockScale = 0.62f;  // of the square's width

bool padlock(const Ctx& ctx) {
    Image im(200, 200);
    const float k = kPadlockScale;
    const V2 foot{100, 200};  // scaled about the bottom centre
    auto P = [&](V2 p) { return foot + (p - foot) * k; };
    V2 c = P({100, 122});
    Shape shackle = subtract(
        subtract(rbox(P({100, 70}), 44 * k, 46 * k, 40 * k), rbox(P({100, 76}), 28 * k, 40 * k, 26 * k)),
        rbox(P({100, 120}), 60 * k, 20 * k, 0));
    fill(im, grow(shackle, 4 * k), kLine);
    fill_lit(im, shackle, hex(0xb8bcc4), lit(10 * k, 0.9f));
    Shape body = rbox(c, 62 * k, 50 * k, 12 * k);
    fill(im, rbox(c + V2{6 * k, 8 * k}, 62 * k, 50 * k, 12 * k), Col{0, 0, 0, 0.4f}, 8 * k);
    fill(im, grow(body, 4 * k), kLine);
    fill_lit(im, body, kGold, lit(16 * k, 0.7f, 0.15f, 3));
    fill(im, subtract(body, grow(body, -6 * k)), Col{0.4f, 0.25f, 0.05f, 0.5f});
    fill(im,
         unite(circle(c + V2{0, -8 * k}, 12 * k), poly({c + V2{-6 * k, -4 * k}, c + V2{6 * k, -4 * k},
                                                        c + V2{9 * k, 26 * k}, c + V2{-9 * k, 26 * k}})),
         hex(0x1c1208));
    return save_half(im, ctx.out("lock.png"));
}

bool banner(const Ctx& ctx) {
    // A red cloth ribbon with folded ends and a shield emblem at the left; the game's
    // caption sits right of the middle.
    Image im(1000, 140);
    auto wave = [](float x) { return 4 * std::sin(x * 0.012f); };
    for (int side = 0; side < 2; ++side) {
        float x = side ? 960.f : 40.f, dir = side ? 1.f : -1.f;
        std::vector<V2> tail = {{x - dir * 40, 30},
                                {x + dir * 38, 36},
                                {x + dir * 16, 72},
                                {x + dir * 38, 112},
                                {x - dir * 40, 110}};
        fill(im, poly(tail), hex(0x6a1410));
    }
    Shape cloth{20, 4, 980, 136, [&](V2 p) {
                    float top = 16 + wave(p.x), bot = 124 + wave(p.x);
                    return std::max({top - p.y, p.y - bot, 60 - p.x, p.x - 940});
                }};
    fill(im, grow(cloth, 3), kLine);
    fill_lit(
        im, cloth,
        [&](V2 p) {
            float fold = 0.85f + 0.15f * std::sin(p.x * 0.03f);
            return mul(hex(0xa82a20), fold);
        },
        lit(18, 0.15f, 0.12f, 11));
    for (float y : {26.f, 114.f})
        fill(im, stroke({{64, y}, {500, y + 1}, {936, y}}, 2.2f), with_alpha(kGold, 0.9f));
    // Shield emblem.
    Shape shield = poly({{100, 24}, {180, 24}, {178, 80}, {140, 118}, {102, 80}});
    fill(im, grow(shield, 4), kLine);
    fill_lit(im, shield, hex(0x2a4a7a), lit(10, 0.4f));
    fill(im, subtract(shield, grow(shield, -6)), kGold);
    fill(im, unite(rbox({140, 66}, 5, 30, 1), rbox({140, 56}, 22, 5, 1)), kGold);
    return save_sized(im, ctx, "gozat.png", 500, 70);
}

}  // namespace

void add_hud_jobs(std::vector<Job>& jobs) {
    jobs.push_back({"kont_pan", big_panel, 2});
    jobs.push_back({"kont_pankucuk", small_panel});
    jobs.push_back({"bloom", bloom_button});
    jobs.push_back({"bloom2", bloom2_button});
    jobs.push_back({"bloom3", bloom3_button});
    jobs.push_back({"start", start_button});
    jobs.push_back({"hava_des", air_strike_box});
    jobs.push_back({"tirednes", tiredness_bar});
    jobs.push_back({"elmas", diamond});
    jobs.push_back({"hand", pointing_hand});
    jobs.push_back({"lock", padlock});
    jobs.push_back({"pause", pause_button});
    jobs.push_back({"play", play_button});
    jobs.push_back({"speed1", speed1_button});
    jobs.push_back({"speed2", speed2_button});
    jobs.push_back({"back", back_button});
    jobs.push_back({"ses_acik", sound_on});
    jobs.push_back({"ses_kapali", sound_off});
    jobs.push_back({"muzik_acik", music_on});
    jobs.push_back({"muzik_kapali", music_off});
    jobs.push_back({"gozat", banner});
    jobs.push_back({"ayarlar", settings_button});
    jobs.push_back({"halka", pointer_ring});
    jobs.push_back({"onay", preview_marks});
}

}  // namespace pic
