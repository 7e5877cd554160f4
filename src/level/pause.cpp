// Pause and speed, the bottom buttons that toggle them, and the exit panel that the back
// button and the back key open in a level.
//
// Index of this file:
// [SECTION] Creation: the bottom buttons and the exit panel (the legend is the shop's)
// [SECTION] Pause and speed
// [SECTION] Exit panel
#include "depot/depot.h"
#include "enemy/enemy.h"
#include "ic_gui/ic_gui.h"
#include "level/level.h"
#include "saldirilar/saldirilar.h"
#include "stringler/stringler.h"

// ============================================================================================
// [SECTION] Creation: the bottom buttons and the exit panel (the legend is the shop's)
// ============================================================================================

namespace {

constexpr float kOrange[3] = {1, 0.5f, 0};

ImageRef bottom_button(const char* file, double x, bool shown, bool (*handler)(const eng::TouchEvent&)) {
    ImageRef b = pan_create(file, 50, 50);
    place_c(*b, x, game_state.common.screen_sizey - 30);
    b->visible = shown;
    b->on_touch = handler;
    game_state.common.icguigrup->add(b);
    return b;
}

void bottom_buttons_create() {
    // Inserted in this order, as the first children of the HUD layer.
    game_state.level.node_speed1 = bottom_button("speed1.png", 100, true, node_speed1fnc);
    game_state.level.node_speed2 = bottom_button("speed2.png", 100, false, node_speed2fnc);
    game_state.level.node_back = bottom_button("back.png", 1250, true, node_backfnc);
    game_state.level.node_pause = bottom_button("pause.png", 30, true, node_pauses);
    game_state.level.node_play = bottom_button("play.png", 30, false, node_plays);
}

TextRef panel_caption(row::Id row, double x, double y) {
    TextRef t = text_create(strler[row], game_state.myfont, 22, true, kOrange[0], kOrange[1], kOrange[2]);
    place_tl(*t, x, y);
    game_state.common.suregrup->add(t);
    return t;
}

void exit_panel_create() {
    GameState& g = game_state;
    g.level.sure_arka_pan = pan_create("kont_pan.png", 400, 100);
    place_c(*g.level.sure_arka_pan, 640, 360);
    g.common.suregrup->add(g.level.sure_arka_pan);

    g.level.yes_button = pan_create("bloom2.png", 100, 40);
    place_tl(*g.level.yes_button, 490, 360);
    g.level.yes_button->on_touch = node_yesfnc;
    g.common.suregrup->add(g.level.yes_button);
    g.level.yes_text = panel_caption(row::yes, 515, 370);

    g.level.no_button = pan_create("bloom2.png", 100, 40);
    place_tl(*g.level.no_button, 700, 360);
    g.level.no_button->on_touch = node_nofnc;
    g.common.suregrup->add(g.level.no_button);
    g.level.no_text = panel_caption(row::no, g.common.cihaz_dili == "tr" ? 720 : 735, 370);
    g.level.no_text->align = eng::Align::Center;

    g.level.sure_text = panel_caption(row::exit_question, 540, 330);
}

}  // namespace

void level_controls_create() {
    // Comes first because the bottom buttons are to be the first children of the HUD layer.
    bottom_buttons_create();
    exit_panel_create();
    legend_create();
}

// ============================================================================================
// [SECTION] Pause and speed
// ============================================================================================

namespace {

template <class Fn>
void for_current_slots(Fn fn) {
    AttackState* k = attack_state(game_state.common.saldirino);
    if (!k) return;
    fn(k->timer1);
    fn(k->timer2);
    fn(k->timer3);
}

template <class Fn>
void for_enemy_walks(Fn fn) {
    for (int i = 1; i <= game_state.enemy.total_enemy_for_count; ++i) {
        EnemyRef e = game_state.enemy.enemys.get(i);
        if (e && e->trans) fn(e->trans);
    }
}

// The state the exit panel found when it opened: 1 when the game was paused already. Written
// by every opening, read by NO; the panel never opens twice (areyousurepan_acik).
int g_panel_found_pause = 0;

}  // namespace

void pause_buttons_match() {
    GameState& g = game_state;
    if (g.level.node_pause) g.level.node_pause->visible = g.common.pause == 0;
    if (g.level.node_play) g.level.node_play->visible = g.common.pause == 1;
}

void game_pause() {
    GameState& g = game_state;
    eng::Scheduler& clock = eng::clock();
    if (g.common.pause == 0) {
        console("pause1");
        if (g.saldirilar.attack_timer) clock.pause(g.saldirilar.attack_timer);
        if (g.saldirilar.digermap_timer) clock.pause(g.saldirilar.digermap_timer);
        for_current_slots([&](eng::TimerId t) {
            if (t) clock.pause(t);
        });
        for_enemy_walks([](eng::TweenId t) { eng::tweens().pause(t); });
        g.common.pause = 1;
    } else {
        for_current_slots([&](eng::TimerId t) {
            if (t) clock.resume(t);
        });
        if (g.saldirilar.digermap_timer) clock.resume(g.saldirilar.digermap_timer);
        for_enemy_walks([](eng::TweenId t) { eng::tweens().resume(t); });
        if (g.saldirilar.attack_timer) clock.resume(g.saldirilar.attack_timer);
        console("pause0");
        g.common.pause = 0;
    }
    pause_buttons_match();
}

// The pair is switched by game_pause itself, so it always shows what a touch would do.
// While the exit panel is open the game stays held: the pair does nothing until NO.
bool node_pauses(const eng::TouchEvent& e) {
    if (touch_ends(e) && game_state.common.pause == 0 && game_state.level.areyousurepan_acik == 0)
        game_pause();
    return true;
}

bool node_plays(const eng::TouchEvent& e) {
    if (touch_ends(e) && game_state.common.pause == 1 && game_state.level.areyousurepan_acik == 0)
        game_pause();
    return true;
}

bool node_speed1fnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    game_state.level.node_speed1->visible = false;
    game_state.level.node_speed2->visible = true;
    game_state.common.global_speed = tun::fast_speed;
    return true;
}

bool node_speed2fnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    game_state.level.node_speed2->visible = false;
    game_state.level.node_speed1->visible = true;
    game_state.common.global_speed = tun::normal_speed;
    return true;
}

// ============================================================================================
// [SECTION] Exit panel
// ============================================================================================

// The panel always holds the game while it is open (a game paused by the button stays
// paused), and NO gives back the state it found.
void back_action() {
    GameState& g = game_state;
    if (g.level.areyousurepan_acik == 1) return;
    g.level.areyousurepan_acik = 1;
    are_you_sure();
    g_panel_found_pause = g.common.pause;
    if (g.common.pause == 0) game_pause();
}

bool node_backfnc(const eng::TouchEvent& e) {
    if (touch_ends(e)) back_action();
    return true;
}

void are_you_sure() { game_state.common.suregrup->visible = true; }

void level_leave() {
    const GameState& g = game_state;
    leaving(Leave::yes);
    console_value("kalan d\xC3\xBCsman", g.enemy.toplam_enemy);
    console_value("total_enemy_for_count", g.enemy.total_enemy_for_count);
}

bool node_yesfnc(const eng::TouchEvent& e) {
    // Neither the panel's flag nor the pause is handled here, since leaving sets both to 0.
    if (touch_ends(e)) level_leave();
    return true;
}

bool node_nofnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    GameState& g = game_state;
    g.common.suregrup->visible = false;
    if (g.common.pause != g_panel_found_pause) game_pause();
    g.level.areyousurepan_acik = 0;
    return true;
}
