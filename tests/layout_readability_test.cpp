// Texts that sit close together keep clear of each other with the game's real faces and
// pictures, at the positions and sizes the screens use: on the village select screen the
// "VILLAGE n" titles stay above "Last Score", and a locked village's padlock leaves its
// score readable; in the HUD the full tiredness gauge leaves its "Tiredness" label readable.
// Ink is measured as it is drawn: the text's lit pixels, one unit more each way for the
// embossing.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "depot/game_state.h"
#include "platform/backend.h"
#include "platform/sdl/backend_internal.h"
#include "stringler/stringler.h"

namespace {

bool backend_up() {
    static bool ok = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        eng::engine_init();
        eng::device().resource_dir = BRIMHOLT_ASSET_DIR;
        eng::BackendOptions bo;
        bo.headless = true;
        return eng::backend_init(bo);
    }();
    return ok;
}

struct Rows {
    static constexpr int kNone = INT_MIN;
    int first = kNone, last = kNone;  // inclusive
    bool any() const { return first != kNone; }
};

// The rows of a text's box (top 0) that hold ink, embossing included.
Rows text_ink(const std::string& font, int size, const std::string& text) {
    eng::sdl::TextSurfaces t;
    Rows r;
    if (!eng::sdl::render_text(font, size, text, eng::Align::Left, true, 1, t)) return r;
    for (int y = 0; y < t.fill->h; ++y) {
        const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(t.fill->pixels) +
                                                           y * t.fill->pitch);
        bool lit = false;
        for (int x = 0; x < t.fill->w && !lit; ++x) lit = (px[x] >> 24) > 96;
        if (!lit) continue;
        if (!r.any()) r.first = y;
        r.last = y;
    }
    SDL_FreeSurface(t.fill);
    SDL_FreeSurface(t.shadow);
    if (r.any()) {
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

TEST(LayoutReadability, FacesKeepTheirLinesWithinTheSizeAsked) {
    ASSERT_TRUE(backend_up());
    for (const std::string& font : {GameState::myfont, GameState::myfont2, GameState::myfont3}) {
        for (int size : {15, 22, 30, 40, 45, 100}) {
            TTF_Font* f = eng::sdl::fonts().get(font, size);
            ASSERT_NE(f, nullptr) << font;
            EXPECT_LE(TTF_FontHeight(f), size * 0.95) << font << " at " << size;
            EXPECT_GE(TTF_FontHeight(f), size * 0.8)
                << font << " at " << size << " shrank more than it needs";
        }
    }
}

TEST(LayoutReadability, VillageTitlesScoresAndLocksKeepClear) {
    ASSERT_TRUE(backend_up());
    const Rows lock = picture_ink("lock.png", 100);  // centred 80 below the tile's top: its top 30 below
    ASSERT_TRUE(lock.any());
    for (const char* lang : {"en", "tr"}) {
        stringler_build(lang);
        for (int n : {1, 8, 10, 12}) {
            SCOPED_TRACE(std::string(lang) + " village " + std::to_string(n));
            // Canvas rows, measured from the tile's top edge.
            const Rows title = text_ink(GameState::myfont, 40, strler[28 + n]);  // top-left 40 above the tile
            const Rows score = text_ink(GameState::myfont3, 40, strler[41] + "98760");  // at the tile's top
            ASSERT_TRUE(title.any());
            ASSERT_TRUE(score.any());
            EXPECT_LE(title.last - 40 + kGap, score.first - 1) << "the title runs into \"Last Score\"";
            EXPECT_LE(score.last + kGap, 30 + lock.first - 1) << "the padlock covers the score's digits";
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
        const Rows label = text_ink(GameState::myfont, 15, strler[21]);  // top-left (1162, 110)
        ASSERT_TRUE(label.any());
        EXPECT_LE(110 + label.last + kGap, 120 + gauge.first - 1)
            << lang << ": the gauge covers \"" << strler[21] << "\"";
        EXPECT_GE(110 + label.first, 100) << "the label leaves its box";
    }
}
