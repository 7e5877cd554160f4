// ic_gui: the in-game HUD and its controls.
//
// Index of this file:
// [SECTION] Shop and placement
// [SECTION] Upgrade panel
// [SECTION] Exchange, air strike, start
// [SECTION] Placement legend
#pragma once

#include "depot/game_state.h"

// Brought up at start-up (step 16): builds the whole HUD into icguigrup, the hand picture
// into game_state.editor.hand_icon (on the stage, in no layer) and the empty weapon list.
void ic_gui_load();
// At the end of the run: weapons and mines removed with their timers, the upgrade panel
// closed, the exchange burst gone.
void ic_gui_unload();

// ============================================================================================
// [SECTION] Shop and placement
// ============================================================================================
// A shop button's touch: the drag of a weapon from the shop. It begins unless placement is
// blocked (bolum_tamamlandi, or the tutorial holding every button but the machine gun),
// shows the areas and the legend while the finger moves, and on letting go buys the weapon
// when the button's test point lies strictly inside a fitting area and total_money exceeds
// its price. The button always goes home.
bool SilahYerlestir(const eng::TouchEvent& e);
// The cash sound, and w's repeating scan timer (tun::scan_ms) running its kind's fire
// routine; the timer holds w weakly, silahlari_sil cancels it.
void silah_kur_ara(const WeaponRef& w, int tur);
// Makes w (present) the current weapon and opens its upgrade panel.
void silah_dokun_global(const WeaponRef& w);
// Removes every weapon and mine with its timers and range circle; the list empty.
void silahlari_sil();
// The four shop buttons with their name and price texts (part of ic_gui_load).
void shop_buttons_create();
// Creates a weapon of kind `tur` dropped with the shop button's top-left corner at
// (button_x, button_y) and charges its price; the drop test is the caller's.
WeaponRef silah_yarat(int tur, double button_x, double button_y);

// What a drop of shop button `b` where it stands now would do, without doing it: where the
// weapon would stand, its starting range, and whether letting go buys it (the drop's own
// tests: the village not just won, a suitable area under the test point, enough money).
struct DropOutcome {
    int tur = 0;
    double x = 0, y = 0;
    int menzil = 0;
    bool buys = false;
};
DropOutcome drop_outcome(const ShopButton& b);

// ============================================================================================
// [SECTION] Upgrade panel
// ============================================================================================
// A placed weapon's touch: its range circle shows while held (not a mine's), and the panel
// opens on it when the touch ends.
bool silah_dokun_fnc(const eng::TouchEvent& e);
// The panel's two boosts for last_gun: range by tun::range_boost for menzil_price (when the
// touch begins; the circle shows while it is held), power by artirma for power_price up to
// max_power (in the tutorial only after the range boost). Refused without enough money; a
// power boost at max_power turns the power text red instead.
bool menzil_artir_fnc(const eng::TouchEvent& e);
bool power_artir_fnc(const eng::TouchEvent& e);
// Closes the upgrade panel when one is open.
void tempgun_remove();

// ============================================================================================
// [SECTION] Exchange, air strike, start
// ============================================================================================
// One diamond for tun::exchange_money, with the particle burst; refused without a diamond.
bool addmoney_fnc(const eng::TouchEvent& e);
// Calls the village's one air strike when the touch ends, unless it has been called already.
bool strike_fnc(const eng::TouchEvent& e);
// START: the village's first attack announced, once per village (not while the tutorial
// is unfinished in village 1).
bool start_fnc(const eng::TouchEvent& e);
// Reads the exchange burst's emitter definition (part of ic_gui_load).
void exchange_burst_load();
void exchange_burst_unload();  // the running burst removed, the definition forgotten

// ============================================================================================
// [SECTION] Placement legend
// ============================================================================================
void legend_create();       // start-up step 12 (level_controls_create): made hidden, in no layer
void legend_show(bool on);  // the two legend texts and their backing
