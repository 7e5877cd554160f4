// The pointer's hover: what reacts under it (brightened, with a hand cursor), its name for
// the driver, and the tooltips of the shop buttons and the placed weapons.
//
// Index of this file:
// [SECTION] What is under the pointer
// [SECTION] Tooltips
// [SECTION] Interface
#include <cmath>
#include <cstdio>
#include <string>

#include "depot/weapon_kinds.h"
#include "desktop/desktop_internal.h"
#include "ic_gui/ic_gui.h"
#include "stringler/stringler.h"

namespace desk {

namespace {

// ============================================================================================
// [SECTION] What is under the pointer
// ============================================================================================

// Nothing is hovered while a touch or a key holds a weapon: the pointer is busy carrying it.
const eng::DisplayObject* under_pointer() {
    // Null also stands for an unknown pointer position, so x and y are read only once `known` is
    // true. Both hover_refresh's highlight and its hand cursor rest on this answer.
    const eng::Input& input = eng::engine().input;
    const eng::Pointer& p = input.pointer();
    if (!p.known || input.focus()) return nullptr;
    return input.hit(p.x, p.y);
}

// An empty ref matches nothing, not even a null `o`, so the list scans in hover_name can pass
// whatever get(i) returns without checking it first.
template <class Ref>
bool is(const eng::DisplayObject* o, const Ref& r) {
    return r && o == r.get();
}

// Gives a list member's name with its 1-based place: "silahlar" and 3 make "silahlar[3]".
std::string indexed(const char* list, int i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// ============================================================================================
// [SECTION] Tooltips
// ============================================================================================

std::string number(double v) {
    char buf[32];
    // Rounds to one decimal, then %g drops a trailing zero: 2.04 prints as "2", 1.26 as "1.3".
    std::snprintf(buf, sizeof buf, "%g", std::round(v * 10) / 10);
    return buf;
}

const std::string& kind_name(int tur) {
    switch (tur) {
        case GameState::rpg: return strler[row::tip_name_rpg];
        case GameState::bomba: return strler[row::tip_name_bomba];
        case GameState::mayin: return strler[row::tip_name_mayin];
        // The tufek has no case of its own: it and any unlisted value get this name.
        default: return strler[row::tip_name_tufek];
    }
}

// Seconds between two shots at one enemy in range, on average: one roll in N every scan.
double fire_interval_s(int tur) {
    const int base = weapon_kind(tur).chance;
    // At fast speed the odds are halved in whole numbers, so a base of 25 becomes 12, not 12.5. A
    // one-in-n roll succeeds after n scans on average, hence n times the scan period below.
    const int n = game_state.common.global_speed == tun::fast_speed ? base / 2 : base;
    return n * tun::scan_ms / 1000;
}

// `half` is the distance from the centre to a side. The line prints it and then the full side, so
// 60 gives 60 and 120.
std::string square_line(int label, double half) {
    return strler[label] + number(half) + strler[row::tip_square] + number(2 * half) +
           strler[row::tip_square_end];
}

// Prices and limits here are the kind's, also when weapon_tip calls this for a placed weapon; the
// tips of the two boost buttons read the weapon's own fields instead. The result has no final
// newline, so a caller can end with it or append to it.
std::string boost_lines(const WeaponKind& k) {
    return strler[row::tip_range_boost] + std::to_string(k.menzil_price) + strler[row::tip_for] +
           std::to_string(tun::range_boost) + "\n" + strler[row::tip_power_boost] +
           std::to_string(k.power_price) + strler[row::tip_for] + std::to_string(k.artirma) +
           strler[row::tip_up_to] + std::to_string(k.max_power);
}

std::string shop_tip(int tur) {
    const WeaponKind& k = weapon_kind(tur);
    std::string s = kind_name(tur) + "\n" + strler[row::tip_price] + std::to_string(k.price) + "$\n" +
                    strler[row::tip_damage] + std::to_string(k.power) + "\n";
    // A mine leaves early: its `menzil` is shown as the trigger square, and it gets a blast square
    // but no firing interval and no boost lines.
    if (tur == GameState::mayin)
        return s + square_line(row::tip_trigger, k.menzil) + "\n" +
               square_line(row::tip_blast, tun::mine_blast) + "\n" + strler[row::tip_no_upgrade];
    s += strler[row::tip_fires] + number(fire_interval_s(tur)) + strler[row::tip_fires_end] + "\n";
    s += square_line(row::tip_range, k.menzil) + "\n";
    // Of the kinds that fire, the bomba alone has a blast square to add to its range.
    if (tur == GameState::bomba) s += square_line(row::tip_blast, tun::grenade_blast) + "\n";
    return s + boost_lines(k);
}

std::string weapon_tip(const Weapon& w) {
    // `menzil` comes from the weapon itself, not its kind, so the tip shows the value this one has
    // now. The same holds for the power and its maximum further down.
    if (w.tur == GameState::mayin)
        return kind_name(w.tur) + "\n" + square_line(row::tip_trigger, w.menzil) + "\n" +
               square_line(row::tip_blast, tun::mine_blast);
    const WeaponKind& k = weapon_kind(w.tur);
    return kind_name(w.tur) + "\n" + square_line(row::tip_range, w.menzil) + "\n" + strler[row::tip_power] +
           std::to_string(w.power) + "/" + std::to_string(w.max_power) + "\n" + boost_lines(k);
}

// The keys bound to action `id`, as the tooltip's last line.
std::string keys_line(const char* id) { return "\n" + strler[row::tip_key] + keys_label(id); }

// The argument of keys_line is an action's id, not a key: the label printed is whatever keys_label
// gives for that action.
std::string range_boost_tip(const Weapon& w) {
    return strler[row::tip_range_boost] + std::to_string(w.menzil_price) + strler[row::tip_range_boost_body] +
           keys_line("range");
}

std::string power_boost_tip(const Weapon& w) {
    return strler[row::tip_power_boost] + std::to_string(w.power_price) + strler[row::tip_power_boost_body] +
           std::to_string(w.artirma) + strler[row::tip_up_to] + std::to_string(w.max_power) +
           strler[row::tip_power_boost_end] + keys_line("power");
}

// The HUD's controls and its two boxes that take no touch.
std::string hud_tip(const eng::DisplayObject* o) {
    const GameState& g = game_state;
    const auto& h = g.ic_gui;
    const auto& lv = g.level;
    // `gun` may be null, and the two boost tips dereference it, so both tests below check it
    // first. They also need temp_gun_exist to be 1, the same condition key_down sets for the boost
    // keys.
    const Weapon* gun = h.last_gun.get();
    if (o == h.add_money_but.get()) return strler[row::tip_exchange] + keys_line("exchange");
    if (gun && h.temp_gun_exist == 1 && o == h.temp_gun.but1.get()) return range_boost_tip(*gun);
    if (gun && h.temp_gun_exist == 1 && o == h.temp_gun.but2.get()) return power_boost_tip(*gun);
    if (o == h.icayar_anapan5.get()) return strler[row::tip_air] + keys_line("air");
    if (o == h.icayar_anapan6.get() || o == g.view.tirednes_pan.get()) return strler[row::tip_tiredness];
    // Pause and play share the action "pause", and the two speeds share "speed", because one key
    // serves whichever of the pair is shown.
    if (o == lv.node_pause.get()) return strler[row::tip_pause] + keys_line("pause");
    if (o == lv.node_play.get()) return strler[row::tip_play] + keys_line("pause");
    if (o == lv.node_speed1.get()) return strler[row::tip_speed_fast] + keys_line("speed");
    if (o == lv.node_speed2.get()) return strler[row::tip_speed_normal] + keys_line("speed");
    if (o == h.basla_buton2.get()) return strler[row::tip_start] + keys_line("start");
    if (o == h.icayar_anapan3.get()) return strler[row::tip_lives] + keys_line("next");
    if (o == h.icayar_anapan4.get()) return strler[row::tip_money];
    // An empty string means no tooltip: hover_refresh then hides the box.
    return "";
}

std::string tip_for(const eng::DisplayObject* o) {
    // This return keeps null out of hud_tip, where it would equal the pointer of any control that
    // does not exist.
    if (!o) return "";
    if (auto* b = dynamic_cast<const ShopButton*>(o)) return shop_tip(b->tur);
    if (auto* w = dynamic_cast<const Weapon*>(o)) return weapon_tip(*w);
    return hud_tip(o);
}

// The boxes that only show (lives and attack, money): under the pointer, though no touch
// reaches them.
const eng::DisplayObject* box_under_pointer() {
    const auto& h = game_state.ic_gui;
    const eng::Pointer& p = eng::engine().input.pointer();
    if (!p.known || eng::engine().input.focus()) return nullptr;
    // The list copies the refs for the loop only; the raw pointer returned stays valid because
    // game_state still holds the box.
    for (const ImageRef& box : {h.icayar_anapan3, h.icayar_anapan4})
        if (box && box->world_visible() && box->bounds().contains(p.x, p.y)) return box.get();
    return nullptr;
}

// Beside the pointer, kept on the canvas.
void tooltip_show(const std::string& s) {
    Layer& l = layer();
    const eng::Pointer& p = eng::engine().input.pointer();
    // The text must be set before it is measured, as the box takes its size from it.
    l.tip_text->set_text(s);
    const double w = l.tip_text->width() + 2 * tip_pad, h = l.tip_text->height() + 2 * tip_pad;
    double x = p.x + tip_dx, y = p.y + tip_dy;
    // A box that would overrun an edge flips to the pointer's other side at half the gap. Say the
    // canvas is 800 wide, the pointer at 750, the offset 16 and the box 100: 766 + 100 is too far,
    // so x becomes 750 - 8 - 100 = 642.
    if (x + w > game_state.common.screen_sizex) x = p.x - tip_dx / 2 - w;
    if (y + h > game_state.common.screen_sizey) y = p.y - tip_dy / 2 - h;
    // A flip can give a negative position for a large box, so the top left corner wins and the
    // text's beginning stays in view.
    x = std::max(0.0, x);
    y = std::max(0.0, y);
    // Never over the next-attack panel (it shows while the pointer rests on the lives box).
    if (l.next && l.next->visible) {
        const eng::Rect panel = l.next->bounds();
        // Edges that merely touch do not count as overlap. This comes after the clamping, so
        // nothing moves the box back over the panel.
        if (x < panel.x1 && x + w > panel.x0 && y < panel.y1 && y + h > panel.y0) y = panel.y1 + tip_pad;
    }
    l.tip_back->x = x;
    l.tip_back->y = y;
    l.tip_back->w = w;
    l.tip_back->h = h;
    place_tl(*l.tip_text, x + tip_pad, y + tip_pad);
    l.tip->visible = true;
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

std::string hover_name(const eng::DisplayObject* o) {
    const GameState& g = game_state;
    if (!o) return "";
    // `o` is not null here, so entries whose control does not exist cannot match.
    const std::pair<const eng::DisplayObject*, const char*> named[] = {
        {g.level.node_pause.get(), "node_pause"},
        {g.level.node_play.get(), "node_play"},
        {g.level.node_speed1.get(), "node_speed1"},
        {g.level.node_speed2.get(), "node_speed2"},
        {g.level.node_back.get(), "node_back"},
        {g.level.yes_button.get(), "yes_button"},
        {g.level.no_button.get(), "no_button"},
        {g.ic_gui.add_tufek.get(), "add_tufek"},
        {g.ic_gui.add_rpg.get(), "add_rpg"},
        {g.ic_gui.add_bomba.get(), "add_bomba"},
        {g.ic_gui.add_mayin.get(), "add_mayin"},
        {g.ic_gui.add_money_but.get(), "add_money_but"},
        {g.ic_gui.basla_buton2.get(), "basla_buton2"},
        {g.ic_gui.icayar_anapan5.get(), "icayar_anapan5"},
        {g.ic_gui.icayar_anapan6.get(), "icayar_anapan6"},
        {g.view.tirednes_pan.get(), "tirednes_pan"},
        {g.ic_gui.temp_gun.but1.get(), "but1"},
        {g.ic_gui.temp_gun.but2.get(), "but2"},
        {g.aragui.basla_buton.get(), "basla_buton"},
        {g.aragui.credits_buton.get(), "credits_buton"},
        {g.aragui.oyver_buton.get(), "oyver_buton"},
        {g.aragui.face_buton.get(), "face_buton"},
        {g.aragui.gozat_buton.get(), "gozat_buton"},
        {g.aragui.ses_kapat.get(), "ses_kapat"},
        {g.aragui.ses_ac.get(), "ses_ac"},
        {g.aragui.muzik_kapat.get(), "muzik_kapat"},
        {g.aragui.muzik_ac.get(), "muzik_ac"},
        {g.aragui.node_back2.get(), "node_back2"},
        {g.aragui.node_back4.get(), "node_back4"},
        {g.editor.current_area.get(), "current_area"},
    };
    for (const auto& n : named)
        if (n.first == o) return n.second;
    // These lists count from 1, so the last index is included.
    for (int i = 1; i <= g.ic_gui.toplam_silah; ++i)
        if (is(o, g.ic_gui.silahlar.get(i))) return indexed("silahlar", i);
    for (int i = 1; i <= g.view.maplar_onizleme.last(); ++i)
        if (is(o, g.view.maplar_onizleme.get(i))) return indexed("maplar_onizleme", i);
    for (int i = 1; i <= g.editor.editor_palette.last(); ++i)
        if (is(o, g.editor.editor_palette.get(i))) return indexed("editor_palette", i);
    return o->name.empty() ? "object" : o->name;
}

void tooltip_build(GroupRef& top) {
    Layer& l = layer();
    l.tip = eng::new_group();
    top->add(l.tip);
    // The back goes in before the text, which is thus drawn over it. Its size and the blank text
    // are placeholders that tooltip_show replaces.
    l.tip_back = rect(l.tip, 0, 0, 10, 10, 0.05f, 0.05f, 0.1f, 0.88);
    l.tip_text = text(l.tip, " ", 0, 0);
    l.tip->visible = false;
}

void hover_refresh() {
    Layer& l = layer();
    const double now = eng::clock().now();
    const eng::DisplayObject* o = under_pointer();
    // The layer keeps weak references, so hovering does not keep a removed object alive; one that
    // is gone reads as null here.
    if (o != l.hovered.lock().get()) {
        l.hovered =
            o ? const_cast<eng::DisplayObject*>(o)->weak_from_this() : std::weak_ptr<eng::DisplayObject>();
        l.hover_since = now;
    }
    eng::set_highlight(o ? const_cast<eng::DisplayObject*>(o)->shared_from_this() : nullptr);
    // While a weapon is carried under_pointer gives null, so the picked button has to be asked for
    // separately to keep the hand.
    eng::backend_set_hand_cursor(o != nullptr || picked_button() != nullptr);

    // The tooltip's object: what reacts under the pointer, else a box that only shows.
    const eng::DisplayObject* tipped = o ? o : box_under_pointer();
    // Tracked apart from `hovered`, since a box that only shows gets a tooltip but no highlight or
    // hand. Moving to another object restarts the wait.
    if (tipped != l.tipped.lock().get()) {
        l.tipped = tipped ? const_cast<eng::DisplayObject*>(tipped)->weak_from_this()
                          : std::weak_ptr<eng::DisplayObject>();
        l.tipped_since = now;
    }
    // The text is made anew at each refresh, so a tip already open follows changes in price or
    // power. If rest_ms were 500 and the object was reached at 1000, it would appear from 1500 on.
    const std::string tip = desktop_hints_shown() && now - l.tipped_since >= rest_ms ? tip_for(tipped) : "";
    l.tooltip = tip;
    if (tip.empty())
        l.tip->visible = false;
    else
        tooltip_show(tip);
}

}  // namespace desk
