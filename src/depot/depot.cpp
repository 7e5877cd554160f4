#include "depot/depot.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "enemy/enemy.h"
#include "ic_gui/ic_gui.h"
#include "saldirilar/saldirilar.h"
#include "sesler/sesler.h"
#include "stringler/stringler.h"

GameState game_state;

namespace {
std::string* g_capture = nullptr;
}

// ============================================================================================
// Console
// ============================================================================================

void console(const std::string& line) {
    std::cout << line << '\n' << std::flush;
    if (g_capture) *g_capture += line + "\n";
}

void console_value(const std::string& label, long long value) {
    const bool spaced = !label.empty() && label.back() == ' ';
    console(label + (spaced ? "" : " ") + std::to_string(value));
}

void console_capture(std::string* buf) { g_capture = buf; }

// ============================================================================================
// Shared small operations
// ============================================================================================

double angleBetween(double x1, double y1, double x2, double y2) {
    const double deg = std::atan2(y2 - y1, x2 - x1) * 180.0 / M_PI + 180.0;
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    return r;
}

void trans_stop(eng::TweenId t) {
    if (t) eng::tweens().cancel(t);
}

void safe_remove(const std::shared_ptr<eng::DisplayObject>& o) {
    if (o) o->remove_self();
}

void timercancel(eng::TimerId t) {
    if (t) eng::clock().cancel(t);
}

ImageRef pan_create(const std::string& file, double w, double h) {
    auto img = make_object<eng::Image>(file, w, h);
    img->anchorX = img->anchorY = 0.5;
    img->x = img->y = 0;
    return img;
}

void show_screen(screen::Id to) {
    GameState& g = game_state;
    g.icgruplar->visible = to == screen::level;
    g.aragrup->visible = to == screen::village_select;
    g.ilkgrup->visible = to == screen::main_menu;
    g.creditsgrup->visible = to == screen::credits;
    if (to != screen::level) g.suregrup->visible = false;
    g.nerdeyim = to;
}

void my_sndplay(eng::SoundId s, int channel) {
    if (game_state.sesler_acik == 1) eng::mixer().play(s, eng::fixed_channel(channel), 0);
}

int counter_add(int value, int delta) {
    const long long v = static_cast<long long>(value) + delta;
    return static_cast<int>(std::clamp<long long>(v, 0, tun::counter_max));
}

TextRef text_create(const std::string& utf8, const std::string& font, double size, bool embossed,
                    float r, float g, float b) {
    auto t = make_object<eng::Text>(utf8, font, size, embossed);
    t->set_tint(r, g, b);
    return t;
}

void place_tl(eng::DisplayObject& o, double x, double y) {
    o.anchorX = o.anchorY = 0;
    o.x = x;
    o.y = y;
}

void place_c(eng::DisplayObject& o, double x, double y) {
    o.anchorX = o.anchorY = 0.5;
    o.x = x;
    o.y = y;
}

eng::TouchListener on_touch(void (*handler)(const eng::TouchEvent&)) {
    return [handler](const eng::TouchEvent& e) {
        handler(e);
        return true;
    };
}

// ============================================================================================
// Creation: bottom buttons, exit panel, placement legend
// ============================================================================================

namespace {

constexpr float kOrange[3] = {1, 0.5f, 0};

ImageRef bottom_button(const char* file, double x, bool shown, bool (*handler)(const eng::TouchEvent&)) {
    ImageRef b = pan_create(file, 50, 50);
    place_c(*b, x, game_state.screen_sizey - 30);
    b->visible = shown;
    b->on_touch = handler;
    game_state.icguigrup->add(b);
    return b;
}

void bottom_buttons_create() {
    // Inserted in this order, as the first children of the HUD layer.
    game_state.node_speed1 = bottom_button("speed1.png", 100, true, node_speed1fnc);
    game_state.node_speed2 = bottom_button("speed2.png", 100, false, node_speed2fnc);
    game_state.node_back = bottom_button("back.png", 1250, true, node_backfnc);
    game_state.node_pause = bottom_button("pause.png", 30, true, node_pauses);
    game_state.node_play = bottom_button("play.png", 30, false, node_plays);
}

TextRef panel_caption(row::Id row, double x, double y) {
    TextRef t = text_create(strler[row], game_state.myfont, 22, true, kOrange[0], kOrange[1], kOrange[2]);
    place_tl(*t, x, y);
    game_state.suregrup->add(t);
    return t;
}

void exit_panel_create() {
    GameState& g = game_state;
    g.sure_arka_pan = pan_create("kont_pan.png", 400, 100);
    place_c(*g.sure_arka_pan, 640, 360);
    g.suregrup->add(g.sure_arka_pan);

    g.yes_button = pan_create("bloom2.png", 100, 40);
    place_tl(*g.yes_button, 490, 360);
    g.yes_button->on_touch = node_yesfnc;
    g.suregrup->add(g.yes_button);
    g.yes_text = panel_caption(row::yes, 515, 370);

    g.no_button = pan_create("bloom2.png", 100, 40);
    place_tl(*g.no_button, 700, 360);
    g.no_button->on_touch = node_nofnc;
    g.suregrup->add(g.no_button);
    g.no_text = panel_caption(row::no, g.cihaz_dili == "tr" ? 720 : 735, 370);
    g.no_text->align = eng::Align::Center;

    g.sure_text = panel_caption(row::exit_question, 540, 330);
}

void legend_create() {
    GameState& g = game_state;
    g.text_arka = pan_create("bloom3.png", 600, 80);
    place_c(*g.text_arka, 640, 150);
    g.redtext = text_create(strler[row::weapon_area_legend], g.myfont2, 30, true, 0, 0, 1);
    place_c(*g.redtext, 640, 130);
    g.greentext = text_create(strler[row::mine_area_legend], g.myfont2, 30, true, 0, 1, 0);
    place_c(*g.greentext, 640, 160);
    legend_show(false);
}

}  // namespace

void depot_create() {
    bottom_buttons_create();
    exit_panel_create();
    legend_create();
    enemy_sheets_create();
}

void legend_show(bool on) {
    game_state.text_arka->visible = on;
    game_state.redtext->visible = on;
    game_state.greentext->visible = on;
}

// ============================================================================================
// Pause and speed
// ============================================================================================

namespace {

template <class Fn>
void for_current_slots(Fn fn) {
    AttackRecord* k = attack_record(game_state.saldirino);
    if (!k) return;
    fn(k->timer1);
    fn(k->timer2);
    fn(k->timer3);
}

template <class Fn>
void for_enemy_walks(Fn fn) {
    for (int i = 1; i <= game_state.total_enemy_for_count; ++i) {
        EnemyRef e = game_state.enemys.get(i);
        if (e && e->trans) fn(e->trans);
    }
}

}  // namespace

void game_pause() {
    GameState& g = game_state;
    eng::Scheduler& clock = eng::clock();
    if (g.pause == 0) {
        console("pause1");
        if (g.attack_timer) clock.pause(g.attack_timer);
        if (g.digermap_timer) clock.pause(g.digermap_timer);
        for_current_slots([&](eng::TimerId t) { if (t) clock.pause(t); });
        for_enemy_walks([](eng::TweenId t) { eng::tweens().pause(t); });
        g.pause = 1;
    } else {
        for_current_slots([&](eng::TimerId t) { if (t) clock.resume(t); });
        if (g.digermap_timer) clock.resume(g.digermap_timer);
        for_enemy_walks([](eng::TweenId t) { eng::tweens().resume(t); });
        if (g.attack_timer) clock.resume(g.attack_timer);
        console("pause0");
        g.pause = 0;
    }
}

bool node_pauses(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    game_state.node_play->visible = true;
    game_state.node_pause->visible = false;
    game_pause();
    return true;
}

bool node_plays(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    game_state.node_pause->visible = true;
    game_state.node_play->visible = false;
    game_pause();
    return true;
}

bool node_speed1fnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    game_state.node_speed1->visible = false;
    game_state.node_speed2->visible = true;
    game_state.global_speed = 0.5;
    return true;
}

bool node_speed2fnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    game_state.node_speed2->visible = false;
    game_state.node_speed1->visible = true;
    game_state.global_speed = 1;
    return true;
}

// ============================================================================================
// Exit panel
// ============================================================================================

void back_action() {
    if (game_state.areyousurepan_acik == 1) return;
    game_state.areyousurepan_acik = 1;
    are_you_sure();
    game_pause();
}

bool node_backfnc(const eng::TouchEvent& e) {
    if (touch_ends(e)) back_action();
    return true;
}

void are_you_sure() { game_state.suregrup->visible = true; }

void level_leave() {
    GameState& g = game_state;
    saldiri_temizle();
    her_seyi_sil();
    eng::tweens().cancel_tag(tag::basla_but_renk_trans);
    if (g.basla_text) g.basla_text->alpha = 1;
    bolum_muzik_kapat();
    ana_muzik_ac();
    show_screen(screen::village_select);
    g.areyousurepan_acik = 0;
    g.pause = 0;
    console_value("kalan d\xC3\xBCsman", g.toplam_enemy);
    console_value("total_enemy_for_count", g.total_enemy_for_count);
}

bool node_yesfnc(const eng::TouchEvent& e) {
    if (touch_ends(e)) level_leave();
    return true;
}

bool node_nofnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    game_state.suregrup->visible = false;
    game_pause();
    game_state.areyousurepan_acik = 0;
    return true;
}

// ============================================================================================
// Banners
// ============================================================================================

namespace {

void banner_hide(const TextRef& t) {
    if (!t) return;
    eng::TweenTo to;
    to.alpha = 0;
    eng::tweens().to(t, to, tun::banner_out_ms);
}

void banner_show(const TextRef& t, void (*hide)()) {
    if (!t) return;
    eng::TweenTo to;
    to.alpha = 1;
    eng::tweens().to(t, to, tun::banner_in_ms);
    eng::clock().after(tun::banner_hold_ms, hide);
}

TextRef banner_create(row::Id row, double size, float r, float g, float b, const GroupRef& layer) {
    TextRef t = text_create(strler[row], game_state.myfont, size, true, r, g, b);
    t->align = eng::Align::Center;
    place_c(*t, 640, 360);
    t->alpha = 0;
    layer->add(t);
    return t;
}

}  // namespace

void ataktext_goster() {
    game_state.ataktext->set_text(strler[row::new_attack_banner]);
    banner_show(game_state.ataktext, attacktext_sil);
}
void overtext_goster() { banner_show(game_state.overtext, overtext_sil); }
void bravotext_goster() { banner_show(game_state.bravotext, bravotext_sil); }
void mapbittitext_goster() { banner_show(game_state.mapbittitext, mapbittitext_sil); }
void attacktext_sil() { banner_hide(game_state.ataktext); }
void overtext_sil() { banner_hide(game_state.overtext); }
void bravotext_sil() { banner_hide(game_state.bravotext); }
void mapbittitext_sil() { banner_hide(game_state.mapbittitext); }

void banners_create() {
    GameState& g = game_state;
    g.ataktext = banner_create(row::first_attack_banner, 100, 1, 0, 0, g.textgrup);
    g.bravotext = banner_create(row::all_villages_saved, 100, 0, 1, 0, g.textgrup);
    g.overtext = banner_create(row::game_over, 100, 1, 0, 0, g.aragrup);
    g.mapbittitext = banner_create(row::village_saved, 50, 1, 0, 0, g.textgrup);
}
