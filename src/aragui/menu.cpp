// The main menu: START, the five wandering enemies, and the bring-up of the whole
// menus unit with the stacking order of the main-menu layer.
//
// Index of this file:
// [SECTION] Layout (the figures of play are in depot/tunables.h)
// [SECTION] Bring-up
// [SECTION] START
// [SECTION] Word buttons
// [SECTION] Wandering enemies
#include <cassert>

#include "aragui/aragui.h"
#include "depot/depot.h"
#include "stringler/stringler.h"

namespace {

// ============================================================================================
// [SECTION] Layout (the figures of play are in depot/tunables.h)
// ============================================================================================
constexpr double kStartX = 640, kStartY = 260;  // 100 above the canvas centre
constexpr double kStartCaptionSize = 45;

// One wandering enemy's look: which sheet, frames played from 1, frame-loop clock
// (base + 1..base ms, never sped up), scale.
struct MenuEnemyLook {
    eng::SheetRef GameState::EnemyState::*sheet;
    int frames;
    int loop_base_ms;
    double scale;
};

const MenuEnemyLook kLooks[tun::menu_enemies + 1] = {
    {nullptr, 0, 0, 0},
    {&GameState::EnemyState::dev_sheet, 7, 500, 0.4},
    {&GameState::EnemyState::demon_sheet1, 8, 500, 0.4},
    {&GameState::EnemyState::zombi_sheet1, 12, 1000, 0.4},
    {&GameState::EnemyState::gozcu_sheet1, 7, 500, 0.7},
    {&GameState::EnemyState::basi_sheet1, 8, 500, 0.8},
};

int screen_w() { return static_cast<int>(game_state.common.screen_sizex); }
int screen_h() { return static_cast<int>(game_state.common.screen_sizey); }

// Bottom to top, as the player sees the main menu: enemy 1 walks under the RATE IT!
// caption and START, enemies 2 to 5 over everything. Captions and enemies take no
// touches, so a touch on them reaches the control beneath.
void main_menu_stack() {
    GameState& g = game_state;
    const GroupRef& L = g.common.ilkgrup;
    L->add(g.aragui.credits_buton);
    for (const ImageRef& icon :
         {g.aragui.ses_kapat, g.aragui.ses_ac, g.aragui.muzik_kapat, g.aragui.muzik_ac})
        L->add(icon);
    L->add(g.aragui.credits_buton->text);
    L->add(g.aragui.face_buton);
    L->add(g.aragui.face_buton->text);
    L->add(g.aragui.gozat_buton);
    L->add(g.aragui.gozat_buton->text);
    L->add(g.aragui.oyver_buton);
    L->add(g.aragui.anaenemy[1]);
    L->add(g.aragui.oyver_buton->text);
    L->add(g.aragui.basla_buton);
    L->add(g.aragui.basla_buton->text);
    for (int i = 2; i <= tun::menu_enemies; ++i) L->add(g.aragui.anaenemy[i]);
}

}  // namespace

// ============================================================================================
// [SECTION] Bring-up
// ============================================================================================

void aragui_load() {
    link_defaults();
    village_select_create();
    menu_enemies_make();
    credits_button_make();
    switch_icons_make();
    link_buttons_make();
    start_button_make();
    // Stacking waits until the pieces above are made, so the order of the make calls does not
    // decide what covers what.
    main_menu_stack();
    credits_screen_create();
    // Must follow switch_icons_make, since a saved "off" switch changes the icons' visibility.
    switches_apply();
    ana_enemyler_start();
}

// ============================================================================================
// [SECTION] START
// ============================================================================================

void start_button_make() {
    game_state.aragui.basla_buton =
        menu_word_button(kStartX, kStartY, strler[row::menu_start], kStartCaptionSize, basla_fnc);
}

bool basla_fnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    show_screen(screen::village_select);
    // Each finished walk starts the next, so without this the enemies would go on walking behind
    // the village select screen. node_backfnc2 starts them again.
    ana_enemyler_stop();
    return true;
}

// ============================================================================================
// [SECTION] Word buttons
// ============================================================================================

ButtonRef menu_word_button(double x, double y, const std::string& caption, double caption_size,
                           bool (*handler)(const eng::TouchEvent&)) {
    GameState& g = game_state;
    ButtonRef b = make_object<Button>("bloom3.png", kMenuButtonW, kMenuButtonH);
    place_c(*b, x, y);
    b->on_touch = handler;
    // The caption is a separate object that the button only refers to. Neither is put into a group
    // here, so the caller has to stack both.
    b->text = text_create(caption, g.myfont, caption_size, true, g.textred, g.textgreen, g.textblue);
    b->text->align = eng::Align::Center;
    place_c(*b->text, x, y);
    return b;
}

// ============================================================================================
// [SECTION] Wandering enemies
// ============================================================================================

void menu_enemies_make() {
    GameState& g = game_state;
    eng::Random& rng = eng::rng();
    for (int i = 1; i <= tun::menu_enemies; ++i) {
        const MenuEnemyLook& look = kLooks[i];
        const double loop_ms = look.loop_base_ms + rng.range(look.loop_base_ms);
        MenuEnemyRef e = make_object<MenuEnemy>(g.enemy.*look.sheet, 1, look.frames, loop_ms);
        assert(e->sheet && "the enemy sheets are made with the game state, before the menus");
        e->set_scale(look.scale);
        e->x = rng.range(screen_w());
        e->y = rng.range(screen_h());
        e->play();
        g.aragui.anaenemy[i] = e;
    }
}

void enemy_gez(const MenuEnemyRef& e) {
    eng::Random& rng = eng::rng();
    e->targetx = rng.range(screen_w());
    e->targety = rng.range(screen_h());
    e->rotation = angleBetween(e->targetx, e->targety, e->x, e->y);
    e->speed = tun::menu_walk_base_ms + rng.range(tun::menu_walk_random_ms);
    const double ms = e->speed + rng.range(tun::menu_walk_random_ms);

    eng::TweenTo to;
    to.x = e->targetx;
    to.y = e->targety;
    eng::TweenOptions opt;
    opt.on_complete = [e] { enemy_gez(e); };
    e->trans = eng::tweens().to(e, to, ms, opt);
}

void ana_enemyler_start() {
    GameState& g = game_state;
    for (int i = 1; i <= tun::menu_enemies; ++i) g.aragui.anaenemy[i]->play();
    for (int i = 1; i <= tun::menu_enemies; ++i) {
        // A start while already walking keeps one walk per enemy.
        trans_stop(g.aragui.anaenemy[i]->trans);
        enemy_gez(g.aragui.anaenemy[i]);
    }
}

void ana_enemyler_stop() {
    GameState& g = game_state;
    for (int i = 1; i <= tun::menu_enemies; ++i) g.aragui.anaenemy[i]->pause();
    for (int i = 1; i <= tun::menu_enemies; ++i) {
        trans_stop(g.aragui.anaenemy[i]->trans);
        g.aragui.anaenemy[i]->trans = eng::TweenId{};
    }
}

void aragui_unload() {
    GameState& g = game_state;
    for (int i = 1; i <= g.aragui.anaenemy.last(); ++i) {
        const MenuEnemyRef e = g.aragui.anaenemy.get(i);
        if (!e) continue;
        trans_stop(e->trans);
        e->trans = eng::TweenId{};
        safe_remove(e);
    }
    g.aragui.anaenemy.clear();
    for (int i = 1; i <= g.view.maplar_onizleme.last(); ++i) safe_remove(g.view.maplar_onizleme.get(i));
    g.view.maplar_onizleme.clear();
}
