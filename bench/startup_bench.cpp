// startup: launching the game in the window until its first frame is presented, with
// every real asset, against launching a bare SDL program that starts SDL, SDL_image,
// SDL_mixer and SDL_ttf, opens a window of the same size with SDL's software renderer
// drawing straight into it, draws the main menu's picture and a line in each of the three
// fonts, and presents that one frame.
//
// Both are whole processes, timed from the launch to their exit, as a person waits for
// them: the game is this build's `brimholt` with a script that ends after the first
// frame; the bare program is this benchmark program started again with
// BRIMHOLT_BENCH_BARE_SDL set (it then does the bare start and exits before any
// benchmark runs). They take turns, after one untimed launch of each fills the caches.
// `startup` runs both with SDL's dummy video and audio drivers; `startup_window` in a
// real window under Xvfb (started by the benchmark), with the dummy audio driver.
//
// Prints `bench startup ratio R` and `bench startup_window ratio R` (game time / bare
// time) at exit.
//
// Index of this file:
// [SECTION] The bare program
// [SECTION] Launching
// [SECTION] The benchmark
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_util.h"

namespace {

constexpr const char* kBareEnv = "BRIMHOLT_BENCH_BARE_SDL";

// ============================================================================================
// [SECTION] The bare program
// ============================================================================================

// The least a game's first frame takes: SDL, SDL_image, SDL_mixer (the sound device open)
// and SDL_ttf started, a 1280 x 720 window drawn by SDL's software renderer straight into
// its surface (no OpenGL), the three fonts opened with a line drawn in each, the main
// menu's picture decoded and drawn, one present.
int bare_program() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) return 1;
    const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(wanted) & wanted) != wanted) return 1;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return 1;
    if (TTF_Init() != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) return 1;
    const std::string assets = BRIMHOLT_ASSET_DIR;
    SDL_Texture* menu = IMG_LoadTexture(r, (assets + "/anamenu.jpg").c_str());
    if (!menu) return 1;
    SDL_RenderCopy(r, menu, nullptr, nullptr);
    int y = 100;
    for (const char* font : {"font_display.otf", "font_system.ttf", "font_bold.otf"}) {
        TTF_Font* f = TTF_OpenFont((assets + "/" + font).c_str(), 40);
        if (!f) return 1;
        SDL_Surface* line = TTF_RenderUTF8_Blended(f, "Start the game", SDL_Color{255, 255, 255, 255});
        SDL_Texture* t = line ? SDL_CreateTextureFromSurface(r, line) : nullptr;
        if (!t) return 1;
        const SDL_Rect dst{100, y, line->w, line->h};
        SDL_RenderCopy(r, t, nullptr, &dst);
        y += 100;
        SDL_DestroyTexture(t);
        SDL_FreeSurface(line);
        TTF_CloseFont(f);
    }
    SDL_RenderPresent(r);
    SDL_DestroyTexture(menu);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    Mix_CloseAudio();
    Mix_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}

// Started again as the bare program, this process is that and nothing else.
struct BareHook {
    BareHook() {
        if (std::getenv(kBareEnv)) _exit(bare_program());
    }
};
BareHook g_bare_hook;

// ============================================================================================
// [SECTION] Launching
// ============================================================================================

struct Launchers {
    bench::Launch game, bare;
};

// The game's launch: one frame, then the script's end quits. `env` picks the window.
Launchers launchers(const std::vector<std::string>& env) {
    const std::string dir = bench::temp_dir("startup");
    const std::string script = dir + "/one_frame.txt";
    std::ofstream(script) << "wait 0\nquit\n";
    Launchers l;
    l.game.args = {
        bench::self_dir() + "/brimholt", "--script", script, "--docs", dir + "/docs", "--seed", "1"};
    l.game.env = env;
    l.bare.args = {bench::self_path()};
    l.bare.env = env;
    l.bare.env.push_back(std::string(kBareEnv) + "=1");
    return l;
}

double launch_ms(const bench::Launch& l) { return bench::launch(l).wall_ms; }

// ============================================================================================
// [SECTION] The benchmark
// ============================================================================================

// The ratios, printed once every benchmark has finished.
struct Lines {
    std::map<std::string, double> ratio;
    ~Lines() {
        for (const auto& [name, r] : ratio) std::printf("bench %s ratio %.3f\n", name.c_str(), r);
    }
};
Lines g_lines;

void startup_with(benchmark::State& state, const std::string& name, const std::vector<std::string>& env) {
    const Launchers l = launchers(env);
    if (launch_ms(l.game) < 0 || launch_ms(l.bare) < 0) {
        state.SkipWithError("the game or the bare SDL program did not start");
        return;
    }
    double game = 0, bare = 0;
    bool game_first = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool game_turn = (turn == 0) == game_first;
            const double ms = launch_ms(game_turn ? l.game : l.bare);
            if (ms < 0) {
                state.SkipWithError("a launch failed");
                return;
            }
            (game_turn ? game : bare) += ms;
        }
        game_first = !game_first;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = game / n;
    state.counters["bare_ms"] = bare / n;
    state.counters["ratio"] = bare > 0 ? game / bare : 0;
    if (bare > 0) g_lines.ratio[name] = game / bare;
}

void startup(benchmark::State& state) {
    startup_with(state, "startup", {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
}

// The same in a real window under Xvfb (no sound device there: SDL's dummy audio).
void startup_window(benchmark::State& state) {
    const std::string display = bench::xvfb_display();
    if (display.empty()) {
        state.SkipWithError("Xvfb did not start on any of :260 to :269");
        return;
    }
    startup_with(state, "startup_window",
                 {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"});
}

BENCHMARK(startup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(startup_window)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
