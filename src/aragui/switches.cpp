// The sound and music switches of the main menu, the CREDITS button and the credits
// screen. Every switch change is saved to the profile at once.
//
// Index of this file:
// [SECTION] Layout (the figures of play are in depot/tunables.h)
// [SECTION] Switches
// [SECTION] Credits
#include "aragui/aragui.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "sesler/sesler.h"
#include "stringler/stringler.h"

namespace {

// ============================================================================================
// [SECTION] Layout (the figures of play are in depot/tunables.h)
// ============================================================================================
constexpr double kIconSide = 50;
constexpr double kSoundX = 1230, kSoundY = 50;      // top-right corner
constexpr double kMusicX = 50, kMusicY = 50;        // top-left corner
constexpr double kCreditsX = 640, kCreditsY = 500;  // 140 below the canvas centre
constexpr double kCreditsCaptionSize = 43;
constexpr double kCreditsTextX = 640, kCreditsTextY = 400, kCreditsTextSize = 45;
constexpr float kOrange[3] = {1, 0.5f, 0};
constexpr double kBackX = 1250, kBackY = 690, kBackSide = 50;

// Builds one half of a switch; `shown` says whether it starts visible. The icon is not put into a
// group here, main_menu_stack does that.
ImageRef icon(const char* file, double x, double y, bool shown, bool (*handler)(const eng::TouchEvent&)) {
    ImageRef i = pan_create(file, kIconSide, kIconSide);
    place_c(*i, x, y);
    i->visible = shown;
    i->on_touch = handler;
    return i;
}

// The switches act on a touch that ends on them; a cancelled touch changes nothing.
bool touch_ended(const eng::TouchEvent& e) { return e.phase == eng::Phase::Ended; }

}  // namespace

// ============================================================================================
// [SECTION] Switches
// ============================================================================================

void switch_icons_make() {
    GameState& g = game_state;
    g.aragui.ses_kapat = icon("ses_acik.png", kSoundX, kSoundY, true, ses_kapatfnc);
    g.aragui.ses_ac = icon("ses_kapali.png", kSoundX, kSoundY, false, ses_acfnc);
    g.aragui.muzik_kapat = icon("muzik_acik.png", kMusicX, kMusicY, true, muzik_kapatfnc);
    g.aragui.muzik_ac = icon("muzik_kapali.png", kMusicX, kMusicY, false, muzik_acfnc);
}

void switches_apply() {
    if (game_state.common.sesler_acik == 0) ses_off_fnc();
    if (game_state.common.muzikler_acik == 0) muzik_off_fnc();
}

void ses_off_fnc() {
    GameState& g = game_state;
    g.common.sesler_acik = 0;
    dosyaya_yaz();
    g.aragui.ses_kapat->visible = false;
    g.aragui.ses_ac->visible = true;
}

void ses_on_fnc() {
    GameState& g = game_state;
    g.common.sesler_acik = 1;
    dosyaya_yaz();
    g.aragui.ses_kapat->visible = true;
    g.aragui.ses_ac->visible = false;
}

void muzik_off_fnc() {
    GameState& g = game_state;
    eng::mixer().stop(eng::fixed_channel(g.sesler.ana_muzik));
    g.common.muzikler_acik = 0;
    dosyaya_yaz();
    g.aragui.muzik_kapat->visible = false;
    g.aragui.muzik_ac->visible = true;
}

void muzik_on_fnc() {
    GameState& g = game_state;
    g.common.muzikler_acik = 1;
    ana_muzik_ac();
    dosyaya_yaz();
    g.aragui.muzik_kapat->visible = true;
    g.aragui.muzik_ac->visible = false;
}

bool ses_kapatfnc(const eng::TouchEvent& e) {
    // Passing a single phase makes one tap one change and one save. The tapped icon then hides and
    // its partner takes the spot, so the next tap there runs ses_acfnc.
    if (touch_ended(e)) ses_off_fnc();
    return true;
}

bool ses_acfnc(const eng::TouchEvent& e) {
    if (touch_ended(e)) ses_on_fnc();
    return true;
}

bool muzik_kapatfnc(const eng::TouchEvent& e) {
    if (touch_ended(e)) muzik_off_fnc();
    return true;
}

bool muzik_acfnc(const eng::TouchEvent& e) {
    if (touch_ended(e)) muzik_on_fnc();
    return true;
}

// ============================================================================================
// [SECTION] Credits
// ============================================================================================

void credits_button_make() {
    game_state.aragui.credits_buton =
        menu_word_button(kCreditsX, kCreditsY, strler[row::credits], kCreditsCaptionSize, cre_buton_fnc);
}

void credits_screen_create() {
    GameState& g = game_state;
    // The row lays its lines out with its own leading blanks, so it keeps left alignment.
    g.aragui.credits_text = text_create(strler[row::credits_text], g.myfont, kCreditsTextSize, true,
                                        kOrange[0], kOrange[1], kOrange[2]);
    place_c(*g.aragui.credits_text, kCreditsTextX, kCreditsTextY);
    g.common.creditsgrup->add(g.aragui.credits_text);

    g.aragui.node_back4 = pan_create("back.png", kBackSide, kBackSide);
    place_c(*g.aragui.node_back4, kBackX, kBackY);
    g.aragui.node_back4->on_touch = node_backfnc4;
    g.common.creditsgrup->add(g.aragui.node_back4);
}

bool cre_buton_fnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    show_screen(screen::credits);
    // Leaving the main menu stops the walks here just as START does; node_backfnc4 is the matching
    // restart.
    ana_enemyler_stop();
    return true;
}

bool node_backfnc4(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    show_screen(screen::main_menu);
    // The start function stops any walk still running before it begins a new one, so coming back
    // cannot leave an enemy with two walks.
    ana_enemyler_start();
    return true;
}
