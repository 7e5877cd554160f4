// desktop: the desktop player's layer over the touch game.
//
// It adds and never changes: hover brightening and a hand cursor over whatever reacts to a
// touch, tooltips over the shop buttons and the placed weapons, the placement preview,
// keys that act through the very handlers the touches call (a key does nothing where the
// touch would do nothing), the key help, the next-attack panel, the pause on focus loss,
// and the window's size, position and fullscreen remembered in a settings file of its own.
// It reads game_state and changes it only through the game's touch handlers; what it draws
// lives in groups of its own and takes no touches.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"

// Brought up at the end of start-up (main_startup): builds the layer's objects and installs
// its input hooks, key filter and key handler. A fresh start-up builds it afresh.
void desktop_load();
// Undoes desktop_load: its hooks, key filter, highlight and objects go (main_shutdown, first).
void desktop_unload();

// Brings what the layer shows up to date with the game and the pointer: the hover, the
// highlight and cursor, the tooltip, the preview and the next-attack panel. Runs after
// every input event, before every frame and screenshot and before the driver reads it.
// Changes no game state.
void desktop_refresh();

// ---- what the driver reads (@state pointer, tooltip, preview, picked, next_attack) ------------

struct DesktopPointer {
    bool known = false;
    double x = 0, y = 0;
    std::string hover;  // name of what reacts under the pointer; empty for none
};
struct DesktopPreview {
    bool shown = false;
    int kind = 0;
    double x = 0, y = 0;
    int half = 0;
    bool ok = false;
};
struct NextAttackGroup {
    int kind = 0, count = 0, path = 0, health = 0, fast = 0, delay = 0;
};
struct NextAttack {
    bool shown = false;
    int attack = 0;  // 1..120; 0 when no attack is left to come in the village
    std::vector<NextAttackGroup> groups;
};

DesktopPointer desktop_pointer();
std::string desktop_tooltip();  // the text shown, empty when none
DesktopPreview desktop_preview();
int desktop_picked();  // the weapon kind picked by a key, 0 when none
NextAttack desktop_next_attack();

// The attack START (or the running schedule) brings next in the current village, 0 when
// none is left or no village is being played; and the groups record n sends.
int next_attack_number();
std::vector<NextAttackGroup> attack_groups(int n);

// ---- the window ------------------------------------------------------------------------------

// The window's drawable size became w x h (the driver's `resize`; in the window it asks the
// backend to resize, and the backend reports the new geometry).
void desktop_resize(int w, int h);

// The window settings file in `state_dir`: its geometry over `opt` when it is readable. A
// damaged or foreign file writes one console line and is ignored (rewritten at the next
// change). One only in `old_dir` (the documents directory, where earlier builds kept it) is
// moved to `state_dir` first. Call before the window opens.
void window_settings_apply(const std::string& state_dir, eng::BackendOptions& opt,
                           const std::string& old_dir = "");
// Writes the settings now when they changed since the last write (at exit).
void window_settings_flush();
