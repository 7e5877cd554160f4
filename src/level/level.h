// level: the flow of one village, above the units it drives (enemy, ic_gui, saldirilar,
// editor, fog, rain): the level start, the clean-up, winning and losing, pause and speed,
// the exit panel and leaving. Units below reach the level's flow only through this header.
//
// Every operation runs on the game's one event thread (a touch, a key, a timer or a tween
// completion) and is valid once start-up has brought the units up, unless it says otherwise.
//
// Index of this file:
// [SECTION] The level start
// [SECTION] Clean-up
// [SECTION] Winning and losing
// [SECTION] Pause and speed
// [SECTION] The exit panel
// [SECTION] Bring-up
#pragma once

#include "depot/game_state.h"
#include "platform/input.h"

// ============================================================================================
// [SECTION] The level start
// ============================================================================================

// Builds village n (1..12) in the level layers: its picture, paths and placement areas,
// 10 lives, its air strike available again, the tiredness bar reset, its music, the
// tutorial in village 1. Both files are read and checked first: when either is missing or
// damaged (or n is no village) nothing of a half village stays, the level is left as by
// leaving(Leave::damaged) and the result is false. Callers: the village tile's touch, the
// village change.
bool map_yukle(int n);

// ============================================================================================
// [SECTION] Clean-up
// ============================================================================================

// Stops the attack machinery: the current record's delayed batches, the village change and
// the pending announcement are cancelled, every record with delayed batches may be played
// again (tamam 0), and saldirino, mapno, saldiri_basladi and oyun_bitti are 0 afterwards.
void saldiri_temizle();
// Clears the level's play objects: enemies and remains, weapons and mines with their timers,
// the upgrade panel, fog and rain; the tutorial hand hidden, back at the machine-gun button,
// its flags 0. Always after saldiri_temizle.
void her_seyi_sil();

// How a level is left.
enum class Leave {
    yes,      // the exit panel's YES
    lost,     // no life left
    damaged,  // the village's files cannot be read
};
// The one way out of a level, whatever the reason: the attack machinery stopped and the
// play objects cleared, the village music exchanged for the menu's, the village select
// screen shown with the exit panel closed and the game unpaused. Losing also boos.
void leaving(Leave how);

// ============================================================================================
// [SECTION] Winning and losing
// ============================================================================================

// The outcome check, after every enemy that leaves play (a kill or an escape): no life left
// loses the level; the current attack cleared (no enemy in play, every batch sent) announces
// the next attack, or after a village's last attack arms the village change
// (1000 x global_speed ms).
void bolum_bitti();
// Losing: leaving(Leave::lost), then the GAME OVER banner. Nothing of the village is saved.
void game_over_fnc();
// The village change, run by its timer: the score saved, the next village opened and loaded,
// waiting for START; after village 12 the final banner on the emptied level screen.
void diger_mapa_gec();

// ============================================================================================
// [SECTION] Pause and speed
// ============================================================================================

// Toggles pause: the announcement, the village change, the current record's delayed batches
// and every enemy's walk stop (pause 1) or go on (pause 0). Weapons, banners and weather run on.
// The pause / play pair follows: pause shows while the game runs, play while it is paused.
void game_pause();
// Shows the one of the pause / play pair that matches `pause`.
void pause_buttons_match();
bool node_pauses(const eng::TouchEvent& e);     // the pause button: pauses a running game
bool node_plays(const eng::TouchEvent& e);      // the play button: resumes a paused game
bool node_speed1fnc(const eng::TouchEvent& e);  // double speed: global_speed 0.5
bool node_speed2fnc(const eng::TouchEvent& e);  // normal speed: global_speed 1

// ============================================================================================
// [SECTION] The exit panel
// ============================================================================================

// What the HUD's back button and the back key do in a level: open the exit panel and hold
// the game (pause it when it runs), unless the panel is open already.
void back_action();
bool node_backfnc(const eng::TouchEvent& e);
void are_you_sure();  // shows the exit panel's layer
bool node_yesfnc(const eng::TouchEvent& e);
bool node_nofnc(const eng::TouchEvent& e);  // closes the panel; the game as the panel found it
// The YES steps without a touch: leaving(Leave::yes), then the enemy counters on the console.
void level_leave();

// ============================================================================================
// [SECTION] Bring-up
// ============================================================================================

// Start-up step 12: the level's hooks installed in the units beneath it (the outcome check
// into enemy, the village start into aragui's tiles), then level_controls_create.
void level_load();
// At the end of the run: the hooks removed (the controls go with the stage).
void level_unload();
// The pause, play, speed and back buttons into icguigrup, the exit panel into suregrup and
// the placement legend (no layer), in that order.
void level_controls_create();
