// What the built-in player does inside a village, one touch action per step.
//
// It thinks in damage per passing enemy. A gun on a spot with range R keeps an enemy
// walking a road inside its square for T seconds and shoots at it `rate` times a second
// with its power P, so every enemy on that road takes about rate x P x T, however many
// come (each enemy is rolled for on its own). The hits are a Poisson count, so the
// damage an enemy surely takes is the mean less z standard deviations (the spread of
// the hits and of the walking time); an enemy is covered when that sure damage reaches
// its health. The roads are modelled leg by leg from the path nodes with each leg's mean
// walking time.
//
// Every option - more investment in a placed gun, a new gun on a free spot, a mine in
// front of a crowd - is valued by how much more of the health of the village's remaining
// enemies it would cover, per money spent; the best is bought when the money pays it,
// a diamond is exchanged when the current or the next attack is not covered yet, and
// START is pressed once nothing worth buying is left. Escapes make the player more
// careful (a larger z) for the rest of the run.
//
// Index of this file:
// [SECTION] Constants
// [SECTION] The village model
// [SECTION] Roads
// [SECTION] Spots
// [SECTION] Damage and what is coming
// [SECTION] The weapons on the map
// [SECTION] Options
// [SECTION] The field
// [SECTION] Actions
// [SECTION] Tracing
// [SECTION] The air strike
// [SECTION] The tutorial of village 1
// [SECTION] One step
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <vector>

#include "autoplay/autoplay_internal.h"
#include "depot/depot.h"
#include "saldirilar/saldirilar.h"

namespace ap {

namespace {

// ============================================================================================
// [SECTION] Constants
// ============================================================================================

constexpr double kZStart = 2.3;       // standard deviations of sure damage
constexpr double kZPerEscape = 0.15;  // more care after every escape
constexpr double kZMax = 4;
constexpr double kZInsurance = 1.5;  // spare money buys cover this much surer still
constexpr double kInsuranceWeight = 0.25;
constexpr double kCvNormal = 0.12;  // spread of a normal enemy's walking time over a road
constexpr double kCvFast = 0.065;   // a fast one's
constexpr double kFirstRange = weapon_kind(GameState::tufek).menzil;  // every gun's range when placed
constexpr double kRangeStep = tun::range_boost;                       // one range boost
constexpr int kSteps = 32;  // range boosts modelled (far beyond the canvas)
// Half the walkers' spread around a node, and their mean leg times: read from the walk's own
// numbers, so a change there reaches the player's model.
constexpr double kJitterX = tun::leg_jitter_x / 4.0, kJitterY = tun::leg_jitter_y / 4.0;
constexpr double kLegBaseMs = tun::leg_base_ms, kLegRandomMs = tun::leg_random_ms / 2.0,
                 kLegRandomFastMs = tun::leg_random_fast_ms / 2.0;
constexpr double kSpawnX = tun::spawn_x, kExitX = 1280 + tun::exit_margin;  // 1280: the canvas
constexpr int kSpotGrid = 5;                   // probe points per side of an area
constexpr double kSpotReach = 0.8;             // probes stay this far inside an area (of its half side)
constexpr int kSpotsPerArea = 3;               // best probes kept per area
constexpr double kSpotSpacing = 44;            // two weapons never stand closer (each stays touchable)
constexpr double kGunDy = -24;                 // a gun stands 24 above its drop test point
constexpr double kMineDx = -22, kMineDy = -6;  // a mine's home from its drop test point
constexpr double kMineTrigger = weapon_kind(GameState::mayin).menzil, kMineBlast = tun::mine_blast,
                 kMinePower = weapon_kind(GameState::mayin).power;
constexpr int kMinePrice = weapon_kind(GameState::mayin).price;
constexpr double kMineRoadReach = 18;    // a mine spot must lie this close to a road
constexpr double kMineWindowBack = 260;  // enemies this far before a mine are "coming"
constexpr double kCrowdStart = 1.5;      // enemies a grenade hits on the field, before any is seen
constexpr double kCrowdPerEnemy = 0.1;   // planning: a blast hits 1 + 0.1 (n - 1) of a batch of n
constexpr double kCrowdMax = 10;
constexpr double kCrowdBlend = 0.1;
constexpr double kGrenadeBlast = tun::grenade_blast;
constexpr double kGoodEnough = 0.5;  // an affordable option worth half the best is taken
constexpr double kRethinkMs = 3000;  // a decision that bought nothing is taken again this late
constexpr int kPlanSteps = 24;       // boosts looked ahead in one weapon's plan

// The shop as the player reads it (the game's own weapon table): price, starting power,
// boosts and their prices, and shots per second at one enemy in range.
struct KindInfo {
    int tur;
    ShopButtonRef GameState::IcGuiState::*button;
    bool crowd;  // the shot hurts a crowd (the grenade's blast)
    int price, power, max_power, artirma, menzil_price, power_price;
    double rate;
};

KindInfo kind_from_table(int tur, ShopButtonRef GameState::IcGuiState::*button, bool crowd) {
    const WeaponKind& w = weapon_kind(tur);
    const double scans_per_second = 1000.0 / tun::scan_ms;
    return {tur,         button,    crowd,          w.price,       w.power,
            w.max_power, w.artirma, w.menzil_price, w.power_price, scans_per_second / w.chance};
}

const KindInfo kKinds[] = {
    kind_from_table(GameState::tufek, &GameState::IcGuiState::add_tufek, false),
    kind_from_table(GameState::rpg, &GameState::IcGuiState::add_rpg, false),
    kind_from_table(GameState::bomba, &GameState::IcGuiState::add_bomba, true),
};

const KindInfo* kind_info(int tur) {
    for (const KindInfo& k : kKinds)
        if (k.tur == tur) return &k;
    return nullptr;
}

// ============================================================================================
// [SECTION] The village model
// ============================================================================================

using PerRoad = std::array<double, 2>;  // [0] red road, [1] green road

struct Leg {
    double x0, y0, x1, y1;
    double sec;  // mean walking time of a normal enemy
};

struct Road {
    std::vector<Leg> legs;
    double fast_share = 1;  // a fast enemy's walking time over a normal one's
};

// Seconds on each road inside the square of range 130 + 50 k, for k = 0 .. kSteps - 1.
struct Cover {
    std::array<PerRoad, kSteps> t{};
};

struct Spot {
    double tx = 0, ty = 0;  // drop test point
    double hx = 0, hy = 0;  // the weapon's home
    bool clear = true;      // no HUD control lies over the home (the weapon stays touchable)
    Cover cover;
};

// The enemies still to come that share road, health and pace.
struct Group {
    int road = 0;
    double health = 0;
    bool fast = false;
    int batch = 0;  // the batch size they come in
    double count = 0;
    // Groups of one road, pace and batch size have the same spread under any damage:
    // `pace` numbers them in their list, `leads` marks the first of each (see coming()).
    int pace = 0;
    bool leads = true;
};

struct Village {
    int mapno = 0;
    std::array<Road, 2> roads;
    std::vector<Spot> gun_spots;
    std::vector<Spot> mine_spots;
};

// A placed weapon's cover, worked out once: its home never moves.
struct KnownCover {
    const Weapon* w;
    Cover cover;
};

struct Mind {
    Village v;
    std::vector<KnownCover> covers;  // of the weapons placed in this entry
    double z = kZStart;
    double crowd = kCrowdStart;
    int64_t escapes_seen = 0;
    double next_decision = 0;
    int resume_money = 0;              // a decision that bought nothing waits for this much
    int resume_weapons = 0;            // or for the weapons to change
    int rest_for = -1;                 // the attack `rest` was gathered from
    std::vector<Group> rest;           // enemies of that attack and the village's later ones
    bool fresh = true;                 // a village was entered: learn it before acting
    std::vector<const Spot*> refused;  // spots where a drop was refused in this entry
};

Mind g_mind;

// ============================================================================================
// [SECTION] Roads
// ============================================================================================

Road road_of(const List1<CircleRef>& nodes, int n) {
    Road r;
    std::vector<std::pair<double, double>> pts;
    for (int i = 1; i <= n; ++i)
        if (CircleRef c = nodes.get(i)) pts.push_back({c->x, c->y});
    const double y_in = pts.empty() ? 360 : pts.front().second;
    const double y_out = pts.empty() ? 360 : pts.back().second;
    pts.insert(pts.begin(), {kSpawnX, y_in});
    pts.push_back({kExitX, y_out});
    double normal = 0, fast = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        Leg l{pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, 0};
        const double manhattan = std::fabs(l.x1 - l.x0) + std::fabs(l.y1 - l.y0);
        l.sec = (manhattan + kLegBaseMs + kLegRandomMs) / 1000;
        normal += l.sec;
        fast += (manhattan + kLegBaseMs + kLegRandomFastMs) / 1000;
        r.legs.push_back(l);
    }
    r.fast_share = normal > 0 ? fast / normal : 1;
    return r;
}

// Share of the leg inside the open box |x - cx| < ax, |y - cy| < ay (Liang-Barsky).
double inside_share(const Leg& l, double cx, double cy, double ax, double ay) {
    if (ax <= 0 || ay <= 0) return 0;
    double t0 = 0, t1 = 1;
    const double dx = l.x1 - l.x0, dy = l.y1 - l.y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {l.x0 - (cx - ax), (cx + ax) - l.x0, l.y0 - (cy - ay), (cy + ay) - l.y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return 0;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 >= t1) return 0;
    }
    return t1 - t0;
}

double seconds_inside(const Road& r, double x, double y, double range) {
    double s = 0;
    for (const Leg& l : r.legs) s += l.sec * inside_share(l, x, y, range - kJitterX, range - kJitterY);
    return s;
}

void cover_step(const Village& v, double x, double y, int k, Cover& c) {
    for (int r = 0; r < 2; ++r) c.t[k][r] = seconds_inside(v.roads[r], x, y, kFirstRange + kRangeStep * k);
}

Cover cover_at(const Village& v, double x, double y) {
    Cover c;
    for (int k = 0; k < kSteps; ++k) cover_step(v, x, y, k, c);
    return c;
}

double distance_to_road(const Road& r, double x, double y) {
    double best = 1e18;
    for (const Leg& l : r.legs) {
        const double dx = l.x1 - l.x0, dy = l.y1 - l.y0;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - l.x0) * dx + (y - l.y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(x - (l.x0 + t * dx), y - (l.y0 + t * dy)));
    }
    return best;
}

// ============================================================================================
// [SECTION] Spots
// ============================================================================================

double road_gap(const Village& v, const Spot& s) {
    return std::min(distance_to_road(v.roads[0], s.hx, s.hy), distance_to_road(v.roads[1], s.hx, s.hy));
}

// A gun spot's promise: its cover with a new gun's range, a middling and a wide one.
constexpr int kScoreSteps[] = {0, 4, 12};
double spot_score(const Spot& s) {
    double sum = 0;
    for (int k : kScoreSteps)
        sum += s.cover.t[static_cast<std::size_t>(k)][0] + s.cover.t[static_cast<std::size_t>(k)][1];
    return sum;
}

// A weapon under a HUD control could never be touched again. Asked once per entry: the
// HUD does not move.
bool under_hud(double x, double y) {
    const eng::DisplayObject* o = eng::engine().input.hit(x, y);
    return o && !dynamic_cast<const Weapon*>(o) && !dynamic_cast<const Enemy*>(o);
}

// The best probe points of one area (strictly inside it). The probes are ranked on the
// range steps of their score alone; only the kept ones get their whole cover and are
// asked whether the HUD lies over them.
std::vector<Spot> area_spots(const Village& v, const eng::DisplayObject& a, bool mine) {
    std::vector<Spot> out;
    const double hx = 50 * a.xScale, hy = 50 * a.yScale;
    for (int j = 0; j < kSpotGrid; ++j)
        for (int i = 0; i < kSpotGrid; ++i) {
            Spot s;
            s.tx = a.x + hx * kSpotReach * (2.0 * i / (kSpotGrid - 1) - 1);
            s.ty = a.y + hy * kSpotReach * (2.0 * j / (kSpotGrid - 1) - 1);
            s.hx = s.tx + (mine ? kMineDx : 0);
            s.hy = s.ty + (mine ? kMineDy : kGunDy);
            if (!mine)
                for (int k : kScoreSteps) cover_step(v, s.hx, s.hy, k, s.cover);
            out.push_back(s);
        }
    if (mine) {
        // A mine goes off only under a road's walkers; nearest the road first.
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](const Spot& s) { return road_gap(v, s) > kMineRoadReach; }),
                  out.end());
        std::stable_sort(out.begin(), out.end(),
                         [&](const Spot& a1, const Spot& b1) { return road_gap(v, a1) < road_gap(v, b1); });
    } else {
        std::stable_sort(out.begin(), out.end(),
                         [](const Spot& a1, const Spot& b1) { return spot_score(a1) > spot_score(b1); });
    }
    if (static_cast<int>(out.size()) > kSpotsPerArea) out.resize(kSpotsPerArea);
    for (Spot& s : out) {
        s.clear = !under_hud(s.hx, s.hy);
        if (!mine) s.cover = cover_at(v, s.hx, s.hy);
    }
    return out;
}

void village_build(Village& v) {
    const GameState& g = game_state;
    v = Village{};
    v.mapno = g.common.mapno;
    v.roads[0] = road_of(g.editor.node_red, g.editor.total_node_red);
    v.roads[1] = road_of(g.editor.node_green, g.editor.total_node_green);
    for (int i = 1; i <= g.editor.total_place_red; ++i)
        if (ImageRef a = g.editor.place_red.get(i))
            for (const Spot& s : area_spots(v, *a, false)) v.gun_spots.push_back(s);
    for (int i = 1; i <= g.editor.total_place_green; ++i)
        if (ImageRef a = g.editor.place_green.get(i))
            for (const Spot& s : area_spots(v, *a, true)) v.mine_spots.push_back(s);
}

// ============================================================================================
// [SECTION] Damage and what is coming
// ============================================================================================

// Damage per passing enemy on each road: its mean and its variance, apart for the shots
// that hit one enemy and for the blasts that hit a crowd (times the crowd's size).
struct Damage {
    PerRoad mean{0, 0}, var{0, 0};
    PerRoad crowd_mean{0, 0}, crowd_var{0, 0};
};

Damage operator+(const Damage& a, const Damage& b) {
    Damage d;
    for (int r = 0; r < 2; ++r) {
        d.mean[r] = a.mean[r] + b.mean[r];
        d.var[r] = a.var[r] + b.var[r];
        d.crowd_mean[r] = a.crowd_mean[r] + b.crowd_mean[r];
        d.crowd_var[r] = a.crowd_var[r] + b.crowd_var[r];
    }
    return d;
}
Damage operator-(const Damage& a, const Damage& b) {
    Damage neg;
    for (int r = 0; r < 2; ++r) {
        neg.mean[r] = -b.mean[r];
        neg.var[r] = -b.var[r];
        neg.crowd_mean[r] = -b.crowd_mean[r];
        neg.crowd_var[r] = -b.crowd_var[r];
    }
    return a + neg;
}

// Enemies one blast hits among a batch of n walking together (measured over whole runs:
// about 1.5 + n / 8 on average, widely spread; this keeps to the low side).
double crowd_of_batch(double n) { return std::clamp(1 + kCrowdPerEnemy * (n - 1), 1.0, kCrowdMax); }

// A weapon shooting `rate` times a second with power p for t seconds on each road: a
// Poisson number of hits of p each.
Damage damage_of(const KindInfo& k, double p, const PerRoad& t) {
    Damage d;
    for (int r = 0; r < 2; ++r) {
        (k.crowd ? d.crowd_mean : d.mean)[r] = k.rate * p * t[r];
        (k.crowd ? d.crowd_var : d.var)[r] = k.rate * p * p * t[r];
    }
    return d;
}

// The damage an enemy of the road takes with near certainty (z standard deviations),
// walking among `crowd` others.
// The mean damage and its standard deviation, which sure() weighs by z.
struct Spread {
    double mean, sd;
};
// Inlined into utility(), the planner's inner loop, so that the groups' spreads overlap.
inline __attribute__((always_inline)) Spread spread(const Damage& d, int road, bool fast, double crowd) {
    const double share = fast ? g_mind.v.roads[static_cast<std::size_t>(road)].fast_share : 1;
    const double cv = fast ? kCvFast : kCvNormal;
    const double m = (d.mean[road] + crowd * d.crowd_mean[road]) * share;
    const double var = (d.var[road] + crowd * d.crowd_var[road]) * share + (cv * m) * (cv * m);
    return {m, std::sqrt(var)};
}
double sure(const Damage& d, int road, bool fast, double z, double crowd) {
    const Spread s = spread(d, road, fast, crowd);
    return s.mean - z * s.sd;
}
double sure(const Damage& d, int road, bool fast) { return sure(d, road, fast, g_mind.z, g_mind.crowd); }

int first_attack() { return tun::attacks_per_village * (game_state.common.mapno - 1) + 1; }
int last_attack() { return tun::attacks_per_village * game_state.common.mapno; }
int current_attack() {
    const GameState& g = game_state;
    return g.common.saldiri_basladi == 1 ? std::max(g.common.saldirino, first_attack()) : first_attack();
}

void add_to(std::vector<Group>& gs, int road, double health, bool fast, int batch) {
    for (Group& g : gs)
        if (g.road == road && g.health == health && g.fast == fast && g.batch == batch) {
            g.count += batch;
            return;
        }
    gs.push_back({road, health, fast, batch, static_cast<double>(batch)});
}

// The enemies of attacks `from` to `to` (the table's batches), grouped.
std::vector<Group> coming(int from, int to) {
    std::vector<Group> out;
    for (int n = from; n <= to; ++n) {
        const AttackRecord* rec = attack_record(n);
        if (!rec) continue;
        for (const Action& a : rec->actions) {
            if (a.kind != ActionKind::Batch && a.kind != ActionKind::Delayed) continue;
            if (a.path != GameState::kirmizi && a.path != GameState::yesil) continue;
            add_to(out, a.path == GameState::yesil ? 1 : 0, a.health, a.hizli == 1, a.count);
        }
    }
    int paces = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        Group& g = out[i];
        g.pace = paces;
        g.leads = true;
        for (std::size_t j = 0; j < i; ++j)
            if (out[j].leads && out[j].road == g.road && out[j].fast == g.fast && out[j].batch == g.batch) {
                g.pace = out[j].pace;
                g.leads = false;
                break;
            }
        if (g.leads) ++paces;
    }
    return out;
}

// How much of the groups' health the damage surely covers, and a little for covering
// it surer still, which is what money is for once everything is covered. The planner's
// inner loop: one spread per pace (worked out for the group leading it) serves all its
// groups and both levels of care; the sum goes over the groups in their order.
double utility(const std::vector<Group>& gs, const Damage& d) {
    // std::clamp(v, 0, h) for every v and h, as selects: which way a group's clamp goes
    // changes from call to call, so a branch there is often guessed wrong.
    const auto clamp_to = [](double v, double h) {
        const double below = h < v ? h : v;
        return v < 0.0 ? 0.0 : below;
    };
    // What a pace's groups surely take at both levels of care (the same for all of them).
    struct Sure {
        double normal, insured;
    };
    static std::vector<Sure> by_pace;  // scratch: a list never has more paces than groups
    if (by_pace.size() < gs.size()) by_pace.resize(gs.size());
    assert((gs.empty() || (gs.front().leads && gs.front().pace == 0)) && "utility: the groups of coming()");
    const double z = g_mind.z, z_insured = g_mind.z + kZInsurance;
    for (const Group& g : gs) {
        if (!g.leads) continue;
        const Spread s = spread(d, g.road, g.fast, crowd_of_batch(g.batch));
        by_pace[static_cast<std::size_t>(g.pace)] = {s.mean - z * s.sd, s.mean - z_insured * s.sd};
    }
    double u = 0;
    for (const Group& g : gs) {
        const Sure& s = by_pace[static_cast<std::size_t>(g.pace)];
        u += g.count * clamp_to(s.normal, g.health);
        u += kInsuranceWeight * g.count * clamp_to(s.insured, g.health);
    }
    return u;
}

bool uncovered(const std::vector<Group>& gs, const Damage& d) {
    for (const Group& g : gs)
        if (g.count > 0 && sure(d, g.road, g.fast, g_mind.z, crowd_of_batch(g.batch)) < g.health) return true;
    return false;
}

// ============================================================================================
// [SECTION] The weapons on the map
// ============================================================================================

int range_step(int menzil) {
    return std::clamp(static_cast<int>(std::lround((menzil - kFirstRange) / kRangeStep)), 0, kSteps - 1);
}

struct Placed {
    WeaponRef w;
    const KindInfo* kind;
    Cover cover;
    Damage damage;
};

// The list holds each weapon once, in the order the weapons were first seen, which is the
// order they are asked for in: the search starts after the last one found.
const Cover& cover_of(const Weapon& w) {
    static std::size_t next = 0;
    const std::size_t n = g_mind.covers.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (next + k) % n;
        if (g_mind.covers[i].w == &w) {
            next = i + 1;
            return g_mind.covers[i].cover;
        }
    }
    g_mind.covers.push_back({&w, cover_at(g_mind.v, w.selfx, w.selfy)});
    next = 0;
    return g_mind.covers.back().cover;
}

std::vector<Placed> placed_guns() {
    std::vector<Placed> out;
    GameState& g = game_state;
    for (int i = 1; i <= g.ic_gui.toplam_silah; ++i) {
        WeaponRef w = g.ic_gui.silahlar.get(i);
        if (!w || w->removed()) continue;
        const KindInfo* k = kind_info(w->tur);
        if (!k) continue;
        Placed p{w, k, cover_of(*w), {}};
        p.damage = damage_of(*k, w->power, p.cover.t[static_cast<std::size_t>(range_step(w->menzil))]);
        out.push_back(p);
    }
    return out;
}

bool spot_taken(double x, double y, double spacing) {
    const GameState& g = game_state;
    const int last = std::min(g.ic_gui.toplam_silah, g.ic_gui.silahlar.last());
    for (int i = 1; i <= last; ++i) {
        const Weapon* w = g.ic_gui.silahlar.data()[i].get();
        if (w && w->visible && std::fabs(w->selfx - x) < spacing && std::fabs(w->selfy - y) < spacing)
            return true;
    }
    return false;
}

// ============================================================================================
// [SECTION] Options
// ============================================================================================

enum class Act { Range, Power, Buy, Mine };

struct Option {
    Act act = Act::Range;
    WeaponRef w;
    const KindInfo* kind = nullptr;
    const Spot* spot = nullptr;
    int cost = 0;      // what this step charges now
    double value = 0;  // health covered per money of the whole plan behind it
};
using Options = std::vector<Option>;

struct Situation {
    bool listed = false;  // `placed` has been filled (list_weapons)
    std::vector<Placed> placed;
    Damage d;
    std::vector<Group> rest;  // enemies of this attack and of the village's later ones (look_ahead)
    double base = 0;          // utility of the weapons as they are (look_ahead)
};

// A weapon's future: from range step k and power p, money is spent boost by boost, each
// time on the boost that adds more mean damage per money, as long as the budget lasts.
// The best stretch of it - the most covered health per money - is the plan.
struct Plan {
    double value = 0;  // covered health per money over the best stretch
    Act first = Act::Range;
    bool any = false;  // at least one boost in the best stretch
};

Plan plan_for(const KindInfo& kind, const Cover& cover, int k, int p, int max_power, int range_price,
              int power_price, double upfront, double budget, const Situation& s, const Damage& without) {
    double spent = upfront;
    Plan best;
    if (upfront > 0)
        best.value =
            (utility(s.rest, without + damage_of(kind, p, cover.t[static_cast<std::size_t>(k)])) - s.base) /
            spent;
    Act first = Act::Range;
    bool started = false;
    for (int steps = 0; steps < kPlanSteps; ++steps) {
        const PerRoad& now = cover.t[static_cast<std::size_t>(k)];
        double range_gain = -1, power_gain = -1;
        if (k + 1 < kSteps && spent + range_price <= budget) {
            const PerRoad& next = cover.t[static_cast<std::size_t>(k + 1)];
            range_gain = p * ((next[0] - now[0]) + (next[1] - now[1])) / range_price;
        }
        if (p < max_power && spent + power_price <= budget)
            power_gain = kind.artirma * (now[0] + now[1]) / power_price;
        if (range_gain <= 0 && power_gain <= 0) break;
        const Act step = range_gain >= power_gain ? Act::Range : Act::Power;
        if (step == Act::Range) {
            ++k;
            spent += range_price;
        } else {
            p += kind.artirma;
            spent += power_price;
        }
        if (!started) first = step;
        started = true;
        const double value =
            (utility(s.rest, without + damage_of(kind, p, cover.t[static_cast<std::size_t>(k)])) - s.base) /
            spent;
        if (value > best.value) {
            best.value = value;
            best.first = first;
            best.any = true;
        }
    }
    return best;
}

void consider(Options& all, const Option& o) {
    if (o.value > 0) all.push_back(o);
}

double budget_now(double least) { return std::max<double>(least, game_state.common.total_money); }

void upgrade_options(const Situation& s, Options& all) {
    for (const Placed& pl : s.placed) {
        const Weapon& w = *pl.w;
        const int cheapest = std::min(w.menzil_price, w.power_price);
        const Plan plan =
            plan_for(*pl.kind, pl.cover, range_step(w.menzil), w.power, w.max_power, w.menzil_price,
                     w.power_price, 0, budget_now(cheapest), s, s.d - pl.damage);
        if (!plan.any) continue;
        Option o{
            plan.first, pl.w, pl.kind, nullptr, plan.first == Act::Range ? w.menzil_price : w.power_price,
            plan.value};
        consider(all, o);
    }
}

bool shop_open_for(const KindInfo& k) {
    const GameState& g = game_state;
    return !(g.common.mapno == 1 && g.editor.tutorial_tamamlandi == 0 && k.tur != GameState::tufek);
}

bool refused(const Spot& s);

void buy_options(const Situation& s, Options& all) {
    // Which spots are free, asked once for every kind.
    std::vector<const Spot*> free;
    for (const Spot& sp : g_mind.v.gun_spots)
        if (sp.clear && !spot_taken(sp.hx, sp.hy, kSpotSpacing) && !refused(sp)) free.push_back(&sp);
    for (const KindInfo& k : kKinds) {
        if (!shop_open_for(k)) continue;
        for (const Spot* spot : free) {
            const Spot& sp = *spot;
            const Plan plan = plan_for(k, sp.cover, 0, k.power, k.max_power, k.menzil_price, k.power_price,
                                       k.price, budget_now(k.price + 1), s, s.d);
            consider(all, Option{Act::Buy, nullptr, &k, &sp, k.price, plan.value});
        }
    }
}

// ============================================================================================
// [SECTION] The field
// ============================================================================================

int road_of(const Enemy& e) { return e.yol == GameState::yesil ? 1 : 0; }

double progress(const Enemy& e) {
    const GameState& g = game_state;
    const int n = e.yol == GameState::yesil ? g.editor.total_node_green : g.editor.total_node_red;
    return std::clamp((e.node_num - 1.0) / (n + 1.0), 0.0, 1.0);
}

// What the guns will surely (z standard deviations) still do to e on the rest of its road.
double damage_left(const Enemy& e, const Damage& d, double z) {
    return std::max(0.0, sure(d, road_of(e), e.hizli == 1, z, g_mind.crowd)) * (1 - progress(e));
}
double damage_left(const Enemy& e, const Damage& d) { return damage_left(e, d, g_mind.z); }

// Health of e that a blast of `power` takes and the guns would not surely take, valued
// like cover: in full up to z, a little more for the insurance beyond.
double blast_value(const Enemy& e, const Damage& d, double power) {
    auto part = [&](double z) { return std::min(power, std::max(0.0, e.health - damage_left(e, d, z))); };
    return part(g_mind.z) + kInsuranceWeight * part(g_mind.z + kZInsurance);
}

void mine_options(const Situation& s, Options& all) {
    const GameState& g = game_state;
    if (g.common.saldiri_basladi == 0 || (g.common.mapno == 1 && g.editor.tutorial_tamamlandi == 0)) return;
    for (const Spot& sp : g_mind.v.mine_spots) {
        if (spot_taken(sp.hx, sp.hy, kMineTrigger) || refused(sp)) continue;
        double gain = 0;
        for (std::size_t i = 0; i < in_play_count(); ++i) {
            const Enemy& e = in_play(i);
            // Coming: before the mine on its way, close to its height.
            if (e.x > sp.hx || sp.hx - e.x > kMineWindowBack || std::fabs(e.y - sp.hy) > kMineBlast) continue;
            gain += blast_value(e, s.d, kMinePower);
        }
        consider(all, Option{Act::Mine, nullptr, nullptr, &sp, kMinePrice, gain / kMinePrice});
    }
}

// Enemies a grenade lands among: the mean number within its blast of a live enemy.
void crowd_update() {
    std::vector<const Enemy*> live;
    for (std::size_t i = 0; i < in_play_count(); ++i) live.push_back(&in_play(i));
    if (live.size() < 2) return;
    const std::size_t stride = std::max<std::size_t>(1, live.size() / 40);
    double sum = 0;
    int samples = 0;
    for (std::size_t i = 0; i < live.size(); i += stride) {
        int near = 0;
        for (const Enemy* o : live)
            if (std::fabs(o->x - live[i]->x) < kGrenadeBlast && std::fabs(o->y - live[i]->y) < kGrenadeBlast)
                ++near;
        sum += near;
        ++samples;
    }
    g_mind.crowd += kCrowdBlend * (sum / samples - g_mind.crowd);
}

void care_update() {
    const int64_t esc = tally().escapes;
    if (esc > g_mind.escapes_seen)
        g_mind.z = std::min(kZMax, g_mind.z + kZPerEscape * static_cast<double>(esc - g_mind.escapes_seen));
    g_mind.escapes_seen = esc;
}

// ============================================================================================
// [SECTION] Actions
// ============================================================================================

// Makes w the panel's weapon (a touch on it) unless it already is.
bool select(const WeaponRef& w) {
    const GameState& g = game_state;
    if (g.ic_gui.last_gun == w && g.ic_gui.temp_gun_exist == 1) return true;
    return tap(w.get()) && g.ic_gui.last_gun == w && g.ic_gui.temp_gun_exist == 1;
}

bool boost(const WeaponRef& w, bool range) {
    if (!select(w)) return false;
    const UpgradePanel& p = game_state.ic_gui.temp_gun;
    return tap(range ? p.but1.get() : p.but2.get());
}

// Drags b onto the spot; a spot that refuses the drop is not tried again in this entry.
bool place(const ShopButtonRef& b, const Spot& s) {
    const int before = game_state.ic_gui.toplam_silah;
    if (!b || !drag_button(*b, s.tx, s.ty)) return false;
    if (game_state.ic_gui.toplam_silah > before) return true;
    g_mind.refused.push_back(&s);
    return false;
}

bool refused(const Spot& s) {
    return std::find(g_mind.refused.begin(), g_mind.refused.end(), &s) != g_mind.refused.end();
}

bool exchange() { return game_state.common.toplam_elmas >= 1 && tap(game_state.ic_gui.add_money_but.get()); }

bool perform(const Option& o) {
    switch (o.act) {
        case Act::Range: return boost(o.w, true);
        case Act::Power: return boost(o.w, false);
        case Act::Buy: return place(game_state.ic_gui.*(o.kind->button), *o.spot);
        case Act::Mine: return place(game_state.ic_gui.add_mayin, *o.spot);
    }
    return false;
}

bool affordable(const Option& o) {
    const int money = game_state.common.total_money;
    // A weapon needs more money than its price; a boost can take the last coin.
    return (o.act == Act::Buy || o.act == Act::Mine) ? money > o.cost : money >= o.cost;
}

// The most valuable option, or the most valuable one the money pays now.
const Option* best_of(const Options& all, bool paid_now) {
    const Option* best = nullptr;
    for (const Option& o : all)
        if ((!paid_now || affordable(o)) && (!best || o.value > best->value)) best = &o;
    return best;
}

// ============================================================================================
// [SECTION] Tracing
// ============================================================================================

const char* act_name(Act a) {
    switch (a) {
        case Act::Range: return "range";
        case Act::Power: return "power";
        case Act::Buy: return "buy";
        case Act::Mine: return "mine";
    }
    return "?";
}

// One line per decision on standard error while tracing.
void trace(const char* what, const Option* o, const Damage& d) {
    if (!trace_on()) return;
    const GameState& g = game_state;
    std::fprintf(stderr,
                 "autoplay: t=%.0f v=%d a=%d money=%d elmas=%d life=%d D=(%.0f,%.0f) sure=(%.0f,%.0f) z=%.2f "
                 "crowd=%.2f %s",
                 eng::clock().now(), g.common.mapno, g.common.attack_no, g.common.total_money,
                 g.common.toplam_elmas, g.common.total_life, d.mean[0], d.mean[1], sure(d, 0, false),
                 sure(d, 1, false), g_mind.z, g_mind.crowd, what);
    if (o)
        std::fprintf(stderr, " %s kind=%d cost=%d value=%.3f at=(%.0f,%.0f)", act_name(o->act),
                     o->kind ? o->kind->tur : 4, o->cost, o->value, o->spot ? o->spot->hx : o->w->selfx,
                     o->spot ? o->spot->hy : o->w->selfy);
    std::fprintf(stderr, "\n");
}

// ============================================================================================
// [SECTION] The air strike
// ============================================================================================

bool strike_available() {
    const GameState& g = game_state;
    return g.common.mapno >= 1 && g.common.mapno <= tun::villages &&
           g.enemy.air_call[static_cast<std::size_t>(g.common.mapno)] == 0;
}

// Calls the strike when enemies the guns will not finish are getting through, or when a
// strike about to be renewed (in attacks 5 and 10) would otherwise go unused.
bool strike_wanted(const Damage& d) {
    const GameState& g = game_state;
    if (g.common.saldiri_basladi == 0 || !strike_available()) return false;
    int threat = 0, late = 0;
    const int live = static_cast<int>(in_play_count());
    for (std::size_t i = 0; i < in_play_count(); ++i) {
        const Enemy& e = in_play(i);
        const double p = progress(e);
        if (p >= 0.5) ++late;
        if (p >= 0.35 && e.health > damage_left(e, d)) ++threat;
    }
    const int lives = g.common.total_life;
    const int enough = lives >= 7 ? 5 : lives >= 4 ? 3 : 1;
    if (threat >= enough || late >= 15) return true;
    const bool last_chance = g.common.attack_no == 5 || g.common.attack_no == 10;
    return last_chance && late >= 6 && live >= 10;
}

// ============================================================================================
// [SECTION] The tutorial of village 1
// ============================================================================================

// The moves the hand asks for, in its order: a machine gun, a diamond exchanged, the
// range raised, the power raised. True when a move was made (or must wait).
bool tutorial_step(const Situation& s) {
    GameState& g = game_state;
    if (g.common.mapno != 1 || g.common.saldiri_basladi == 1) return false;
    if (g.editor.tuto_silah_yerlestirildi == 0) {
        Options all;
        buy_options(s, all);
        if (const Option* best = best_of(all, false)) perform(*best);
        return true;
    }
    if (g.editor.tuto_elmasa_dokundu == 0 && g.common.toplam_elmas >= 1) {
        exchange();
        return true;
    }
    WeaponRef gun;
    for (const Placed& p : s.placed)
        if (p.kind->tur == GameState::tufek) gun = p.w;
    if (!gun) return false;
    if (g.editor.tuto_menzil_artirildi == 0) {
        boost(gun, true);
        return true;
    }
    if (g.editor.tuto_power_artirildi == 0 && g.common.total_money >= gun->power_price) {
        boost(gun, false);
        return true;
    }
    return false;
}

// ============================================================================================
// [SECTION] One step
// ============================================================================================

// The placed weapons' damage, summed in the order placed_guns() lists them, without
// listing them: all a tick needs that only watches (for the strike, or a decision that
// can wait).
Damage placed_damage() {
    const GameState& g = game_state;
    Damage d;
    const int last = std::min(g.ic_gui.toplam_silah, g.ic_gui.silahlar.last());
    for (int i = 1; i <= last; ++i) {
        const Weapon* w = g.ic_gui.silahlar.data()[i].get();
        if (!w || w->removed()) continue;
        const KindInfo* k = kind_info(w->tur);
        if (!k) continue;
        d = d + damage_of(*k, w->power, cover_of(*w).t[static_cast<std::size_t>(range_step(w->menzil))]);
    }
    return d;
}

// The weapons listed for deciding; the damage is placed_damage()'s.
void list_weapons(Situation& s) {
    if (s.listed) return;
    s.placed = placed_guns();
    s.listed = true;
}

// What is still to come and how well it is covered: for deciding what to buy.
void look_ahead(Situation& s) {
    const int cur = current_attack();
    if (g_mind.rest_for != cur) {
        g_mind.rest = coming(cur, last_attack());
        g_mind.rest_for = cur;
    }
    s.rest = g_mind.rest;
    s.base = utility(s.rest, s.d);
}

// The current and the next attack are not covered: money now is worth a diamond.
bool diamond_needed(const Situation& s) {
    const int cur = current_attack();
    return uncovered(coming(cur, std::min(cur + 1, last_attack())), s.d);
}

// Money that would let a decision buy something: the cheapest option worth nearly the best.
int money_to_wait_for(const Options& all, const Option& best) {
    int least = 0;
    for (const Option& o : all)
        if (o.value >= kGoodEnough * best.value) {
            const int need = (o.act == Act::Buy || o.act == Act::Mine) ? o.cost + 1 : o.cost;
            if (least == 0 || need < least) least = need;
        }
    return least;
}

// Buys, upgrades or exchanges; false when nothing was done.
bool spend(const Situation& s) {
    Options all;
    upgrade_options(s, all);
    buy_options(s, all);
    mine_options(s, all);
    const Option* best = best_of(all, false);
    const Option* paid = best_of(all, true);
    g_mind.resume_money = 0;
    if (!best) return false;
    if (best == paid) {
        trace("do", best, s.d);
        return perform(*best);
    }
    if (diamond_needed(s) && exchange()) {
        trace("exchange for", best, s.d);
        return true;
    }
    // Something worth nearly as much that the money pays now.
    if (paid && paid->value >= kGoodEnough * best->value) {
        trace("do instead", paid, s.d);
        return perform(*paid);
    }
    trace("save for", best, s.d);
    g_mind.resume_money = money_to_wait_for(all, *best);
    return false;
}

// Nothing was bought at the last decision and nothing has changed that could alter it.
bool decision_can_wait(double now) {
    const GameState& g = game_state;
    if (now >= g_mind.next_decision || g.ic_gui.toplam_silah != g_mind.resume_weapons) return false;
    return g_mind.resume_money == 0 || g.common.total_money < g_mind.resume_money;
}

}  // namespace

void tactics_reset() { g_mind = Mind{}; }

void tactics_enter() { g_mind.fresh = true; }

void tactics_step() {
    GameState& g = game_state;
    if (g.common.mapno < 1 || g.common.mapno > tun::villages) return;
    if (g_mind.fresh) {
        // A village entered (or entered again): learn its roads and areas.
        village_build(g_mind.v);
        g_mind.fresh = false;
        g_mind.refused.clear();
        g_mind.covers.clear();
        g_mind.next_decision = 0;
    }
    if (g.common.bolum_tamamlandi == 1) return;  // the village is won; the next one loads soon
    care_update();
    const double now = eng::clock().now();

    Situation s;
    s.d = placed_damage();
    if (strike_wanted(s.d)) {
        trace("air strike", nullptr, s.d);
        tap(g.ic_gui.icayar_anapan5.get());
        return;
    }
    if (g.common.mapno == 1 && g.common.saldiri_basladi == 0) {
        list_weapons(s);
        look_ahead(s);
        if (tutorial_step(s)) return;
    }
    if (decision_can_wait(now)) return;
    list_weapons(s);
    look_ahead(s);
    if (g.common.saldiri_basladi == 1) crowd_update();
    if (spend(s)) {
        g_mind.next_decision = 0;  // decide again at the next tick
        return;
    }
    if (g.common.saldiri_basladi == 0) {
        trace("start", nullptr, s.d);
        tap(g.ic_gui.basla_buton2.get());
        return;
    }
    g_mind.next_decision = now + kRethinkMs;
    g_mind.resume_weapons = g.ic_gui.toplam_silah;
}

}  // namespace ap
