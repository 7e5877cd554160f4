// The placement legend shown while a weapon is dragged from the shop.
#include "depot/depot.h"
#include "ic_gui/ic_gui.h"
#include "stringler/stringler.h"

// ============================================================================================
// [SECTION] Placement legend
// ============================================================================================

void legend_create() {
    GameState& g = game_state;
    // Created before the texts so it draws beneath them; centred at y 150 and 80 high, it spans
    // 110 to 190, behind both lines.
    g.ic_gui.text_arka = pan_create("bloom3.png", 600, 80);
    place_c(*g.ic_gui.text_arka, 640, 150);
    // Drawn in blue (0, 0, 1), despite the field's name.
    g.ic_gui.redtext = text_create(strler[row::weapon_area_legend], g.myfont2, 30, true, 0, 0, 1);
    place_c(*g.ic_gui.redtext, 640, 130);
    g.ic_gui.greentext = text_create(strler[row::mine_area_legend], g.myfont2, 30, true, 0, 1, 0);
    place_c(*g.ic_gui.greentext, 640, 160);
    legend_show(false);
}

// Uses all three objects, so legend_create must run first; drag_begin shows them, and drag_finish
// hides them after a drop or an abort.
void legend_show(bool on) {
    game_state.ic_gui.text_arka->visible = on;
    game_state.ic_gui.redtext->visible = on;
    game_state.ic_gui.greentext->visible = on;
}
