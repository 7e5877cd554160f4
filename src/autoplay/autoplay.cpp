// The built-in player: from the main menu into a village and on from village to
// village, acting from a repeating timer on the game clock, so it plays the same in the
// window (where a person can watch) and headless. The timer runs after everything else due
// at its instant, where a person's touch between two frames lands, so a recording of its
// touches replays in the same order without it.
//
// With BRIMHOLT_AUTOPLAY_SOAK set (the soak run only) it also writes the resident memory
// after every village to standard error, and after a lost village goes on with the next
// open one instead of stopping, so that one run passes through every village.
//
// Index of this file:
// [SECTION] Constants
// [SECTION] State of one run
// [SECTION] The soak's memory report
// [SECTION] Navigation
// [SECTION] Interface
#include <malloc.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define BRIMHOLT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMHOLT_ASAN 1
#endif
#endif
#ifndef BRIMHOLT_ASAN
#define BRIMHOLT_ASAN 0
#endif
#if BRIMHOLT_ASAN
// The sanitizer runtime's count of the bytes its allocator holds for the program (gcc
// ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "autoplay/autoplay.h"
#include "autoplay/autoplay_internal.h"
#include "depot/depot.h"

namespace {

// ============================================================================================
// [SECTION] Constants
// ============================================================================================

constexpr double kTickMs = 150;              // the player looks and acts this often
constexpr double kStuckMs = 20 * 60 * 1000;  // a village where nothing moves this long is given up
constexpr const char* kSoakEnv = "BRIMHOLT_AUTOPLAY_SOAK";

// ============================================================================================
// [SECTION] State of one run
// ============================================================================================

struct Run {
    AutoplayOptions opt;
    bool soak = false;
    bool finished = false;
    int villages_won = 0;
    int lost_in = 0;           // 0 = none
    double clock = 0;          // game clock when finished
    int playing = 0;           // the village being played; 0 = not in a village yet
    int next_tile = 0;         // the village tile to tap on the village select screen
    double last_progress = 0;  // clock of the last sign of life in the village
    int64_t last_events = -1;
    eng::TimerId timer;
};

Run g_run;

void finish() {
    g_run.finished = true;
    g_run.clock = eng::clock().now();
    eng::clock().cancel(g_run.timer);
}

// ============================================================================================
// [SECTION] The soak's memory report
// ============================================================================================

long resident_kb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The heap in use tells live growth from a heap that only keeps its high-water mark.
std::size_t heap_in_use() {
#if BRIMHOLT_ASAN
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__EMSCRIPTEN__)
    return static_cast<std::size_t>(mallinfo().uordblks);  // the browser's C library is older
#else
    return mallinfo2().uordblks;
#endif
}

void soak_report(int village, const char* outcome) {
    if (!g_run.soak) return;
    std::fprintf(stderr, "autoplay: village %d %s, rss_kb %ld heap_kb %zu\n", village, outcome, resident_kb(),
                 heap_in_use() / 1024);
    std::fflush(stderr);
}

// ============================================================================================
// [SECTION] Navigation
// ============================================================================================

void village_won(int village) {
    ++g_run.villages_won;
    soak_report(village, "won");
    if (village >= g_run.opt.until || village >= tun::villages) {
        finish();
        return;
    }
    g_run.playing = village + 1;
    ap::tactics_enter();
}

void village_lost(int village) {
    if (g_run.lost_in == 0) g_run.lost_in = village;
    soak_report(village, "lost");
    const bool go_on =
        g_run.soak && village < g_run.opt.until && game_state.common.acilanbolumler.get(village + 1) == 1;
    if (!go_on) {
        finish();
        return;
    }
    g_run.playing = 0;
    g_run.next_tile = village + 1;
}

// The village select screen: tap the tile of the village to play.
void choose_village() {
    GameState& g = game_state;
    const int n = g_run.next_tile;
    if (g.common.acilanbolumler.get(n) != 1) {
        eng::log_error("autoplay", "village " + std::to_string(n) + " is not open in the profile");
        finish();
        return;
    }
    TileRef t = g.view.maplar_onizleme.get(n);
    if (t && ap::tap(t.get()) && g.common.nerdeyim == screen::level) {
        g_run.playing = n;
        ap::tactics_enter();
        g_run.last_progress = eng::clock().now();
    }
}

// Signs of life inside a village: enemies spawned, killed or escaped, attacks moving on.
void watch_progress() {
    const GameState& g = game_state;
    const ap::Tally& t = ap::tally();
    const int64_t events = t.kills + t.escapes + g.enemy.total_enemy_for_count +
                           g.common.saldirino * 100000LL + g.ic_gui.toplam_silah * 1000000000LL;
    if (events != g_run.last_events) {
        g_run.last_events = events;
        g_run.last_progress = eng::clock().now();
    }
    if (eng::clock().now() - g_run.last_progress > kStuckMs) {
        eng::log_error("autoplay",
                       "nothing has moved in village " + std::to_string(g.common.mapno) + " for a long time");
        village_lost(g.common.mapno);
        if (!g_run.finished) finish();
    }
}

void in_village() {
    GameState& g = game_state;
    if (g.common.mapno != g_run.playing) {
        // The village was won and the next one loaded (or the game ended after the last).
        const int won = g_run.playing;
        village_won(won);
        if (g_run.finished) return;
    }
    if (g.level.areyousurepan_acik == 1) {
        ap::tap(g.level.no_button.get());
        return;
    }
    if (g.common.pause == 1) {
        ap::tap(g.level.node_play.get());
        return;
    }
    watch_progress();
    if (!g_run.finished) ap::tactics_step();
}

void press_back() {
    eng::engine().input.key("back", eng::KeyPhase::Down);
    eng::engine().input.key("back", eng::KeyPhase::Up);
}

void tick() {
    if (g_run.finished) return;
    ap::observe();
    GameState& g = game_state;
    if (g_run.playing != 0 && g.common.nerdeyim != screen::level) {
        village_lost(g_run.playing);
        return;
    }
    switch (g.common.nerdeyim) {
        case screen::main_menu: ap::tap(g.aragui.basla_buton.get()); break;
        case screen::village_select: choose_village(); break;
        case screen::level:
            if (g_run.playing != 0) in_village();
            break;
        case screen::credits: press_back(); break;  // back to the main menu
    }
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

bool ap::trace_on() {
    static const bool on = std::getenv("BRIMHOLT_AUTOPLAY_TRACE") != nullptr;
    return on;
}

void autoplay_start(const AutoplayOptions& opt) {
    eng::clock().cancel(g_run.timer);
    g_run = Run{};
    g_run.opt = opt;
    if (g_run.opt.until < g_run.opt.from) g_run.opt.until = g_run.opt.from;
    g_run.soak = std::getenv(kSoakEnv) != nullptr;
    g_run.next_tile = g_run.opt.from;
    ap::observe_reset();
    ap::tactics_reset();
    g_run.timer = eng::clock().after_last(kTickMs, tick, 0);
}

bool autoplay_finished() { return g_run.finished; }

std::string autoplay_result_line() {
    const ap::Tally& t = ap::tally();
    std::ostringstream o;
    o << "@autoplay {\"villages_won\": " << g_run.villages_won << ", \"lost_in\": ";
    if (g_run.lost_in)
        o << g_run.lost_in;
    else
        o << "null";
    o << ", \"clock\": " << static_cast<long long>(g_run.finished ? g_run.clock : eng::clock().now())
      << ", \"kills\": " << t.kills << ", \"escapes\": " << t.escapes << "}";
    return o.str();
}
