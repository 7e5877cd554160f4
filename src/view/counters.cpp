// The HUD's counters and the tiredness bar, each rewritten whole from its field.
#include <algorithm>
#include <string>

#include "depot/depot.h"
#include "stringler/stringler.h"
#include "view/view.h"

// ============================================================================================
// [SECTION] Counters: each is rewritten whole right after its field changes
// ============================================================================================

void money_hesapla() {
    // The counter may be asked for before its text object exists; the call then does nothing. The
    // two counters below keep the same rule.
    if (game_state.view.moneytext2)
        game_state.view.moneytext2->set_text(std::to_string(game_state.common.total_money) + "$");
}

void life_hesapla() {
    if (game_state.view.lifetext2)
        game_state.view.lifetext2->set_text(std::to_string(game_state.common.total_life));
}

void elmas_yaz() {
    if (game_state.view.elmas_text)
        game_state.view.elmas_text->set_text("= " + std::to_string(game_state.common.toplam_elmas));
}

void attack_yaz() {
    // With attack_no 3 and ten attacks per village, this writes the row's text followed by "3/10".
    if (game_state.view.attack_text)
        game_state.view.attack_text->set_text(strler[row::attack] +
                                              std::to_string(game_state.common.attack_no) + "/" +
                                              std::to_string(tun::attacks_per_village));
}

void tirednes_fnc() {
    GameState& g = game_state;
    if (!g.view.tirednes_pan) return;
    // The scale is computed afresh from the spawn count, so repeated calls don't add up, and a
    // count back at zero empties the bar. std::min needs both arguments to have one type, so the
    // quotient and tiredness_max must keep matching types.
    g.view.tirednes_pan->xScale =
        std::min(g.enemy.total_enemy_for_count / tun::enemies_per_tiredness, tun::tiredness_max);
}
