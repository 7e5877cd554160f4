// view: the HUD's write-only view. It reads game_state and rewrites what the player sees of
// it (the counters, the banners, the village tiles' last scores); it changes no game field
// and calls no game unit, so every unit above depot may call it right after it changes a
// field. The HUD's controls (shop, upgrade panel, exchange, air strike, START) are ic_gui's.
//
// Every operation is valid from start-up (the objects it rewrites made by ic_gui_load,
// banners_create and aragui_load); an object not made yet is skipped.
//
// Index of this file:
// [SECTION] Counters
// [SECTION] Banners
// [SECTION] Village tiles
#pragma once

#include <string>

// ============================================================================================
// [SECTION] Counters
// ============================================================================================
// Each rewrites its HUD counter from its field; called right after the field changes.
void money_hesapla();  // total_money followed by "$"
void life_hesapla();   // total_life
void elmas_yaz();      // the diamond counter: "= " and toplam_elmas
void attack_yaz();     // the attack counter: row 16, attack_no, "/10"
// The tiredness bar follows the enemies spawned in the level (up to tun::tiredness_max).
void tirednes_fnc();

// ============================================================================================
// [SECTION] Banners
// ============================================================================================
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

// ============================================================================================
// [SECTION] Village tiles
// ============================================================================================
// Village n's "Last Score" caption from map_score.
std::string last_score_line(int n);
// Rewrites every tile's "Last Score" caption from map_score.
void last_score_update();
