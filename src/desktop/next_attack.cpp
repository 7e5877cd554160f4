// The next attack at a glance: which attack START (or the running schedule) brings next and
// the groups it sends, read from the attack table, in a small panel under the lives box.
// Tab toggles it; it also shows while the pointer rests on the attack counter. It is drawn
// over the level and beneath the exit panel and the banners, and hides while the exit
// panel is open.
//
// Index of this file:
// [SECTION] The panel
// [SECTION] The hovered group's road
// [SECTION] When it shows
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "desktop/desktop_internal.h"
#include "enemy/enemy.h"
#include "saldirilar/saldirilar.h"
#include "stringler/stringler.h"

namespace desk {

namespace {

constexpr double kPicture = 26;  // an enemy's picture, this many units high
constexpr double kColCount = 40, kColRoad = 80, kColHealth = 178, kColFast = 272, kColDelay = 318;
constexpr double kWidth = 420;

// ============================================================================================
// [SECTION] The panel
// ============================================================================================

std::string seconds(int ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(ms / 100.0) / 10);
    return buf;
}

void group_row(const GroupRef& panel, const NextAttackGroup& grp, double y) {
    if (const EnemyKind* k = enemy_kind(grp.kind)) {
        std::shared_ptr<eng::Sprite> pic = eng::new_sprite(k->sheet, 1, 1, 1000);
        pic->set_scale(kPicture / std::max(1.0, pic->height()));
        pic->x = panel_x + 20;
        pic->y = y + tip_size * 0.6;
        panel->add(pic);
    }
    const bool red = grp.path == GameState::kirmizi;
    text(panel, std::to_string(grp.count), panel_x + kColCount, y);
    text(panel, strler[red ? row::next_red : row::next_green], panel_x + kColRoad, y, red ? 1.f : 0.35f,
         red ? 0.35f : 1.f, 0.35f);
    text(panel, strler[row::next_health] + std::to_string(grp.health), panel_x + kColHealth, y);
    if (grp.fast == 1) text(panel, strler[row::next_fast], panel_x + kColFast, y, 1, 0.85f, 0.2f);
    if (grp.delay > 0)
        text(panel, strler[row::next_after] + seconds(grp.delay) + strler[row::next_after_end],
             panel_x + kColDelay, y, 0.8f, 0.8f, 1);
}

// The panel's contents for attack n (0: none left), made afresh whenever n changes.
void panel_fill(int n, const std::vector<NextAttackGroup>& groups) {
    Layer& l = layer();
    const std::vector<eng::Ref> old(l.next->children().begin(), l.next->children().end());
    for (const eng::Ref& o : old) o->remove_self();
    const double h = panel_row * (1 + static_cast<double>(groups.size())) + tip_pad;
    rect(l.next, panel_x, panel_y, kWidth, h, 0.05f, 0.05f, 0.1f, 0.85);
    const std::string title = n == 0 ? strler[row::next_none]
                                     : strler[row::next_title] +
                                           std::to_string((n - 1) % tun::attacks_per_village + 1) + "/" +
                                           std::to_string(tun::attacks_per_village);
    text(l.next, title, panel_x + tip_pad, panel_y + tip_pad, 1, 0.5f, 0);
    for (std::size_t i = 0; i < groups.size(); ++i)
        group_row(l.next, groups[i], panel_y + tip_pad + panel_row * static_cast<double>(i + 1));
    l.next_drawn = n;
}

// ============================================================================================
// [SECTION] The hovered group's road
// ============================================================================================

constexpr double kRoadStep = 16, kRoadDot = 4, kRoadRim = 6;  // dots along the road, units

const List1<CircleRef>* road_nodes(int path, int& count) {
    const auto& e = game_state.editor;
    switch (path) {
        case GameState::kirmizi: count = e.total_node_red; return &e.node_red;
        case GameState::yesil: count = e.total_node_green; return &e.node_green;
        case GameState::mavi: count = e.total_node_blue; return &e.node_blue;
        default: count = 0; return nullptr;
    }
}

// The path of the panel's row under the pointer, 0 when the pointer is on none.
int hovered_road(const std::vector<NextAttackGroup>& groups) {
    const eng::Pointer& p = eng::engine().input.pointer();
    if (!p.known || p.x < panel_x || p.x >= panel_x + kWidth) return 0;
    const double first = panel_y + tip_pad + panel_row;
    if (p.y < first) return 0;
    const std::size_t i = static_cast<std::size_t>((p.y - first) / panel_row);
    return i < groups.size() ? groups[i].path : 0;
}

// Dots every kRoadStep units from node to node, in the road's colour on a dark rim.
void road_show(int path) {
    Layer& l = layer();
    l.road->visible = path != 0;
    if (path == l.road_drawn) return;
    l.road_drawn = path;
    const std::vector<eng::Ref> old(l.road->children().begin(), l.road->children().end());
    for (const eng::Ref& o : old) o->remove_self();
    int count = 0;
    const List1<CircleRef>* nodes = road_nodes(path, count);
    if (!nodes) return;
    const bool red = path == GameState::kirmizi;
    for (const float radius : {static_cast<float>(kRoadRim), static_cast<float>(kRoadDot)})
        for (int i = 1; i < count; ++i) {
            const CircleRef a = nodes->get(i), b = nodes->get(i + 1);
            if (!a || !b) continue;
            const double len = std::hypot(b->x - a->x, b->y - a->y);
            for (double d = 0; d < len; d += kRoadStep) {
                const double t = d / len;
                auto dot = make_object<eng::Circle>(radius);
                dot->x = a->x + (b->x - a->x) * t;
                dot->y = a->y + (b->y - a->y) * t;
                if (radius == kRoadRim) {
                    dot->fill = {0.05f, 0.05f, 0.05f};
                    dot->alpha = 0.7;
                } else {
                    dot->fill = {red ? 1.f : 0.35f, red ? 0.3f : 1.f, 0.3f};
                }
                l.road->add(dot);
            }
        }
}

// ============================================================================================
// [SECTION] When it shows
// ============================================================================================

bool pointer_on_counter() {
    const GameState& g = game_state;
    const eng::Pointer& p = eng::engine().input.pointer();
    if (!p.known || !g.ic_gui.icayar_anapan3 || !g.ic_gui.icayar_anapan3->world_visible()) return false;
    return g.ic_gui.icayar_anapan3->bounds().contains(p.x, p.y);
}

bool wanted() {
    Layer& l = layer();
    const GameState& g = game_state;
    const double now = eng::clock().now();
    const bool on = pointer_on_counter();
    if (on && !l.over_counter) l.counter_since = now;
    l.over_counter = on;
    const bool resting = on && now - l.counter_since >= rest_ms;
    const bool in_level =
        g.common.nerdeyim == screen::level && g.common.icgruplar && g.common.icgruplar->visible;
    const bool exit_panel =
        g.level.areyousurepan_acik == 1 || (g.common.suregrup && g.common.suregrup->visible);
    return (l.next_toggled || resting) && in_level && !exit_panel;
}

}  // namespace

int next_attack_number() {
    const GameState& g = game_state;
    if (g.common.nerdeyim != screen::level || g.common.mapno < 1 || g.common.mapno > tun::villages) return 0;
    const int first = tun::attacks_per_village * (g.common.mapno - 1) + 1;
    if (g.common.saldiri_basladi == 0) return first;
    if (eng::clock().pending(g.saldirilar.attack_timer))
        return g.common.saldirino;  // announced, not yet begun
    if (g.common.saldirino >= first && g.common.saldirino < first + tun::attacks_per_village - 1)
        return g.common.saldirino + 1;
    return 0;
}

std::vector<NextAttackGroup> attack_groups(int n) {
    std::vector<NextAttackGroup> out;
    const AttackRecord* k = attack_record(n);
    if (!k) return out;
    // Only the first `toplam` actions run when the attack begins.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, k->toplam)), k->actions.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Action& a = k->actions[i];
        if (a.kind != ActionKind::Batch && a.kind != ActionKind::Delayed) continue;
        out.push_back(NextAttackGroup{a.tur, a.count, a.path, a.health, a.hizli,
                                      a.kind == ActionKind::Delayed ? a.delay_ms : 0});
    }
    return out;
}

void next_build() {
    Layer& l = layer();
    l.road = over_field("road");
    l.next = eng::new_group();
    l.next->name = "next_attack";
    eng::Group& stage = eng::stage();
    stage.insert(stage.index_of(game_state.common.icgruplar.get()) + 1, l.next);
    l.next->visible = false;
}

void next_refresh() {
    Layer& l = layer();
    if (!wanted()) {
        l.next->visible = false;
        road_show(0);
        l.next_now = NextAttack{};
        return;
    }
    const int n = next_attack_number();
    const std::vector<NextAttackGroup> groups = attack_groups(n);
    if (n != l.next_drawn) panel_fill(n, groups);
    l.next->visible = true;
    const int road = hovered_road(groups);
    road_show(road);
    l.next_now = NextAttack{true, n, groups, road};
}

}  // namespace desk
