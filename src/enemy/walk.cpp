// Spawning batches and walking the red and green paths, one tween per leg.
//
// There is no per-frame movement: a leg is a linear tween of x and y, and its completion
// calls the walker again for the next leg. Random draws happen in exactly the order
// listed below; replays depend on it.
//
// Index of this file:
// [SECTION] Spawning
// [SECTION] Walking
// [SECTION] Operations

#include <cassert>
#include <cmath>
#include <string>

#include "depot/depot.h"
#include "enemy/enemy.h"
#include "view/view.h"

namespace {

// ============================================================================================
// [SECTION] Spawning
// ============================================================================================

// Why a batch cannot be spawned, or empty when it can.
std::string batch_refusal(int tur, int yol) {
    if (yol != GameState::kirmizi && yol != GameState::yesil)
        return "saldiri_yap: no walker for path " + std::to_string(yol);
    if (!enemy_kind(tur)) return "saldiri_yap: unknown kind " + std::to_string(tur);
    return {};
}

EnemyRef make_enemy(const EnemyKind& k, int tur) {
    eng::Random& rng = eng::rng();
    const double cycle =
        (k.cycle_base + rng.range(static_cast<int>(k.cycle_base))) * game_state.common.global_speed;
    EnemyRef e = make_object<Enemy>(k.sheet, 1, k.frames, cycle);
    e->tur = tur;
    e->ceset = k.ceset;
    e->set_scale(k.scale);
    return e;
}

void place_at_start(Enemy& e, int health) {
    eng::Random& rng = eng::rng();
    e.x = tun::spawn_x;
    e.health = health;
    e.y = rng.range(static_cast<int>(game_state.common.screen_sizey));
}

void draw_tint(Enemy& e) {
    eng::Random& rng = eng::rng();
    e.xred = 0.5 + rng.real();
    e.xgreen = 0.5 + rng.real();
    e.xblue = 0.5 + rng.real();
    e.set_tint(static_cast<float>(e.xred), static_cast<float>(e.xgreen), static_cast<float>(e.xblue));
}

void spawn_one(int hizli, int tur, int yol, int health) {
    GameState& g = game_state;
    g.enemy.total_enemy_for_count += 1;
    g.enemy.ti += 1;
    EnemyRef e = make_enemy(*enemy_kind(tur), tur);
    g.enemy.enemys[g.enemy.ti] = e;
    e->node_num = 0;
    e->play();
    place_at_start(*e, health);
    draw_tint(*e);
    e->hizli = hizli;
    e->yol = yol;
    if (yol == GameState::kirmizi)
        go_to_node_red(e);
    else
        go_to_node_green(e);
    g.common.enemygrup->insert(2, e);
}

// ============================================================================================
// [SECTION] Walking
// ============================================================================================

using Walker = void (*)(const EnemyRef&);

// The enemy has walked off beyond the right edge: one life, then the outcome check.
void reach_end(Enemy& e) {
    if (!e.visible || e.health <= 0) return;
    e.visible = false;
    e.health = 0;
    game_state.enemy.toplam_enemy -= 1;
    life_indir(1);
    enemy_left_play();
}

// Destination of the leg towards node_num: a jittered node, or the exit point.
void leg_target(Enemy& e, const List1<CircleRef>& nodes, int n) {
    if (e.node_num == n + 1) {
        e.targetx = game_state.common.screen_sizex + tun::exit_margin;
        e.targety = e.y;
        return;
    }
    const CircleRef node = nodes.get(e.node_num);
    assert(node && "walker: path node missing below the path's count");
    eng::Random& rng = eng::rng();
    e.targetx = node->x - tun::leg_jitter_x / 2 + rng.range(tun::leg_jitter_x);
    e.targety = node->y - tun::leg_jitter_y / 2 + rng.range(tun::leg_jitter_y);
}

void start_leg(const EnemyRef& e, Walker walker) {
    e->rotation = angleBetween(e->targetx, e->targety, e->x, e->y);
    e->speed = std::fabs(e->x - e->targetx) + std::fabs(e->y - e->targety) + tun::leg_base_ms;
    const int r = eng::rng().range(e->hizli == 1 ? tun::leg_random_fast_ms : tun::leg_random_ms);
    const double ms = (e->speed + r) * game_state.common.global_speed;
    eng::TweenTo to;
    to.x = e->targetx;
    to.y = e->targety;
    eng::TweenOptions opt;
    // A plain pointer (the tween keeps the enemy alive until this has run): 16 bytes that
    // copy trivially live inside the std::function, no allocation a leg.
    opt.on_complete = [o = e.get(), walker] {
        walker(std::static_pointer_cast<Enemy>(o->shared_from_this()));
    };
    e->trans = eng::tweens().to(e, to, ms, std::move(opt));
}

// One step of a walker on a path of n nodes.
void walk(const EnemyRef& e, const List1<CircleRef>& nodes, int n, Walker walker) {
    if (!e) return;
    if (game_state.common.oyun_bitti == 1) {
        trans_stop(e->trans);
        return;
    }
    e->node_num += 1;
    if (e->node_num > n + 1) {
        reach_end(*e);
        return;
    }
    leg_target(*e, nodes, n);
    start_leg(e, walker);
}

}  // namespace

// ============================================================================================
// [SECTION] Operations
// ============================================================================================

void saldiri_yap(int hizli, int count, int tur, int yol, int health) {
    GameState& g = game_state;
    const std::string refusal = batch_refusal(tur, yol);
    if (!refusal.empty()) {
        console(refusal);
        return;
    }
    assert(count >= 0 && "saldiri_yap: a batch has no negative size");
    for (int i = 0; i < count; ++i) spawn_one(hizli, tur, yol, health);
    g.enemy.toplam_enemy += count;
    tirednes_fnc();
    console_value("toplam_enemy.. ", g.enemy.toplam_enemy);
}

void go_to_node_red(const EnemyRef& e) {
    walk(e, game_state.editor.node_red, game_state.editor.total_node_red, &go_to_node_red);
}

void go_to_node_green(const EnemyRef& e) {
    walk(e, game_state.editor.node_green, game_state.editor.total_node_green, &go_to_node_green);
}

void life_indir(int n) {
    game_state.common.total_life -= n;
    life_hesapla();
}
