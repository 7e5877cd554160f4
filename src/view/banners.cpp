// The four banners over the screen (new attack, all villages saved, game over, village
// saved).
#include "depot/depot.h"
#include "stringler/stringler.h"
#include "view/view.h"

// ============================================================================================
// [SECTION] Banners
// ============================================================================================

namespace {

// Skips a banner that isn't made yet. The fade changes only alpha, so the text stays in its layer
// and can be shown again.
void banner_hide(const TextRef& t) {
    if (!t) return;
    eng::TweenTo to;
    to.alpha = 0;
    eng::tweens().to(t, to, tun::banner_out_ms);
}

// The hold timer starts together with the fade-in, not after it. With 2000 ms in, 5000 ms hold and
// 1000 ms out, the banner is fully opaque from 2000 to 5000 ms after the call and gone at 6000.
// The timer takes a plain function pointer, which can carry no banner with it, so each banner has
// its own hide function.
void banner_show(const TextRef& t, void (*hide)()) {
    if (!t) return;
    eng::TweenTo to;
    to.alpha = 1;
    eng::tweens().to(t, to, tun::banner_in_ms);
    eng::clock().after(tun::banner_hold_ms, hide);
}

// Reads the text from strler at once, so stringler_build must have run before.
TextRef banner_create(row::Id row, double size, float r, float g, float b, const GroupRef& layer) {
    TextRef t = text_create(strler[row], game_state.myfont, size, true, r, g, b);
    t->align = eng::Align::Center;
    place_c(*t, 640, 360);
    t->alpha = 0;
    layer->add(t);
    return t;
}

}  // namespace

void ataktext_goster() {
    // The banner was created with the first_attack_banner row, so the row for new attacks replaces
    // it before the fade begins.
    game_state.view.ataktext->set_text(strler[row::new_attack_banner]);
    banner_show(game_state.view.ataktext, attacktext_sil);
}
void overtext_goster() { banner_show(game_state.view.overtext, overtext_sil); }
void bravotext_goster() { banner_show(game_state.view.bravotext, bravotext_sil); }
void mapbittitext_goster() { banner_show(game_state.view.mapbittitext, mapbittitext_sil); }
void attacktext_sil() { banner_hide(game_state.view.ataktext); }
void overtext_sil() { banner_hide(game_state.view.overtext); }
void bravotext_sil() { banner_hide(game_state.view.bravotext); }
void mapbittitext_sil() { banner_hide(game_state.view.mapbittitext); }

void banners_create() {
    GameState& g = game_state;
    g.view.ataktext = banner_create(row::first_attack_banner, 100, 1, 0, 0, g.common.textgrup);
    g.view.bravotext = banner_create(row::all_villages_saved, 100, 0, 1, 0, g.common.textgrup);
    g.view.overtext = banner_create(row::game_over, 100, 1, 0, 0, g.common.aragrup);
    g.view.mapbittitext = banner_create(row::village_saved, 50, 1, 0, 0, g.common.textgrup);
}
