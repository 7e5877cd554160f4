// aragui: the main menu, the village select screen, the switches, credits, sharing.
#pragma once

#include "depot/game_state.h"

// Brought up at start-up (step 16), after the profile has been read.
void aragui_load();

// ---- main menu --------------------------------------------------------------------------------
void ana_enemyler_start();
void ana_enemyler_stop();
void enemy_gez(const MenuEnemyRef& e);
bool basla_fnc(const eng::TouchEvent& e);

// ---- village select ---------------------------------------------------------------------------
bool mapsec_fnc(const eng::TouchEvent& e);
void last_score_update();
bool node_backfnc2(const eng::TouchEvent& e);

// ---- switches and credits ---------------------------------------------------------------------
void ses_off_fnc();
void ses_on_fnc();
void muzik_off_fnc();
void muzik_on_fnc();
bool cre_buton_fnc(const eng::TouchEvent& e);
bool node_backfnc4(const eng::TouchEvent& e);

// ---- sharing and store links ------------------------------------------------------------------
bool oy_buton_fnc(const eng::TouchEvent& e);
bool face_buton_fnc(const eng::TouchEvent& e);
bool goz_buton_fnc(const eng::TouchEvent& e);
// Last start-up step: initialises the social-network service with its listener.
void social_init();
