// The desktop layer's own state and the steps its files share.
#pragma once

#include <memory>
#include <string>

#include "depot/depot.h"
#include "desktop/desktop.h"

namespace desk {

// ---- tunables ----------------------------------------------------------------------------------
constexpr double rest_ms = 500;  // pointer at rest this long shows a tooltip
constexpr double tip_size = 15;  // tooltip and panel text size
constexpr double tip_pad = 8;
constexpr double tip_dx = 18, tip_dy = 22;  // tooltip's corner from the pointer
constexpr double preview_fill_alpha = 0.18, preview_edge_alpha = 0.9, preview_edge = 2;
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
    std::string tooltip;
    GroupRef top;  // tooltip and help, over everything
    GroupRef tip;
    CustomRef tip_back;
    TextRef tip_text;
    // picking by key
    std::weak_ptr<ShopButton> picked;
    bool back_swallowed = false;  // the back key's press put a weapon back: its release goes too
    // preview, inside the level's layers beneath the HUD
    GroupRef preview;
    CustomRef preview_fill, preview_edges[4];
    DesktopPreview preview_now;
    // next-attack panel, over the level and beneath the exit panel and banners
    bool next_toggled = false;
    GroupRef next;
    int next_drawn = -1;  // the attack the panel was built for; -1 none
    NextAttack next_now;
    // help
    GroupRef help;
};

Layer& layer();

// Small builders (in desktop.cpp): a solid rectangle and a text of the layer's font, each
// placed by its top-left corner and added to `group`.
CustomRef rect(const GroupRef& group, double x, double y, double w, double h, float r, float g, float b,
               double alpha);
TextRef text(const GroupRef& group, const std::string& s, double x, double y, float r = 1, float g = 1,
             float b = 1, double size = tip_size);

// Whether `o` is shown and a touch at its centre would reach it, with that centre.
bool reachable(const eng::DisplayObject* o, double& cx, double& cy);
// A tap on `o` at its centre, delivered to its own handler, when a touch there would reach
// it. False (nothing done) otherwise.
bool press(const eng::DisplayObject* o);

// ---- the steps of a refresh, one file each ---------------------------------------------------------
void hover_refresh();  // hover.cpp: hovered object, highlight, cursor, tooltip
std::string hover_name(const eng::DisplayObject* o);
void tooltip_build(GroupRef& top);
void preview_build();  // preview.cpp
void preview_refresh();
void next_build();  // next_attack.cpp
void next_refresh();
void help_build(GroupRef& top);  // help.cpp
void help_toggle();

// keys.cpp
void keys_install();
ShopButton* picked_button();  // the button picked by a key while it is still held
void pick_follow(double x, double y);
void put_back();

// window_settings.cpp
void window_settings_install();
void window_settings_tick();

}  // namespace desk
