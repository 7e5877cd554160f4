// The level-wide controls of the HUD: the diamond exchange with its particle burst, the
// air-strike call, the tiredness gauge and START.
//
// Index of this file:
// [SECTION] The exchange burst's file and place
// [SECTION] Diamond exchange
// [SECTION] Interface
#include <algorithm>
#include <string>

#include "depot/depot.h"
#include "depot/profile.h"
#include "editor/editor.h"
#include "enemy/enemy.h"
#include "ic_gui/ic_gui.h"
#include "platform/particles.h"
#include "saldirilar/saldirilar.h"
#include "sesler/sesler.h"
#include "view/view.h"

namespace {

// ============================================================================================
// [SECTION] The exchange burst's file and place
// ============================================================================================

constexpr const char* kBurstFile = "money_elmas.json";
constexpr double kBurstDx = 30, kBurstDy = 20;  // from the money counter's position

// The burst's definition, read once when the HUD is built.
eng::EmitterDef g_burst_def;

// ============================================================================================
// [SECTION] Diamond exchange
// ============================================================================================

void burst_remove() {
    GameState& g = game_state;
    timercancel(g.ic_gui.partikul_timer1);
    g.ic_gui.partikul_timer1 = eng::TimerId{};
    safe_remove(g.ic_gui.partikul);
    g.ic_gui.partikul.reset();
}

// A new burst over the money counter; an earlier one still on screen goes at once, so
// the single pending removal timer always belongs to the newest burst.
void burst_start() {
    GameState& g = game_state;
    if (g.ic_gui.partikul) burst_remove();
    std::shared_ptr<eng::Emitter> p = eng::new_emitter(g_burst_def);
    p->x = g.view.moneytext2->x + kBurstDx;
    p->y = g.view.moneytext2->y + kBurstDy;
    p->set_scale(tun::burst_scale);
    g.ic_gui.partikul = p;
    g.ic_gui.partikul_timer1 = eng::clock().after(tun::burst_ms, burst_remove);
}

void tutorial_diamond_exchanged() {
    GameState& g = game_state;
    if (g.editor.tuto_elmasa_dokundu != 0) return;
    eng::tweens().cancel_tag(tag::handTrans);
    tutorial_devam2();
    g.editor.tuto_elmasa_dokundu = 1;
}

}  // namespace

void exchange_burst_load() {
    const std::string path = eng::device().resource_path(kBurstFile);
    std::string json, error;
    g_burst_def = eng::EmitterDef{};
    if (!eng::Device::read_file(path, json)) {
        eng::log_error("ic_gui",
                       std::string("cannot read ") + path + "; the exchange burst uses plain particles");
        return;
    }
    if (!eng::parse_emitter_def(json, g_burst_def, error)) {
        eng::log_error("ic_gui", std::string("cannot parse ") + kBurstFile + ": " + error);
        g_burst_def = eng::EmitterDef{};
    }
}

void exchange_burst_unload() {
    burst_remove();
    g_burst_def = eng::EmitterDef{};
}

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

bool addmoney_fnc(const eng::TouchEvent& e) {
    GameState& g = game_state;
    // Refused at the top of the money range, where the diamond would buy nothing.
    if (!touch_ends(e) || g.common.toplam_elmas < 1 ||
        g.common.total_money > tun::counter_max - tun::exchange_money)
        return true;
    burst_start();
    g.common.toplam_elmas -= 1;
    g.common.total_money = counter_add(g.common.total_money, tun::exchange_money);
    elmas_yaz();
    my_sndplay(g.sesler.kasa_snd, kanal::any);
    money_hesapla();
    dosyaya_yaz();  // the spent diamond is gone for good; the money is not saved
    tutorial_diamond_exchanged();
    return true;
}

bool strike_fnc(const eng::TouchEvent& e) {
    GameState& g = game_state;
    if (e.phase != eng::Phase::Ended) return true;  // a cancelled touch calls nothing
    // Outside villages 1..12 (after the last one is won) there is no strike to call.
    if (g.common.mapno < 1 || g.common.mapno > tun::villages || g.enemy.air_call[g.common.mapno] != 0)
        return true;
    hava_saldirisi();
    g.enemy.air_call[g.common.mapno] = 1;
    g.view.airtext1->set_tint(1, 0, 0);
    return true;
}

bool start_fnc(const eng::TouchEvent& e) {
    GameState& g = game_state;
    if (!touch_ends(e)) return true;
    if (g.common.saldiri_basladi == 1) return true;
    if (g.common.mapno == 1 && g.editor.tutorial_tamamlandi == 0) return true;
    eng::tweens().cancel_tag(tag::basla_but_renk_trans);
    g.ic_gui.basla_text->alpha = 1;
    eng::tweens().cancel_tag(tag::handTrans2);
    g.editor.hand_icon->visible = false;
    g.common.saldiri_basladi = 1;
    g.common.saldirino = tun::attacks_per_village * (g.common.mapno - 1) + 1;
    saldiri_timer(g.common.saldirino, tun::attack_delay_ms);  // never shortened by the game speed
    return true;
}
