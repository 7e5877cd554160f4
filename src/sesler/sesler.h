// sesler: the sound catalogue, the channel plan and the music operations.
#pragma once

#include "depot/game_state.h"

// Channel plan of the fixed bank.
namespace kanal {
constexpr int any = 0, jet = 12, bolum_muzik = 24, ana_muzik = 25, thunder2 = 28, thunder1 = 29, missile = 29,
              missile_hit = 30, kasa = 31, grenade = 32;
}

// Start-up step 10: loads every sound into game_state and reserves the channels.
// Returns false (with a line naming the file) when a sound cannot be read.
bool sesler_load();
// At the end of the run, after every other unit: every loaded sound released (the rain's
// too) with the channels stopped and their reservations undone.
void sesler_unload();

void ana_muzik_ac();
void bolum_muzik_kapat();
// Plays village n's music on channel 24 when music is on (the level start).
void bolum_muzik_ac(int n);
