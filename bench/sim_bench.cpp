// sim_village: a whole headless game of village 12, the heaviest (1460 enemies), played
// by the built-in player, against a bare loop that makes as many random draws and range
// comparisons as that game made.
//
// The game's hot work is the fire ticks: every 100 ms every weapon rolls once for every
// enemy slot. The generator's draw count over the game is the measure of that work (the
// few draws of walking, tints and recoil ride along); the bare loop makes that many draws
// from its own inlined generator, each with the least a tick's slot needs (the roll, and
// the two distances only on a hit), over a field of as many enemies in plain arrays. Both
// run in this process, taking turns.
//
// Prints `bench sim_village ratio R` (game time / bare time) at exit; the counters also
// give the simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "bare_rng.h"
#include "bench_util.h"
#include "depot/depot.h"
#include "main/main.h"
#include "platform/backend.h"
#include "platform/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVillage = 12;
constexpr int kEnemies = 1460;    // village 12's enemies, the bare field's size
constexpr double kStepMs = 1000;  // the clock moves as the headless program moves it
constexpr double kLimitMs = 4.0 * 3600 * 1000;
constexpr int kRollOdds = 10;  // a machine gun's 1 in 10
constexpr double kRange = 330;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Game {
    double wall_s = 0;
    double sim_s = 0;
    uint64_t draws = 0;
    bool won = false;
};

// One game from a fresh start-up; only the play is timed.
bool play_village(const std::string& docs, Game& out) {
    eng::engine_init();
    StartOptions so;
    so.headless = true;
    so.docs = docs;
    so.seeded = true;
    so.seed = 1;
    if (!main_startup(so)) return false;
    AutoplayOptions opt;
    opt.from = kVillage;
    opt.until = kVillage;
    autoplay_start(opt);
    const double clock0 = eng::clock().now();
    const uint64_t draws0 = eng::rng().draws();
    const auto t0 = Clock::now();
    while (!autoplay_finished() && eng::clock().now() < kLimitMs) eng::clock().advance(kStepMs);
    out.wall_s = seconds_since(t0);
    out.sim_s = (eng::clock().now() - clock0) / 1000;
    out.draws = eng::rng().draws() - draws0;
    out.won = autoplay_result_line().find("\"villages_won\": 1") != std::string::npos;
    return autoplay_finished();
}

// `draws` rolls, each the least work of a fire tick's slot over a field of enemies in
// plain arrays: one roll with the bare side's own generator, the enemy read on a hit.
struct Bare {
    bench::BareRng rng{7};
    std::vector<double> xs, ys;
    Bare() {
        for (int i = 0; i < kEnemies; ++i) {
            xs.push_back(rng.range(1280));
            ys.push_back(rng.range(720));
        }
    }
    double run(uint64_t draws, int& hits) {
        const auto t0 = Clock::now();
        const double wx = 640, wy = 360;
        std::size_t i = 0;
        for (uint64_t n = 0; n < draws; ++n) {
            if (rng.range(kRollOdds) == kRollOdds && std::fabs(xs[i] - wx) < kRange &&
                std::fabs(ys[i] - wy) < kRange)
                ++hits;
            if (++i == xs.size()) i = 0;
        }
        return seconds_since(t0);
    }
    // The same rolls vectorised (bare_rng.h): 64 at a time, eight to a register, over the
    // field pass by pass, the distances read on a hit.
    uint64_t counter = 7;
    double run_vector(uint64_t draws, int& hits) {
        const auto t0 = Clock::now();
        const double wx = 640, wy = 360;
        for (uint64_t done = 0; done < draws;) {
            const int count = static_cast<int>(std::min<uint64_t>(draws - done, xs.size()));
            bench::bare_rolls(counter, kRollOdds, count, [&](int i) {
                if (std::fabs(xs[i] - wx) < kRange && std::fabs(ys[i] - wy) < kRange) ++hits;
            });
            done += static_cast<uint64_t>(count);
        }
        return seconds_since(t0);
    }
};

bench::FinalRatio g_ratio("sim_village");
bench::FinalRatio g_scalar_ratio("sim_village_scalar");

void sim_village(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::engine_init();
    eng::BackendOptions bo;
    bo.headless = true;
    if (!eng::backend_init(bo)) {
        state.SkipWithError("the backend did not start headless");
        return;
    }
    // Every game starts from the same fresh profile with the same seed, so every game is
    // the same game; a first one, untimed, tells the bare loop how many draws to make.
    Game first;
    if (!play_village(bench::docs_with_all_open("sim", bench::Storage::memory), first)) {
        state.SkipWithError("the game of village 12 did not end");
        eng::backend_shutdown();
        return;
    }
    Bare bare;
    double game_s = 0, bare_s = 0, vector_s = 0, sim_s = 0;
    int hits = 0, won = 0;
    int first_side = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 3; ++turn) {
            const int side = (first_side + turn) % 3;
            if (side == 1) {
                vector_s += bare.run_vector(first.draws, hits);
                continue;
            }
            if (side == 2) {
                bare_s += bare.run(first.draws, hits);
                continue;
            }
            Game g;
            if (!play_village(bench::docs_with_all_open("sim", bench::Storage::memory), g) ||
                g.draws != first.draws) {
                state.SkipWithError("the game of village 12 did not replay");
                eng::backend_shutdown();
                return;
            }
            game_s += g.wall_s;
            sim_s += g.sim_s;
            won += g.won ? 1 : 0;
        }
        first_side = (first_side + 1) % 3;
    }
    eng::backend_shutdown();
    benchmark::DoNotOptimize(hits);
    const auto n = static_cast<double>(state.iterations());
    state.counters["game_s"] = game_s / n;
    state.counters["bare_s"] = bare_s / n;
    state.counters["vector_s"] = vector_s / n;
    state.counters["draws"] = static_cast<double>(first.draws);
    state.counters["sim_s"] = first.sim_s;
    state.counters["sim_s_per_wall_s"] = game_s > 0 ? sim_s / game_s : 0;
    state.counters["won"] = won / n;
    state.counters["ratio"] = vector_s > 0 ? game_s / vector_s : 0;
    if (vector_s > 0) g_ratio.offer(state.iterations(), game_s / vector_s);
    if (bare_s > 0) g_scalar_ratio.offer(state.iterations(), game_s / bare_s);
}
BENCHMARK(sim_village)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
