// autoplay_speed: a whole game, all twelve villages from a fresh profile, played headless
// by the built-in player (seed 1): this build's `brimholt --headless --autoplay` as a whole
// process, timed from launch to exit, its profile on the disk as a player's is. The
// speed-up is the game time of the game (from its `@autoplay` line) over that wall time;
// the figure is kAimSpeedup / speed-up, so 1 means 6000 times real time and lower is better.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_util.h"

namespace {

constexpr double kAimSpeedup = 6000;

// The game time in ms of the `@autoplay {...}` line of `path`; 0 when there is none.
double game_ms(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    const std::string key = "\"clock\": ";
    while (std::getline(in, line)) {
        if (line.rfind("@autoplay ", 0) != 0) continue;
        const auto at = line.find(key);
        if (at != std::string::npos) return std::stod(line.substr(at + key.size()));
    }
    return 0;
}

bench::FinalRatio g_ratio("autoplay_speed");

void autoplay_speed(benchmark::State& state) {
    double wall = 0, played = 0;
    for (auto _ : state) {
        const std::string dir = bench::temp_dir("autoplay");
        bench::Launch l;
        l.args = {bench::self_dir() + "/brimholt",
                  "--headless",
                  "--autoplay",
                  "--seed",
                  "1",
                  "--docs",
                  dir + "/docs"};
        l.env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        l.out = dir + "/out.txt";
        const bench::Exit e = bench::launch(l);
        const double ms = game_ms(l.out);
        if (e.wall_ms < 0 || ms <= 0) {
            state.SkipWithError("the whole game did not run to its end");
            return;
        }
        wall += e.wall_ms;
        played += ms;
    }
    const double speedup = played / wall;
    state.counters["speedup"] = speedup;
    state.counters["game_s"] = played / 1000 / static_cast<double>(state.iterations());
    state.counters["wall_s"] = wall / 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = kAimSpeedup / speedup;
    if (speedup > 0) g_ratio.offer(state.iterations(), kAimSpeedup / speedup);
}
BENCHMARK(autoplay_speed)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
