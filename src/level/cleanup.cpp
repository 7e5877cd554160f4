// The clean-up of a level and the one way out of it: the attack machinery stopped, the
// play objects cleared, and the leave sequence shared by YES, losing and a damaged village.
//
// Index of this file:
// [SECTION] Clean-up
// [SECTION] Leaving
#include "depot/depot.h"
#include "editor/editor.h"
#include "enemy/enemy.h"
#include "fog/fog.h"
#include "ic_gui/ic_gui.h"
#include "level/level.h"
#include "rain/rain.h"
#include "saldirilar/saldirilar.h"
#include "sesler/sesler.h"

namespace {

// The village music gives way to the menu's. Losing starts the menu music first, as it
// always has; a damaged village keeps a menu music that is still playing.
void music_to_menu(Leave how) {
    switch (how) {
        case Leave::lost:
            ana_muzik_ac();
            bolum_muzik_kapat();
            return;
        case Leave::yes:
            bolum_muzik_kapat();
            ana_muzik_ac();
            return;
        case Leave::damaged:
            bolum_muzik_kapat();
            if (!eng::mixer().playing(eng::fixed_channel(kanal::ana_muzik))) ana_muzik_ac();
            return;
    }
}

// START stops blinking and stands at full opacity for the next village.
void start_caption_rest() {
    eng::tweens().cancel_tag(tag::basla_but_renk_trans);
    if (game_state.ic_gui.basla_text) game_state.ic_gui.basla_text->alpha = 1;
}

}  // namespace

// ============================================================================================
// [SECTION] Clean-up
// ============================================================================================

void saldiri_temizle() {
    GameState& g = game_state;
    g.common.saldiri_basladi = 0;
    g.common.oyun_bitti = 0;
    if (AttackState* k = attack_state(g.common.saldirino)) {
        timercancel(k->timer1);
        timercancel(k->timer2);
        timercancel(k->timer3);
    }
    timercancel(g.saldirilar.digermap_timer);
    timercancel(g.saldirilar.attack_timer);
    for (int n = 1; n <= tun::attacks_total; ++n) {
        const AttackRecord* rec = attack_record(n);
        AttackState* k = attack_state(n);
        if (rec && k && rec->gecikmeli == 1) k->tamam = 0;
    }
    g.common.saldirino = 0;
    g.common.mapno = 0;
}

void her_seyi_sil() {
    GameState& g = game_state;
    if (g.editor.hand_icon) g.editor.hand_icon->visible = false;
    hava_saldirisi_bitir();
    dusmanlari_sil();
    silahlari_sil();
    g.ic_gui.last_gun = nullptr;
    if (g.fog.fog_acik == 1) fog_sil();
    if (g.rain.rain_acik == 1) remove_rain();
    tempgun_remove();
    eng::tweens().cancel_tag(tag::handTrans2);
    eng::tweens().cancel_tag(tag::handTrans);
    g.editor.tuto_silah_yerlestirildi = 0;
    g.editor.tuto_elmasa_dokundu = 0;
    g.editor.tuto_menzil_artirildi = 0;
    g.editor.tuto_power_artirildi = 0;
    g.editor.tutorial_tamamlandi = 0;
    if (g.editor.hand_icon && g.ic_gui.add_tufek) {
        g.editor.hand_icon->x = g.ic_gui.add_tufek->x;
        g.editor.hand_icon->y = g.ic_gui.add_tufek->y;
    }
}

// ============================================================================================
// [SECTION] Leaving
// ============================================================================================

void leaving(Leave how) {
    GameState& g = game_state;
    saldiri_temizle();
    her_seyi_sil();
    if (how == Leave::lost) {
        music_to_menu(how);
        my_sndplay(g.sesler.boo_snd, 0);
    } else {
        start_caption_rest();
        music_to_menu(how);
    }
    show_screen(screen::village_select);
    // The exit panel is hidden with its layer, so it counts as closed: a level lost while
    // the panel stood open must not leave the next level's back button dead.
    g.level.areyousurepan_acik = 0;
    g.common.pause = 0;
    pause_buttons_match();  // the next level opens running, with the pause button showing
}
