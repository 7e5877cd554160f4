// The keys: each stands for a touch on one control and acts through that control's own
// handler, only when a touch there would reach it; the number keys pick a weapon from the
// shop as if dragged from its button's centre, the pointer carrying it until a click drops
// it or Esc or the right button puts it back.
//
// Index of this file:
// [SECTION] Picking
// [SECTION] Keys
// [SECTION] Interface
#include <string>

#include "desktop/desktop_internal.h"

namespace desk {

namespace {

// ============================================================================================
// [SECTION] Picking
// ============================================================================================

ShopButton* shop_button(int tur) {
    GameState& g = game_state;
    switch (tur) {
        case GameState::tufek: return g.ic_gui.add_tufek.get();
        case GameState::rpg: return g.ic_gui.add_rpg.get();
        case GameState::bomba: return g.ic_gui.add_bomba.get();
        case GameState::mayin: return g.ic_gui.add_mayin.get();
        default: return nullptr;
    }
}

// The touch start at the button's centre goes to the shop's own handler, which applies its
// gates (a village just won, the tutorial) and takes the focus when it accepts.
void pick(int tur) {
    Layer& l = layer();
    ShopButton* held = picked_button();
    put_back();
    ShopButton* b = shop_button(tur);
    eng::Input& input = eng::engine().input;
    if (!b || held == b || input.focus()) return;
    double cx = 0, cy = 0;
    if (!reachable(b, cx, cy)) return;
    input.send(b, eng::Phase::Began, cx, cy);
    if (!b->focus || input.focus().get() != b) return;
    l.picked = std::static_pointer_cast<ShopButton>(b->shared_from_this());
    const eng::Pointer& p = input.pointer();
    if (p.known) pick_follow(p.x, p.y);
}

// ============================================================================================
// [SECTION] Keys
// ============================================================================================

// The shown one of a pair sharing one place (pause and play, the two speeds).
bool press_pair(const ImageRef& a, const ImageRef& b) { return press(a.get()) || press(b.get()); }

bool key_down(const std::string& k) {
    GameState& g = game_state;
    if (k == "space" || k == "p") return press_pair(g.level.node_pause, g.level.node_play);
    if (k == "f") return press_pair(g.level.node_speed1, g.level.node_speed2);
    if (k == "return" || k == "keypad enter") return press(g.ic_gui.basla_buton2.get());
    // The exit panel's two buttons, in either language (only while the panel shows).
    if (k == "y") return press(g.level.yes_button.get());
    if (k == "n") return press(g.level.no_button.get());
    if (k == "a") return press(g.ic_gui.icayar_anapan5.get());
    if (k == "e") return press(g.ic_gui.add_money_but.get());
    if (k == "r" || k == "u") {
        if (g.ic_gui.temp_gun_exist != 1) return false;
        return press(k == "r" ? g.ic_gui.temp_gun.but1.get() : g.ic_gui.temp_gun.but2.get());
    }
    if (k.size() == 1 && k[0] >= '1' && k[0] <= '4') {
        // With the path editor present, 1 to 3 are its keys alone (areas, saving).
        if (g.editor.editor_ac == 1 && k[0] != '4') return false;
        pick(k[0] - '0');
        return true;
    }
    if (k == "tab") {
        layer().next_toggled = !layer().next_toggled;
        return true;
    }
    if (k == "f1" || k == "?") {
        help_toggle();
        return true;
    }
    if (k == "f2") {
        settings_screen_toggle();
        return true;
    }
    return false;
}

bool on_key(const eng::KeyEvent& e) {
    if (e.phase != eng::KeyPhase::Down || !layer().top) return false;
    guide_key();
    key_down(e.name);
    return false;  // never the back key: the platform's own back action is not concerned
}

// While the settings screen is open it takes every key. Esc (the back key) puts a picked
// weapon back instead of going back. A key taken so has its release taken with it.
bool key_filter(const eng::KeyEvent& e) {
    std::string& swallow = layer().swallow_up;
    if (e.phase == eng::KeyPhase::Up) {
        if (swallow != e.name) return settings_screen_open();
        swallow.clear();
        return true;
    }
    // A key being chosen: the window's keys were taken before they got here; a script's are
    // taken as they are named.
    if (capturing()) {
        key_translate(e.name, true);
        swallow = e.name;
        return true;
    }
    if (settings_screen_open()) {
        settings_key(e);
        swallow = e.name;
        return true;
    }
    if (e.name != "back" || !picked_button()) return false;
    put_back();
    swallow = e.name;
    return true;
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

ShopButton* picked_button() {
    Layer& l = layer();
    const std::shared_ptr<ShopButton> b = l.picked.lock();
    // The shop may have let go on its own (a drop, or the village won during the carry).
    if (b && b->focus && eng::engine().input.focus() == b) return b.get();
    l.picked.reset();
    return nullptr;
}

void pick_follow(double x, double y) {
    if (picked_button()) eng::engine().input.touch(eng::Phase::Moved, x, y);
}

// Carried back to where it came from and let go there, as a finger would put it back.
void put_back() {
    ShopButton* b = picked_button();
    if (!b) return;
    const double x = game_state.ic_gui.shop_homex + b->offx, y = game_state.ic_gui.shop_homey + b->offy;
    eng::Input& input = eng::engine().input;
    input.send(b, eng::Phase::Moved, x, y);
    input.send(b, eng::Phase::Ended, x, y);
    layer().picked.reset();
}

void keys_install() {
    eng::Input& input = eng::engine().input;
    input.set_key_filter(key_filter);
    input.add_key_handler(on_key);
}

}  // namespace desk
