// desktop: the desktop player's layer over the touch game.
//
// It adds and never changes: hover brightening and a hand cursor over whatever reacts to a
// touch, tooltips over the shop buttons and the placed weapons, the placement preview,
// keys that act through the very handlers the touches call (a key does nothing where the
// touch would do nothing), the key help, the next-attack panel, the pause on focus loss,
// and the window's size, position and fullscreen remembered in a settings file of its own.
// It reads game_state and changes it only through the game's touch handlers; what it draws
// lives in groups of its own and takes no touches.
//
// Index of this file:
// [SECTION] What the driver reads (@state pointer, tooltip, preview, picked, next_attack)
// [SECTION] The window
// [SECTION] The player's settings
// [SECTION] The settings screen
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

// ============================================================================================
// [SECTION] What the driver reads (@state pointer, tooltip, preview, picked, next_attack)
// ============================================================================================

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
// A placed weapon's engagement square, shown while the pointer rests on the weapon.
struct DesktopReach {
    bool shown = false;
    double x = 0, y = 0;
    int half = 0;
};
// What the layer tells the player besides tooltips, as shown now.
struct DesktopGuide {
    bool paused = false;  // the dim and "PAUSED" over the field
    bool hint = false;    // the one-time hint of village 1
    std::string note;     // the locked village's note, empty when none
    std::string last;     // the line after the final banner, empty when none
};
struct NextAttackGroup {
    int kind = 0, count = 0, path = 0, health = 0, fast = 0, delay = 0;
};
struct NextAttack {
    bool shown = false;
    int attack = 0;  // 1..120; 0 when no attack is left to come in the village
    std::vector<NextAttackGroup> groups;
    int road = 0;  // the road outlined on the map: the path of the group under the pointer; 0 none
};

DesktopPointer desktop_pointer();
std::string desktop_tooltip();  // the text shown, empty when none
DesktopPreview desktop_preview();
DesktopReach desktop_reach();
DesktopGuide desktop_guide();
// The village-1 hint is shown once and remembered in the documents directory ("ipucu.txt",
// outside the profile) in the window; a headless run (scripts, the built-in player, replays)
// shows it whenever it comes and writes nothing. A test may ask for either; it acts from the
// next start-up.
void desktop_hint_remembered(bool on);
// The hint's mark's file name in the documents directory.
const char* desktop_hint_file_name();
int desktop_picked();  // the weapon kind picked by a key, 0 when none
NextAttack desktop_next_attack();

// The attack START (or the running schedule) brings next in the current village, 0 when
// none is left or no village is being played; and the groups record n sends.
int next_attack_number();
std::vector<NextAttackGroup> attack_groups(int n);

// ============================================================================================
// [SECTION] The window
// ============================================================================================

// The window's drawable size became w x h (the driver's `resize`; in the window it asks the
// backend to resize, and the backend reports the new geometry).
void desktop_resize(int w, int h);

// The window settings file in `state_dir`: its geometry over `opt` when it is readable. A
// damaged or foreign file writes one console line and is ignored (rewritten at the next
// change). One only in `old_dir` (the documents directory, where earlier builds kept it) is
// moved to `state_dir` first. Call before the window opens.
void window_settings_apply(const std::string& state_dir, eng::BackendOptions& opt,
                           const std::string& old_dir = "");
// The window settings file's name, in the directory window_settings_apply reads.
const char* window_settings_file_name();
// Writes the settings now when they changed since the last write (at exit).
void window_settings_flush();

// ============================================================================================
// [SECTION] The player's settings
// ============================================================================================

// What the settings screen sets. The design's sound and music switches stay in the profile;
// the volumes here only scale what those switches let play.
struct PlayerSettings {
    int music = 100, effects = 100;  // percent, 0..100 in steps of 5
    std::string language;            // "" the device's, else "en" or "tr"
    bool hints = true;               // the desktop layer's tooltips and hints
    bool fewer_flashes = false;      // explosions drawn at a third of their brightness change
    // Keys by action id (bindings.cpp names them); an action missing here keeps its defaults.
    std::vector<std::pair<std::string, std::vector<std::string>>> keys;
    std::vector<std::string> unknown;  // lines of a newer game, written back as they were
};

// The settings file `settings.txt` in `dir` is read (call once, before start-up: the
// language takes part in it). Missing: the defaults. Damaged or foreign: one console line,
// the defaults, and the file is written afresh at the next change. `writable` false keeps
// everything in memory (a replay, a headless run without --config). An empty `dir` too.
// `device_lang` is the device's language (the choice "the device's" comes back to it).
void settings_open(const std::string& dir, bool writable, const std::string& device_lang);
// The settings file's path as settings_open was given it; empty without one.
std::string settings_file_path();
// The settings now (defaults before settings_open).
const PlayerSettings& player_settings();
// Replaces the settings: applied at once (volumes, dimming, keys, language) and saved
// unless `save` is false (a slider being dragged saves when it is let go).
void player_settings_set(const PlayerSettings& s, bool save = true);
// The settings file's text for `s`, and its reading: false when the text is damaged or
// foreign (then `out` is left as the defaults).
std::string settings_format(const PlayerSettings& s);
bool settings_parse(const std::string& text, PlayerSettings& out);
// Whether the player wants the desktop layer's tooltips and hints ("show hints").
inline bool desktop_hints_shown() { return player_settings().hints; }
// The language the settings ask for, "" for the device's.
std::string settings_language();

// ============================================================================================
// [SECTION] The settings screen
// ============================================================================================

// Opens or closes it (the main menu's gear button, the help, F2). Open on every screen.
void settings_screen_toggle();
bool settings_screen_open();
