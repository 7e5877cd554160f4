// ic_gui: the in-game HUD and its controls.
#pragma once

#include "depot/game_state.h"

// Brought up at start-up (step 16): builds the whole HUD into icguigrup.
void ic_gui_load();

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
