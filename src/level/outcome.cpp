// The level outcome: after every enemy that leaves play, lost, attack cleared or nothing;
// losing; and the move to the next village after a village's last attack.
//
// Index of this file:
// [SECTION] The outcome check's steps
// [SECTION] The village change's steps
// [SECTION] Operations

#include <string>

#include "aragui/aragui.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "enemy/enemy.h"
#include "ic_gui/ic_gui.h"
#include "level/level.h"
#include "platform/backend.h"
#include "saldirilar/saldirilar.h"
#include "sesler/sesler.h"
#include "view/view.h"

namespace {

// ============================================================================================
// [SECTION] The outcome check's steps
// ============================================================================================

// The current attack's tamam; a check without one (no attack under way) clears nothing.
int current_tamam(const AttackState* state) { return state ? state->tamam : 0; }

void write_counters(const AttackState* state) {
    const GameState& g = game_state;
    console_lines({value_line("kalan düsman", g.enemy.toplam_enemy),
                   value_line("total_enemy_for_count", g.enemy.total_enemy_for_count),
                   value_line("saldirilar[saldirino].tamam", current_tamam(state))});
}

void attack_cleared(const AttackRecord& rec) {
    GameState& g = game_state;
    console("bolum_bitti");
    my_sndplay(g.sesler.alkis_snd, 0);
    kan_ve_ceset_sil();
    g.common.oyun_bitti = 1;
    g.common.bolum_tamamlandi = 1;
    if (rec.yukari == 1) {
        // The next village's picture decodes meanwhile, so its first frame waits for nothing.
        if (g.common.mapno < tun::villages)
            eng::backend_decode_soon({"map" + std::to_string(g.common.mapno + 1) + ".jpg"});
        g.saldirilar.digermap_timer =
            eng::clock().after(tun::village_change_ms * g.common.global_speed, [] { diger_mapa_gec(); });
        return;
    }
    g.common.saldirino += 1;
    saldiri_timer(g.common.saldirino, tun::attack_delay_ms);
}

// ============================================================================================
// [SECTION] The village change's steps
// ============================================================================================

void record_score() {
    GameState& g = game_state;
    g.common.map_score[g.common.mapno] = g.common.total_money;
    dosyaya_yaz();
    last_score_update();
}

void open_village(int v) {
    game_state.common.acilanbolumler[v] = 1;
    const TileRef tile = game_state.view.maplar_onizleme.get(v);
    if (tile && tile->lock) tile->lock->visible = false;
    dosyaya_yaz();
}

void forget_weapons() {
    game_state.ic_gui.ses_kanali = 0;
    game_state.ic_gui.last_gun = nullptr;
    tempgun_remove();
}

}  // namespace

// ============================================================================================
// [SECTION] Operations
// ============================================================================================

void bolum_bitti() {
    GameState& g = game_state;
    const AttackRecord* rec = attack_record(g.common.saldirino);
    const AttackState* state = attack_state(g.common.saldirino);
    write_counters(state);
    if (g.common.total_life < 1) {
        g.common.total_life = 0;
        game_over_fnc();
        return;
    }
    if (rec && g.enemy.toplam_enemy == 0 && current_tamam(state) == 1) attack_cleared(*rec);
}

void game_over_fnc() {
    leaving(Leave::lost);
    overtext_goster();
}

void diger_mapa_gec() {
    GameState& g = game_state;
    hava_saldirisi_bitir();
    dusmanlari_sil();
    silahlari_sil();
    record_score();
    g.common.mapno += 1;
    if (g.common.mapno == tun::villages + 1) {
        bravotext_goster();
        return;
    }
    open_village(g.common.mapno);
    forget_weapons();
    // A village whose files are damaged is not loaded (the player is back on the village
    // select screen): there is then no new village to announce.
    if (!map_yukle(g.common.mapno)) return;
    g.common.saldirino = tun::attacks_per_village * (g.common.mapno - 1) + 1;
    mapbittitext_goster();
    g.common.saldiri_basladi = 0;
}
