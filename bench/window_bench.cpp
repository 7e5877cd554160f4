// The game in a real window under Xvfb (started by the benchmark), played by the built-in
// player, every frame timed:
//   frame_worst, frame_worst_software, memory_window: village 12, the heaviest;
//   render_floor: village 12's mean frame over its last kLateSeconds, against one opaque
//   full-window copy and present on the same renderer, timed in the same process after it;
//   frame_fog: village 1, whose fog attacks are the heaviest drawing;
//   frame_village_change, memory_window_villages: villages 10 to 12 in one game, through
//   the two village changes.
//
// The game runs in a child process (this program started again with
// BRIMHOLT_BENCH_WINDOW set), so its peak resident memory is the game's own. It steps the
// game clock 1/60 s per frame and draws and presents as fast as it can, with vsync off:
// a frame's time is its update (events, the clock's step) plus its drawing and present.
// A figure is a worst one-second mean frame time of the game (60 frames of game time),
// over 16.7 ms; 1 means 60 frames a second throughout. To keep the run short, one frame
// in kDrawEvery is drawn and presented (every frame's update is timed): a second's mean
// is its mean update plus the mean of its drawn frames. BRIMHOLT_BENCH_DRAW_EVERY=1 draws
// every frame. Around a village change (from the win to kChangeAfterMs after the next
// village is entered, its first attack running) every frame is drawn.
//
// frame_worst uses the default renderer (on a machine without a GPU: SDL's software
// renderer, as the game chooses), frame_worst_software SDL's software renderer as SDL
// sets it up itself. memory_window is the peak resident memory of the default-renderer
// game of village 12 over 200 MB; memory_window_villages the peak over villages 10 to 12
// over 120 MB (its counters give the peak at the end of each village).
//
// Index of this file:
// [SECTION] The child: the game in the window
// [SECTION] The parent: one child per renderer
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
#include <vector>

#include "autoplay/autoplay.h"
#include "bench_util.h"
#include "depot/depot.h"
#include "main/main.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace {

constexpr const char* kChildEnv = "BRIMHOLT_BENCH_WINDOW";
constexpr const char* kFiguresEnv = "BRIMHOLT_BENCH_FIGURES";
constexpr int kVillage = 12;
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kFramesPerSecond = 60;
constexpr int kDrawEvery = 6;
constexpr double kLimitMs = 4.0 * 3600 * 1000;
constexpr double kMemoryAimMb = 200;
constexpr double kVillagesMemoryAimMb = 120;
constexpr int kLateSeconds = 60;          // render_floor: the game's mean frame over its last seconds
constexpr int kFloorFrames = 120;         // ... against this many frames of one opaque full-window copy
constexpr double kChangeAfterMs = 15000;  // a village change's seconds: after the next one is entered

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ============================================================================================
// [SECTION] The child: the game in the window
// ============================================================================================

struct Second {
    double update_ms = 0, draw_ms = 0;
    int frames = 0, drawn = 0;
    double mean() const { return (frames ? update_ms / frames : 0) + (drawn ? draw_ms / drawn : 0); }
};

// BRIMHOLT_BENCH_VILLAGE=N plays another village instead of the child's own (to look at
// one).
int env_village(const char* name, int fallback) {
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : fallback;
    return n >= 1 && n <= 12 ? n : fallback;
}

int draw_every() {
    const char* v = std::getenv("BRIMHOLT_BENCH_DRAW_EVERY");
    const int n = v ? std::atoi(v) : kDrawEvery;
    return n >= 1 ? n : kDrawEvery;
}

long peak_rss_kb() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// What one game in the window measured.
struct Run {
    Second worst, worst_change;
    double worst_at = 0, worst_change_at = 0, total_ms = 0, longest = 0, longest_at = 0;
    double longest_change = 0;
    long frames = 0;
    std::map<int, long> peak_after;  // village: the peak resident memory when it ended
    std::vector<double> second_means;
};

// The game times at which each village but the first was entered.
class ChangeWindows {
public:
    void entered(double at) { starts_.push_back(at); }
    bool inside(double at) const {
        for (double s : starts_)
            if (at >= s && at <= s + kChangeAfterMs) return true;
        return false;
    }

private:
    std::vector<double> starts_;
};

// The least a frame of the window costs on its renderer: one opaque full-window copy and
// the present, the mean of kFloorFrames (after one untimed).
double floor_frame_ms() {
    eng::sdl::Canvas* c = eng::sdl::window_canvas();
    if (!c) return 0;
    SDL_Renderer* r = c->renderer();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, eng::sdl::kCanvasW, eng::sdl::kCanvasH, 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return 0;
    SDL_FillRect(s, nullptr, 0xff406080);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (!t) return 0;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    double total = 0;
    for (int i = 0; i <= kFloorFrames; ++i) {
        const auto t0 = Clock::now();
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
        if (i > 0) total += ms_since(t0);
    }
    SDL_DestroyTexture(t);
    return total / kFloorFrames;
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
    opt.from = env_village("BRIMHOLT_BENCH_FROM", kVillage);
    opt.until = std::max(opt.from, env_village("BRIMHOLT_BENCH_UNTIL", opt.from));
    if (std::getenv("BRIMHOLT_BENCH_VILLAGE"))
        opt.from = opt.until = env_village("BRIMHOLT_BENCH_VILLAGE", kVillage);
    autoplay_start(opt);
    const int every = draw_every();
    Run run;
    Second now;
    ChangeWindows windows;
    int village = 0;
    // Frames of a second that lies in a change window are drawn every one; the second's
    // mean then counts as a change second.
    bool change_second = false;
    while (!autoplay_finished() && eng::clock().now() < kLimitMs) {
        const auto t0 = Clock::now();
        eng::FrameInput in;
        eng::backend_poll(in);
        eng::clock().advance(kFrameMs);
        double frame_ms = ms_since(t0);
        const double at = eng::clock().now();
        if (game_state.common.nerdeyim == screen::level && game_state.common.mapno != village) {
            if (village != 0) {
                run.peak_after[village] = peak_rss_kb();
                windows.entered(at);
            }
            village = game_state.common.mapno;
        }
        // A change's seconds: from the win (the timer of the next village armed) to
        // kChangeAfterMs after the next village is entered.
        const bool in_change =
            windows.inside(at) || eng::clock().pending(game_state.saldirilar.digermap_timer);
        change_second = change_second || in_change;
        now.update_ms += frame_ms;
        ++now.frames;
        if (change_second || run.frames % every == 0) {
            const auto t1 = Clock::now();
            eng::backend_present();
            const double draw = ms_since(t1);
            now.draw_ms += draw;
            frame_ms += draw;
            ++now.drawn;
        }
        if (frame_ms > run.longest) {
            run.longest = frame_ms;
            run.longest_at = at;
        }
        if (in_change && frame_ms > run.longest_change) run.longest_change = frame_ms;
        ++run.frames;
        if (now.frames == kFramesPerSecond) {
            run.total_ms += now.mean() * now.frames;
            run.second_means.push_back(now.mean());
            if (now.mean() > run.worst.mean()) {
                run.worst = now;
                run.worst_at = at;
            }
            if (change_second && now.mean() > run.worst_change.mean()) {
                run.worst_change = now;
                run.worst_change_at = at;
            }
            now = Second{};
            change_second = false;
        }
    }
    run.peak_after[village] = peak_rss_kb();
    const bool finished = autoplay_finished();
    double late_ms = 0;
    const std::size_t late = std::min<std::size_t>(kLateSeconds, run.second_means.size());
    for (std::size_t i = run.second_means.size() - late; i < run.second_means.size(); ++i)
        late_ms += run.second_means[i] / static_cast<double>(late);
    const double floor_ms = floor_frame_ms();
    // The game prints its console lines on standard output: the figures go to a file.
    const char* path = std::getenv(kFiguresEnv);
    std::FILE* out = path ? std::fopen(path, "w") : nullptr;
    if (!out) return 1;
    const Second& w = run.worst;
    std::fprintf(out,
                 "finished %d\nworst_ms %.3f\nworst_at_s %.1f\nmean_ms %.3f\nframes %ld\nmax_rss_kb %ld\n"
                 "longest_frame_ms %.3f\nlongest_frame_at_s %.2f\nworst_update_ms %.3f\nworst_draw_ms %.3f\n"
                 "change_worst_ms %.3f\nchange_worst_at_s %.1f\nchange_longest_frame_ms %.3f\n"
                 "late_mean_ms %.3f\nfloor_ms %.4f\n",
                 finished ? 1 : 0, w.mean(), run.worst_at / 1000, run.frames ? run.total_ms / run.frames : 0,
                 run.frames, peak_rss_kb(), run.longest, run.longest_at / 1000,
                 w.frames ? w.update_ms / w.frames : 0, w.drawn ? w.draw_ms / w.drawn : 0,
                 run.worst_change.mean(), run.worst_change_at / 1000, run.longest_change, late_ms, floor_ms);
    for (const auto& [v, kb] : run.peak_after) std::fprintf(out, "peak_after_%d_kb %ld\n", v, kb);
    std::fclose(out);
    eng::engine_shutdown();
    eng::backend_shutdown();
    return finished ? 0 : 1;
}

// ============================================================================================
// [SECTION] The parent: one child per renderer
// ============================================================================================

// The game in the window: `renderer` "default" or "software", villages from..until.
std::map<std::string, double> run_child(const std::string& renderer, const std::string& display, int from,
                                        int until) {
    std::map<std::string, double> out;
    bench::Launch l;
    l.args = {bench::self_path()};
    l.env = {std::string(kChildEnv) + "=" + renderer,
             "DISPLAY=" + display,
             "SDL_VIDEODRIVER=x11",
             "SDL_AUDIODRIVER=dummy",
             "BRIMHOLT_BENCH_FROM=" + std::to_string(from),
             "BRIMHOLT_BENCH_UNTIL=" + std::to_string(until)};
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

// One game in the window; its figures as counters, or empty (the benchmark skipped).
std::map<std::string, double> window_game(benchmark::State& state, const std::string& renderer, int from,
                                          int until) {
    const std::string display = bench::xvfb_display();
    if (display.empty()) {
        state.SkipWithError("Xvfb did not start on any of :260 to :269");
        return {};
    }
    std::map<std::string, double> f;
    for (auto _ : state) f = run_child(renderer, display, from, until);
    if (f.empty() || f["finished"] != 1) {
        state.SkipWithError("the game did not run to its end in the window");
        return {};
    }
    for (const auto& [k, v] : f) state.counters[k] = v;
    return f;
}

void frame_worst_with(benchmark::State& state, const std::string& renderer, const std::string& name) {
    std::map<std::string, double> f = window_game(state, renderer, kVillage, kVillage);
    if (f.empty()) return;
    state.counters["ratio"] = f["worst_ms"] / kFrameMs;
    g_lines.ratio[name] = f["worst_ms"] / kFrameMs;
    if (renderer != "default") return;
    g_lines.ratio["memory_window"] = f["max_rss_kb"] / 1024 / kMemoryAimMb;
    if (f["floor_ms"] > 0) g_lines.ratio["render_floor"] = f["late_mean_ms"] / f["floor_ms"];
}

void frame_worst(benchmark::State& state) { frame_worst_with(state, "default", "frame_worst"); }
void frame_worst_software(benchmark::State& state) {
    frame_worst_with(state, "software", "frame_worst_software");
}

// Village 1, where the fog attacks are: its worst second is a fog second.
void frame_fog(benchmark::State& state) {
    std::map<std::string, double> f = window_game(state, "default", 1, 1);
    if (f.empty()) return;
    state.counters["ratio"] = f["worst_ms"] / kFrameMs;
    g_lines.ratio["frame_fog"] = f["worst_ms"] / kFrameMs;
}

// Villages 10 to 12 in one game: the worst second of the two village changes, and the
// peak memory over the three villages (the peak at the end of each in the counters).
void frame_villages(benchmark::State& state) {
    std::map<std::string, double> f = window_game(state, "default", 10, 12);
    if (f.empty()) return;
    const double growth = f["peak_after_10_kb"] > 0 ? f["peak_after_12_kb"] / f["peak_after_10_kb"] : 0;
    state.counters["growth_10_to_12"] = growth;
    g_lines.ratio["frame_village_change"] = f["change_worst_ms"] / kFrameMs;
    g_lines.ratio["memory_window_villages"] = f["max_rss_kb"] / 1024 / kVillagesMemoryAimMb;
}

BENCHMARK(frame_worst)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(frame_worst_software)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(frame_fog)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(frame_villages)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

// Started again as the windowed game, this process is that and nothing else (bench_main).
int bench_child_main() {
    const char* renderer = std::getenv(kChildEnv);
    if (!renderer) return -1;
    return window_child(renderer);
}
