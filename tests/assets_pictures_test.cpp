// The generated pictures and the twelve villages' authored files, read from the built
// assets: every picture has the size the game shows it at (or twice that), sprites keep a
// transparent background, every sheet's frames really animate, and every village's paths
// and areas are laid out so the game is playable on it (weapon areas beside the roads and
// clear of the top panels, mine areas on the roads).
//
// Index of this file:
// [SECTION] Pictures
// [SECTION] Village files
// [SECTION] The exchange's spark burst
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/particles.h"
#include "test_io.h"

namespace {

// ============================================================================================
// [SECTION] Pictures
// ============================================================================================

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr load(const std::string& name) {
    const std::string path = std::string(BRIMHOLT_ASSET_DIR) + "/" + name;
    SDL_Surface* s = IMG_Load(path.c_str());
    return SurfacePtr(s, SDL_FreeSurface);
}

// RGBA32 copy, so pixels can be read the same way whatever the file's format.
SurfacePtr rgba(const SurfacePtr& s) {
    return SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
}

struct Px {
    int r, g, b, a;
};

Px pixel(const SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

struct PictureSpec {
    const char* name;
    int w, h;
    bool transparent;  // drawn over other things: needs an alpha channel and clear edges
};

// Sizes as the pictures are painted; where the game shows a picture at another size it
// scales it itself.
const PictureSpec kPictures[] = {
    {"anamenu.jpg", 1280, 720, false},  {"anamenutr.jpg", 1280, 720, false},
    {"arapan.jpg", 1280, 720, false},   {"kabak_sheet.png", 800, 100, true},
    {"ant_sheet.png", 800, 100, true},  {"zombi_sheet.png", 1200, 100, true},
    {"garg_sheet.png", 800, 100, true}, {"demon_sheet.png", 800, 100, true},
    {"basi_sheet.png", 800, 100, true}, {"watcher_sheet.png", 700, 100, true},
    {"zomolu1.png", 50, 50, true},      {"zomolu2.png", 50, 50, true},
    {"bloodpool.png", 32, 32, true},    {"hole.png", 50, 35, true},
    {"explosion.png", 50, 46, true},    {"mermi.png", 8, 4, true},
    {"fuze.png", 16, 16, true},         {"grenade2.png", 16, 16, true},
    {"smog2_gray.png", 256, 256, true}, {"scrollrain.png", 256, 1024, true},
    {"area.png", 400, 400, true},       {"kirmizi.png", 100, 100, true},
    {"yesil.png", 100, 100, true},      {"particle_spark.png", 16, 16, true},
    {"machine1.png", 84, 96, true},     {"top.png", 84, 96, true},
    {"elbombasi.png", 84, 96, true},    {"mayin.png", 36, 36, true},
    {"machine.png", 90, 44, true},      {"rpg.png", 80, 48, true},
    {"grenade.png", 48, 48, true},      {"mayin_panel.png", 48, 48, true},
    {"kont_pan.png", 600, 100, true},   {"kont_pankucuk.png", 300, 100, true},
    {"bloom.png", 100, 50, true},       {"bloom2.png", 100, 40, true},
    {"bloom3.png", 200, 90, true},      {"start.png", 100, 48, true},
    {"hava_des.png", 150, 50, true},    {"tirednes.png", 32, 32, true},
    {"elmas.png", 32, 32, true},        {"hand.png", 100, 100, true},
    {"lock.png", 100, 100, true},       {"pause.png", 50, 50, true},
    {"play.png", 50, 50, true},         {"speed1.png", 50, 50, true},
    {"speed2.png", 50, 50, true},       {"back.png", 50, 50, true},
    {"ses_acik.png", 50, 50, true},     {"ses_kapali.png", 50, 50, true},
    {"muzik_acik.png", 50, 50, true},   {"muzik_kapali.png", 50, 50, true},
    {"gozat.png", 500, 70, true},
};

// Pictures that fill their whole rectangle (stretched bars and panels) are opaque at the
// edges by design; every other transparent picture must leave its corners clear.
bool fills_its_rectangle(const std::string& name) {
    return name == "kirmizi.png" || name == "yesil.png" || name == "scrollrain.png";
}

TEST(AssetsPictures, EveryPictureHasItsSizeAndTransparency) {
    for (const PictureSpec& p : kPictures) {
        SCOPED_TRACE(p.name);
        SurfacePtr s = load(p.name);
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->w, p.w);
        EXPECT_EQ(s->h, p.h);
        if (!p.transparent) continue;
        EXPECT_NE(s->format->Amask, 0u) << "no alpha channel";
        SurfacePtr c = rgba(s);
        int opaque = 0;
        for (int y = 0; y < c->h; ++y)
            for (int x = 0; x < c->w; ++x) opaque += pixel(c.get(), x, y).a > 128;
        EXPECT_GT(opaque, 0) << "nothing painted";
        if (!fills_its_rectangle(p.name) && std::string(p.name).find("_sheet") == std::string::npos) {
            for (auto [x, y] : {std::pair{0, 0}, {c->w - 1, 0}, {0, c->h - 1}, {c->w - 1, c->h - 1}})
                EXPECT_LT(pixel(c.get(), x, y).a, 40) << "corner " << x << "," << y << " is not clear";
        }
    }
}

// Blood reads as remains on the ground, not as a glossy bead: a flat, irregular splash
// whose rim is darker than its inside all the way round, with no highlight.
TEST(AssetsPictures, BloodPoolIsAFlatIrregularSplashWithADarkerRim) {
    SurfacePtr loaded = load("bloodpool.png");
    ASSERT_TRUE(loaded);
    SurfacePtr s = rgba(loaded);
    const int w = s->w, h = s->h;
    auto alpha = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : pixel(s.get(), x, y).a;
    };
    auto luma = [&](int x, int y) {
        const Px p = pixel(s.get(), x, y);
        return 0.3 * p.r + 0.59 * p.g + 0.11 * p.b;
    };
    double cx = 0, cy = 0;
    int count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(x, y) > 200) cx += x, cy += y, ++count;
    ASSERT_GT(count, w * h / 5) << "hardly anything painted";
    cx /= count;
    cy /= count;

    // Rim: opaque pixels beside the outside; inside: opaque pixels two away from it.
    std::vector<double> rim_sum(8, 0), rim_n(8, 0);
    std::vector<double> inside;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (alpha(x, y) <= 200) continue;
            bool edge = false, deep = true;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const bool out = alpha(x + dx, y + dy) < 128;
                    if (out && std::abs(dx) <= 1 && std::abs(dy) <= 1) edge = true;
                    if (out) deep = false;
                }
            if (deep) inside.push_back(luma(x, y));
            if (!edge) continue;
            const double a = std::atan2(y - cy, x - cx) + M_PI;
            const int octant = std::min(7, static_cast<int>(a / (M_PI / 4)));
            rim_sum[octant] += luma(x, y);
            rim_n[octant] += 1;
        }
    ASSERT_GT(inside.size(), 20u);
    std::sort(inside.begin(), inside.end());
    const double median = inside[inside.size() / 2];
    EXPECT_LE(inside.back(), median * 1.25 + 4) << "a highlight: the inside is not flat";
    for (int o = 0; o < 8; ++o) {
        ASSERT_GT(rim_n[o], 0) << "octant " << o;
        EXPECT_LT(rim_sum[o] / rim_n[o], median * 0.85) << "the rim is not darker in octant " << o;
    }

    // Irregular: the outline's distance from the middle varies around it.
    double nearest = 1e9, farthest = 0;
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * M_PI * i / 64;
        double r = 0;
        for (double d = 0; d < w; d += 0.25) {
            const int x = static_cast<int>(std::lround(cx + std::cos(a) * d)),
                      y = static_cast<int>(std::lround(cy + std::sin(a) * d));
            if (alpha(x, y) > 128) r = d;
        }
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
    }
    EXPECT_GT(farthest, nearest * 1.3) << "a round disc, not a splash";
}

TEST(AssetsPictures, VillagePicturesAndThumbnailsAreTwelveDifferentPaintings) {
    std::vector<std::vector<double>> means;
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        SurfacePtr big = load("map" + std::to_string(n) + ".jpg");
        SurfacePtr small = load("map" + std::to_string(n) + "kuc.jpg");
        ASSERT_TRUE(big && small);
        EXPECT_EQ(big->w, 1280);
        EXPECT_EQ(big->h, 720);
        EXPECT_EQ(small->w, 250);
        EXPECT_EQ(small->h, 141);
        // The thumbnail is the same painting: its mean colour matches the full picture's.
        SurfacePtr b = rgba(big), t = rgba(small);
        std::vector<double> mb(3, 0), mt(3, 0);
        for (int y = 0; y < b->h; ++y)
            for (int x = 0; x < b->w; ++x) {
                Px p = pixel(b.get(), x, y);
                mb[0] += p.r, mb[1] += p.g, mb[2] += p.b;
            }
        for (int y = 0; y < t->h; ++y)
            for (int x = 0; x < t->w; ++x) {
                Px p = pixel(t.get(), x, y);
                mt[0] += p.r, mt[1] += p.g, mt[2] += p.b;
            }
        for (int c = 0; c < 3; ++c) {
            mb[c] /= b->w * b->h;
            mt[c] /= t->w * t->h;
            EXPECT_NEAR(mb[c], mt[c], 6) << "channel " << c;
        }
        means.push_back(mb);
    }
    for (size_t i = 0; i < means.size(); ++i)
        for (size_t j = i + 1; j < means.size(); ++j) {
            double d = std::fabs(means[i][0] - means[j][0]) + std::fabs(means[i][1] - means[j][1]) +
                       std::fabs(means[i][2] - means[j][2]);
            EXPECT_GT(d, 3) << "villages " << i + 1 << " and " << j + 1 << " look the same";
        }
}

// Every frame of every sheet holds a creature, and consecutive frames differ, so the walk
// cycle visibly moves; the ant's eighth frame, never shown, is still painted.
TEST(AssetsPictures, SheetFramesAreFilledAndAnimate) {
    const std::pair<const char*, int> sheets[] = {
        {"kabak_sheet.png", 8}, {"ant_sheet.png", 8},  {"zombi_sheet.png", 12}, {"garg_sheet.png", 8},
        {"demon_sheet.png", 8}, {"basi_sheet.png", 8}, {"watcher_sheet.png", 7}};
    for (auto [name, frames] : sheets) {
        SCOPED_TRACE(name);
        SurfacePtr s = load(name);
        ASSERT_TRUE(s);
        SurfacePtr c = rgba(s);
        ASSERT_EQ(c->w, frames * 100);
        auto coverage = [&](int f) {
            int n = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) n += pixel(c.get(), f * 100 + x, y).a > 128;
            return n;
        };
        for (int f = 0; f < frames; ++f) {
            int cov = coverage(f);
            // Bold enough to read when shown at 20 units: a good share of the frame.
            EXPECT_GT(cov, 1500) << "frame " << f + 1 << " is nearly empty";
            // And the creature stays inside its frame: the frame's border is clear.
            int border = 0;
            for (int i = 0; i < 100; ++i)
                border += (pixel(c.get(), f * 100 + i, 0).a > 128) +
                          (pixel(c.get(), f * 100 + i, 99).a > 128) + (pixel(c.get(), f * 100, i).a > 128) +
                          (pixel(c.get(), f * 100 + 99, i).a > 128);
            EXPECT_LT(border, 20) << "frame " << f + 1 << " runs off its edges";
        }
        for (int f = 0; f + 1 < frames; ++f) {
            long diff = 0;
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x) {
                    Px a = pixel(c.get(), f * 100 + x, y), b = pixel(c.get(), (f + 1) * 100 + x, y);
                    diff += std::abs(a.a - b.a) > 64;
                }
            EXPECT_GT(diff, 60) << "frames " << f + 1 << " and " << f + 2 << " are the same pose";
        }
    }
}

// ============================================================================================
// [SECTION] Village files
// ============================================================================================

// One number per line, each followed by a line feed (the last one too); whole values are
// written without a fraction.
void expect_number_lines(const std::string& text, const std::string& what) {
    ASSERT_FALSE(text.empty()) << what;
    EXPECT_EQ(text.back(), '\n') << what << ": last number without its line feed";
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        char* end = nullptr;
        double v = std::strtod(line.c_str(), &end);
        EXPECT_TRUE(!line.empty() && *end == '\0') << what << " line " << n << ": \"" << line << "\"";
        if (v == std::floor(v)) {
            EXPECT_EQ(line.find('.'), std::string::npos) << what << " line " << n << ": " << line;
        }
    }
}

struct V {
    double x, y;
};

double seg_distance(V p, V a, V b) {
    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The line enemies follow: in from the left edge at node 1's height, through the nodes,
// out to the right edge at the last node's height.
std::vector<V> road(const std::vector<std::pair<double, double>>& nodes) {
    std::vector<V> r{{0, nodes.front().second}};
    for (auto [x, y] : nodes) r.push_back({x, y});
    r.push_back({1280, nodes.back().second});
    return r;
}

double road_distance(V p, const std::vector<V>& r) {
    double d = 1e9;
    for (size_t i = 1; i < r.size(); ++i) d = std::min(d, seg_distance(p, r[i - 1], r[i]));
    return d;
}

// Distance from a road to an area's rectangle, sampled finely along the road.
double road_to_rect(const std::vector<V>& r, const PlaceArea& a) {
    double x0 = a.x - 50 * a.xs, x1 = a.x + 50 * a.xs, y0 = a.y - 50 * a.ys, y1 = a.y + 50 * a.ys, best = 1e9;
    for (size_t i = 1; i < r.size(); ++i)
        for (int k = 0; k <= 200; ++k) {
            double t = k / 200.0, px = r[i - 1].x + (r[i].x - r[i - 1].x) * t,
                   py = r[i - 1].y + (r[i].y - r[i - 1].y) * t;
            double dx = std::max({x0 - px, 0.0, px - x1}), dy = std::max({y0 - py, 0.0, py - y1});
            best = std::min(best, std::hypot(dx, dy));
        }
    return best;
}

class VillageFilesTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const std::string base = std::string(BRIMHOLT_ASSET_DIR) + "/map" + std::to_string(GetParam());
        path_text = read_text(base + ".txt");
        place_text = read_text(base + "_place.txt");
        std::string error;
        ASSERT_TRUE(parse_path_file(path_text, path, error)) << error;
        ASSERT_TRUE(parse_place_file(place_text, place, error)) << error;
        ASSERT_FALSE(path.red.empty());
        ASSERT_FALSE(path.green.empty());
        red = road(path.red);
        green = road(path.green);
    }
    std::string path_text, place_text;
    PathFile path;
    PlaceFile place;
    std::vector<V> red, green;
};

TEST_P(VillageFilesTest, FilesHoldExactlyWhatTheirCountsAnnounce) {
    expect_number_lines(path_text, "path file");
    expect_number_lines(place_text, "placement file");
    auto lines = [](const std::string& t) {
        return static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
    };
    EXPECT_EQ(lines(path_text), 3 + 2 * (path.red.size() + path.green.size() + path.blue.size()));
    EXPECT_EQ(lines(place_text), 2 + 4 * (place.weapon.size() + place.mine.size()));
    EXPECT_TRUE(path.blue.empty());
}

TEST_P(VillageFilesTest, PathsCrossTheVillageBelowTheTopPanels) {
    for (const auto* nodes : {&path.red, &path.green}) {
        EXPECT_GE(nodes->size(), 6u);
        EXPECT_LE(nodes->size(), 14u);
        EXPECT_GE(nodes->front().first, 20);
        EXPECT_LE(nodes->front().first, 80);
        EXPECT_GE(nodes->back().first, 1200);
        EXPECT_LE(nodes->back().first, 1260);
        for (auto [x, y] : *nodes) {
            EXPECT_GE(y, 180) << "node " << x << "," << y << " under the top panels";
            EXPECT_LE(y, 640) << "node " << x << "," << y;
        }
    }
    // The two roads run apart for most of their length (they may meet or cross once).
    int close = 0, samples = 0;
    for (size_t i = 1; i < red.size(); ++i)
        for (int k = 0; k < 20; ++k, ++samples) {
            double t = k / 20.0;
            V p{red[i - 1].x + (red[i].x - red[i - 1].x) * t, red[i - 1].y + (red[i].y - red[i - 1].y) * t};
            close += road_distance(p, green) < 90;
        }
    EXPECT_LT(close, samples / 4) << "the red and green roads overlap for much of their length";
}

TEST_P(VillageFilesTest, WeaponAreasStandBesideTheRoadsWithinRange) {
    EXPECT_GE(place.weapon.size(), 6u);
    for (const PlaceArea& a : place.weapon) {
        SCOPED_TRACE(::testing::Message() << "weapon area at " << a.x << "," << a.y);
        // Clear of the roads (an enemy strays up to 40 units off a node) ...
        EXPECT_GE(std::min(road_to_rect(red, a), road_to_rect(green, a)), 45);
        // ... yet close enough that a gun there (range 130) covers a road.
        EXPECT_LE(std::min(road_distance({a.x, a.y}, red), road_distance({a.x, a.y}, green)), 125);
        EXPECT_GT(a.y - 50 * a.ys, 150) << "reaches under the top panels";
        EXPECT_GE(a.x - 50 * a.xs, 0);
        EXPECT_LE(a.x + 50 * a.xs, 1280);
        EXPECT_LE(a.y + 50 * a.ys, 720);
        bool under_buttons = a.y + 50 * a.ys > 660 && (a.x - 50 * a.xs < 130 || a.x + 50 * a.xs > 1220);
        EXPECT_FALSE(under_buttons);
    }
}

TEST_P(VillageFilesTest, MineAreasLieOnTheRoads) {
    EXPECT_GE(place.mine.size(), 3u);
    for (const PlaceArea& a : place.mine) {
        SCOPED_TRACE(::testing::Message() << "mine area at " << a.x << "," << a.y);
        EXPECT_LE(std::min(road_distance({a.x, a.y}, red), road_distance({a.x, a.y}, green)), 15);
        EXPECT_GE(a.xs, 0.6);
        EXPECT_LE(a.xs, 0.9);
        EXPECT_GE(a.ys, 0.6);
        EXPECT_LE(a.ys, 0.9);
        EXPECT_GT(a.y - 50 * a.ys, 150);
    }
}

INSTANTIATE_TEST_SUITE_P(Villages, VillageFilesTest, ::testing::Range(1, 13));

}  // namespace

// ============================================================================================
// [SECTION] The exchange's spark burst
// ============================================================================================

TEST(AssetsPictures, MoneyBurstIsAShortBurstOfGreenSparks) {
    eng::EmitterDef def;
    std::string error;
    ASSERT_TRUE(
        eng::parse_emitter_def(read_text(std::string(BRIMHOLT_ASSET_DIR) + "/money_elmas.json"), def, error))
        << error;
    EXPECT_EQ(def.texture, "particle_spark.png");
    EXPECT_GT(def.max_particles, 0);
    // Over well inside the two seconds the game keeps the burst on screen.
    EXPECT_LT(def.duration + def.lifespan + def.lifespan_var, 2000);
    EXPECT_GT(def.start_color[1], def.start_color[0]);
    EXPECT_GT(def.start_color[1], def.start_color[2]);
    EXPECT_EQ(def.finish_color[3], 0.0f) << "sparks should fade out";
}
