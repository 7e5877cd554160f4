// startup: launching the game in the window until its first frame is presented, with
// every real asset, against launching a bare SDL program that starts SDL, SDL_image,
// SDL_mixer and SDL_ttf, opens a window of the same size and presents one frame.
//
// Both are whole processes, timed from the launch to their exit, as a person waits for
// them: the game is this build's `brimholt` with a script that ends after the first
// frame; the bare program is this benchmark program started again with
// BRIMHOLT_BENCH_BARE_SDL set (it then does the bare start and exits before any
// benchmark runs). They take turns, after one untimed launch of each fills the caches.
// The window is SDL's dummy one under `make bench`.
//
// Prints `bench startup ratio R` (game time / bare time) at exit.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kBareEnv = "BRIMHOLT_BENCH_BARE_SDL";

// ---- the bare program ---------------------------------------------------------------------------

int bare_program() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0) return 1;
    const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(wanted) & wanted) != wanted) return 1;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return 1;
    if (TTF_Init() != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (!r) return 1;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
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

// ---- launching ----------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

std::string self_dir() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/'));
}

std::string self_path() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "brimholt_bench";
}

struct Launch {
    std::vector<std::string> args;
    std::vector<std::string> env;  // added to this process's environment
};

// Launches it with its output discarded; the wall time to its exit, or -1 on failure.
double launch_ms(const Launch& l) {
    std::vector<char*> argv, envp;
    for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (const std::string& e : l.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

struct Launchers {
    Launch game, bare;
};

// The game's launch: one frame, then the script's end quits.
Launchers launchers() {
    char tmpl[] = "/tmp/brimholt-bench-startup-XXXXXX";
    const char* d = mkdtemp(tmpl);
    const std::string dir = d ? d : "/tmp";
    const std::string script = dir + "/one_frame.txt";
    std::ofstream(script) << "wait 0\nquit\n";
    Launchers l;
    l.game.args = {self_dir() + "/brimholt", "--script", script, "--docs", dir + "/docs", "--seed", "1"};
    l.bare.args = {self_path()};
    l.bare.env = {std::string(kBareEnv) + "=1"};
    return l;
}

// ---- the benchmark ------------------------------------------------------------------------------

// The ratio of the longest run, printed once every benchmark has finished.
struct Ratio {
    double value = 0;
    int64_t iterations = 0;
    ~Ratio() {
        if (iterations > 0) std::printf("bench startup ratio %.3f\n", value);
    }
};
Ratio g_ratio;

void startup(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Launchers l = launchers();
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
    if (state.iterations() >= g_ratio.iterations && bare > 0) {
        g_ratio.iterations = state.iterations();
        g_ratio.value = game / bare;
    }
}
BENCHMARK(startup)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
