// rain: eleven falling rain sheets, the rain loop and two thunders.
#pragma once

#include "depot/game_state.h"

// Start-up: loads the three sounds; false (with a line naming the file) when one is missing.
bool rain_load();
// At the end of the run: any rain removed with its timers and channels, its sounds forgotten
// (sesler_unload releases them).
void rain_unload();
// An attack action: the rain sheets fall over and over (rain_trans1 places a sheet above the
// canvas, rain_trans2 lets it fall), the rain loop plays, the two thunders repeat on their
// timers; a second switch-on is ignored.
void create_rain();
// Ends the rain at once: timers, channels, falls and sheets; rain_acik 0.
void remove_rain();
void rain_trans1(const ImageRef& sheet);
void rain_trans2(const ImageRef& sheet);
void thunder1_fnc();  // one thunder on its channel; the handle kept for remove_rain
void thunder2_fnc();
