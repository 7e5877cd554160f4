// The built-in player: plays through the same touches and keys a person uses (drags from
// the shop onto areas, taps on the panel, the exchange, the air-strike box and START),
// never by writing the game state.
#pragma once

#include <string>

struct AutoplayOptions {
    int from = 1;    // village to start in; must be open in the profile
    int until = 12;  // play until this village is won or the game is lost
};

// Starts the player once start-up is done; it acts through timers on the game clock.
void autoplay_start(const AutoplayOptions& opt);
// True once village `until` is won or the game is lost.
bool autoplay_finished();
// The line `@autoplay {...}` that a headless run prints at the end.
std::string autoplay_result_line();
