// Kills and escapes, counted by watching the enemy list between the player's ticks.
//
// Every enemy is watched from the tick it is first seen until it leaves play. One that
// is hidden with no health left has left: it escaped when it walked past the exit leg of
// its path (node_num beyond the path's node count plus one), else it was killed. The
// player holds each watched enemy, so one removed with the level's enemies between two
// ticks (the last kills before a village change or a game over) is still classified.
#include <cstdio>
#include <vector>

#include "autoplay/autoplay_internal.h"

namespace ap {

namespace {

struct Watched {
    EnemyRef e;
    int nodes = 0;   // node count of its path when first seen
    int health = 0;  // health when last seen in play
    double since = 0;
};

Tally g_tally;
std::vector<Watched> g_watched;
int g_seen = 0;                      // enemy slots 1..g_seen have been taken into watch
const Enemy* g_last_seen = nullptr;  // the enemy in slot g_seen, to notice a new list

bool has_left(const Enemy& e) { return !e.visible && e.health <= 0; }

void count(const Watched& w) {
    if (w.e->node_num > w.nodes + 1) {
        ++g_tally.escapes;
        if (trace_on())
            std::fprintf(stderr, "autoplay: t=%.0f escape kind=%d fast=%d health=%d road=%d walked=%.0f\n",
                         eng::clock().now(), w.e->tur, w.e->hizli, w.health, w.e->yol,
                         eng::clock().now() - w.since);
    } else
        ++g_tally.kills;
}

// Settles every watched enemy that has left; keeps the others.
void settle() {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < g_watched.size(); ++i) {
        if (has_left(*g_watched[i].e)) {
            count(g_watched[i]);
        } else {
            g_watched[i].health = g_watched[i].e->health;
            g_watched[keep++] = std::move(g_watched[i]);
        }
    }
    g_watched.resize(keep);
}

// The level's enemies were cleared (and maybe new ones spawned) since the last tick.
bool list_replaced() {
    const GameState& g = game_state;
    if (g.enemy.total_enemy_for_count < g_seen) return true;
    return g_seen > 0 && g.enemy.enemys.get(g_seen).get() != g_last_seen;
}

int path_nodes(int yol) {
    const GameState& g = game_state;
    return yol == GameState::yesil ? g.editor.total_node_green : g.editor.total_node_red;
}

void take_new() {
    GameState& g = game_state;
    for (int i = g_seen + 1; i <= g.enemy.total_enemy_for_count; ++i) {
        EnemyRef e = g.enemy.enemys.get(i);
        if (e) g_watched.push_back({e, path_nodes(e->yol), e->health, eng::clock().now()});
    }
    g_seen = g.enemy.total_enemy_for_count;
    g_last_seen = g.enemy.enemys.get(g_seen).get();
}

}  // namespace

void observe_reset() {
    g_tally = Tally{};
    g_watched.clear();
    g_seen = 0;
    g_last_seen = nullptr;
}

void observe() {
    if (list_replaced()) {
        settle();           // those that left before the clearing
        g_watched.clear();  // the rest were still alive: neither kills nor escapes
        g_seen = 0;
        g_last_seen = nullptr;
    }
    take_new();
    settle();
}

const Tally& tally() { return g_tally; }

std::size_t in_play_count() { return g_watched.size(); }
const Enemy& in_play(std::size_t i) { return *g_watched[i].e; }

}  // namespace ap
