// The HUD: its layout, built once at start-up into icguigrup (the counters it shows are
// view's to rewrite).
//
// Every element is created in the order of the layout below, so a later element draws
// over an earlier one; only the three tiredness elements are pushed to the bottom of the
// layer, beneath the pause, speed and back buttons that depot_create put there first.
//
// Index of this file:
// [SECTION] Colours and placement helpers
// [SECTION] Layout, in creation order
// [SECTION] Bring-up
#include "ic_gui/ic_gui.h"

#include <string>

#include "depot/depot.h"
#include "stringler/stringler.h"
#include "view/view.h"

namespace {

// ============================================================================================
// [SECTION] Colours and placement helpers
// ============================================================================================

struct Rgb {
    float r, g, b;
};
constexpr Rgb kWhite{GameState::textred, GameState::textgreen, GameState::textblue};
constexpr Rgb kOrange{1, 0.5f, 0};
constexpr Rgb kGreen{0, 1, 0};

enum class At { TL, C };  // placed by the top-left corner or by the centre

void place(eng::DisplayObject& o, At at, double x, double y) {
    if (at == At::TL)
        place_tl(o, x, y);
    else
        place_c(o, x, y);
}

// A picture of the HUD, on top of the HUD layer.
ImageRef hud_picture(const char* file, double w, double h, At at, double x, double y) {
    ImageRef p = pan_create(file, w, h);
    place(*p, at, x, y);
    game_state.common.icguigrup->add(p);
    return p;
}

// An embossed text of the HUD in the display font, on top of the HUD layer.
TextRef hud_text(const std::string& text, double size, Rgb c, At at, double x, double y) {
    TextRef t = text_create(text, GameState::myfont, size, true, c.r, c.g, c.b);
    place(*t, at, x, y);
    game_state.common.icguigrup->add(t);
    return t;
}

// ============================================================================================
// [SECTION] Layout, in creation order
// ============================================================================================

void shop_panel_create() {
    GameState& g = game_state;
    g.ic_gui.kont_anapan = hud_picture("kont_pan.png", 600, 100, At::TL, g.common.screen_centerx - 300, 0);
}

void corner_panels_create() {
    GameState& g = game_state;
    g.ic_gui.icayar_anapan = hud_picture("kont_pankucuk.png", 300, 100, At::TL, 1, 0);
    g.ic_gui.icayar_anapan2 =
        hud_picture("kont_pankucuk.png", 300, 100, At::TL, g.common.screen_sizex - 300, 0);
}

void lives_box_create() {
    GameState& g = game_state;
    g.ic_gui.icayar_anapan3 = hud_picture("kont_pankucuk.png", 150, 50, At::TL, 340, 100);
    g.ic_gui.lifetext1 = hud_text(strler[row::life], 15, kWhite, At::TL, 380, 110);
    g.view.lifetext2 = hud_text("", 15, kOrange, At::TL, 425, 110);
    g.view.attack_text = hud_text("", 15, kOrange, At::TL, 360, 130);
}

void money_box_create() {
    GameState& g = game_state;
    g.ic_gui.icayar_anapan4 = hud_picture("kont_pankucuk.png", 150, 50, At::TL, 790, 100);
    g.ic_gui.moneytext1 = hud_text(strler[row::money], 15, kWhite, At::TL, 798, 118);
    g.view.moneytext2 = hud_text("", 18, kOrange, At::TL, 858, 116);
}

void diamond_panel_create() {
    GameState& g = game_state;
    g.ic_gui.elmas = hud_picture("elmas.png", 32, 32, At::TL, 1020, 40);
    g.ic_gui.elmas->set_tint(kGreen.r, kGreen.g, kGreen.b);
    g.view.elmas_text = hud_text("", 22, kOrange, At::TL, 1055, 43);
    g.ic_gui.add_money_but = hud_picture("bloom.png", 100, 50, At::TL, 1140, 35);
    g.ic_gui.add_money_but->on_touch = addmoney_fnc;
    g.ic_gui.add_money_text = hud_text(strler[row::exchange], 16, kWhite, At::TL, 1147, 40);
}

void start_button_create() {
    GameState& g = game_state;
    g.ic_gui.basla_buton2 = hud_picture("start.png", 100, 48, At::C, 640, 125);
    g.ic_gui.basla_buton2->on_touch = start_fnc;
    g.ic_gui.basla_text = hud_text(strler[row::start], 25, kOrange, At::C, 640, 125);
}

void air_strike_box_create() {
    GameState& g = game_state;
    g.ic_gui.icayar_anapan5 = hud_picture("hava_des.png", 150, 50, At::TL, 981, 100);
    g.ic_gui.icayar_anapan5->on_touch = strike_fnc;
    // Every village starts with its strike available, so the label starts green.
    g.view.airtext1 = hud_text(strler[row::air_strike], 20, kGreen, At::TL, 989, 118);
}

// The tiredness box, label and gauge sit beneath everything else in the layer, the box
// lowest. All three call the air strike when touched.
void tiredness_create() {
    GameState& g = game_state;
    g.ic_gui.icayar_anapan6 = hud_picture("kont_pankucuk.png", 130, 50, At::TL, 1140, 100);
    g.ic_gui.icayar_anapan6->on_touch = strike_fnc;
    g.common.icguigrup->insert(1, g.ic_gui.icayar_anapan6);

    g.ic_gui.calltext1 = hud_text(strler[row::tiredness], 15, kGreen, At::TL, 1162, 110);
    g.common.icguigrup->insert(2, g.ic_gui.calltext1);

    g.view.tirednes_pan = hud_picture("tirednes.png", 32, 32, At::TL, 1150, 120);
    g.view.tirednes_pan->xScale = tun::tiredness_start;
    g.view.tirednes_pan->on_touch = strike_fnc;
    g.common.icguigrup->insert(3, g.view.tirednes_pan);
}

// The tutorial hand stays on the stage, in no layer, so it draws over the whole
// in-level screen. It rests at the machine-gun shop button's corner.
void hand_create() {
    GameState& g = game_state;
    g.editor.hand_icon = pan_create("hand.png", 100, 100);
    place_tl(*g.editor.hand_icon, g.ic_gui.add_tufek->x, g.ic_gui.add_tufek->y);
    g.editor.hand_icon->visible = false;
}

void counters_fill() {
    life_hesapla();
    attack_yaz();
    money_hesapla();
    elmas_yaz();
}

}  // namespace

// ============================================================================================
// [SECTION] Bring-up
// ============================================================================================

void ic_gui_load() {
    GameState& g = game_state;
    g.ic_gui.silahlar.clear();
    g.ic_gui.toplam_silah = 0;
    g.ic_gui.temp_gun = UpgradePanel{};
    g.ic_gui.temp_gun_exist = 0;
    g.ic_gui.last_gun.reset();

    shop_panel_create();
    shop_buttons_create();
    corner_panels_create();
    lives_box_create();
    money_box_create();
    diamond_panel_create();
    start_button_create();
    air_strike_box_create();
    tiredness_create();
    hand_create();
    counters_fill();
    exchange_burst_load();
}

void ic_gui_unload() {
    GameState& g = game_state;
    eng::tweens().cancel_tag(tag::basla_but_renk_trans);
    eng::tweens().cancel_tag(tag::handTrans);
    eng::tweens().cancel_tag(tag::handTrans2);
    exchange_burst_unload();
    tempgun_remove();
    silahlari_sil();
    g.ic_gui.silahlar.clear();
    g.ic_gui.last_gun.reset();
    safe_remove(g.editor.hand_icon);
    g.editor.hand_icon.reset();
}
