// aragui: the main menu, the village select screen, the switches, credits, sharing.
//
// Index of this file:
// [SECTION] Main menu
// [SECTION] Village select
// [SECTION] Switches and credits
// [SECTION] Sharing and store links
// [SECTION] Construction (aragui_load runs these; each file builds its own controls)
#pragma once

#include <functional>
#include <string>

#include "depot/game_state.h"

// Brought up at start-up (step 16), after the profile has been read.
void aragui_load();
// At the end of the run: the wandering enemies stopped and every menu object let go.
void aragui_unload();

// ============================================================================================
// [SECTION] Main menu
// ============================================================================================
// The wandering enemies walk (each to a random point, then the next) or stop where they are.
void ana_enemyler_start();
void ana_enemyler_stop();
// One walk of menu enemy e to a random point of the canvas, facing it.
void enemy_gez(const MenuEnemyRef& e);
// The main menu's START: to the village select screen.
bool basla_fnc(const eng::TouchEvent& e);

// ============================================================================================
// [SECTION] Village select
// ============================================================================================
// A village tile's touch: an open village is entered (the level's layers, then the village
// entry hook with the village's number).
bool mapsec_fnc(const eng::TouchEvent& e);
// The level's village start (map_yukle) run by a tile's touch: aragui sits beneath the
// level and never calls it directly. Installed by level_load at start-up and removed
// (nullptr) by level_unload; with none installed a tile only shows the level's layers.
using VillageEntryHook = bool (*)(int n);
void aragui_village_entry_hook(VillageEntryHook enter);
// The village select screen's back button: to the main menu.
bool node_backfnc2(const eng::TouchEvent& e);

// A village's own files where they arrive after start-up: in the browser each village's
// background and music are fetched when the village select screen or the village needs
// them (at start-up their headers stand in for them: all the start-up check reads). The
// program installs these there; with none installed every village's files are there from
// the start. A tap on a village whose files are not there waits for them (`wait_for(n)`;
// `wait_for(0)` once the player leaves the screen) and the program calls
// village_files_arrived(n) between frames once they are.
struct VillageFilesHooks {
    std::function<bool(int n)> present;  // village n's whole files are in the resource directory
    std::function<void(int n)> wait_for;
};
void aragui_village_files_hooks(VillageFilesHooks hooks);
// Village n's files have come: entered if it is the one the player tapped and waits for.
void village_files_arrived(int n);

// ============================================================================================
// [SECTION] Switches and credits
// ============================================================================================
// Sound effects or music off / on: the switch saved in the profile and its icon swapped;
// music off also stops the menu music, music on starts it again.
void ses_off_fnc();
void ses_on_fnc();
void muzik_off_fnc();
void muzik_on_fnc();
// The four icons' handlers: act when a touch ends on them (a cancelled touch does nothing).
bool ses_kapatfnc(const eng::TouchEvent& e);
bool ses_acfnc(const eng::TouchEvent& e);
bool muzik_kapatfnc(const eng::TouchEvent& e);
bool muzik_acfnc(const eng::TouchEvent& e);
bool cre_buton_fnc(const eng::TouchEvent& e);  // to the credits screen
bool node_backfnc4(const eng::TouchEvent& e);  // the credits' back button: to the main menu

// ============================================================================================
// [SECTION] Sharing and store links
// ============================================================================================
// Act when the touch begins: the store page, the share dialog, the maker's other games.
bool oy_buton_fnc(const eng::TouchEvent& e);
bool face_buton_fnc(const eng::TouchEvent& e);
bool goz_buton_fnc(const eng::TouchEvent& e);
// Last start-up step: initialises the social-network service with its listener.
void social_init();

// ============================================================================================
// [SECTION] Construction (aragui_load runs these; each file builds its own controls)
// ============================================================================================
// Village select: tiles, titles, scores, locks (reading the profile before each of
// villages 2 to 12) and the back button, into aragrup.
void village_select_create();
// Main menu pieces, made but not yet stacked; aragui_load stacks ilkgrup bottom to top.
void menu_enemies_make();      // the five wandering enemies (draws their clocks and places)
void start_button_make();      // basla_buton and its caption
void credits_button_make();    // credits_buton and its caption
void switch_icons_make();      // ses_kapat, ses_ac, muzik_kapat, muzik_ac ("on" icons shown)
void link_buttons_make();      // oyver_buton, face_buton, gozat_buton and their captions
void credits_screen_create();  // credits_text and node_back4, into creditsgrup
// The profile's switches applied to the icons (an "off" switch runs its off operation).
void switches_apply();
// store_url and developer_url get the project's own addresses when they are empty.
void link_defaults();
// The main menu's word buttons (START, CREDITS, RATE IT!, SHARE IT!): bloom3.png at this size.
constexpr double kMenuButtonW = 200, kMenuButtonH = 90;
// A word button of the main menu centred at (x, y), its caption centred on it in the menu's
// font and colour; touching it calls `handler`.
ButtonRef menu_word_button(double x, double y, const std::string& caption, double caption_size,
                           bool (*handler)(const eng::TouchEvent&));
