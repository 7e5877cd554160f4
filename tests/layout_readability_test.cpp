// Texts that sit close together keep clear of each other with the game's real faces and
// pictures, at the positions and sizes the screens use: on the village select screen the
// "VILLAGE n" titles stay above "Last Score", and a locked village's padlock leaves its
// score readable; in the HUD the full tiredness gauge leaves its "Tiredness" label readable.
// Ink is measured as it is drawn: the text's lit pixels at the pixel size the window
// renders it (1280 x 720 and the small window 960 x 540), one pixel more each way for the
// embossing. Every face is drawn at the size asked, not shrunk to fit.
//
// Index of this file:
// [SECTION] Measuring the ink
// [SECTION] Text sizes
// [SECTION] Clearances
// [SECTION] Contrast
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "depot/game_state.h"
#include "game_fixture.h"
#include "platform/backend.h"
#include "platform/sdl/backend_internal.h"
#include "stringler/stringler.h"

namespace {

// ============================================================================================
// [SECTION] Measuring the ink
// ============================================================================================

// The backend with the built assets as the resource directory (another test may have
// pointed it elsewhere).
bool backend_up() {
    if (!headless_backend_up()) return false;
    eng::device().resource_dir = BRIMHOLT_ASSET_DIR;
    return true;
}

struct Rows {
    static constexpr int kNone = INT_MIN;
    int first = kNone, last = kNone;  // inclusive
    bool any() const { return first != kNone; }
    int height() const { return any() ? last - first + 1 : 0; }
};

// The rows (or, with `columns`, the columns) of a text's box, rendered at `pixels` to the em
// (top 0), that hold ink; with `emboss`, one pixel more each way for the embossing.
Rows text_ink(const std::string& font, int pixels, const std::string& text, bool emboss = true,
              bool columns = false) {
    eng::sdl::TextSurfaces t;
    Rows r;
    if (!eng::sdl::render_text(font, pixels, text, eng::Align::Left, true, 1, t)) return r;
    const int outer = columns ? t.fill->w : t.fill->h, inner = columns ? t.fill->h : t.fill->w;
    for (int i = 0; i < outer; ++i) {
        bool lit = false;
        for (int j = 0; j < inner && !lit; ++j) {
            const int x = columns ? i : j, y = columns ? j : i;
            const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(t.fill->pixels) +
                                                               y * t.fill->pitch);
            lit = (px[x] >> 24) > 96;
        }
        if (!lit) continue;
        if (!r.any()) r.first = i;
        r.last = i;
    }
    SDL_FreeSurface(t.fill);
    SDL_FreeSurface(t.shadow);
    if (r.any() && emboss) {
        r.first -= 1;
        r.last += 1;
    }
    return r;
}

// The rows of a picture shown at `shown_h` units that hold anything visible.
Rows picture_ink(const std::string& file, int shown_h) {
    Rows r;
    SDL_Surface* loaded = IMG_Load((std::string(BRIMHOLT_ASSET_DIR) + "/" + file).c_str());
    if (!loaded) return r;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        bool seen = false;
        for (int x = 0; x < s->w && !seen; ++x) seen = row[x * 4 + 3] > 24;
        if (!seen) continue;
        if (!r.any()) r.first = y * shown_h / s->h;
        r.last = (y + 1) * shown_h / s->h - 1;
    }
    SDL_FreeSurface(s);
    return r;
}

constexpr int kGap = 1;  // rows of clear ground between two things that must not touch

}  // namespace

// The window's two sizes the game is judged at: the canvas's own and a small window.
constexpr double kScales[] = {1.0, 0.75};  // 1280 x 720 and 960 x 540

int pixels_at(double size, double scale) { return static_cast<int>(std::lround(size * scale)); }

// ============================================================================================
// [SECTION] Text sizes
// ============================================================================================

// Every face draws its capitals as tall as the face makes them at the size asked: the cap
// height of a large em scaled down to the size, within a pixel of rounding, at both window
// sizes (a face opened smaller than asked draws its letters a quarter short and more).
TEST(LayoutReadability, CapitalsAreDrawnAtTheSizeAsked) {
    ASSERT_TRUE(backend_up());
    for (const std::string& font : {GameState::myfont, GameState::myfont2, GameState::myfont3}) {
        const double cap = text_ink(font, 200, "E", false).height() / 200.0;  // the face's own
        ASSERT_GT(cap, 0.5) << font;
        for (int size : {15, 16, 18, 20, 22, 25, 30, 40, 45, 50, 100})
            for (double scale : kScales) {
                const int px = pixels_at(size, scale);
                EXPECT_GE(text_ink(font, px, "E", false).height(), cap * size * scale - 1.5)
                    << font << " at " << size << ", window scale " << scale;
            }
    }
}

// The HUD's smallest labels stay readable in the small window: a size-15 capital is at least
// 8 pixels tall, and the decorative face's F keeps its arm ("LIFE" does not read "LIIE").
TEST(LayoutReadability, SmallHudLettersReadInASmallWindow) {
    ASSERT_TRUE(backend_up());
    for (double scale : kScales) {
        const int px = pixels_at(15, scale);
        SCOPED_TRACE("window scale " + std::to_string(scale));
        EXPECT_GE(text_ink(GameState::myfont, px, "E", false).height(), 8);
        const int f = text_ink(GameState::myfont, px, "F", false, true).height();
        const int i = text_ink(GameState::myfont, px, "I", false, true).height();
        EXPECT_GE(f - i, 2) << "the F is hardly wider than the I";
    }
}

// ============================================================================================
// [SECTION] Clearances
// ============================================================================================

// The village titles stand clear above "Last Score" and the padlock below the score's
// digits, as the game places them, at both window sizes.
class VillageSelectReadability : public GameTest {};

TEST_F(VillageSelectReadability, TitlesScoresAndLocksKeepClear) {
    const Rows lock = picture_ink("lock.png", 100);  // centred 80 below the tile's top: its top 30 below
    ASSERT_TRUE(lock.any());
    for (const char* lang : {"en", "tr"}) {
        start(lang);
        ASSERT_TRUE(backend_up());
        for (int n : {1, 8, 10, 12}) {
            const TileRef tile = game_state.view.maplar_onizleme.get(n);
            const eng::Text& title = *tile->text;
            const eng::Text& score = *tile->lastscore_text;
            EXPECT_EQ(score.y, tile->y) << "the score stays at the tile's top";
            EXPECT_EQ(title.x, tile->x + 20);
            for (double scale : kScales) {
                SCOPED_TRACE(std::string(lang) + " village " + std::to_string(n) + " scale " +
                             std::to_string(scale));
                // Window rows, as the canvas draws each text: its texture at its pixel size
                // from its top-left corner.
                const double top = tile->y * scale;
                const Rows t = text_ink(title.font(), pixels_at(title.size(), scale), title.text());
                const Rows sc =
                    text_ink(score.font(), pixels_at(score.size(), scale), score.text() + "98760");
                ASSERT_TRUE(t.any());
                ASSERT_TRUE(sc.any());
                const double title_last = title.y * scale + t.last, score_first = top + sc.first;
                EXPECT_LE(title_last + kGap, score_first - 1) << "the title runs into \"Last Score\"";
                EXPECT_LE(top + sc.last + kGap, top + (30 + lock.first) * scale - 1)
                    << "the padlock covers the score's digits";
                EXPECT_GE(title.y * scale + t.first, (tile->y - 90) * scale) << "the title climbs too far";
            }
            EXPECT_LE(30 + lock.last, 141) << "the padlock leaves the tile";
        }
    }
}

TEST(LayoutReadability, FullTirednessGaugeLeavesItsLabelReadable) {
    ASSERT_TRUE(backend_up());
    const Rows gauge = picture_ink("tirednes.png", 32);  // top-left (1150, 120), 32 high at any width
    ASSERT_TRUE(gauge.any());
    EXPECT_LE(120 + gauge.last, 150) << "the gauge leaves its box";
    for (const char* lang : {"en", "tr"}) {
        stringler_build(lang);
        for (double scale : kScales) {
            SCOPED_TRACE(std::string(lang) + " scale " + std::to_string(scale));
            const Rows label =
                text_ink(GameState::myfont, pixels_at(15, scale), strler[21]);  // TL (1162, 110)
            ASSERT_TRUE(label.any());
            EXPECT_LE(110 * scale + label.last + kGap, (120 + gauge.first) * scale - 1)
                << "the gauge covers \"" << strler[21] << "\"";
            EXPECT_GE(110 * scale + label.first, 100 * scale) << "the label leaves its box";
        }
    }
}

// ============================================================================================
// [SECTION] Contrast
// ============================================================================================

namespace {

double linear(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(double r, double g, double b) {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
double contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

// The brightest wood of a HUD box picture, away from its metal frame: (r, g, b) in 0..1.
void brightest_wood(const std::string& file, double rgb[3]) {
    SDL_Surface* loaded = IMG_Load((std::string(BRIMHOLT_ASSET_DIR) + "/" + file).c_str());
    ASSERT_NE(loaded, nullptr) << file;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    double best = -1;
    for (int y = s->h / 5; y < s->h * 4 / 5; ++y)
        for (int x = s->w / 10; x < s->w * 9 / 10; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const double l = luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
            if (l <= best) continue;
            best = l;
            for (int i = 0; i < 3; ++i) rgb[i] = p[i] / 255.0;
        }
    SDL_FreeSurface(s);
}

}  // namespace

// The HUD's orange counters stand on brown wood at less than 4.5:1; the embossing gives
// every letter a dark rim (a light glint only below-right), and orange against that rim laid
// on the brightest wood reaches 4.5:1 at both window sizes.
TEST(LayoutReadability, OrangeOnWoodGetsADarkRim) {
    ASSERT_TRUE(backend_up());
    double wood[3];
    brightest_wood("kont_pankucuk.png", wood);
    const double orange = luminance(1, 0.5, 0);
    for (double scale : kScales) {
        SCOPED_TRACE("window scale " + std::to_string(scale));
        eng::sdl::TextSurfaces t;
        const int px = pixels_at(15, scale);
        ASSERT_TRUE(eng::sdl::render_text(GameState::myfont, px, "ATTACK: 0/10", eng::Align::Left, true,
                                          std::max(1, static_cast<int>(std::lround(scale))), t));
        auto alpha = [](SDL_Surface* s, int x, int y) {
            if (x < 0 || y < 0 || x >= s->w || y >= s->h) return 0u;
            return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                     y * s->pitch)[x] >>
                   24;
        };
        auto pixel = [](SDL_Surface* s, int x, int y) {
            return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                     y * s->pitch)[x];
        };
        int edges = 0, rimmed = 0;
        double worst = 1e9;
        for (int y = 0; y < t.fill->h; ++y)
            for (int x = 0; x < t.fill->w; ++x) {
                if (alpha(t.fill, x, y) < 160) continue;
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
                for (const auto& d : steps) {
                    const int nx = x + d[0], ny = y + d[1];
                    if (alpha(t.fill, nx, ny) > 32) continue;  // inside the letter
                    ++edges;
                    const int sx = nx + t.pad, sy = ny + t.pad;  // the shadow lies pad further out
                    const uint32_t s = pixel(t.shadow, sx, sy);
                    const double a = (s >> 24) / 255.0;
                    double rim[3];
                    for (int i = 0; i < 3; ++i) {
                        const double c = ((s >> (16 - 8 * i)) & 0xff) / 255.0;
                        rim[i] = c * a + wood[i] * (1 - a);
                    }
                    const double ratio = contrast(orange, luminance(rim[0], rim[1], rim[2]));
                    if (ratio >= 4.5) ++rimmed;
                    worst = std::min(worst, ratio);
                }
            }
        SDL_FreeSurface(t.fill);
        SDL_FreeSurface(t.shadow);
        ASSERT_GT(edges, 0);
        EXPECT_LT(contrast(orange, luminance(wood[0], wood[1], wood[2])), 4.5) << "the wood alone would do";
        EXPECT_GE(rimmed, edges * 3 / 4) << "of " << edges << " letter edges; worst " << worst;
    }
}
