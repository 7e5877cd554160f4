// Effects and markers: blood, craters, explosions, projectiles, fog, rain, the range
// circle, the two placement areas and the money spark.
#include "painting.h"

namespace pic {

namespace {

const Col kLine{0.07f, 0.06f, 0.05f, 1};

// A blob whose radius wobbles with noise around the centre.
Shape wobbly(V2 c, float r, float amount, uint32_t seed, float squash = 1) {
    return {c.x - r * (1 + amount) - 2, c.y - r * (1 + amount) - 2, c.x + r * (1 + amount) + 2,
            c.y + r * (1 + amount) + 2, [=](V2 p) {
                V2 d = p - c;
                d.y /= squash;
                float a = std::atan2(d.y, d.x);
                float k =
                    1 + amount * (fbm(std::cos(a) * 1.6f + 5, std::sin(a) * 1.6f + 5, seed, 3) - 0.5f) * 2;
                return len(d) - r * k;
            }};
}

// Blood on the ground: a flat, irregular splash (a lobed pool, a few droplets and short
// runs thrown from it) with a darker rim where it soaks in and dries, and no highlight, so
// the pools, splashes and corpses the game scales and tints read as remains on the ground.
bool blood_pool(const Ctx& ctx) {
    Rng rng("bloodpool");
    Image im(64, 64);
    const V2 c{32, 32};
    Shape pool = unite(unite(wobbly(c, 19, 0.3f, 31), wobbly(c + V2{6, -5}, 13, 0.4f, 33)),
                       wobbly(c + V2{-7, 6}, 11, 0.4f, 34));
    for (int i = 0; i < 8; ++i) {
        const float a = (i + rng.range(0.1f, 0.9f)) * 2 * kPi / 8, d = rng.range(22, 27);
        const V2 dir{std::cos(a), std::sin(a)};
        const V2 tip = c + dir * d;
        if (i % 2 == 0)
            pool = unite(pool, taper(c + dir * 12, tip, rng.range(4, 5.5f), rng.range(1.3f, 2.2f)));  // a run
        else
            pool = unite(pool, circle(tip + dir * rng.range(1, 2.5f), rng.range(1.6f, 2.6f)));  // a droplet
    }
    const Col rim = hex(0x4a060a), wet = hex(0x8e1016);
    fill(im, pool, rim, 1.2f);
    // The inside: flat colour, mottled a little where it soaked unevenly.
    fill(
        im, grow(pool, -2.2f),
        [&](V2 p) { return mix(wet, hex(0x761014), fbm(p.x * 0.12f, p.y * 0.12f, 35, 3)); }, 1.6f);
    return save_half(im, ctx.out("bloodpool.png"));
}

bool crater(const Ctx& ctx) {
    Rng rng("hole");
    Image im(100, 70);
    // Scorched ring, thrown soil, a dark pit.
    fill(im, wobbly({50, 35}, 34, 0.2f, 41, 0.66f), Col{0.12f, 0.09f, 0.07f, 0.55f}, 8);
    for (int i = 0; i < 18; ++i) {
        float a = rng.range(0, 2 * kPi), d = rng.range(26, 40);
        V2 p{50 + std::cos(a) * d, 35 + std::sin(a) * d * 0.66f};
        fill(im, circle(p, rng.range(1.5f, 3.5f)), hex(0x3a2a1c));
    }
    Lit l;
    l.depth = 10;
    l.diffuse = 0.9f;
    l.light = {0.55f, 0.7f};  // a pit: lit on the far side
    fill_lit(im, wobbly({50, 35}, 24, 0.15f, 43, 0.66f), hex(0x4a3626), l);
    fill(im, wobbly({50, 36}, 15, 0.2f, 47, 0.62f), Col{0.06f, 0.04f, 0.03f, 0.9f}, 5);
    return save_half(im, ctx.out("hole.png"));
}

bool explosion(const Ctx& ctx) {
    Image im(100, 92);
    V2 c{50, 46};
    // Smoky rim, fire, white-hot core; the game tints and scales it as it fades.
    fill(im, wobbly(c, 40, 0.25f, 51, 0.92f), Col{0.55f, 0.18f, 0.08f, 0.75f}, 8);
    fill(im, wobbly(c, 33, 0.3f, 53, 0.92f), Col{0.95f, 0.45f, 0.1f, 0.9f}, 6);
    fill(im, wobbly(c, 22, 0.3f, 57, 0.92f), Col{1.0f, 0.8f, 0.3f, 1}, 6);
    fill(im, wobbly(c, 11, 0.3f, 59, 0.92f), Col{1, 1, 0.85f, 1}, 6);
    Rng rng("explosion");
    for (int i = 0; i < 14; ++i) {
        float a = rng.range(0, 2 * kPi);
        V2 d{std::cos(a), std::sin(a) * 0.92f};
        fill(im, taper(c + d * 14.f, c + d * rng.range(36, 46), 3.5f, 0.5f), Col{1, 0.85f, 0.4f, 0.8f}, 2);
    }
    return save_half(im, ctx.out("explosion.png"));
}

bool bullet(const Ctx& ctx) {
    Image im(32, 16);
    fill(im, taper({2, 8}, {14, 8}, 1.0f, 3.0f), Col{1, 0.8f, 0.3f, 0.5f}, 2);  // muzzle streak
    Lit l;
    l.depth = 2.5f;
    l.gloss = 0.8f;
    fill_lit(im, unite(rbox({17, 8}, 6, 3.6f, 1.5f), ellipse({24, 8}, 6, 3.6f)), hex(0xd8a840), l);
    fill(im, rbox({13, 8}, 2, 3.6f, 1), hex(0xa07020));
    return save_png(resize(im, 8, 4), ctx.out("mermi.png"));
}

bool rocket(const Ctx& ctx) {
    Image im(32, 32);
    fill(im, taper({0, 16}, {9, 16}, 2, 5), Col{1, 0.6f, 0.2f, 0.9f}, 2);  // exhaust
    fill(im, circle({8, 16}, 3), Col{1, 1, 0.7f, 1}, 2);
    Lit l;
    l.depth = 3;
    l.gloss = 0.6f;
    fill_lit(im, poly({{8, 10}, {13, 13}, {13, 19}, {8, 22}}), hex(0x3a3e34), l);  // fins
    outline(im, rbox({17, 16}, 8, 3.6f, 2), 1, kLine);
    fill_lit(im, rbox({17, 16}, 8, 3.6f, 2), hex(0x6a7440), l);
    outline(im, poly({{23, 11}, {31, 16}, {23, 21}}), 1, kLine);
    fill_lit(im, poly({{23, 11}, {31, 16}, {23, 21}}), hex(0xc83a24), l);
    return save_half(im, ctx.out("fuze.png"));
}

bool grenade_shell(const Ctx& ctx) {
    Image im(32, 32);
    Lit l;
    l.depth = 6;
    l.gloss = 0.6f;
    outline(im, circle({16, 17}, 10), 1.5f, kLine);
    fill_lit(im, circle({16, 17}, 10), hex(0x4a5236), l);
    fill(im, rbox({16, 7}, 4, 3, 1), hex(0xc8a040));
    fill(im, circle({16, 4}, 2.5f), Col{1, 0.8f, 0.3f, 1});
    return save_half(im, ctx.out("grenade2.png"));
}

bool fog_puff(const Ctx& ctx) {
    Image im(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float r = len(p - V2{128, 128}) / 128;
            float n = fbm(p.x * 0.018f, p.y * 0.018f, 61, 5);
            float a = clamp01((1 - smooth(0.25f, 1.0f, r)) * (0.35f + 1.1f * n));
            float v = 0.72f + 0.2f * n;
            blend(im, x, y, {v, v, v * 1.02f, a}, 1);
        }
    return save_png(im, ctx.out("smog2_gray.png"));
}

bool rain(const Ctx& ctx) {
    Rng rng("scrollrain");
    Image im(256, 1024);
    for (int i = 0; i < 900; ++i) {
        V2 p{rng.range(0, 256), rng.range(0, 1024)};
        float l = rng.range(18, 70);
        float a = rng.range(0.35f, 0.85f);
        fill(im, taper(p, p + V2{0, l}, 0.4f, 0.9f), Col{0.85f, 0.9f, 1.0f, a});
    }
    return save_png(im, ctx.out("scrollrain.png"));
}

// Shown 100 units across scaled by range / 50: up to about 17 times at the longest range, so
// it is drawn at four times its size (400 pixels) to keep the rim smooth when a renderer
// without filtering blows it up.
bool range_circle(const Ctx& ctx) {
    constexpr float k = 2;  // pixels of this picture per unit of the 200-unit drawing
    Image im(static_cast<int>(200 * k), static_cast<int>(200 * k));
    V2 c{100 * k, 100 * k};
    fill(im, circle(c, 96 * k), Col{0.7f, 0.9f, 1.0f, 0.14f});
    fill(im, subtract(circle(c, 97 * k), circle(c, 91 * k)), Col{0.85f, 0.95f, 1.0f, 0.8f});
    // Dashes on an inner ring so the game's turning of the circle can be seen.
    for (int i = 0; i < 16; ++i) {
        float a0 = i * 2 * kPi / 16, a1 = a0 + 0.22f;
        V2 p0 = c + V2{std::cos(a0), std::sin(a0)} * 84.f * k,
           p1 = c + V2{std::cos(a1), std::sin(a1)} * 84.f * k;
        fill(im, capsule(p0, p1, 2.2f * k), Col{1, 1, 1, 0.65f});
    }
    return save_png(im, ctx.out("area.png"));
}

bool placement_area(const Ctx& ctx, const std::string& file, Col c) {
    // Shown at half opacity and scaled by the game: a solid tint with a bright frame and
    // a light hatch, so it reads at any scale.
    Image im(100, 100);
    Shape sq = rbox({50, 50}, 49, 49, 8);
    fill(im, sq, with_alpha(c, 0.75f));
    for (int k = -4; k <= 4; ++k) {
        V2 a{50.f + k * 24 - 60, 110}, b{50.f + k * 24 + 60, -10};
        fill(im, intersect(capsule(a, b, 3), sq), with_alpha(mix(c, Col{1, 1, 1, 1}, 0.35f), 0.6f));
    }
    fill(im, subtract(sq, rbox({50, 50}, 43, 43, 5)), with_alpha(mix(c, Col{1, 1, 1, 1}, 0.45f), 1));
    return save_png(im, ctx.out(file));
}

bool spark(const Ctx& ctx) {
    Image im(32, 32);
    fill(im, circle({16, 16}, 15), radial({16, 16}, 15, Col{1, 1, 1, 0.9f}, Col{1, 1, 1, 0}));
    fill(im, ellipse({16, 16}, 15, 1.6f), radial({16, 16}, 15, Col{1, 1, 1, 1}, Col{1, 1, 1, 0}));
    fill(im, ellipse({16, 16}, 1.6f, 15), radial({16, 16}, 15, Col{1, 1, 1, 1}, Col{1, 1, 1, 0}));
    fill(im, circle({16, 16}, 4), Col{1, 1, 1, 1}, 3);
    return save_half(im, ctx.out("particle_spark.png"));
}

}  // namespace

void add_effect_jobs(std::vector<Job>& jobs) {
    jobs.push_back({"bloodpool", blood_pool});
    jobs.push_back({"hole", crater});
    jobs.push_back({"explosion", explosion});
    jobs.push_back({"mermi", bullet});
    jobs.push_back({"fuze", rocket});
    jobs.push_back({"grenade2", grenade_shell});
    jobs.push_back({"smog2_gray", fog_puff, 2});
    jobs.push_back({"scrollrain", rain, 2});
    jobs.push_back({"area", range_circle});
    jobs.push_back({"kirmizi", [](const Ctx& c) { return placement_area(c, "kirmizi.png", hex(0x2a6ae0)); }});
    jobs.push_back({"yesil", [](const Ctx& c) { return placement_area(c, "yesil.png", hex(0x2ac040)); }});
    jobs.push_back({"particle_spark", spark});
}

}  // namespace pic
