// Mines: a trigger check every 100 ms, a fuse, and one blast that uses the mine up.
//
// A mine arms once. The first live enemy inside its trigger square in a tick arms it and
// ends that tick's check, so the mine has exactly one fuse, held in timer3, which the
// level teardown (silahlari_sil) can always cancel. A fuse that still comes due on a mine
// removed with the level, or on one already spent, does nothing.
//
// Index of this file:
// [SECTION] Trigger
// [SECTION] Blast
// [SECTION] Operations

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

#include "depot/depot.h"
#include "enemy/enemy.h"

namespace {

// ============================================================================================
// [SECTION] Trigger
// ============================================================================================

bool triggers(const Weapon& m, const Enemy& e) {
    return std::fabs(e.x - m.x) < m.menzil && std::fabs(e.y - m.y) < m.menzil && e.visible && m.visible &&
           e.health > 0 && game_state.common.pause == 0;
}

void arm(const WeaponRef& m) {
    m->set_tint(1, 0, 0);
    m->armed = true;
    // Held weakly: the weapon list owns the mine, and silahlari_sil cancels this fuse.
    std::weak_ptr<Weapon> weak = m;
    m->timer3 = eng::clock().after(tun::mine_fuse_ms * game_state.common.global_speed, [weak] {
        if (WeaponRef s = weak.lock()) mayin_patla(s);
    });
    timercancel(m->timer1);
}

// ============================================================================================
// [SECTION] Blast
// ============================================================================================

// Every enemy present, alive and within the blast square takes the mine's power; while
// the game is paused nobody is hurt.
void blast(const Weapon& m) {
    GameState& g = game_state;
    // A kill runs the outcome check, which may clear the list: re-read it every slot.
    for (int i = 1; i <= g.enemy.total_enemy_for_count; ++i) {
        EnemyRef e = g.enemy.enemys.get(i);
        if (!e) continue;
        if (std::fabs(e->x - m.x) >= tun::mine_blast || std::fabs(e->y - m.y) >= tun::mine_blast ||
            !e->visible || e->health <= 0 || g.common.pause != 0)
            continue;
        kan_sicrat(*e, tun::blast_splash, 1, eng::Color{});
        e->health -= m.power;
        if (e->health < 1 && e->visible) dusman_oldur(e, false);
    }
}

void use_up(Weapon& m) {
    m.visible = false;
    timercancel(m.timer1);
    timercancel(m.timer3);
}

}  // namespace

// ============================================================================================
// [SECTION] Operations
// ============================================================================================

void mayin_kur(const WeaponRef& m) {
    assert(m && "mayin_kur: a mine");
    if (m->armed) return;
    const GameState& g = game_state;
    const int last = std::min(g.enemy.total_enemy_for_count + 1, g.enemy.enemys.last());
    const EnemyRef* slots = g.enemy.enemys.data();
    for (int i = 1; i <= last; ++i) {
        const Enemy* e = slots[i].get();
        if (e && triggers(*m, *e)) {
            arm(m);
            return;
        }
    }
}

void mayin_patla(const WeaponRef& m) {
    if (!m || m->removed() || !m->visible) return;
    const double x = m->x, y = m->y;
    krater_ekle(x, y, 1, 0, true);
    my_sndplay(game_state.sesler.patlama2_snd, 0);
    patlamayap_mayin(x, y);
    blast(*m);
    use_up(*m);
}
