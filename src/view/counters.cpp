// The HUD's counters and the tiredness bar, each rewritten whole from its field.
#include <algorithm>
#include <string>

#include "depot/depot.h"
#include "stringler/stringler.h"
#include "view/view.h"

namespace {
constexpr double kEnemiesPerGaugeUnit = 100;  // the gauge's scale is spawned enemies / 100
}  // namespace

// ============================================================================================
// Counters: each is rewritten whole right after its field changes
// ============================================================================================

void money_hesapla() {
    if (game_state.moneytext2) game_state.moneytext2->set_text(std::to_string(game_state.total_money) + "$");
}

void life_hesapla() {
    if (game_state.lifetext2) game_state.lifetext2->set_text(std::to_string(game_state.total_life));
}

void elmas_yaz() {
    if (game_state.elmas_text)
        game_state.elmas_text->set_text("= " + std::to_string(game_state.toplam_elmas));
}

void attack_yaz() {
    if (game_state.attack_text)
        game_state.attack_text->set_text(strler[row::attack] + std::to_string(game_state.attack_no) + "/" +
                                         std::to_string(tun::attacks_per_village));
}

void tirednes_fnc() {
    GameState& g = game_state;
    if (!g.tirednes_pan) return;
    g.tirednes_pan->xScale = std::min(g.total_enemy_for_count / kEnemiesPerGaugeUnit, tun::tiredness_max);
}
