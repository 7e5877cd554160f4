// saldirilar: the wave scheduler and the 120 attack records.
#pragma once

#include "depot/attack_record.h"
#include "depot/game_state.h"

// Brought up at start-up (step 16): builds the table into game_state.saldirilar.saldirilar and each
// attack's state from its record into game_state.saldirilar.attack_states.
void saldirilar_load();
// At the end of the run: every pending announcement, delayed batch and village change
// cancelled, the records and their states gone.
void saldirilar_unload();

// Announces attack n: the new-attack banner, bolum_tamamlandi 0, attack_no and the HUD's
// attack counter from saldirino, and attack_timer armed to start it after delay_ms (never
// times global_speed). Callers: START (the village's first attack) and the outcome check.
void saldiri_timer(int n, double delay_ms);
// Starts attack n now: oyun_bitti 0, then actions 1..toplam of its record, in order, in
// this instant. Without a record n, the all-villages-saved banner instead. Run only by
// the timer saldiri_timer arms.
void saldiri_setup(int n);
// Arms one delayed batch of `attack` into its timer of `slot` (1..3; any other slot arms
// nothing): after delay_ms (counted from the attack's start, never times global_speed) the
// batch spawns (saldiri_yap) and the attack's tamam becomes `done`. Run by attack actions.
void gecikmeli_saldiri(int hizli, int slot, AttackState& attack, double delay_ms, int count, int tur,
                       int path, int health, int done);

// Record n (1..120), or nullptr.
const AttackRecord* attack_record(int n);
// The state of attack n (1..120), or nullptr.
AttackState* attack_state(int n);
