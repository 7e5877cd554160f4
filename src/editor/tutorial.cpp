// The tutorial of village 1: a pointing hand, without text, that leads the player
// through placing a machine gun, exchanging a diamond, raising a range, raising a power
// and pressing START. The HUD's controls advance it; this file only moves the hand.
//
// The hand (game_state.editor.hand_icon) is made by the HUD at start-up; these operations
// change its position and opacity only, never its visibility, except the opening one.
#include "depot/depot.h"
#include "editor/editor.h"

namespace {

// ============================================================================================
// [SECTION] Layout (the hints' times are in depot/tunables.h)
// ============================================================================================

constexpr double kDragToX = 144, kDragToY = 340;  // the opening slide ends on the map

// Where each pointing hint puts the hand's top-left corner.
struct Point {
    double x, y;
};
constexpr Point kExchangeHint{1148, 35};  // the diamond exchange button
constexpr Point kRangeHint{104, 59};      // the upgrade panel's range boost
constexpr Point kPowerHint{181, 36};      // the upgrade panel's power boost
constexpr Point kStartHint{603, 105};     // the START button

// Blinks the hand at `p`: full opacity at once, fading to 0 over and over, then resting
// invisible there.
void blink_at(Point p) {
    const ImageRef& hand = game_state.editor.hand_icon;
    if (!hand) return;
    hand->alpha = 1;
    hand->x = p.x;
    hand->y = p.y;
    eng::TweenTo to;
    to.alpha = 0;
    eng::TweenOptions opt;
    opt.iterations = tun::hint_repeats;
    opt.tag = tag::handTrans2;
    eng::tweens().to(hand, to, tun::hint_ms, opt);
}

}  // namespace

void tutorial_basla_fnc() {
    GameState& g = game_state;
    g.editor.tuto_silah_yerlestirildi = 0;
    g.editor.tuto_elmasa_dokundu = 0;
    g.editor.tuto_menzil_artirildi = 0;
    g.editor.tuto_power_artirildi = 0;
    g.editor.tutorial_tamamlandi = 0;
    if (!g.editor.hand_icon) return;
    g.editor.hand_icon->visible = true;
    g.editor.hand_icon->alpha = 1;
    // Each repeat starts again from where the hand stands now, the machine-gun button.
    eng::TweenTo to;
    to.x = kDragToX;
    to.y = kDragToY;
    eng::TweenOptions opt;
    opt.iterations = tun::hint_repeats;
    opt.tag = tag::handTrans;
    eng::tweens().to(g.editor.hand_icon, to, tun::hint_ms, opt);
}

void tutorial_devam1() { blink_at(kExchangeHint); }
void tutorial_devam2() { blink_at(kRangeHint); }
void tutorial_devam3() { blink_at(kPowerHint); }
void tutorial_devam4() { blink_at(kStartHint); }
