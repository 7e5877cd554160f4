// weapon_scan: the cost of one round of fire ticks, 40 placed weapons over 1500 enemy
// slots, against a bare loop doing the least work the rules ask: one roll per enemy slot
// per gun, with its own inlined generator over plain arrays, the enemy read on a hit only.
//
// The scene is a long level late on: 1500 enemies spawned, two thirds of them dead where
// they fell, most of the living ones far from every weapon and a few standing inside the
// ranges (too tough to die, so the scene stays the same). The game is started headless as
// the program starts; between rounds, untimed, the clock moves on by one scan interval so
// the shots land, and the remains are cleared now and then. Both sides run in the same
// loop, taking turns, so drift of the machine's speed hits both alike.
//
// Prints `bench weapon_scan ratio R` (fire ticks time / bare time) at exit.
//
// Index of this file:
// [SECTION] The scene
// [SECTION] The benchmark
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bare_rng.h"
#include "bench_util.h"
#include "depot/depot.h"
#include "editor/editor.h"
#include "enemy/enemy.h"
#include "level/level.h"
#include "main/main.h"
#include "platform/backend.h"
#include "platform/engine.h"

namespace {

constexpr int kWeapons = 40;
constexpr int kEnemies = 1500;
constexpr int kDead = 1000;      // hidden, health 0, lying anywhere
constexpr int kInRange = 20;     // alive inside some weapon's square
constexpr int kClearEvery = 50;  // rounds between clearings of the remains

// ============================================================================================
// [SECTION] The scene
// ============================================================================================

struct Gun {
    WeaponRef w;
    void (*tick)(const WeaponRef&);
    int base_chance;
};

class Scene {
public:
    Scene() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::engine_init();
        eng::BackendOptions bo;
        bo.headless = true;
        ok_ = eng::backend_init(bo) && start_game() && enter_level();
        if (!ok_) return;
        place_weapons();
        place_enemies();
        copy_scene();
    }
    ~Scene() {
        eng::backend_shutdown();
        eng::engine_shutdown();
    }
    bool ok() const { return ok_; }

    void fire_round() {
        for (const Gun& g : guns_) g.tick(g.w);
    }

    // The least work the rules ask of a round, counting the shots instead of firing: for
    // every gun, one roll per enemy present, and the enemy read only on a hit; plain
    // arrays made from the scene, the bare side's own generator.
    int bare_round() {
        int shots = 0;
        const int slots = static_cast<int>(field_.present.size());
        for (const BareGun& gun : bare_guns_) {
            for (int i = 0; i < slots; ++i) {
                if (!field_.present[i]) continue;
                if (bare_rng_.range(gun.n) != gun.n) continue;
                if (std::fabs(field_.x[i] - gun.x) < gun.range &&
                    std::fabs(field_.y[i] - gun.y) < gun.range && field_.visible[i] && field_.health[i] > 0 &&
                    !field_.paused)
                    ++shots;
            }
        }
        return shots;
    }

    // The same least work vectorised: the present enemies packed into plain arrays (untimed),
    // their rolls made 64 at a time by a counter-based generator, eight to a register
    // (bare_rng.h), the enemy read only on a hit.
    int bare_vector_round() {
        int shots = 0;
        const Field& f = field_;
        const int count = static_cast<int>(f.px.size());
        for (const BareGun& gun : bare_guns_) {
            bench::bare_rolls(counter_, static_cast<uint32_t>(gun.n), count, [&](int i) {
                if (std::fabs(f.px[i] - gun.x) < gun.range && std::fabs(f.py[i] - gun.y) < gun.range &&
                    f.pvisible[i] && f.phealth[i] > 0 && !f.paused)
                    ++shots;
            });
        }
        return shots;
    }

    // The bare side's copy of the scene as it stands (untimed).
    void copy_scene() {
        const GameState& g = game_state;
        const int last = std::min(g.enemy.total_enemy_for_count + 1, g.enemy.enemys.last());
        field_ = Field{};
        field_.paused = g.common.pause != 0;
        for (int i = 1; i <= last; ++i) {
            const Enemy* e = g.enemy.enemys.get(i).get();
            field_.present.push_back(e ? 1 : 0);
            field_.x.push_back(e ? e->x : 0);
            field_.y.push_back(e ? e->y : 0);
            field_.visible.push_back(e && e->visible ? 1 : 0);
            field_.health.push_back(e ? e->health : 0);
            if (!e) continue;
            field_.px.push_back(e->x);
            field_.py.push_back(e->y);
            field_.pvisible.push_back(e->visible ? 1 : 0);
            field_.phealth.push_back(e->health);
        }
        bare_guns_.clear();
        for (const Gun& gun : guns_) {
            const Weapon& w = *gun.w;
            const int n = g.common.global_speed == tun::fast_speed ? gun.base_chance / 2 : gun.base_chance;
            bare_guns_.push_back(BareGun{w.x, w.y, static_cast<double>(w.menzil), n});
        }
    }

    // Untimed: the shots of the round land, and the ground is swept now and then.
    void settle() {
        eng::clock().advance(tun::scan_ms);
        if (++rounds_ % kClearEvery == 0) kan_ve_ceset_sil();
        copy_scene();
    }

private:
    bool start_game() {
        const std::string dir = bench::temp_dir("weapon-scan");
        StartOptions opt;
        opt.headless = true;
        opt.seeded = true;
        opt.seed = 1;
        opt.docs = dir + "/docs";
        return main_startup(opt);
    }

    bool enter_level() {
        show_screen(screen::level);
        return map_yukle(2);
    }

    void place_weapons() {
        GameState& g = game_state;
        for (int i = 0; i < kWeapons; ++i) {
            const int tur = i % 8 == 6 ? GameState::rpg : i % 8 == 7 ? GameState::bomba : GameState::tufek;
            WeaponRef w = make_object<Weapon>("machine1.png", 84, 96);
            w->tur = tur;
            w->x = w->selfx = 100 + (i % 10) * 120;
            w->y = w->selfy = 150 + (i / 10) * 120;
            g.ic_gui.ses_kanali += 1;
            w->kanal = g.ic_gui.ses_kanali;
            w->power = tur == GameState::tufek ? 1 : 20;
            w->menzil = 130;
            g.ic_gui.toplam_silah += 1;
            g.ic_gui.silahlar[g.ic_gui.toplam_silah] = w;
            g.common.silahgrup->add(w);
            if (tur == GameState::tufek)
                guns_.push_back({w, tufek_kur, weapon_kind(GameState::tufek).chance});
            if (tur == GameState::rpg) guns_.push_back({w, rpg_kur, weapon_kind(GameState::rpg).chance});
            if (tur == GameState::bomba)
                guns_.push_back({w, bomba_kur, weapon_kind(GameState::bomba).chance});
        }
    }

    // Weapons stand in y 150..510 and reach 130 units: y 690 and below is out of range.
    void place_enemies() {
        GameState& g = game_state;
        for (int b = 0; b < kEnemies / 100; ++b) saldiri_yap(0, 100, 1 + b % 7, 1 + b % 2, 1000000000);
        eng::Random& rng = eng::rng();
        for (int i = 1; i <= g.enemy.total_enemy_for_count; ++i) {
            Enemy& e = *g.enemy.enemys[i];
            trans_stop(e.trans);
            if (i <= kDead) {
                e.x = rng.range(1280);
                e.y = rng.range(720);
                e.visible = false;
                e.health = 0;
            } else if (i <= kDead + kInRange) {
                e.x = 160 + rng.range(1000);
                e.y = 160 + rng.range(340);
            } else {
                e.x = rng.range(1280);
                e.y = 690 + rng.range(30);
            }
        }
    }

    struct Field {
        std::vector<uint8_t> present, visible;
        std::vector<double> x, y, health;
        std::vector<double> px, py, phealth;  // the present enemies only, packed
        std::vector<uint8_t> pvisible;
        bool paused = false;
    };
    struct BareGun {
        double x, y, range;
        int n;
    };

    bool ok_ = false;
    std::vector<Gun> guns_;
    Field field_;
    std::vector<BareGun> bare_guns_;
    bench::BareRng bare_rng_{7};
    uint64_t counter_ = 7;
    int rounds_ = 0;
};

// ============================================================================================
// [SECTION] The benchmark
// ============================================================================================

bench::FinalRatio g_ratio("weapon_scan");
bench::FinalRatio g_scalar_ratio("weapon_scan_scalar");

void weapon_scan(benchmark::State& state) {
    Scene scene;
    if (!scene.ok()) {
        state.SkipWithError("the game did not start headless");
        return;
    }
    using clock = std::chrono::steady_clock;
    // The game, the vectorised baseline and the scalar one take turns, each first in turn.
    clock::duration spent[3]{};
    int first = 0;
    int shots = 0, vector_shots = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 3; ++turn) {
            const int side = (first + turn) % 3;
            const auto t0 = clock::now();
            if (side == 0)
                scene.fire_round();
            else if (side == 1)
                vector_shots += scene.bare_vector_round();
            else
                shots += scene.bare_round();
            spent[side] += clock::now() - t0;
        }
        first = (first + 1) % 3;
        state.PauseTiming();
        scene.settle();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(shots);
    benchmark::DoNotOptimize(vector_shots);
    const double e = std::chrono::duration<double, std::micro>(spent[0]).count();
    const double v = std::chrono::duration<double, std::micro>(spent[1]).count();
    const double b = std::chrono::duration<double, std::micro>(spent[2]).count();
    const auto n = static_cast<double>(state.iterations());
    state.counters["fire_us"] = e / n;
    state.counters["vector_us"] = v / n;
    state.counters["bare_us"] = b / n;
    state.counters["shots"] = shots / n;
    state.counters["vector_shots"] = vector_shots / n;
    state.counters["ratio"] = v > 0 ? e / v : 0;
    if (v > 0) g_ratio.offer(state.iterations(), e / v);
    if (b > 0) g_scalar_ratio.offer(state.iterations(), e / b);
}
BENCHMARK(weapon_scan)->Unit(benchmark::kMicrosecond);

}  // namespace
