// Every letter of the game's texts can be drawn in the font that shows it, in both
// languages; a letter the display face lacks is laid from its base letter and accent.
#include <gtest/gtest.h>

#include "depot/game_state.h"
#include "game_fixture.h"
#include "platform/backend.h"
#include "platform/sdl/backend_internal.h"
#include "stringler/stringler.h"

namespace {

// The backend with the built assets as the resource directory (another test may have
// pointed it elsewhere).
bool backend_up() {
    if (!headless_backend_up()) return false;
    eng::device().resource_dir = BRIMHOLT_ASSET_DIR;
    return true;
}

int ink(const eng::sdl::TextSurfaces& t, int rows) {
    int n = 0;
    for (int y = 0; y < rows && y < t.fill->h; ++y) {
        const auto* px = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(t.fill->pixels) +
                                                           y * t.fill->pitch);
        for (int x = 0; x < t.fill->w; ++x) n += (px[x] >> 24) > 128;
    }
    return n;
}

}  // namespace

TEST(TextGlyphs, EveryRowDrawsInEveryFontInBothLanguages) {
    ASSERT_TRUE(backend_up());
    for (const char* lang : {"en", "tr"}) {
        stringler_build(lang);
        for (const std::string& font : {GameState::myfont, GameState::myfont2, GameState::myfont3}) {
            for (std::size_t row = 0; row < strler.size(); ++row) {
                uint32_t missing = 0;
                EXPECT_TRUE(eng::sdl::can_draw(font, strler[row], missing))
                    << lang << " row " << row << " in " << font << " lacks U+" << std::hex << missing;
            }
        }
    }
}

TEST(TextGlyphs, ALaidLetterHasItsAccent) {
    ASSERT_TRUE(backend_up());
    eng::sdl::TextSurfaces plain, dotted, s, cedilla;
    ASSERT_TRUE(eng::sdl::render_text(GameState::myfont, 60, "I", eng::Align::Left, false, 0, plain));
    ASSERT_TRUE(eng::sdl::render_text(GameState::myfont, 60, "\xC4\xB0", eng::Align::Left, false, 0, dotted));
    ASSERT_TRUE(eng::sdl::render_text(GameState::myfont, 60, "s", eng::Align::Left, false, 0, s));
    ASSERT_TRUE(
        eng::sdl::render_text(GameState::myfont, 60, "\xC5\x9F", eng::Align::Left, false, 0, cedilla));
    EXPECT_EQ(plain.fill->w, dotted.fill->w);
    EXPECT_GT(ink(dotted, dotted.fill->h), ink(plain, plain.fill->h));
    EXPECT_GT(ink(cedilla, cedilla.fill->h), ink(s, s.fill->h));
    for (eng::sdl::TextSurfaces* t : {&plain, &dotted, &s, &cedilla}) {
        SDL_FreeSurface(t->fill);
        SDL_FreeSurface(t->shadow);
    }
}
