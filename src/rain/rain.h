// rain: eleven falling rain sheets, the rain loop and two thunders.
#pragma once

#include "depot/game_state.h"

// Start-up: loads the three sounds; false (with a line naming the file) when one is missing.
bool rain_load();
// At the end of the run: any rain removed with its timers and channels, its sounds forgotten
// (sesler_unload releases them).
void rain_unload();
void create_rain();
void remove_rain();
void rain_trans1(const ImageRef& sheet);
void rain_trans2(const ImageRef& sheet);
void thunder1_fnc();
void thunder2_fnc();
