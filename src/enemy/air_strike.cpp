// The air strike: a jet sound, then pairs of bombs on the odd nodes of the red path and
// the green nodes of the same numbers, 200 ms apart.
//
// Pause does not stop the bomb timers. A run belongs to its level: leaving, losing or
// moving on to the next village ends it (hava_saldirisi_bitir), so no bomb falls on the
// village select screen and no crater is carried into another village. Each bomb reads
// its node's position when it falls; a node gone by then is skipped.
//
// Index of this file:
// [SECTION] Bombs
// [SECTION] Operations

#include <algorithm>

#include <cmath>

#include "depot/depot.h"
#include "enemy/enemy.h"
#include "sesler/sesler.h"

namespace {

// ============================================================================================
// [SECTION] Bombs
// ============================================================================================

// A bomb on node i of `nodes` (the red or the green list), wherever that node is then.
void drop_on(List1<CircleRef> GameState::EditorState::*nodes, int i) {
    const CircleRef node = (game_state.editor.*nodes).get(i);
    if (node) hava_saldirisi3(node->x, node->y);
}

void arm_bomb(double t, List1<CircleRef> GameState::EditorState::*nodes, int i) {
    game_state.enemy.bomb_timers.push_back(eng::clock().after(t, [nodes, i] { drop_on(nodes, i); }));
}

// Bombs that have fallen need no handle any more.
void forget_fallen_bombs() {
    std::vector<eng::TimerId>& timers = game_state.enemy.bomb_timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [](eng::TimerId id) { return !eng::clock().pending(id); }),
                 timers.end());
}

// Every enemy present, alive and within the bomb's square dies outright, unless paused.
void bomb_kills(double x, double y) {
    GameState& g = game_state;
    // A kill runs the outcome check, which may clear the list: re-read it every slot.
    for (int i = 1; i <= g.enemy.total_enemy_for_count + 1; ++i) {
        EnemyRef e = g.enemy.enemys.get(i);
        if (!e) continue;
        if (std::fabs(e->x - x) >= tun::bomb_blast || std::fabs(e->y - y) >= tun::bomb_blast || !e->visible ||
            e->health <= 0 || g.common.pause != 0)
            continue;
        e->health = 0;
        dusman_oldur(e, false);
    }
}

}  // namespace

// ============================================================================================
// [SECTION] Operations
// ============================================================================================

void air_strike_ac() {
    for (int v = 1; v <= tun::villages; ++v) game_state.enemy.air_call[v] = 0;
    if (game_state.view.airtext1) game_state.view.airtext1->set_tint(0, 1, 0);
}

// The jet plays whatever the sound switch says: its end starts the run.
void hava_saldirisi() {
    eng::mixer().play(game_state.sesler.jet_snd, eng::fixed_channel(kanal::jet), 0,
                      [] { hava_saldirisi2(); });
}

void hava_saldirisi2() {
    const GameState& g = game_state;
    forget_fallen_bombs();
    double t = tun::bomb_first_ms * g.common.global_speed;
    for (int i = 1; i <= g.editor.total_node_red; i += 2) {
        t += tun::bomb_step_ms;
        if (g.editor.node_red.get(i)) arm_bomb(t, &GameState::EditorState::node_red, i);
        if (i <= g.editor.total_node_green && g.editor.node_green.get(i))
            arm_bomb(t, &GameState::EditorState::node_green, i);
    }
}

void hava_saldirisi3(double x, double y) {
    my_sndplay(game_state.sesler.patlama2_snd, 0);
    patlamayap(x, y);
    krater_ekle(x, y, 1, 0, true);
    bomb_kills(x, y);
}

void hava_saldirisi_bitir() {
    eng::mixer().stop(eng::fixed_channel(kanal::jet));
    for (eng::TimerId id : game_state.enemy.bomb_timers) eng::clock().cancel(id);
    game_state.enemy.bomb_timers.clear();
}
