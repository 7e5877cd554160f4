// The village paintings (map1.jpg .. map12.jpg and their 250 x 141 thumbnails), painted
// from each village's own path and placement files so the roads lie exactly where the
// enemies walk and the weapon areas stay on open ground.
#include "villages.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "painting.h"
#include "scenery.h"

namespace pic {

// ---- village files -----------------------------------------------------------------------

static bool read_numbers(const std::string& path, std::vector<double>& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read village file %s\n", path.c_str());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // The pointer walks through the buffer owned by text, so text has to stay alive and unchanged
    // until the loop ends.
    const char* s = text.c_str();
    char* end = nullptr;
    for (;;) {
        double v = std::strtod(s, &end);
        // strtod leaves end equal to s when it finds no number, which happens at the end of the
        // text and also at the first word. Whatever follows such a word is ignored and the
        // function still returns true, so a shortage shows up later, when read_village checks the
        // counts.
        if (end == s) break;
        out.push_back(v);
        s = end;
    }
    return true;
}

// The path file is one flat run of numbers: three lists, each a count followed by that many x y
// pairs. The place file holds two lists, each a count followed by groups of four numbers. Results
// are appended to out, so pass in an empty one; after a false return it may be partly filled.
bool read_village(const std::string& dir, int n, VillageFiles& out) {
    std::string path_file = dir + "/map" + std::to_string(n) + ".txt";
    std::string place_file = dir + "/map" + std::to_string(n) + "_place.txt";
    std::vector<double> a, b;
    if (!read_numbers(path_file, a) || !read_numbers(place_file, b)) return false;
    size_t i = 0;
    // Hands out the next number and moves the cursor only on success. The cursor is passed by
    // reference, so one list starts where the previous one stopped.
    auto take = [](const std::vector<double>& v, size_t& k, double& x) {
        if (k >= v.size()) return false;
        x = v[k++];
        return true;
    };
    auto nodes = [&](std::vector<V2>& dst) {
        double cnt;
        if (!take(a, i, cnt)) return false;
        // The count is cut to a whole number, and zero or less gives an empty list without an
        // error. With the numbers 2 10 20 30 40 the loop stores (10,20) and (30,40) and leaves the
        // cursor on the next list's count.
        for (int k = 0; k < static_cast<int>(cnt); ++k) {
            double x, y;
            if (!take(a, i, x) || !take(a, i, y)) return false;
            dst.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
        return true;
    };
    std::vector<V2> blue;
    // The order of these calls is the order of the lists in the file, since they share one cursor.
    // The third list is read to check that it is complete, but its nodes are not passed on.
    if (!nodes(out.red) || !nodes(out.green) || !nodes(blue)) {
        std::fprintf(stderr, "assetgen: village file %s is shorter than its counts\n", path_file.c_str());
        return false;
    }
    size_t j = 0;
    auto areas = [&](std::vector<Area>& dst) {
        double cnt;
        if (!take(b, j, cnt)) return false;
        for (int k = 0; k < static_cast<int>(cnt); ++k) {
            double v[4];
            for (double& x : v)
                if (!take(b, j, x)) return false;
            dst.push_back({static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                           static_cast<float>(v[3])});
        }
        return true;
    };
    // Weapon areas come before mine areas in the file, and both advance the same cursor j.
    if (!areas(out.weapons) || !areas(out.mines)) {
        std::fprintf(stderr, "assetgen: village file %s is shorter than its counts\n", place_file.c_str());
        return false;
    }
    // road_line calls front() and back() on these lists, which is undefined for an empty vector,
    // so an empty path has to be refused here.
    if (out.red.empty() || out.green.empty()) {
        std::fprintf(stderr, "assetgen: village %d has an empty path\n", n);
        return false;
    }
    return true;
}

// Adds a level lead-in at x = -20 and a level run-out at x = 1300, both outside the 1280 wide
// picture, so the road is painted right up to the left and right borders. The node list must not
// be empty.
std::vector<V2> road_line(const std::vector<V2>& nodes) {
    std::vector<V2> line;
    line.push_back({-20, nodes.front().y});
    line.insert(line.end(), nodes.begin(), nodes.end());
    line.push_back({1300, nodes.back().y});
    return line;
}

// Projects p onto the segment from a to b, clamps the position t to 0..1 and returns the distance
// to that point. For a = (0,0), b = (10,0), p = (13,4) the raw t is 1.3, clamped to 1, and the
// distance is 5.
static float seg_t(V2 p, V2 a, V2 b, float& t) {
    V2 ab = b - a;
    float l2 = dot(ab, ab);
    // Two equal nodes give a segment of length zero; t = 0 then avoids the division and measures
    // the distance to a.
    t = l2 > 0 ? clamp01(dot(p - a, ab) / l2) : 0;
    return len(p - (a + ab * t));
}

// Takes the smallest distance over the line's segments. With fewer than two points there is no
// segment and the result stays at 1e9, which reads as far away.
float line_distance(V2 p, const std::vector<V2>& line) {
    float best = 1e9f, t;
    for (size_t i = 1; i < line.size(); ++i) best = std::min(best, seg_t(p, line[i - 1], line[i], t));
    return best;
}

// ---- themes ------------------------------------------------------------------------------

namespace {

// The per-pixel fields and the full-size picture both use these dimensions, so one pixel is one
// unit of the village files' coordinates.
constexpr int W = 1280, H = 720;
constexpr float kRoadHalf = 45;  // road half-width: enemies stray up to 40 units off a node
constexpr float kKeepClear = 8;  // extra margin kept free of scenery around roads and areas

enum class Ground { Meadow, Farm, Lush, Autumn, Marsh, Sand, Highland, Snow, Night, DeepSnow, Ash, Cursed };
enum class RoadKind { Dirt, Cobble, Sand, Snow, Ash };
enum class Water { None, Pond, River, Pools, Ice, Lava };

// theme_for fills this struct by position, so the order of the members is part of its contract:
// moving or inserting one shifts the values in each table entry without a compile error where the
// types still match.
struct Theme {
    Ground ground;
    Col g_low, g_high, g_patch;  // ground colours: two noise ends and occasional patches
    RoadKind road;
    Col road_c;
    Water water;
    Col water_deep, water_shallow;
    Palette pal;
    // Numbers of items to aim for, not guarantees: the placing code gives up on an item when it
    // finds no free spot. theme_for scales several of them before returning.
    int houses, trees, pines, dead, palms, rocks, bushes, flowers, fields, graves, lamps, cacti, tents, hay;
    Col grade{1, 1, 1, 1};  // multiplies the finished picture
    float vignette = 0.28f;
};

Theme theme_for(int n) {
    Theme t{};
    // The palette is copied into the theme by the braced assignment, so a case has to change p
    // before it assigns t. Grade and vignette work the other way round: the assignment resets them
    // to their defaults, so they are set after it.
    Palette p;
    switch (n) {
        case 1:  // spring meadow
            // Read against the member order, the numbers here mean 7 houses, 40 trees, 4 pines, 6
            // rocks, 14 bushes, 30 flowers, 2 fields and 1 haystack. After the scaling at the end
            // that becomes 13 houses, 120 trees, 8 pines, 9 rocks, 42 bushes and 60 flowers.
            t = {Ground::Meadow,
                 hex(0x5a8c36),
                 hex(0x86b04e),
                 hex(0x9cb85a),
                 RoadKind::Dirt,
                 hex(0xa27e52),
                 Water::Pond,
                 hex(0x2c5a78),
                 hex(0x4f8fa8),
                 p,
                 7,
                 40,
                 4,
                 0,
                 0,
                 6,
                 14,
                 30,
                 2,
                 0,
                 0,
                 0,
                 0,
                 1};
            break;
        case 2:  // summer farmland
            p.leaf = hex(0x4f7a2a);
            p.leaf_light = hex(0x8aa848);
            // With Water::None the two water colours are not read, because paint_water returns
            // before it uses them; they are there to keep the positions of the later values right.
            t = {Ground::Farm,
                 hex(0x839c3e),
                 hex(0xa8b450),
                 hex(0xc2b466),
                 RoadKind::Dirt,
                 hex(0xb89262),
                 Water::None,
                 hex(0x2c5a78),
                 hex(0x4f8fa8),
                 p,
                 8,
                 26,
                 0,
                 0,
                 0,
                 5,
                 10,
                 14,
                 4,
                 0,
                 0,
                 0,
                 0,
                 5};
            break;
        case 3:  // riverside
            p.roof = hex(0x4a5a70);
            p.roof2 = hex(0x7a4a30);
            t = {Ground::Lush,
                 hex(0x4c8436),
                 hex(0x6ea046),
                 hex(0x7aa452),
                 RoadKind::Cobble,
                 hex(0x8c8a84),
                 Water::River,
                 hex(0x1f4d6a),
                 hex(0x3f8aa0),
                 p,
                 8,
                 36,
                 6,
                 0,
                 0,
                 8,
                 14,
                 14,
                 1,
                 0,
                 0,
                 0,
                 0,
                 1};
            break;
        case 4:  // autumn woods
            p.leaf = hex(0xb8562a);
            p.leaf_light = hex(0xe8a442);
            p.roof = hex(0x6a3a26);
            t = {Ground::Autumn,
                 hex(0x7a7434),
                 hex(0x9a8440),
                 hex(0xa8703a),
                 RoadKind::Dirt,
                 hex(0x9a7650),
                 Water::Pond,
                 hex(0x2a4a5a),
                 hex(0x4a7a88),
                 p,
                 7,
                 50,
                 6,
                 2,
                 0,
                 8,
                 12,
                 0,
                 1,
                 0,
                 0,
                 0,
                 0,
                 3};
            break;
        case 5:  // marsh
            p.leaf = hex(0x3e5a2a);
            p.leaf_light = hex(0x6a8040);
            p.roof = hex(0x5a5238);
            p.roof2 = hex(0x4a4030);
            p.wall = hex(0x9a8c70);
            t = {Ground::Marsh,
                 hex(0x45552e),
                 hex(0x5e6c38),
                 hex(0x6a6238),
                 RoadKind::Dirt,
                 hex(0x6e5c40),
                 Water::Pools,
                 hex(0x1e3a30),
                 hex(0x3e6a50),
                 p,
                 5,
                 16,
                 0,
                 14,
                 0,
                 4,
                 16,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0};
            // Has to follow the braced assignment, which would otherwise put grade back to plain
            // white.
            t.grade = {0.92f, 0.98f, 0.9f, 1};
            break;
        case 6:  // desert edge
            p.leaf = hex(0x5a7a30);
            p.leaf_light = hex(0x9ab050);
            p.roof = hex(0xb0703a);
            p.roof2 = hex(0xc09060);
            p.wall = hex(0xe0c898);
            p.bark = hex(0x7a5a38);
            t = {Ground::Sand,
                 hex(0xcaa868),
                 hex(0xe0c488),
                 hex(0xa8a058),
                 RoadKind::Sand,
                 hex(0xae8a5a),
                 Water::Pond,
                 hex(0x1e6a7a),
                 hex(0x48a8a8),
                 p,
                 6,
                 4,
                 0,
                 2,
                 12,
                 14,
                 6,
                 0,
                 0,
                 0,
                 0,
                 12,
                 4,
                 0};
            break;
        case 7:  // stony highlands
            p.roof = hex(0x46505c);
            p.roof2 = hex(0x5c5448);
            p.wall = hex(0xb4ac98);
            p.stone = hex(0x8a8a84);
            t = {Ground::Highland,
                 hex(0x66704c),
                 hex(0x8a8c62),
                 hex(0x7e7a6a),
                 RoadKind::Cobble,
                 hex(0x84827c),
                 Water::River,
                 hex(0x2a4c62),
                 hex(0x4a84a0),
                 p,
                 6,
                 8,
                 34,
                 0,
                 0,
                 30,
                 10,
                 8,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0};
            break;
        case 8:  // winter
            p.snow = true;
            p.leaf = hex(0x5a6a5a);
            p.leaf_light = hex(0xc0ccc8);
            p.pine = hex(0x1e4a3a);
            p.stone = hex(0x8a909a);
            p.shadow = 0.3f;
            t = {Ground::Snow,
                 hex(0xcfdaea),
                 hex(0xf0f4fa),
                 hex(0xb8c8d8),
                 RoadKind::Snow,
                 hex(0xa49a90),
                 Water::Ice,
                 hex(0x8ab4d0),
                 hex(0xc4dcea),
                 p,
                 7,
                 8,
                 40,
                 2,
                 0,
                 8,
                 8,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0};
            break;
        case 9:  // night village
            // Besides being handed to the scenery painters with the palette, this flag makes
            // paint_lights add a glow to the houses and lamps.
            p.night = true;
            p.roof = hex(0x5a3a40);
            t = {Ground::Night,
                 hex(0x4a7a3e),
                 hex(0x6a9450),
                 hex(0x7a9a5a),
                 RoadKind::Cobble,
                 hex(0x8a8682),
                 Water::Pond,
                 hex(0x1c3a5a),
                 hex(0x3a6a90),
                 p,
                 9,
                 30,
                 8,
                 0,
                 0,
                 6,
                 12,
                 8,
                 1,
                 0,
                 12,
                 0,
                 0,
                 1};
            // Red and green are cut to about half while blue keeps 0.8, which turns the daylight
            // colours above into a moonlit scene. The base colours can therefore stay fairly
            // bright.
            t.grade = {0.44f, 0.52f, 0.8f, 1};
            t.vignette = 0.4f;
            break;
        case 10:  // snowy mountain pass
            p.snow = true;
            p.pine = hex(0x1a4034);
            p.stone = hex(0x7a808c);
            p.roof = hex(0x5a4030);
            p.shadow = 0.32f;
            t = {Ground::DeepSnow,
                 hex(0xc2d0e4),
                 hex(0xeef2fa),
                 hex(0x9aa8bc),
                 RoadKind::Snow,
                 hex(0x9a9690),
                 Water::Ice,
                 hex(0x7aa6c8),
                 hex(0xb8d4e8),
                 p,
                 5,
                 0,
                 50,
                 0,
                 0,
                 26,
                 4,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0};
            t.grade = {0.92f, 0.95f, 1.05f, 1};
            break;
        case 11:  // ashen, burnt village
            p.leaf = hex(0x3a3a30);
            p.bark = hex(0x2e2620);
            p.roof = hex(0x3a3430);
            p.roof2 = hex(0x4a3a30);
            p.wall = hex(0x7a6e62);
            p.stone = hex(0x5a5450);
            p.window = hex(0x200808);
            // Lava uses the two water colours as heat: the first is the cooler colour near the
            // edge of a crack and the second the hottest one in its middle.
            t = {Ground::Ash,
                 hex(0x3a3430),
                 hex(0x574e46),
                 hex(0x2a2420),
                 RoadKind::Ash,
                 hex(0x5a524c),
                 Water::Lava,
                 hex(0xff5a10),
                 hex(0xffc040),
                 p,
                 6,
                 0,
                 0,
                 26,
                 0,
                 18,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0};
            t.grade = {1.0f, 0.9f, 0.85f, 1};
            t.vignette = 0.4f;
            break;
        // Catches 12 and also any number outside 1 to 11, so the function returns a complete theme
        // for whatever it is given.
        default:  // 12: cursed graveyard at dusk
            p.leaf = hex(0x3e4a36);
            p.bark = hex(0x3a3028);
            p.roof = hex(0x3e3448);
            p.roof2 = hex(0x4a3a3a);
            p.wall = hex(0x8a8078);
            p.stone = hex(0x8a8a92);
            p.night = true;
            t = {Ground::Cursed,
                 hex(0x4a5a40),
                 hex(0x6a7258),
                 hex(0x5a4e58),
                 RoadKind::Cobble,
                 hex(0x7c7680),
                 Water::Pools,
                 hex(0x1e2438),
                 hex(0x3a4a5a),
                 p,
                 5,
                 6,
                 0,
                 18,
                 0,
                 10,
                 10,
                 0,
                 0,
                 40,
                 8,
                 0,
                 0,
                 0};
            t.grade = {0.85f, 0.76f, 0.95f, 1};
            t.vignette = 0.42f;
            break;
    }
    // The counts above are per-theme proportions; the painting wants a full village.
    t.houses = t.houses * 3 / 2 + 3;
    // The scaling uses whole numbers, so halves are dropped: 5 rocks become 7. A zero stays zero,
    // which keeps unwanted kinds out of a theme, except for houses, which end up at 3 or more.
    // Dead trees, palms, fields, lamps, cacti, tents and hay keep the table's value.
    t.trees *= 3;
    t.pines *= 2;
    t.bushes *= 3;
    t.rocks = t.rocks * 3 / 2;
    t.flowers *= 2;
    t.graves = t.graves * 3 / 2;
    return t;
}

// ---- the painting's fields ----------------------------------------------------------------

struct Fields {
    std::vector<float> road_d;        // distance to the nearest road centre line
    std::vector<float> along;         // distance walked along that road to the nearest point
    std::vector<float> dir_x, dir_y;  // direction of that road there
    std::vector<float> water;         // signed distance to water (negative inside)
    // Two lines, red first and then green, each already extended past the picture's sides by
    // road_line.
    std::vector<std::vector<V2>> roads;
    std::vector<Area> weapons, mines;

    // Row by row index shared by the per-pixel vectors. It does no range check, so x must lie in
    // 0..W-1 and y in 0..H-1.
    size_t at(int x, int y) const { return static_cast<size_t>(y) * W + x; }
    // Clamps the point into the picture first, because scenery may stand a little outside it. A
    // point at x = -10 gets the value stored for column 0, so it is judged by the nearest border
    // pixel.
    float road_at(V2 p) const {
        int x = std::min(std::max(static_cast<int>(p.x), 0), W - 1),
            y = std::min(std::max(static_cast<int>(p.y), 0), H - 1);
        return road_d[at(x, y)];
    }
    bool water_blocks = true;  // lava cracks are thin: scenery may stand over them
    // Serves the placement checks, so it reports water as far away when it doesn't block. Code
    // that needs the real shape, such as the lava glow, reads the water vector directly.
    float water_at(V2 p) const {
        if (!water_blocks) return 1e9f;
        int x = std::min(std::max(static_cast<int>(p.x), 0), W - 1),
            y = std::min(std::max(static_cast<int>(p.y), 0), H - 1);
        return water[at(x, y)];
    }
    // Distance from p to the nearest weapon or mine area's rectangle.
    float area_distance(V2 p) const {
        float best = 1e9f;
        auto one = [&](const Area& a) {
            // Each axis gives the gap to the rectangle, or 0 when p lies within its span. For x
            // from 100 to 200 and p.x = 230 dx is 30; with dy = 40 the distance is 50. A point
            // inside gets 0, not a negative depth.
            float dx = std::max({a.x0() - p.x, 0.f, p.x - a.x1()}),
                  dy = std::max({a.y0() - p.y, 0.f, p.y - a.y1()});
            best = std::min(best, len({dx, dy}));
        };
        for (const Area& a : weapons) one(a);
        for (const Area& a : mines) one(a);
        return best;
    }
    // Is a disc of radius r around p clear of roads, areas and (unless allowed) water?
    bool clear(V2 p, float r, bool on_water = false) const {
        // Measured from the road's centre line, a disc of radius 10 needs at least 45 + 10 + 8 =
        // 63 units.
        if (road_at(p) - kRoadHalf < r + kKeepClear) return false;
        if (area_distance(p) < r + kKeepClear) return false;
        // Water gets a margin of just 2 units, so things can stand close to the bank.
        if (!on_water && water_at(p) < r + 2) return false;
        return true;
    }
};

// Compares each pixel with each segment of both roads and keeps the nearest. f.roads must be
// filled beforehand, and this has to run before compute_water and the placement code, which read
// road_d.
void compute_roads(Fields& f) {
    f.road_d.assign(W * H, 1e9f);
    f.along.assign(W * H, 0);
    f.dir_x.assign(W * H, 1);
    f.dir_y.assign(W * H, 0);
    for (const auto& line : f.roads) {
        // start[i] is the length of the line from its first point to node i, so that a position
        // within a segment can be turned into a distance along the whole road.
        std::vector<float> start(line.size(), 0);
        for (size_t i = 1; i < line.size(); ++i) start[i] = start[i - 1] + len(line[i] - line[i - 1]);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Half a pixel is added so that distances are taken from the pixel's centre.
                V2 p{x + 0.5f, y + 0.5f};
                size_t k = f.at(x, y);
                for (size_t i = 1; i < line.size(); ++i) {
                    float t;
                    float d = seg_t(p, line[i - 1], line[i], t);
                    // The comparison is strict, so where both roads are equally near, the first
                    // one in f.roads keeps the pixel.
                    if (d < f.road_d[k]) {
                        V2 ab = line[i] - line[i - 1];
                        // Repeated nodes have length 0; the small lower limit keeps the divisions
                        // below valid.
                        float l = std::max(len(ab), 1e-3f);
                        f.road_d[k] = d;
                        // If a segment begins 120 units along the road, is 50 long and t is 0.4,
                        // the pixel lies at 140. paint_roads cuts bridge planks from this value.
                        f.along[k] = start[i - 1] + t * l;
                        f.dir_x[k] = ab.x / l;
                        f.dir_y[k] = ab.y / l;
                    }
                }
            }
    }
}

// Rivers run top to bottom; the route is chosen to keep off the weapon and mine areas and
// to cross each road only once, where a bridge is painted.
std::vector<V2> river_route(const Fields& f, Rng& rng) {
    std::vector<V2> best;
    float best_cost = 1e9f;
    // Tries 60 random curves and keeps the cheapest. On equal cost the earlier one stays.
    for (int attempt = 0; attempt < 60; ++attempt) {
        float x0 = rng.range(200, 1080), amp = rng.range(30, 110), ph = rng.range(0, 6.28f),
              drift = rng.range(-160, 160);
        std::vector<V2> pts;
        // Seventeen points run from y = -30 to y = 750, so both ends lie outside the 720 high
        // picture. The drift term shifts the curve sideways by half its amount in each direction,
        // and the sine adds the bends.
        for (int i = 0; i <= 16; ++i) {
            float t = i / 16.f;
            pts.push_back({x0 + drift * (t - 0.5f) + amp * std::sin(ph + t * 5.5f), -30 + t * 780});
        }
        float cost = 0;
        for (size_t i = 1; i < pts.size(); ++i)
            for (int s = 0; s < 8; ++s) {
                // Eight samples per piece put the tests about 6 units apart vertically, close
                // enough to notice a small area between two points.
                V2 p = pts[i - 1] + (pts[i] - pts[i - 1]) * (s / 8.f);
                float a = f.area_distance(p);
                // The penalty grows towards the area: 25 units away costs 200, and a sample inside
                // it costs the full 450. That outweighs the 5 per sample for roads, so the river
                // would rather follow a road for a while than touch an area.
                if (a < 45) cost += (45 - a) * 10;
                float r = f.road_at(p);
                if (r < kRoadHalf + 30 && r > kRoadHalf) cost += 5;  // avoid running alongside a road
            }
        if (cost < best_cost) {
            best_cost = cost;
            best = pts;
        }
    }
    return best;
}

// Fills the water field with values that are below 0 inside, 0 at the bank and rising outside.
// They behave roughly like distances, which the shore painting and the placement margins rely on.
// It uses road_at and area_distance, so the roads and areas must be ready.
void compute_water(Fields& f, const Theme& th, Rng& rng) {
    // Far away is the starting value, and a theme without water keeps it, so the later tests
    // against this field need no special case.
    f.water.assign(W * H, 1e9f);
    if (th.water == Water::None) return;
    uint32_t seed = static_cast<uint32_t>(rng.next());
    if (th.water == Water::River) {
        std::vector<V2> river = river_route(f, rng);
        Shape s = stroke(river, 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                V2 p{x + 0.5f, y + 0.5f};
                // The river's width wanders with the noise: a value of 0.5 makes it reach 30 units
                // to each side. Roads are not cut out here; where one crosses, paint_roads sees
                // the low water value and paints a bridge.
                float width = 26 + 8 * fbm(p.x * 0.01f, p.y * 0.01f, seed, 2);
                f.water[f.at(x, y)] = s.d(p) - width;
            }
        return;
    }
    if (th.water == Water::Pools || th.water == Water::Lava) {
        // Noise-shaped pools (or lava cracks) wherever the ground is free.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                V2 p{x + 0.5f, y + 0.5f};
                // Positive where water is allowed: more than 57 units from a road's centre line
                // and more than 10 from an area.
                float free_d = std::min(f.road_d[f.at(x, y)] - kRoadHalf - 12, f.area_distance(p) - 10);
                float v;
                if (th.water == Water::Lava) {
                    float n = fbm(p.x * 0.012f, p.y * 0.012f, seed, 4);
                    // Inside means noise within 0.018 of 0.5, and the factor 260 turns noise steps
                    // into something like pixels. The lowest value possible is -0.018 * 260, or
                    // -4.68, which is why paint_water uses much smaller ranges for lava.
                    v = (std::fabs(n - 0.5f) - 0.018f) * 260;  // thin glowing cracks along a noise contour
                } else {
                    // Noise above 0.6 is under water, so 0.7 gives -30 and 0.5 gives 30.
                    v = (0.6f - fbm(p.x * 0.006f, p.y * 0.006f, seed, 4)) * 300;
                }
                // Taking the larger value intersects the two shapes: a pixel is wet only if the
                // noise says so and the ground is free. At a road's edge the pool is cut off with
                // a proper shoreline.
                f.water[f.at(x, y)] = std::max(v, -free_d);
            }
        return;
    }
    // Ponds and lakes: a few blobs in the largest free spaces.
    int ponds = th.water == Water::Ice ? 2 : 1;
    // Centre and free radius of the ponds chosen so far, so that a second one keeps its distance
    // from the first.
    std::vector<std::pair<V2, float>> placed;
    for (int k = 0; k < ponds; ++k) {
        V2 bestp{};
        float bestr = 0;
        for (int i = 0; i < 400; ++i) {
            V2 p{rng.range(80, 1200), rng.range(170, 680)};
            // The largest circle that fits at p, leaving 14 units to the road's edge and to the
            // areas. It can be negative, in which case it never beats bestr.
            float r = std::min(f.road_at(p) - kRoadHalf - 14, f.area_distance(p) - 14);
            for (auto& q : placed) r = std::min(r, len(p - q.first) - q.second - 60);
            if (r > bestr) {
                bestr = r;
                bestp = p;
            }
        }
        // Less than 30 units of room gives up on this and any further pond. If none was placed the
        // field stays at 1e9 and the village has no water.
        if (bestr < 30) break;
        bestr = std::min(bestr, 110.f);
        placed.push_back({bestp, bestr});
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            V2 p{x + 0.5f, y + 0.5f};
            float v = 1e9f;
            for (auto& q : placed) {
                V2 d = p - q.first;
                float wob = 1 + 0.25f * (fbm(p.x * 0.02f, p.y * 0.02f, seed, 2) - 0.5f);
                // Stretching y by 1.35 makes the pond wider than high, as if seen at an angle. For
                // a free radius of 100 and noise 0.5 it reaches 85 units sideways and about 63 up
                // and down. The wobble at noise 1 gives about 96, still within the free radius.
                v = std::min(v, (len({d.x, d.y * 1.35f}) - q.second * 0.85f * wob));
            }
            f.water[f.at(x, y)] = v;
        }
}

// ---- ground, water and roads ---------------------------------------------------------------

Col ground_colour(const Theme& th, V2 p, uint32_t seed) {
    // The result depends only on theme, point and seed, so brush strokes and grass tufts that pass
    // the same seed get the colour already lying under them. The scales run from broad areas about
    // 290 units across (n1) over patches of about 70 (n2) down to grain of about 3 (n3).
    float n1 = fbm(p.x * 0.0035f, p.y * 0.0035f, seed, 4);
    float n2 = fbm(p.x * 0.014f, p.y * 0.014f, seed + 7, 3);
    float n3 = noise(p.x * 0.35f, p.y * 0.35f, seed + 9);
    Col c = mix(th.g_low, th.g_high, smooth(0.3f, 0.7f, n1));
    c = mix(c, th.g_patch, smooth(0.62f, 0.78f, n2) * 0.7f);
    float n4 = fbm(p.x * 0.045f, p.y * 0.045f, seed + 13, 3);
    float light = 0.86f + 0.14f * n3 + 0.14f * (n2 - 0.5f) + 0.22f * (n4 - 0.5f);
    if (th.ground == Ground::Snow || th.ground == Ground::DeepSnow) {
        // Wind-blown drifts: soft blue shading along a stretched noise.
        float drift = fbm(p.x * 0.01f + p.y * 0.004f, p.y * 0.02f, seed + 3, 3);
        c = mix(c, hex(0xa8bcd8), smooth(0.55f, 0.8f, drift) * 0.45f);
        // Replaces the light value computed above instead of adding to it, so snow stays bright
        // and loses the mottling meant for grass.
        light = 0.95f + 0.08f * n3;
    }
    if (th.ground == Ground::Sand) {
        // One ripple repeats about every 29 units down the picture, and the noise inside the sine
        // bends the lines so they don't look ruled.
        float ripple = std::sin(p.y * 0.22f + 6 * fbm(p.x * 0.01f, p.y * 0.01f, seed + 4, 2));
        light += 0.04f * ripple;
    }
    return mul(c, light);
}

// First sets a colour for the whole picture, then scatters small marks over it. The marks draw
// from the shared rng, so changing a count also changes the water-side tufts and scenery that are
// laid out afterwards.
void paint_ground(Image& im, const Theme& th, uint32_t seed, Rng& rng) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Col c = ground_colour(th, {x + 0.5f, y + 0.5f}, seed);
            float* d = im.at(x, y);
            d[0] = c.r;
            d[1] = c.g;
            d[2] = c.b;
            d[3] = 1;
        }
    // Brush work: short strokes of nearby colours give the painted grass its grain.
    bool grassy = th.ground != Ground::Sand && th.ground != Ground::Snow && th.ground != Ground::DeepSnow &&
                  th.ground != Ground::Ash;
    int strokes = grassy ? 26000 : 9000;
    for (int i = 0; i < strokes; ++i) {
        V2 p{rng.range(0, W), rng.range(0, H)};
        Col c = ground_colour(th, p, seed);
        c = mul(c, rng.range(0.8f, 1.2f));
        c.a = rng.range(0.25f, 0.6f);
        float l = grassy ? rng.range(3, 7) : rng.range(4, 10);
        // y grows downwards, so an angle of -pi/2 points up: grass strokes stand within half a
        // radian of upright. On sand, snow and ash the strokes lie nearly flat.
        float a = grassy ? -kPi / 2 + rng.range(-0.5f, 0.5f) : rng.range(-0.3f, 0.3f);
        V2 e{std::cos(a) * l, std::sin(a) * l};
        fill(im, taper(p, p + e, grassy ? 1.1f : 1.6f, 0.3f), c);
    }
    if (grassy) {
        // Clumps of taller grass: a dark base with a few lit blades.
        for (int i = 0; i < 2600; ++i) {
            V2 p{rng.range(0, W), rng.range(0, H)};
            Col c = ground_colour(th, p, seed);
            fill(im, ellipse(p + V2{1, 1}, 4, 2.2f), with_alpha(mul(c, 0.6f), 0.5f), 2);
            for (int b = 0; b < 5; ++b) {
                V2 root = p + V2{rng.range(-3.f, 3.f), rng.range(-1.f, 1.f)};
                // The minus sign puts the tip above the root.
                V2 tip = root + V2{rng.range(-3.f, 3.f), -rng.range(4.f, 8.f)};
                fill(im, taper(root, tip, 1.0f, 0.2f), mul(c, rng.range(0.9f, 1.35f)));
            }
        }
    }
    if (th.ground == Ground::Autumn) {
        for (int i = 0; i < 2500; ++i) {
            V2 p{rng.range(0, W), rng.range(0, H)};
            Col c = mix(hex(0xc8642a), hex(0xe8b040), rng.uni());
            c.a = 0.8f;
            fill(im, ellipse(p, 2.2f, 1.3f, rng.range(0, kPi)), c);
        }
    }
    if (th.ground == Ground::Snow || th.ground == Ground::DeepSnow) {
        for (int i = 0; i < 3000; ++i)
            fill(im, circle({rng.range(0, W), rng.range(0, H)}, 0.7f), Col{1, 1, 1, 0.9f});
    }
    if (th.ground == Ground::Ash) {
        for (int i = 0; i < 1500; ++i) {
            V2 p{rng.range(0, W), rng.range(0, H)};
            // About 15 specks in 100 are glowing embers, the rest dark flakes.
            fill(im, circle(p, rng.range(0.6f, 1.6f)),
                 rng.chance(0.15f) ? Col{1, 0.45f, 0.1f, 0.8f} : Col{0.1f, 0.09f, 0.08f, 0.6f});
        }
    }
}

// Blends water over the finished ground, reading the pixel's present colour for the bank. It has
// to run before paint_roads, which covers the water at crossings.
void paint_water(Image& im, const Fields& f, const Theme& th, uint32_t seed) {
    if (th.water == Water::None) return;
    bool lava = th.water == Water::Lava, ice = th.water == Water::Ice;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float w = f.water[f.at(x, y)];
            // The damp shore reaches 6 units beyond the water, so pixels further out are left as
            // they are.
            if (w > 6) continue;
            V2 p{x + 0.5f, y + 0.5f};
            float* d = im.at(x, y);
            Col g{d[0], d[1], d[2], 1};
            if (lava) {
                float heat = clamp01(-w / 5);
                Col c = mix(Col{0.25f, 0.05f, 0.02f, 1}, mix(th.water_deep, th.water_shallow, heat),
                            smooth(-1.f, 3.f, -w + 2));
                float edge = clamp01(1 - std::fabs(w) / 6);
                // Fades from full lava at w = -1 to bare ground at w = 1, which smooths the thin
                // cracks.
                c = mix(g, c, clamp01(0.5f - w / 2));
                // The comparison counts as 1 outside the crack and 0 inside, so just the ground
                // next to the lava is charred.
                c = mix(c, mul(g, 0.4f), edge * 0.5f * (w > 0));
                d[0] = c.r;
                d[1] = c.g;
                d[2] = c.b;
                continue;
            }
            // Shore: a damp darker band, then water deepening away from it.
            Col shore = mul(g, 0.72f);
            // Full depth is reached 40 units from the bank. A river 30 units to each side
            // therefore stops near 0.75 and stays lighter than the middle of a big pond.
            float depth = clamp01(-w / 40);
            float rip = fbm(p.x * 0.05f, p.y * 0.15f, seed + 11, 3);
            Col c = mix(th.water_shallow, th.water_deep, depth);
            if (ice) {
                c = mix(th.water_shallow, th.water_deep, depth * 0.6f + 0.2f * rip);
                // Cracks follow the line where the noise passes 0.5; the test below takes a narrow
                // band around it.
                float crack = std::fabs(fbm(p.x * 0.03f, p.y * 0.03f, seed + 5, 3) - 0.5f);
                if (crack < 0.01f) c = mix(c, Col{1, 1, 1, 1}, 0.6f);
            } else {
                c = mul(c, 0.92f + 0.2f * rip);
                // A narrow slice of the ripple noise gives thin glints, and the depth factor keeps
                // them out of the shallows.
                if (rip > 0.645f && rip < 0.66f)
                    c = mix(c, Col{0.85f, 0.95f, 1, 1}, 0.28f * smooth(0.1f, 0.5f, depth));
            }
            // One pixel of soft edge: at w = -0.5 the water covers fully, at w = 0.5 not at all.
            float inside = clamp01(0.5f - w);
            Col out = mix(mix(g, shore, clamp01(1 - w / 6)), c, inside);
            // A dark rim right at the waterline, lighter on the far (lit) bank.
            float rim = clamp01(1 - std::fabs(w + 1.5f) / 2.5f);
            // The rim is strongest 1.5 units inside the waterline and gone at w = 1 and w = -4.
            out = mix(out, mul(c, 0.55f), rim * 0.5f);
            d[0] = out.r;
            d[1] = out.g;
            d[2] = out.b;
        }
}

// Cell noise for cobbles: distance to the nearest and second-nearest jittered lattice point.
void cells(V2 p, float size, uint32_t seed, float& f1, float& f2, uint32_t& id) {
    float gx = p.x / size, gy = p.y / size;
    int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
    f1 = f2 = 1e9f;
    id = 0;
    // Points are jittered within their own cells, so looking at the cell and its eight neighbours
    // is enough for the nearest stones.
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            int cx = ix + i, cy = iy + j;
            // Hashes the cell's coordinates, so neighbouring pixels find the same point for the
            // same cell. Negative coordinates wrap in the cast to unsigned, which is well defined.
            uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cy) * 19349663u ^ seed;
            h = (h ^ (h >> 13)) * 1274126177u;
            float ox = (h & 1023) / 1023.f, oy = ((h >> 10) & 1023) / 1023.f;
            // The point sits between 0.15 and 0.85 of the cell on both axes, which keeps the
            // stones from bunching up or lining up too neatly.
            float dx = cx + 0.15f + 0.7f * ox - gx, dy = cy + 0.15f + 0.7f * oy - gy;
            float d = std::sqrt(dx * dx + dy * dy) * size;
            if (d < f1) {
                // The old nearest point becomes the second nearest before it is replaced; without
                // this step f2 would be too large and the joints between stones would be lost.
                f2 = f1;
                f1 = d;
                id = h;
            } else if (d < f2) {
                f2 = d;
            }
        }
}

// Works from the distance field alone, so crossings and bends of the two roads join without seams.
// It reads the ground or water already in the picture and blends the road over it.
void paint_roads(Image& im, const Fields& f, const Theme& th, uint32_t seed) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            size_t k = f.at(x, y);
            float d = f.road_d[k];
            V2 p{x + 0.5f, y + 0.5f};
            // Noise moves the edge between 39 and 51 units for values from 0 to 1, so the border
            // looks worn. The later comparisons use this edge, not the fixed half-width.
            float edge = kRoadHalf + (fbm(p.x * 0.04f, p.y * 0.04f, seed + 21, 3) - 0.5f) * 12;
            float* px = im.at(x, y);
            Col g{px[0], px[1], px[2], 1};
            if (d > edge + 10) continue;
            if (d > edge) {
                // Trodden verge: the ground darkens a little towards the road.
                float t = 1 - (d - edge) / 10;
                Col c = mul(g, 1 - 0.18f * t * t);
                px[0] = c.r;
                px[1] = c.g;
                px[2] = c.b;
                continue;
            }
            // Any value below 10 counts, so the planks start a little before the bank and rest on
            // dry ground at both ends.
            bool bridge = f.water[k] < 10;
            Col c;
            float n = fbm(p.x * 0.03f, p.y * 0.03f, seed + 23, 3);
            float fine = noise(p.x * 0.5f, p.y * 0.5f, seed + 25);
            if (bridge && th.water != Water::Lava) {
                // Plank bridge across the water, planks laid across the road.
                float a = f.along[k];
                // Planks are 8 units long along the road. At 20 units the remainder is 4 and the
                // plank number is 2; the first 1.2 units of each plank are darkened as the gap.
                float plank = std::fmod(a, 8.f);
                uint32_t pid = static_cast<uint32_t>(a / 8.f);
                // The number is scrambled so that neighbouring planks get unrelated shades, while
                // all pixels of one plank share the same one.
                float shade = 0.85f + 0.3f * ((pid * 2654435761u >> 20) & 255) / 255.f;
                c = mul(hex(0x8a6440), shade * (0.9f + 0.2f * fine));
                if (plank < 1.2f) c = mul(c, 0.45f);
                if (d > edge - 6) c = mul(hex(0x5a3e26), 0.9f + 0.2f * fine);   // side rails
                if (d > edge - 6 && std::fmod(a, 40.f) < 4) c = hex(0x3a281a);  // rail posts
            } else if (th.road == RoadKind::Cobble || th.road == RoadKind::Ash) {
                float f1, f2;
                uint32_t id;
                cells(p, 9, seed + 31, f1, f2, id);
                float stone_v = 0.78f + 0.32f * ((id >> 8) & 255) / 255.f;
                Col stone = mul(th.road_c, stone_v * (0.92f + 0.12f * fine));
                // Halfway between two points f1 and f2 are equal, so a small difference marks the
                // joint between stones and a large one the stone's body.
                float gap = f2 - f1;
                Col mortar = mul(th.road_c, 0.42f);
                c = mix(mortar, stone, smooth(0.8f, 2.2f, gap));
                // Rounds the stone: it is brightened near its centre, where f1 is small, and
                // darkened once f1 passes 4.5.
                c = mul(c, 1 + 0.14f * smooth(1.0f, 3.5f, gap) * (0.5f - f1 / 9));
                if (th.road == RoadKind::Ash) c = mix(c, hex(0x2a2420), 0.3f * n);
                if (d > edge - 5) c = mul(c, 0.75f);  // kerb
            } else {
                Col base = th.road_c;
                c = mul(base, 0.88f + 0.22f * n + 0.1f * (fine - 0.5f));
                // Wheel ruts on either side of the crown, lighter crown between.
                float rut = std::fabs(d - 17);
                // Distance has no side, so the single ring at 17 units gives a rut on both sides
                // of the centre line. It fades out 6.5 units away, at 10.5 and 23.5.
                float rut_k =
                    clamp01(1 - rut / 6.5f) * (0.6f + 0.4f * fbm(p.x * 0.08f, p.y * 0.08f, seed + 27, 2));
                c = mul(c, 1 - 0.11f * rut_k);
                if (d < 8) c = mul(c, 1.05f);
                if (th.road == RoadKind::Snow)
                    c = mix(c, hex(0xe4eaf2), 0.45f * (1 - rut_k) * smooth(0.4f, 0.8f, n) + 0.1f);
                if (th.road == RoadKind::Sand) c = mul(c, 1 + 0.05f * std::sin(p.x * 0.3f + n * 8));
                // Pebbles.
                float peb = noise(p.x * 0.6f, p.y * 0.6f, seed + 29);
                if (peb > 0.86f) c = mix(c, mul(th.pal.stone, 1.1f), 0.6f);
                if (peb < 0.06f) c = mul(c, 0.7f);
            }
            // Soft blend into the verge, darker just inside the edge.
            float inner = clamp01((edge - d) / 2.5f);
            float lip = clamp01(1 - (edge - d) / 7);
            c = mul(c, 1 - 0.14f * lip);
            Col out = mix(g, c, inner);
            px[0] = out.r;
            px[1] = out.g;
            px[2] = out.b;
        }
}

// Tufts of grass leaning over the road edges break the clean border.
void paint_verge_tufts(Image& im, const Fields& f, const Theme& th, uint32_t seed, Rng& rng) {
    if (th.ground == Ground::Sand || th.ground == Ground::Ash || th.ground == Ground::Snow ||
        th.ground == Ground::DeepSnow)
        return;
    for (int i = 0; i < 5000; ++i) {
        V2 p{rng.range(0, W), rng.range(0, H)};
        float d = f.road_at(p);
        // Keeps a band 4 units to each side of the road's nominal edge. The water limit of 12 is
        // above the 10 that makes a bridge, so no grass grows on the planks.
        if (d < kRoadHalf - 4 || d > kRoadHalf + 4 || f.water_at(p) < 12) continue;
        Col c = mul(ground_colour(th, p, seed), rng.range(0.85f, 1.25f));
        for (int b = 0; b < 3; ++b) {
            V2 e{rng.range(-3.f, 3.f), -rng.range(3.f, 6.f)};
            fill(im, taper(p, p + e, 1.0f, 0.2f), c);
        }
    }
}

// ---- scenery layout --------------------------------------------------------------------------

enum class Kind {
    Tree,
    Pine,
    Dead,
    Palm,
    Bush,
    Rock,
    House,
    Tent,
    Well,
    Hay,
    Barrels,
    Grave,
    Lamp,
    Stump,
    Flowers,
    Cactus,
    Reeds
};

// Layout decides where things stand and paint_item draws them later. The foot is the point on the
// ground; most things extend upwards from it, towards smaller y.
struct Item {
    Kind kind;
    V2 foot;
    float size;
    // Each item carries its own seed, so its look doesn't depend on when it is painted and sorting
    // the list changes nothing but the order.
    uint64_t seed;
};

struct Layout {
    std::vector<Item> items;
    std::vector<std::pair<V2, float>> taken;  // discs already used
    // Overlap shrinks the distance two discs must keep. Radii of 20 and 20 need 40 units at 0 but
    // just 26 at 0.35, which lets tree crowns grow into each other.
    bool free_of_items(V2 c, float r, float overlap = 0) const {
        for (auto& t : taken)
            if (len(t.first - c) < (t.second + r) * (1 - overlap)) return false;
        return true;
    }
};

// Places up to `count` items of one kind by trying random spots; `body` maps a foot and
// size to the disc the item covers.
template <class Pick>
void scatter(Layout& lay, const Fields& f, Kind kind, int count, float smin, float smax, Rng& rng, Pick pick,
             float overlap = 0, int tries = 60) {
    // Ends after count * tries attempts even if fewer were placed, so a crowded village gets fewer
    // items rather than an endless loop. A count of zero or less places nothing.
    for (int n = 0, t = 0; n < count && t < count * tries; ++t) {
        V2 foot = pick(rng);
        float s = rng.range(smin, smax);
        V2 c = foot;
        float r = s;
        if (kind == Kind::Tree || kind == Kind::Pine || kind == Kind::Dead || kind == Kind::Palm) {
            // Trees are judged by their crown: at size 20 the disc has radius 21 and its centre
            // lies 15 above the foot. The foot is then tested separately, so the trunk stays off
            // the road too.
            c = foot + V2{0, -s * 0.75f};
            r = s * 1.05f;
        }
        // Spots up to 20 units outside the picture are allowed so that the borders look cut from a
        // larger scene. A pick function can also refuse by returning a point far outside.
        if (c.y < -20 || c.y > H + 20 || c.x < -20 || c.x > W + 20) continue;
        if (!f.clear(c, r) || !f.clear(foot, s * 0.4f)) continue;
        if (!lay.free_of_items(c, r, overlap)) continue;
        lay.items.push_back({kind, foot, s, rng.next()});
        lay.taken.push_back({c, r});
        ++n;
    }
}

V2 anywhere(Rng& rng) { return {rng.range(-10, W + 10), rng.range(40, H + 30)}; }

void place_houses(Layout& lay, const Fields& f, const Theme& th, Rng& rng) {
    // Houses stand along the roads, a little back from the verge, below the top panels.
    int placed = 0;
    for (int t = 0; t < 4000 && placed < th.houses; ++t) {
        float w = rng.range(48, 86);
        // Houses may stand under the top panels too: the gaps between panels show them.
        V2 foot{rng.range(30, W - 30), rng.range(60 + w * 1.1f, H - 8)};
        float gap = f.road_at(foot) - kRoadHalf;
        // A house more than 160 units from the road's edge is kept in about 15 of 100 cases, so
        // most stand near a road with a few strays.
        if (gap > 160 && rng.chance(0.85f)) continue;
        // The house covers its front wall and roof: check a few points over it.
        bool ok = true;
        // Thirty points, five across and six up, from slightly below the foot to 1.15 widths above
        // it. The upper limit of 0.61 allows for rounding when 0.3 is added up.
        for (float u = -0.6f; u <= 0.61f && ok; u += 0.3f)
            for (float v = -1.15f; v <= 0.2f && ok; v += 0.23f) {
                V2 q = foot + V2{u * w, v * w};
                if (!f.clear(q, 3)) ok = false;
            }
        V2 c = foot + V2{0, -w * 0.45f};
        if (!ok || !lay.free_of_items(c, w * 0.7f)) continue;
        lay.items.push_back({Kind::House, foot, w, rng.next()});
        // Must be entered before the yard item is placed, because scatter uses this disc to keep
        // the item out of the house.
        lay.taken.push_back({c, w * 0.7f});
        ++placed;
        // A well, barrels or a haystack in the yard now and then.
        if (rng.chance(0.45f)) {
            // Half of the yard items are barrels and a quarter each wells and haystacks; the next
            // line replaces them with barrels in the ashen village.
            Kind k = rng.chance(0.5f) ? Kind::Barrels : (rng.chance(0.5f) ? Kind::Well : Kind::Hay);
            if (th.ground == Ground::Ash) k = Kind::Barrels;
            scatter(lay, f, k, 1, 9, 12, rng, [&](Rng& r) {
                return foot + V2{r.range(-w, w), r.range(5, 40)};
            });
        }
    }
}

// Fields are painted straight into the picture instead of being added to the item list, so they
// lie under everything drawn later. It must run before place_scenery, which then respects the
// discs entered here.
void place_fields(Image& im, Layout& lay, const Fields& f, const Theme& th, const Palette& pal, Rng& rng) {
    for (int k = 0; k < th.fields; ++k) {
        for (int t = 0; t < 200; ++t) {
            float hw = rng.range(40, 80), hh = rng.range(28, 50);
            V2 c{rng.range(hw + 10, W - hw - 10), rng.range(170 + hh, H - hh - 10)};
            bool ok = true;
            // Tests a grid of 25 points, corners included, against roads, areas and water.
            for (float u = -1; u <= 1.01f && ok; u += 0.5f)
                for (float v = -1; v <= 1.01f && ok; v += 0.5f)
                    if (!f.clear(c + V2{u * hw, v * hh}, 6)) ok = false;
            if (!ok || !lay.free_of_items(c, std::max(hw, hh))) continue;
            bool wheat = th.ground == Ground::Farm ? rng.chance(0.7f) : rng.chance(0.3f);
            Col crop = wheat ? hex(0xd8b850) : hex(0x5a9a3a);
            paint_field(im, c, hw, hh, hex(0x6a4a30), crop, rng.chance(0.5f), rng);
            lay.taken.push_back({c, std::max(hw, hh)});
            // Fence along the field's bottom and one side.
            Rng fr(rng.next());
            paint_fence(im, {{c.x - hw - 4, c.y + hh + 6}, {c.x + hw + 4, c.y + hh + 6}}, pal, fr);
            paint_fence(im, {{c.x + hw + 4, c.y - hh}, {c.x + hw + 4, c.y + hh + 6}}, pal, fr);
            break;
        }
    }
}

// Earlier calls have first choice of the ground, because their discs block the later ones. Moving
// a call changes what fits as well as the random sequence.
void place_scenery(Layout& lay, const Fields& f, const Theme& th, Rng& rng) {
    place_houses(lay, f, th, rng);
    // Woods: clusters of trees around random seeds, then singles.
    auto cluster = [&](Kind kind, int count, float smin, float smax) {
        int per = 8;
        // For 120 trees this makes 16 groups; the last asks for 120 - 15 * 8 = 0 and adds nothing.
        // A quarter of the count, here 30, is then spread singly, so up to 150 can stand.
        for (int c = 0; c < count / per + 1; ++c) {
            V2 seedp = anywhere(rng);
            scatter(
                lay, f, kind, std::min(per, count - c * per), smin, smax, rng,
                [&](Rng& r) {
                    return seedp + V2{r.gauss() * 70, r.gauss() * 50};
                },
                0.35f, 30);
        }
        scatter(lay, f, kind, count / 4, smin, smax, rng, anywhere, 0.2f);
    };
    // The test also avoids drawing a cluster centre for a kind that the theme doesn't have.
    if (th.trees) cluster(Kind::Tree, th.trees, 18, 32);
    if (th.pines) cluster(Kind::Pine, th.pines, 16, 26);
    if (th.palms) scatter(lay, f, Kind::Palm, th.palms, 18, 26, rng, anywhere, 0.1f);
    if (th.dead) scatter(lay, f, Kind::Dead, th.dead, 18, 30, rng, anywhere, 0.1f);
    scatter(lay, f, Kind::Rock, th.rocks, 5, 13, rng, anywhere);
    scatter(lay, f, Kind::Bush, th.bushes, 7, 12, rng, anywhere, 0.2f);
    scatter(lay, f, Kind::Cactus, th.cacti, 10, 15, rng, anywhere);
    scatter(lay, f, Kind::Tent, th.tents, 34, 44, rng, [](Rng& r) {
        return V2{r.range(60, W - 60), r.range(220, H - 40)};
    });
    scatter(lay, f, Kind::Hay, th.hay, 10, 14, rng, anywhere);
    // Stumps follow from the trees: 150 trees and 2 dead ones give 25.
    scatter(lay, f, Kind::Stump, th.trees / 6 + th.dead / 4, 5, 8, rng, anywhere);
    // Graves gather in a few clusters.
    for (int g = 0; g < 4 && th.graves; ++g) {
        V2 yard = anywhere(rng);
        scatter(
            lay, f, Kind::Grave, th.graves / 4, 11, 15, rng,
            [&](Rng& r) {
                return yard + V2{r.gauss() * 60, r.gauss() * 40};
            },
            0, 20);
    }
    // Lamps line the roads just beyond the verge.
    if (th.lamps) {
        scatter(lay, f, Kind::Lamp, th.lamps, 11, 12, rng, [&](Rng& r) {
            for (int i = 0; i < 200; ++i) {
                V2 p{r.range(0, W), r.range(160, H)};
                float d = f.road_at(p);
                // The band from 65 to 75 units fits the clearance test: a lamp of size 12 needs 45
                // + 8 + 12 = 65 from the centre line.
                if (d > kRoadHalf + 20 && d < kRoadHalf + 30) return p;
            }
            // No spot was found in 200 tries; this point is outside the limits in scatter, which
            // rejects it and counts one attempt.
            return V2{-100, -100};
        });
    }
    if (th.water == Water::Pond || th.water == Water::River || th.water == Water::Pools) {
        // Reeds along the shore: allowed up to the water's edge.
        int reeds = th.water == Water::Pools ? 70 : 30;
        for (int i = 0, t = 0; i < reeds && t < reeds * 40; ++t) {
            V2 p{rng.range(0, W), rng.range(150, H)};
            float w = f.water_at(p);
            // Reeds stand from 4 units inside the water to 6 outside, where the general clearance
            // test would refuse them. They enter no disc, so they may grow close together.
            if (w > 6 || w < -4) continue;
            if (f.road_at(p) < kRoadHalf + 10 || f.area_distance(p) < 8) continue;
            lay.items.push_back({Kind::Reeds, p, rng.range(8, 14), rng.next()});
            ++i;
        }
    }
    // One try per flower patch, so blocked ones are dropped. Patches are not entered as taken and
    // may overlap.
    for (int i = 0; i < th.flowers; ++i) {
        V2 p = anywhere(rng);
        if (f.clear(p, 6) && lay.free_of_items(p, 6))
            lay.items.push_back({Kind::Flowers, p, rng.range(6, 12), rng.next()});
    }
}

void paint_item(Image& im, const Item& it, const Theme& th) {
    // A fresh generator from the item's seed gives the same shape whatever was painted before.
    Rng rng(it.seed);
    const Palette& pal = th.pal;
    switch (it.kind) {
        case Kind::Tree: {
            // Works on a copy, so a colour chosen for one tree doesn't carry over to the next.
            Palette p2 = pal;
            if (th.ground == Ground::Autumn) {
                float u = rng.uni();
                p2.leaf = u < 0.35f ? hex(0xb8482a) : (u < 0.7f ? hex(0xd07a2a) : hex(0x8a8a30));
                p2.leaf_light = mix(p2.leaf, hex(0xf8d060), 0.5f);
            } else {
                p2.leaf = mul(pal.leaf, rng.range(0.85f, 1.12f));
            }
            paint_tree(im, it.foot, it.size, p2, rng);
            break;
        }
        case Kind::Pine: paint_pine(im, it.foot, it.size, pal, rng); break;
        case Kind::Dead: paint_dead_tree(im, it.foot, it.size, pal, rng); break;
        case Kind::Palm: paint_palm(im, it.foot, it.size, pal, rng); break;
        case Kind::Bush: {
            Col leaf = th.ground == Ground::Autumn ? mix(hex(0xa85a2a), hex(0x7a8a3a), rng.uni())
                                                   : mul(pal.leaf, rng.range(0.9f, 1.2f));
            if (th.ground == Ground::Sand) leaf = hex(0x8a9a4a);
            if (th.ground == Ground::Cursed || th.ground == Ground::Marsh) leaf = mul(leaf, 0.85f);
            paint_bush(im, it.foot, it.size, leaf, pal, rng);
            break;
        }
        case Kind::Rock: paint_rock(im, it.foot, it.size, pal, rng); break;
        case Kind::House: paint_house(im, it.foot, it.size, pal, rng); break;
        case Kind::Tent:
            paint_tent(im, it.foot, it.size, rng.chance(0.5f) ? hex(0xd8c8a0) : hex(0xb05a3a), pal, rng);
            break;
        case Kind::Well: paint_well(im, it.foot, it.size, pal, rng); break;
        case Kind::Hay: paint_haystack(im, it.foot, it.size, pal, rng); break;
        case Kind::Barrels: paint_barrels(im, it.foot, it.size, pal, rng); break;
        case Kind::Grave: paint_grave(im, it.foot, it.size, pal, rng); break;
        case Kind::Lamp: paint_lamp(im, it.foot, it.size, pal); break;
        case Kind::Stump: paint_stump(im, it.foot, it.size, pal, rng); break;
        case Kind::Flowers: paint_flowers(im, it.foot, it.size, rng); break;
        case Kind::Cactus: paint_cactus(im, it.foot, it.size, pal, rng); break;
        case Kind::Reeds:
            paint_reeds(im, it.foot, it.size, th.ground == Ground::Marsh ? hex(0x7a8a44) : hex(0x6a9a40),
                        rng);
            break;
    }
}

// ---- finishing -------------------------------------------------------------------------------

void grade(Image& im, const Theme& th) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float* d = im.at(x, y);
            float u = (x + 0.5f) / W - 0.5f, v = (y + 0.5f) / H - 0.5f;
            // The centre keeps its brightness and the corners lose the full amount: there u and v
            // are about 0.5 and the root is about 0.82, beyond the 0.75 where the fade ends. The
            // heavier weight on v darkens the top and bottom for their smaller height.
            float vig = 1 - th.vignette * smooth(0.2f, 0.75f, std::sqrt(u * u * 1.1f + v * v * 1.6f));
            d[0] *= th.grade.r * vig;
            d[1] *= th.grade.g * vig;
            d[2] *= th.grade.b * vig;
        }
}

// Lights painted after the grade so they keep their warmth at night.
void paint_lights(Image& im, const Layout& lay, const Theme& th) {
    if (!th.pal.night && th.water != Water::Lava) return;
    for (const Item& it : lay.items) {
        if (it.kind == Kind::Lamp) {
            Col c =
                th.ground == Ground::Cursed ? Col{0.55f, 1.0f, 0.6f, 0.7f} : Col{1.0f, 0.7f, 0.35f, 0.75f};
            // Two glows make the lamp: a wide coloured halo and a small, nearly white core at the
            // same point above the foot.
            glow(im, it.foot + V2{0, -it.size * 1.5f}, it.size * 4.5f, c);
            glow(im, it.foot + V2{0, -it.size * 1.5f}, it.size * 0.9f, Col{1, 0.95f, 0.8f, 0.9f});
        }
        if (it.kind == Kind::House && th.pal.night)
            glow(im, it.foot + V2{0, -it.size * 0.2f}, it.size * 0.9f, Col{1.0f, 0.6f, 0.25f, 0.35f});
    }
}

void paint_lava_glow(Image& im, const Fields& f) {
    // Works at a quarter of the size, 320 by 180, so a small blur spreads over a wide area of the
    // picture cheaply.
    Image heat(W / 4, H / 4);
    for (int y = 0; y < heat.h; ++y)
        for (int x = 0; x < heat.w; ++x) {
            float w = 1e9f;
            // Takes the lowest of the 16 pixels, so a crack one pixel wide still lights its cell;
            // averaging would lose it.
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) w = std::min(w, f.water[f.at(x * 4 + i, y * 4 + j)]);
            float a = w < 0 ? 1.f : 0.f;
            float* d = heat.at(x, y);
            d[0] = a;
            d[1] = a * 0.35f;
            d[2] = a * 0.05f;
            d[3] = a;
        }
    blur(heat, 5);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Col h = heat.sample((x + 0.5f) / 4, (y + 0.5f) / 4);
            float* d = im.at(x, y);
            float k = h.a * 0.9f;
            // Light is added and held at 1. Red gains most and blue hardly anything, which gives
            // the orange cast.
            d[0] = std::min(1.f, d[0] + k * 0.9f);
            d[1] = std::min(1.f, d[1] + k * 0.3f);
            d[2] = std::min(1.f, d[2] + k * 0.05f);
        }
}

// Runs the whole painting in a fixed order: fields of distance first, then ground, water, roads,
// scenery and finally light. Later steps read what earlier ones left in f, im and lay. Returns
// false if the village files can't be read or a picture can't be saved.
bool paint_village(const Ctx& ctx, int n) {
    VillageFiles vf;
    if (!read_village(ctx.authored_dir, n, vf)) return false;
    Theme th = theme_for(n);
    // Seeded from the village's number, so a run with the same input repeats the same picture. All
    // steps share this sequence; one extra draw anywhere changes everything after it.
    Rng rng("village" + std::to_string(n));
    uint32_t seed = static_cast<uint32_t>(rng.next());

    Fields f;
    f.roads = {road_line(vf.red), road_line(vf.green)};
    f.weapons = vf.weapons;
    f.mines = vf.mines;
    compute_roads(f);
    compute_water(f, th, rng);
    // Lets the tufts and scenery ignore lava, while the water field itself keeps its values for
    // painting and glow.
    f.water_blocks = th.water != Water::Lava;

    Image im(W, H, {0, 0, 0, 1});
    paint_ground(im, th, seed, rng);
    paint_water(im, f, th, seed);
    paint_roads(im, f, th, seed);
    paint_verge_tufts(im, f, th, seed, rng);

    Layout lay;
    place_fields(im, lay, f, th, th.pal, rng);
    place_scenery(lay, f, th, rng);
    // Sorting by foot paints from back to front, so a thing lower in the picture covers what
    // stands behind it. The stable sort keeps the placement order for equal feet.
    std::stable_sort(lay.items.begin(), lay.items.end(),
                     [](const Item& a, const Item& b) { return a.foot.y < b.foot.y; });
    for (const Item& it : lay.items) paint_item(im, it, th);

    // Must come after all scenery and before the glow and lamps, which would otherwise be darkened
    // along with the rest.
    grade(im, th);
    if (th.water == Water::Lava) paint_lava_glow(im, f);
    paint_lights(im, lay, th);

    std::string base = "map" + std::to_string(n);
    // The thumbnail is made from the finished picture, and it is skipped if saving the large one
    // fails.
    return save_jpg(im, ctx.out(base + ".jpg"), 92) &&
           save_jpg(resize(im, 250, 141), ctx.out(base + "kuc.jpg"), 92);
}

}  // namespace

void add_village_jobs(std::vector<Job>& jobs) {
    // The job runs after this loop has moved on, so n is captured by value; a reference would
    // point to a variable that no longer exists.
    for (int n = 1; n <= 12; ++n)
        jobs.push_back(
            {"map" + std::to_string(n), [n](const Ctx& ctx) { return paint_village(ctx, n); }, 10});
}

}  // namespace pic
