// The weapon shop: its four buttons, dragging a weapon onto a placement area, the
// weapon record's creation and its scan timer, and removing every weapon at a level's end.
//
// Index of this file:
// [SECTION] Weapon kinds: the table is depot/weapon_kinds.h; the shop adds the fire routines
// [SECTION] Shop buttons
// [SECTION] Dragging
// [SECTION] Creating a weapon
// [SECTION] Interface
#include <cassert>
#include <cmath>
#include <string>

#include "depot/depot.h"
#include "editor/editor.h"
#include "enemy/enemy.h"
#include "ic_gui/ic_gui.h"
#include "sesler/sesler.h"
#include "stringler/stringler.h"
#include "view/view.h"

namespace {

// ============================================================================================
// [SECTION] Weapon kinds: the table is depot/weapon_kinds.h; the shop adds the fire routines
// ============================================================================================

// The kind's fire routine, run by the weapon's scan timer.
void (*fire_of(int tur))(const WeaponRef&) {
    switch (tur) {
        case GameState::rpg: return rpg_kur;
        case GameState::bomba: return bomba_kur;
        case GameState::mayin: return mayin_kur;
        default: return tufek_kur;
    }
}

// The drop is decided by this point of the dragged button, not by the finger.
constexpr double kTestDx = 40, kTestDy = 24;
constexpr double kAreaHalf = 50;  // an area is a 100 x 100 picture, scaled

// ============================================================================================
// [SECTION] Shop buttons
// ============================================================================================

struct ShopRow {
    int tur;
    double w, h, x;
    row::Id name_row;
    double name_x, name_y;
    double price_x, price_y;
};

ShopButtonRef shop_button(const ShopRow& r, TextRef& name, TextRef& price, const std::string& price_text) {
    GameState& g = game_state;
    ShopButtonRef b = make_object<ShopButton>(weapon_kind(r.tur).button, r.w, r.h);
    b->tur = r.tur;
    place_tl(*b, r.x, 45);
    b->on_touch = SilahYerlestir;
    g.common.icguigrup->add(b);

    const float wr = GameState::textred, wg = GameState::textgreen, wb = GameState::textblue;
    name = text_create(strler[r.name_row], GameState::myfont, 20, true, wr, wg, wb);
    place_tl(*name, r.name_x, r.name_y);
    g.common.icguigrup->add(name);
    price = text_create(price_text, GameState::myfont, 15, true, wr, wg, wb);
    place_tl(*price, r.price_x, r.price_y);
    g.common.icguigrup->add(price);
    return b;
}

// ============================================================================================
// [SECTION] Dragging
// ============================================================================================

void areas_show(bool on) {
    GameState& g = game_state;
    for (int i = 1; i <= g.editor.total_place_green; ++i)
        if (ImageRef a = g.editor.place_green.get(i)) a->visible = on;
    for (int i = 1; i <= g.editor.total_place_red; ++i)
        if (ImageRef a = g.editor.place_red.get(i)) a->visible = on;
}

// The button back at its home, shown, the areas and the legend hidden.
void drag_finish(ShopButton& b) {
    legend_show(false);
    areas_show(false);
    b.x = game_state.ic_gui.shop_homex;
    b.y = game_state.ic_gui.shop_homey;
    b.focus = false;
    b.visible = true;
}

void drag_abort(ShopButton& b) {
    eng::engine().input.clear_focus();
    drag_finish(b);
}

// Strictly inside: a point on an area's edge is outside it.
bool inside_area(const ImageRef& a, double x, double y) {
    return a && std::fabs(x - a->x) < kAreaHalf * a->xScale && std::fabs(y - a->y) < kAreaHalf * a->yScale;
}

bool any_area_hit(bool mine, double x, double y) {
    GameState& g = game_state;
    const int n = mine ? g.editor.total_place_green : g.editor.total_place_red;
    List1<ImageRef>& areas = mine ? g.editor.place_green : g.editor.place_red;
    bool hit = false;
    for (int i = 1; i <= n; ++i)
        if (inside_area(areas.get(i), x, y)) hit = true;
    return hit;
}

void drag_begin(ShopButton& b, const eng::TouchEvent& e) {
    GameState& g = game_state;
    if (g.common.bolum_tamamlandi == 1) return;
    if (g.common.mapno == 1 && g.editor.tutorial_tamamlandi == 0 && b.tur != GameState::tufek) return;
    areas_show(true);
    legend_show(true);
    g.ic_gui.shop_homex = b.x;
    g.ic_gui.shop_homey = b.y;
    eng::engine().input.set_focus(b.shared_from_this());
    b.focus = true;
    b.offx = e.x - b.x;
    b.offy = e.y - b.y;
}

void drag_move(ShopButton& b, const eng::TouchEvent& e) {
    b.x = e.x - b.offx;
    b.y = e.y - b.offy;
    if (game_state.common.bolum_tamamlandi == 1) drag_abort(b);
}

void drag_drop(ShopButton& b) {
    GameState& g = game_state;
    if (g.common.bolum_tamamlandi == 1) {
        drag_abort(b);
        return;
    }
    console("Ent Position = (" + format_number(b.x) + "," + format_number(b.y) + ")");
    eng::engine().input.clear_focus();
    g.ic_gui.yerlestirebilir = 0;
    b.visible = false;

    if (any_area_hit(b.tur == GameState::mayin, b.x + kTestDx, b.y + kTestDy)) g.ic_gui.yerlestirebilir = 1;
    if (g.ic_gui.yerlestirebilir == 1) {
        if (g.common.total_money > weapon_kind(b.tur).price) silah_yarat(b.tur, b.x, b.y);
        money_hesapla();
    }
    drag_finish(b);
}

// ============================================================================================
// [SECTION] Creating a weapon
// ============================================================================================

// The record in the next slot of the weapon list, at its home (x, y), with its own
// sound channel and the starting values of its kind.
WeaponRef weapon_record_create(int tur, double x, double y) {
    GameState& g = game_state;
    const WeaponKind& d = weapon_kind(tur);
    g.ic_gui.toplam_silah += 1;
    WeaponRef w = make_object<Weapon>(d.picture, d.w, d.h);
    g.ic_gui.silahlar[g.ic_gui.toplam_silah] = w;
    w->tur = tur;
    place_c(*w, x, y);
    w->selfx = x;
    w->selfy = y;
    g.ic_gui.ses_kanali += 1;
    w->kanal = g.ic_gui.ses_kanali;
    w->power = d.power;
    w->max_power = d.max_power;
    w->artirma = d.artirma;
    w->menzil = d.menzil;
    w->menzil_price = d.menzil_price;
    w->power_price = d.power_price;
    return w;
}

void range_circle_create(Weapon& w) {
    GameState& g = game_state;
    w.area = pan_create("area.png", 100, 100);
    place_c(*w.area, w.selfx, w.selfy);
    w.area->set_scale(w.menzil / 50.0);
    w.area->alpha = tun::circle_alpha;
    eng::TweenTo to;
    to.alpha = 0;
    to.rotation = tun::circle_turn;
    w.transition1 = eng::tweens().to(w.area, to, tun::circle_ms);
    // Directly above the village picture, beneath every background object added earlier.
    g.common.arkagrup->insert(2, w.area);
}

void tutorial_gun_placed() {
    GameState& g = game_state;
    if (g.editor.tuto_silah_yerlestirildi != 0) return;
    eng::tweens().cancel_tag(tag::handTrans);
    tutorial_devam1();
    g.editor.tuto_silah_yerlestirildi = 1;
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

void shop_buttons_create() {
    GameState& g = game_state;
    static const ShopRow rows[] = {
        {GameState::tufek, 90, 40, 390, row::machine_gun, 375, 15, 385, 35},
        {GameState::rpg, 80, 48, 550, row::rpg, 570, 15, 540, 35},
        {GameState::bomba, 48, 48, 690, row::grenade, 670, 15, 665, 33},
        {GameState::mayin, 48, 48, 820, row::mine, 820, 15, 795, 33},
    };
    g.ic_gui.add_tufek = shop_button(rows[0], g.ic_gui.add_tufek_name, g.ic_gui.add_tufek_price,
                                     strler[row::machine_gun_price]);
    g.ic_gui.add_rpg =
        shop_button(rows[1], g.ic_gui.add_rpg_name, g.ic_gui.add_rpg_price, strler[row::rpg_price]);
    g.ic_gui.add_bomba =
        shop_button(rows[2], g.ic_gui.add_bomba_name, g.ic_gui.add_bomba_price, strler[row::grenade_price]);
    g.ic_gui.add_mayin =
        shop_button(rows[3], g.ic_gui.add_mayin_name, g.ic_gui.add_mayin_price,
                    strler[row::mine_price] + std::to_string(weapon_kind(GameState::mayin).price));
}

bool SilahYerlestir(const eng::TouchEvent& e) {
    auto* b = dynamic_cast<ShopButton*>(e.target);
    assert(b && "shop: SilahYerlestir is attached to shop buttons only");
    switch (e.phase) {
        case eng::Phase::Began:
            if (!b->focus) drag_begin(*b, e);
            break;
        case eng::Phase::Moved:
            if (b->focus) drag_move(*b, e);
            break;
        case eng::Phase::Ended:
        case eng::Phase::Cancelled:
            if (b->focus) drag_drop(*b);
            break;
    }
    return true;
}

WeaponRef silah_yarat(int tur, double button_x, double button_y) {
    GameState& g = game_state;
    const WeaponKind& d = weapon_kind(tur);
    WeaponRef w = weapon_record_create(tur, button_x + d.dx, button_y + d.dy);
    silah_kur_ara(w, tur);
    range_circle_create(*w);
    w->on_touch = silah_dokun_fnc;
    if (tur == GameState::mayin) {
        g.common.enemygrup->insert(1, w);  // beneath every enemy
        silah_dokun_global(w);
    } else {
        silah_dokun_global(w);
        g.common.silahgrup->add(w);
    }
    g.common.total_money -= d.price;
    if (tur == GameState::tufek) tutorial_gun_placed();
    return w;
}

void silah_kur_ara(const WeaponRef& w, int tur) {
    my_sndplay(game_state.sesler.kasa_snd, kanal::kasa);
    void (*fire)(const WeaponRef&) = fire_of(tur);
    // Held weakly: the weapon list owns the weapon, and silahlari_sil cancels this timer.
    std::weak_ptr<Weapon> weak = w;
    w->timer1 = eng::clock().after(
        tun::scan_ms,
        [weak, fire] {
            if (WeaponRef s = weak.lock()) fire(s);
        },
        0);
}

void silahlari_sil() {
    GameState& g = game_state;
    for (int i = 1; i <= g.ic_gui.toplam_silah; ++i) {
        WeaponRef w = g.ic_gui.silahlar.get(i);
        if (!w) continue;
        timercancel(w->timer1);
        timercancel(w->timer3);
        if (w->area) safe_remove(w->area);
        w->remove_self();
        g.ic_gui.silahlar[i].reset();
    }
    g.ic_gui.toplam_silah = 0;
}

DropOutcome drop_outcome(const ShopButton& b) {
    const GameState& g = game_state;
    const WeaponKind& d = weapon_kind(b.tur);
    DropOutcome o;
    o.tur = b.tur;
    o.x = b.x + d.dx;
    o.y = b.y + d.dy;
    o.menzil = d.menzil;
    o.buys = g.common.bolum_tamamlandi != 1 &&
             any_area_hit(b.tur == GameState::mayin, b.x + kTestDx, b.y + kTestDy) &&
             g.common.total_money > d.price;
    return o;
}
