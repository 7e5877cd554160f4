// saldirilar: the wave scheduler and the 120 attack records.
#pragma once

#include "depot/attack_record.h"
#include "depot/game_state.h"

// Brought up at start-up (step 16): builds the table into game_state.saldirilar and each
// attack's state from its record into game_state.attack_states.
void saldirilar_load();
// At the end of the run: every pending announcement, delayed batch and village change
// cancelled, the records and their states gone.
void saldirilar_unload();

void saldiri_timer(int n, double delay_ms);
void saldiri_setup(int n);
void gecikmeli_saldiri(int hizli, int slot, AttackState& attack, double delay_ms, int count,
                       int tur, int path, int health, int done);

// Record n (1..120), or nullptr.
const AttackRecord* attack_record(int n);
// The state of attack n (1..120), or nullptr.
AttackState* attack_state(int n);
