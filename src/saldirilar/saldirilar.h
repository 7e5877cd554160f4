// saldirilar: the wave scheduler and the 120 attack records.
#pragma once

#include "depot/game_state.h"
#include "saldirilar/saldiri_kaydi.h"

// Brought up at start-up (step 16): builds the table into game_state.saldirilar.
void saldirilar_load();

void saldiri_timer(int n, double delay_ms);
void saldiri_setup(int n);
void gecikmeli_saldiri(int hizli, int slot, SaldiriKaydi& kayit, double delay_ms, int count,
                       int tur, int yol, int health, int done);
void saldiri_temizle();
void her_seyi_sil();

// Record n (1..120), or nullptr.
SaldiriKaydi* saldiri_kaydi(int n);
