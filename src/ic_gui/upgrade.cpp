// The weapon upgrade panel in the HUD's top-left corner: range and power of the current
// weapon `last_gun`, with a paid boost for each. At most one panel exists; mines have none.
//
// Index of this file:
// [SECTION] Layout: everything hangs off the picture's centre, the backing's corner plus (50, 50)
// [SECTION] The range circle
// [SECTION] Tutorial steps the boosts advance
// [SECTION] Interface
#include <cassert>
#include <string>

#include "depot/depot.h"
#include "editor/editor.h"
#include "ic_gui/ic_gui.h"
#include "sesler/sesler.h"
#include "stringler/stringler.h"
#include "view/view.h"

namespace {

// ============================================================================================
// [SECTION] Layout: everything hangs off the picture's centre, the backing's corner plus (50, 50)
// ============================================================================================

constexpr double kPicX = 51, kPicY = 50;
// Offsets are added to the picture's centre (51, 50): the range text starts at (101, 18), the
// power text at (193, 18).
constexpr double kText1Dx = 50, kText2Dx = 142, kTextDy = -32;  // range and power texts
// With kButW 80 these centres, x 141 and 231, give buttons spanning 101 to 181 and 191 to 271.
// That leaves a gap of 10, so a wider button needs new offsets too.
constexpr double kBut1Dx = 90, kBut2Dx = 180, kButDy = 10;      // the two boost buttons
constexpr double kPriceDx = -26, kPriceDy = -18;                // price text from its button
constexpr double kButW = 80, kButH = 48;
constexpr double kTextSize = 15;

// The panel shows the kind's shop picture, at this size; a mine's panel shows the machine gun's.
struct PanelPicture {
    // Borrowed from the weapon_kind entry, not owned here; panel_build hands it to pan_create at
    // once.
    const char* file;
    double w, h;
};

// A kind without a case of its own falls back to the machine gun's picture, so a new weapon kind
// needs a case here to show its own.
PanelPicture picture_of(int tur) {
    switch (tur) {
        case GameState::rpg: return {weapon_kind(tur).button, 80, 48};
        case GameState::bomba: return {weapon_kind(tur).button, 48, 48};
        default: return {weapon_kind(GameState::tufek).button, 80, 48};
    }
}

// Only creates and places the text. It belongs to no layer until panel_build adds it to icguigrup.
TextRef panel_text(const std::string& s, double x, double y) {
    TextRef t = text_create(s, GameState::myfont, kTextSize, false, GameState::textred, GameState::textgreen,
                            GameState::textblue);
    place_tl(*t, x, y);
    return t;
}

std::string range_text(const Weapon& w) { return strler[row::range] + std::to_string(w.menzil); }
// Power 3 of at most 10 reads as the row's words followed by "3/10". Built from the live fields,
// so power_boost must raise power before calling it.
std::string power_text(const Weapon& w) {
    return strler[row::power] + std::to_string(w.power) + "/" + std::to_string(w.max_power);
}
std::string price_text(int price) { return strler[row::boost] + std::to_string(price) + "$)"; }

void panel_build(const Weapon& w) {
    GameState& g = game_state;
    UpgradePanel& p = g.ic_gui.temp_gun;
    const PanelPicture pic = picture_of(w.tur);
    p.picture = pan_create(pic.file, pic.w, pic.h);
    place_c(*p.picture, kPicX, kPicY);
    p.text1 = panel_text(range_text(w), kPicX + kText1Dx, kPicY + kTextDy);
    p.text2 = panel_text(power_text(w), kPicX + kText2Dx, kPicY + kTextDy);
    p.but1 = pan_create("bloom.png", kButW, kButH);
    place_c(*p.but1, kPicX + kBut1Dx, kPicY + kButDy);
    p.text3 = panel_text(price_text(w.menzil_price), p.but1->x + kPriceDx, p.but1->y + kPriceDy);
    p.but2 = pan_create("bloom.png", kButW, kButH);
    place_c(*p.but2, kPicX + kBut2Dx, kPicY + kButDy);
    p.text4 = panel_text(price_text(w.power_price), p.but2->x + kPriceDx, p.but2->y + kPriceDy);

    p.but1->on_touch = menzil_artir_fnc;
    p.but2->on_touch = power_artir_fnc;
    for (const eng::Ref& o : {eng::Ref(p.but1), eng::Ref(p.but2), eng::Ref(p.text4), eng::Ref(p.text3),
                              eng::Ref(p.text2), eng::Ref(p.text1), eng::Ref(p.picture)})
        g.common.icguigrup->add(o);
    g.ic_gui.temp_gun_exist = 1;
}

void panel_open(const WeaponRef& w) {
    GameState& g = game_state;
    g.ic_gui.last_gun = w;
    tempgun_remove();
    if (w->tur == GameState::mayin) return;
    panel_build(*w);
}

// ============================================================================================
// [SECTION] The range circle
// ============================================================================================

// Half opacity and a slow turn while a finger rests on the weapon or a range boost.
void circle_show(Weapon& w) {
    if (!w.area) return;
    trans_stop(w.transition1);
    trans_stop(w.transition2);
    w.area->visible = true;
    w.area->alpha = tun::circle_alpha;
    eng::TweenTo to;
    to.rotation = w.area->rotation + tun::circle_turn;
    w.transition1 = eng::tweens().to(w.area, to, tun::circle_ms);
}

void circle_fade(Weapon& w) {
    if (!w.area) return;
    trans_stop(w.transition2);
    eng::TweenTo to;
    to.alpha = 0;
    w.transition2 = eng::tweens().to(w.area, to, tun::circle_ms);
}

// ============================================================================================
// [SECTION] Tutorial steps the boosts advance
// ============================================================================================

void tutorial_range_raised() {
    GameState& g = game_state;
    if (g.editor.tuto_menzil_artirildi != 0) return;
    eng::tweens().cancel_tag(tag::handTrans2);
    tutorial_devam3();
    g.editor.tuto_menzil_artirildi = 1;
    g.editor.tutorial_tamamlandi = 1;
}

void tutorial_power_raised() {
    GameState& g = game_state;
    if (g.editor.tuto_power_artirildi != 0) return;
    eng::tweens().cancel_tag(tag::handTrans2);
    tutorial_devam4();
    g.editor.tuto_power_artirildi = 1;
}

// In village 1 the power boost waits for the first range boost.
bool power_gated() {
    const GameState& g = game_state;
    return g.common.mapno == 1 && g.editor.tutorial_tamamlandi == 0 && g.editor.tuto_menzil_artirildi == 0;
}

bool is_mine(const WeaponRef& w) { return w->tur == GameState::mayin; }

void range_boost(Weapon& w) {
    GameState& g = game_state;
    if (g.common.total_money < w.menzil_price) return;
    w.menzil += tun::range_boost;
    if (w.area) w.area->set_scale(w.menzil / 50.0);
    if (g.ic_gui.temp_gun.text1) g.ic_gui.temp_gun.text1->set_text(range_text(w));
    circle_show(w);
    g.common.total_money -= w.menzil_price;
    money_hesapla();
    tutorial_range_raised();
}

void power_boost(Weapon& w) {
    GameState& g = game_state;
    if (power_gated()) return;
    if (w.power >= w.max_power) {
        // The only sign of the maximum; it stays until the panel is built again.
        if (g.ic_gui.temp_gun.text2) g.ic_gui.temp_gun.text2->set_tint(1, 0, 0);
        return;
    }
    if (g.common.total_money < w.power_price) return;
    w.power += w.artirma;
    if (g.ic_gui.temp_gun.text2) g.ic_gui.temp_gun.text2->set_text(power_text(w));
    g.common.total_money -= w.power_price;
    money_hesapla();
    tutorial_power_raised();
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

void silah_dokun_global(const WeaponRef& w) {
    assert(w && "upgrade: a panel needs a weapon");
    // No circle here: it would need a later circle_fade, and no touch end follows this call.
    panel_open(w);
}

bool silah_dokun_fnc(const eng::TouchEvent& e) {
    assert(e.target && "upgrade: a touch without a target");
    // Gives an owning reference to the touched object, which panel_open can store in last_gun. The
    // cast yields null for a target that is no Weapon, and the assert catches that.
    WeaponRef w = std::dynamic_pointer_cast<Weapon>(e.target->shared_from_this());
    assert(w && "upgrade: silah_dokun_fnc is attached to placed weapons only");
    if (e.phase == eng::Phase::Began) {
        panel_open(w);
        if (!is_mine(w)) circle_show(*w);
    } else if (touch_ends(e)) {
        circle_fade(*w);
    }
    return true;
}

bool menzil_artir_fnc(const eng::TouchEvent& e) {
    GameState& g = game_state;
    WeaponRef w = g.ic_gui.last_gun;
    if (!w) return true;
    if (e.phase == eng::Phase::Began) {
        if (!is_mine(w)) range_boost(*w);
    } else if (touch_ends(e)) {
        circle_fade(*w);
        // The money left must pay one more boost for the cash sound: the last
        // affordable boost is bought in silence.
        if (g.common.total_money < w->menzil_price || is_mine(w)) return true;
        my_sndplay(g.sesler.kasa_snd, kanal::any);
    }
    return true;
}

bool power_artir_fnc(const eng::TouchEvent& e) {
    GameState& g = game_state;
    WeaponRef w = g.ic_gui.last_gun;
    if (!w) return true;
    if (e.phase == eng::Phase::Began) {
        power_boost(*w);
    } else if (touch_ends(e)) {
        if (power_gated() || w->power >= w->max_power || g.common.total_money < w->power_price) return true;
        my_sndplay(g.sesler.kasa_snd, kanal::any);
    }
    return true;
}

void tempgun_remove() {
    GameState& g = game_state;
    if (g.ic_gui.temp_gun_exist == 0) return;
    UpgradePanel& p = g.ic_gui.temp_gun;
    for (const eng::Ref& o : {eng::Ref(p.text1), eng::Ref(p.text2), eng::Ref(p.text3), eng::Ref(p.text4),
                              eng::Ref(p.but1), eng::Ref(p.but2), eng::Ref(p.picture)})
        safe_remove(o);
    p = UpgradePanel{};
    g.ic_gui.temp_gun_exist = 0;
}
