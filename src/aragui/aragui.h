// aragui: the main menu, the village select screen, the switches, credits, sharing.
#pragma once

#include "depot/game_state.h"

// Brought up at start-up (step 16), after the profile has been read.
void aragui_load();
// At the end of the run: the wandering enemies stopped and every menu object let go.
void aragui_unload();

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
// The four icons' handlers: act when a touch ends on them (a cancelled touch does nothing).
bool ses_kapatfnc(const eng::TouchEvent& e);
bool ses_acfnc(const eng::TouchEvent& e);
bool muzik_kapatfnc(const eng::TouchEvent& e);
bool muzik_acfnc(const eng::TouchEvent& e);
bool cre_buton_fnc(const eng::TouchEvent& e);
bool node_backfnc4(const eng::TouchEvent& e);

// ---- sharing and store links ------------------------------------------------------------------
bool oy_buton_fnc(const eng::TouchEvent& e);
bool face_buton_fnc(const eng::TouchEvent& e);
bool goz_buton_fnc(const eng::TouchEvent& e);
// Last start-up step: initialises the social-network service with its listener.
void social_init();

// ---- construction (aragui_load runs these; each file builds its own controls) ----------------
// Village select: tiles, titles, scores, locks (reading the profile before each of
// villages 2 to 12) and the back button, into aragrup.
void village_select_create();
// Main menu pieces, made but not yet stacked; aragui_load stacks ilkgrup bottom to top.
void menu_enemies_make();   // the five wandering enemies (draws their clocks and places)
void start_button_make();   // basla_buton and its caption
void credits_button_make(); // credits_buton and its caption
void switch_icons_make();   // ses_kapat, ses_ac, muzik_kapat, muzik_ac ("on" icons shown)
void link_buttons_make();   // oyver_buton, face_buton, gozat_buton and their captions
void credits_screen_create();  // credits_text and node_back4, into creditsgrup
// The profile's switches applied to the icons (an "off" switch runs its off operation).
void switches_apply();
// store_url and developer_url get the project's own addresses when they are empty.
void link_defaults();
