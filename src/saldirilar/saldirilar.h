// saldirilar: the wave scheduler and the 120 attack records.
#pragma once

#include "depot/attack_record.h"
#include "depot/game_state.h"

// Brought up at start-up (step 16): builds the table into game_state.saldirilar.
void saldirilar_load();

void saldiri_timer(int n, double delay_ms);
void saldiri_setup(int n);
void gecikmeli_saldiri(int hizli, int slot, AttackRecord& record, double delay_ms, int count,
                       int tur, int path, int health, int done);

// Record n (1..120), or nullptr.
AttackRecord* attack_record(int n);
