// The built-in player's parts, shared inside src/autoplay only.
//
// fingers:  touches and drags exactly as a person makes them, aimed with the same hit
//           test the input system uses, so a covered button is never "pressed through".
// observe:  kills and escapes counted by watching the enemy list between ticks.
// tactics:  what to do inside a village: the tutorial, buying, upgrading, exchanging,
//           the air strike and START; one touch action per call.
// Nothing here writes game_state; everything reads it to decide.
//
// Index of this file:
// [SECTION] Fingers
// [SECTION] Observe
// [SECTION] Tactics
#pragma once

#include <cstddef>
#include <cstdint>

#include "depot/game_state.h"

namespace ap {

// BRIMHOLT_AUTOPLAY_TRACE set: the player says on standard error what it decides and
// which enemies got through, for tuning it.
bool trace_on();

// ============================================================================================
// [SECTION] Fingers
// ============================================================================================

// A point of `o` where a touch would reach `o` itself (not something above it).
bool reach_point(const eng::DisplayObject& o, double& x, double& y);
// Began and ended at such a point. False (nothing touched) when `o` cannot be reached.
bool tap(const eng::DisplayObject* o);
// Drags the shop button `b` so that its drop test point (top-left + (40, 24)) ends at
// (test_x, test_y), moving the finger in steps as a hand does. False when the button
// cannot be reached or the finger would leave the canvas.
bool drag_button(const ShopButton& b, double test_x, double test_y);

// ============================================================================================
// [SECTION] Observe
// ============================================================================================

struct Tally {
    int64_t kills = 0;
    int64_t escapes = 0;
};
void observe_reset();
// Classifies every enemy that left play since the previous call. Call on every tick.
void observe();
const Tally& tally();
// The enemies in play at the last observe(), in spawn order (valid until the next).
std::size_t in_play_count();
const Enemy& in_play(std::size_t i);

// ============================================================================================
// [SECTION] Tactics
// ============================================================================================

// Forget everything learnt (a new run).
void tactics_reset();
// A village has been entered, or the next one loaded after a win.
void tactics_enter();
// One step inside a running village (screen::level). Makes at most one touch action.
void tactics_step();

}  // namespace ap
