// frame_worst, frame_worst_software and memory_window: village 12, the heaviest, played by
// the built-in player in a real window under Xvfb (started by the benchmark), every frame
// timed.
//
// The game runs in a child process (this program started again with
// BRIMHOLT_BENCH_WINDOW set), so its peak resident memory is the game's own. It steps the
// game clock 1/60 s per frame and draws and presents as fast as it can, with vsync off:
// a frame's time is its update (events, the clock's step) plus its drawing and present.
// The figure is the worst one-second mean frame time of the game (60 frames of game
// time), over 16.7 ms; 1 means 60 frames a second throughout. To keep the run short, one
// frame in kDrawEvery is drawn and presented (every frame's update is timed): a second's
// mean is its mean update plus the mean of its drawn frames. BRIMHOLT_BENCH_DRAW_EVERY=1
// draws every frame.
//
// frame_worst uses the default renderer (OpenGL through Mesa's software rasteriser on
// a machine without a GPU), frame_worst_software SDL's software renderer. memory_window
// is the peak resident memory of the default-renderer game over 200 MB.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <sys/resource.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "autoplay/autoplay.h"
#include "bench_util.h"
#include "main/main.h"
#include "platform/backend.h"
#include "platform/engine.h"

namespace {

constexpr const char* kChildEnv = "BRIMHOLT_BENCH_WINDOW";
constexpr const char* kFiguresEnv = "BRIMHOLT_BENCH_FIGURES";
constexpr int kVillage = 12;
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kFramesPerSecond = 60;
constexpr int kDrawEvery = 6;
constexpr double kLimitMs = 4.0 * 3600 * 1000;
constexpr double kMemoryAimMb = 200;

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---- the child: the game in the window ---------------------------------------------------------

struct Second {
    double update_ms = 0, draw_ms = 0;
    int frames = 0, drawn = 0;
    double mean() const { return (frames ? update_ms / frames : 0) + (drawn ? draw_ms / drawn : 0); }
};

// BRIMHOLT_BENCH_VILLAGE=N plays another village instead (to look at one; the figures are
// village 12's).
int village() {
    const char* v = std::getenv("BRIMHOLT_BENCH_VILLAGE");
    const int n = v ? std::atoi(v) : kVillage;
    return n >= 1 && n <= 12 ? n : kVillage;
}

int draw_every() {
    const char* v = std::getenv("BRIMHOLT_BENCH_DRAW_EVERY");
    const int n = v ? std::atoi(v) : kDrawEvery;
    return n >= 1 ? n : kDrawEvery;
}

int window_child(const std::string& renderer) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    if (renderer == "software") SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    eng::engine_init();
    eng::BackendOptions bo;
    bo.headless = false;
    if (!eng::backend_init(bo)) return 1;
    StartOptions so;
    so.docs = bench::docs_with_all_open("window");
    so.seeded = true;
    so.seed = 1;
    if (!main_startup(so)) return 1;
    AutoplayOptions opt;
    opt.from = village();
    opt.until = village();
    autoplay_start(opt);
    const int every = draw_every();
    Second now, worst;
    double worst_at = 0, total_ms = 0, longest = 0, longest_at = 0;
    long frames = 0;
    while (!autoplay_finished() && eng::clock().now() < kLimitMs) {
        const auto t0 = Clock::now();
        eng::FrameInput in;
        eng::backend_poll(in);
        eng::clock().advance(kFrameMs);
        double frame_ms = ms_since(t0);
        now.update_ms += frame_ms;
        ++now.frames;
        if (frames % every == 0) {
            const auto t1 = Clock::now();
            eng::backend_present();
            const double draw = ms_since(t1);
            now.draw_ms += draw;
            frame_ms += draw;
            ++now.drawn;
        }
        if (frame_ms > longest) {
            longest = frame_ms;
            longest_at = eng::clock().now();
        }
        ++frames;
        if (now.frames == kFramesPerSecond) {
            total_ms += now.mean() * now.frames;
            if (now.mean() > worst.mean()) {
                worst = now;
                worst_at = eng::clock().now();
            }
            now = Second{};
        }
    }
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    const bool finished = autoplay_finished();
    // The game prints its console lines on standard output: the figures go to a file.
    const char* path = std::getenv(kFiguresEnv);
    std::FILE* out = path ? std::fopen(path, "w") : nullptr;
    if (!out) return 1;
    std::fprintf(out,
                 "finished %d\nworst_ms %.3f\nworst_at_s %.1f\nmean_ms %.3f\nframes %ld\nmax_rss_kb %ld\n"
                 "longest_frame_ms %.3f\nlongest_frame_at_s %.2f\nworst_update_ms %.3f\nworst_draw_ms %.3f\n",
                 finished ? 1 : 0, worst.mean(), worst_at / 1000, frames ? total_ms / frames : 0, frames,
                 ru.ru_maxrss, longest, longest_at / 1000, worst.frames ? worst.update_ms / worst.frames : 0,
                 worst.drawn ? worst.draw_ms / worst.drawn : 0);
    std::fclose(out);
    eng::engine_shutdown();
    eng::backend_shutdown();
    return finished ? 0 : 1;
}

// ---- the parent: one child per renderer --------------------------------------------------------

std::map<std::string, double> run_child(const std::string& renderer, const std::string& display) {
    std::map<std::string, double> out;
    bench::Launch l;
    l.args = {bench::self_path()};
    l.env = {std::string(kChildEnv) + "=" + renderer, "DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
             "SDL_AUDIODRIVER=dummy"};
    const std::string figures = bench::temp_dir("window") + "/figures.txt";
    l.env.push_back(std::string(kFiguresEnv) + "=" + figures);
    const bench::Exit e = bench::launch(l);
    if (e.wall_ms < 0) return out;
    std::ifstream in(figures);
    std::string key;
    double value = 0;
    while (in >> key >> value) out[key] = value;
    out["wall_s"] = e.wall_ms / 1000;
    return out;
}

// The lines printed once every benchmark has finished.
struct Lines {
    std::map<std::string, double> ratio;
    ~Lines() {
        for (const auto& [name, r] : ratio) std::printf("bench %s ratio %.3f\n", name.c_str(), r);
    }
};
Lines g_lines;

void frame_worst_with(benchmark::State& state, const std::string& renderer, const std::string& name) {
    const std::string display = bench::xvfb_display();
    if (display.empty()) {
        state.SkipWithError("Xvfb did not start on any of :260 to :269");
        return;
    }
    std::map<std::string, double> f;
    for (auto _ : state) f = run_child(renderer, display);
    if (f.empty() || f["finished"] != 1) {
        state.SkipWithError("the game of village 12 did not run to its end in the window");
        return;
    }
    for (const auto& [k, v] : f) state.counters[k] = v;
    state.counters["ratio"] = f["worst_ms"] / kFrameMs;
    g_lines.ratio[name] = f["worst_ms"] / kFrameMs;
    if (renderer == "default") g_lines.ratio["memory_window"] = f["max_rss_kb"] / 1024 / kMemoryAimMb;
}

void frame_worst(benchmark::State& state) { frame_worst_with(state, "default", "frame_worst"); }
void frame_worst_software(benchmark::State& state) {
    frame_worst_with(state, "software", "frame_worst_software");
}

BENCHMARK(frame_worst)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(frame_worst_software)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// Started again as the windowed game, this process is that and nothing else (bench_main).
int bench_child_main() {
    const char* renderer = std::getenv(kChildEnv);
    if (!renderer) return -1;
    return window_child(renderer);
}
