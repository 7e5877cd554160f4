// The desktop layer's own state and the steps its files share.
//
// Index of this file:
// [SECTION] Constants
// [SECTION] The steps of a refresh, one file each
// [SECTION] Bindings.cpp: the keys as bound
// [SECTION] Settings_file.cpp
// [SECTION] Settings_screen.cpp
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "depot/depot.h"
#include "desktop/desktop.h"

namespace desk {

// ============================================================================================
// [SECTION] Constants
// ============================================================================================
constexpr double rest_ms = 500;  // pointer at rest this long shows a tooltip
constexpr double tip_size = 15;  // tooltip and panel text size
constexpr double tip_pad = 8;
constexpr double tip_dx = 18, tip_dy = 22;  // tooltip's corner from the pointer
constexpr double reach_fill_alpha = 0.12;   // a hovered weapon's square, white
constexpr double preview_fill_alpha = 0.18, preview_edge_alpha = 0.9, preview_edge = 2;
constexpr float preview_buys[3] = {0.34f, 0.71f, 0.95f};       // sky blue
constexpr float preview_refused[3] = {0.9f, 0.37f, 0.0f};      // vermilion
constexpr double preview_mark = 40;                            // the tick and the cross
constexpr double panel_x = 340, panel_y = 152, panel_w = 330;  // under the lives box
constexpr double panel_row = 30;
constexpr double help_w = 820;
constexpr double settings_quiet_ms = 1000;  // window settings written once moves settle
inline const char* const settings_file = "pencere.txt";

using CustomRef = std::shared_ptr<eng::Custom>;

// The layer's objects and what it remembers between refreshes. One per start-up.
struct Layer {
    // hover and tooltip
    std::weak_ptr<eng::DisplayObject> hovered;
    double hover_since = 0;
    bool over_counter = false;
    double counter_since = 0;
    std::weak_ptr<eng::DisplayObject> tipped;  // what the tooltip is about: hovered, or a box
    double tipped_since = 0;
    std::string tooltip;
    GroupRef top;  // tooltip and help, over everything
    GroupRef tip;
    CustomRef tip_back;
    TextRef tip_text;
    // picking by key
    std::weak_ptr<ShopButton> picked;
    std::string swallow_up;  // a key whose press the layer took: its release goes too
    // preview, inside the level's layers beneath the HUD
    GroupRef preview;
    CustomRef preview_fill, preview_edges[4];
    ImageRef preview_tick, preview_cross;
    DesktopPreview preview_now;
    // a placed weapon's engagement square while the pointer rests on it
    GroupRef reach;
    CustomRef reach_fill, reach_edges[4];
    DesktopReach reach_now;
    // next-attack panel, over the level and beneath the exit panel and banners
    bool next_toggled = false;
    GroupRef next;
    int next_drawn = -1;  // the attack the panel was built for; -1 none
    NextAttack next_now;
    GroupRef road;  // the outline of the hovered group's road, in the level's layers
    int road_drawn = 0;
    // help
    GroupRef help;
    bool help_pad = false;  // built with the controller's buttons
    // the settings screen
    GroupRef settings;
    CustomRef settings_shade;  // its first child: dims the screen beneath, holds a slider's drag
    ImageRef settings_button;  // on the main menu
    ImageRef ring;             // the controller's pointer
};

Layer& layer();

// Small builders (in desktop.cpp): a solid rectangle and a text of the layer's font, each
// placed by its top-left corner and added to `group`.
CustomRef rect(const GroupRef& group, double x, double y, double w, double h, float r, float g, float b,
               double alpha);
TextRef text(const GroupRef& group, const std::string& s, double x, double y, float r = 1, float g = 1,
             float b = 1, double size = tip_size);

// Losing focus, or opening the settings, in a running level pauses it as the pause button
// would (not when it is paused already or the exit panel is open).
void pause_level();

// A new hidden group named `name` in the level's layers, over the village, its weapons and
// its weather and beneath the HUD, which stays over it.
GroupRef over_field(const char* name);

// Whether `o` is shown and a touch at its centre would reach it, with that centre.
bool reachable(const eng::DisplayObject* o, double& cx, double& cy);
// A tap on `o` at its centre, delivered to its own handler, when a touch there would reach
// it. False (nothing done) otherwise.
bool press(const eng::DisplayObject* o);

// ============================================================================================
// [SECTION] The steps of a refresh, one file each
// ============================================================================================
void hover_refresh();  // hover.cpp: hovered object, highlight, cursor, tooltip
std::string hover_name(const eng::DisplayObject* o);
void tooltip_build(GroupRef& top);
void preview_build();  // preview.cpp
void preview_refresh();
void reach_build();
void reach_refresh();
void next_build();  // next_attack.cpp
void next_refresh();
void help_build(GroupRef& top);  // help.cpp
void help_toggle();
void help_rebuild();  // the keys as bound, the controller's buttons, the language

// guide.cpp: the dim over a paused level, the village-1 hint, the locked note, the last line
void guide_build(GroupRef& top);
void guide_unload();  // what it put in the level's layers
void guide_refresh();
void guide_touch(eng::Phase phase, double x, double y);  // a touch from outside
void guide_key();                                        // a key pressed

// keys.cpp
void keys_install();
ShopButton* picked_button();  // the button picked by a key while it is still held
void pick_follow(double x, double y);
void put_back();

// window_settings.cpp
void window_settings_install();
void window_settings_tick();

// ============================================================================================
// [SECTION] Bindings.cpp: the keys as bound
// ============================================================================================
struct KeyAction {
    const char* id;                     // its name in the settings file
    const char* canonical;              // the key the game knows it by
    std::vector<const char*> defaults;  // its keys until rebound
    int does;                           // text row saying what it does
};
const std::vector<KeyAction>& actions();
const KeyAction* action(const std::string& id);
std::vector<std::string> keys_of(const std::string& id);  // bound now
std::string action_of_key(const std::string& key);        // "" when the key is bound to none
// What the game is given for a key of the window (see bindings.cpp); "" drops it.
std::string key_translate(const std::string& physical, bool down);
// The next key pressed goes to `done` instead of the game (its release too).
void capture_key(const std::string& action_id, std::function<void(const std::string& key)> done);
void capture_cancel();
bool capturing();
// Binds `key` alone to action `id`: "" when done, else the id of the action that holds it.
std::string rebind(const std::string& id, const std::string& key);
void bindings_restore();
std::string key_label(const std::string& key);  // "Space", "F1", "Esc"
std::string keys_label(const std::string& id);  // "Space, P"
std::string action_name(const KeyAction& a);
void bindings_install();
void bindings_uninstall();

// ============================================================================================
// [SECTION] Settings_file.cpp
// ============================================================================================
// Applies the settings to the engine (volumes, dimming) and to the screens (language).
void settings_apply(const PlayerSettings& before, const PlayerSettings& now);
// True when the audio device could not be opened (in the window; never headless).
bool sound_unavailable();

// ============================================================================================
// [SECTION] Settings_screen.cpp
// ============================================================================================
void settings_build(GroupRef& top);
void settings_refresh();
// Keys while the screen is open: true when it took the key (the game does not see it).
bool settings_key(const eng::KeyEvent& e);
// pad_actions.cpp: the controller's buttons, its d-pad jumps and its ring.
void pad_install();
void pad_uninstall();
void ring_refresh();

// The main menu's gear button.
void settings_button_build();
void settings_button_refresh();

}  // namespace desk
