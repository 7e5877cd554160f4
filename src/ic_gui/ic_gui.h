// ic_gui: the in-game HUD and its controls.
#pragma once

#include "depot/game_state.h"

// Brought up at start-up (step 16): builds the whole HUD into icguigrup, the hand picture
// into game_state.hand_icon (on the stage, in no layer) and the empty weapon list.
void ic_gui_load();
// At the end of the run: weapons and mines removed with their timers, the upgrade panel
// closed, the exchange burst gone.
void ic_gui_unload();

// ---- counters ---------------------------------------------------------------------------------
void money_hesapla();
void life_hesapla();
void elmas_yaz();  // the diamond counter: "= " and toplam_elmas
void attack_yaz(); // the attack counter: row 16, attack_no, "/10"

// ---- shop and placement -----------------------------------------------------------------------
bool SilahYerlestir(const eng::TouchEvent& e);
void silah_kur_ara(const WeaponRef& w, int tur);
void silah_dokun_global(const WeaponRef& w);
void silahlari_sil();
// The four shop buttons with their name and price texts (part of ic_gui_load).
void shop_buttons_create();
// Creates a weapon of kind `tur` dropped with the shop button's top-left corner at
// (button_x, button_y) and charges its price; the drop test is the caller's.
WeaponRef silah_yarat(int tur, double button_x, double button_y);

// ---- upgrade panel ----------------------------------------------------------------------------
bool silah_dokun_fnc(const eng::TouchEvent& e);
bool menzil_artir_fnc(const eng::TouchEvent& e);
bool power_artir_fnc(const eng::TouchEvent& e);
void tempgun_remove();

// ---- exchange, air strike, tiredness, start ---------------------------------------------------
bool addmoney_fnc(const eng::TouchEvent& e);
bool strike_fnc(const eng::TouchEvent& e);
void tirednes_fnc();
bool start_fnc(const eng::TouchEvent& e);
// Reads the exchange burst's emitter definition (part of ic_gui_load).
void exchange_burst_load();
void exchange_burst_unload();  // the running burst removed, the definition forgotten

// ---- banners ----------------------------------------------------------------------------------
// Each show fades its banner in over 2000 ms and arms a 5000 ms timer that fades it out over
// 1000 ms; none of these times follows global_speed, and pause does not stop them.
void ataktext_goster();  // sets the text to row 28 first
void overtext_goster();
void bravotext_goster();
void mapbittitext_goster();
void attacktext_sil();
void overtext_sil();
void bravotext_sil();
void mapbittitext_sil();
void banners_create();  // start-up step 19: into textgrup (overtext into aragrup), hidden

// ---- placement legend -------------------------------------------------------------------------
void legend_create();       // start-up step 12 (level_controls_create): made hidden, in no layer
void legend_show(bool on);  // the two legend texts and their backing

