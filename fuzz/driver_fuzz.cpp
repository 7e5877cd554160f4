// The driver's script lines on the real game, started headless from scratch for every
// input, so each crash replays from its input alone.
//
// The input is a script. When its first line is a comment, the words in it choose the
// start: "fresh" (a first start; otherwise every village open and 50 diamonds), "tr"
// (the Turkish device language), "editor" (the developer path editor present).
//
// Promises checked: no line crashes or trips a sanitizer, a refused line says why, and
// after every line the game state keeps the rules of state_checks.h.
//
// Kept out, so one input stays quick and harmless: `screenshot` (it writes any path),
// waits beyond kMaxWait per line or kMaxGameTime in all, drags of more than kMaxSteps.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "depot/depot.h"
#include "depot/profile.h"
#include "driver/driver.h"
#define BRIMHOLT_FUZZ_GAME
#include "fuzz_common.h"
#include "main/main.h"
#include "platform/backend.h"
#include "state_checks.h"

namespace {

constexpr double kMaxWait = 120000;          // ms in one `wait`
constexpr double kMaxGameTime = 15 * 60000;  // ms of game clock per input
constexpr double kMaxSteps = 200;            // `moved` events of one drag
constexpr int kMaxLines = 400;

std::string g_dir, g_docs;
std::string g_console;

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line.substr(0, line.find('#')));
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

double number_or_nan(const std::string& s) {
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end && *end == '\0' ? v : NAN;
}

struct Budget {
    double game_time = kMaxGameTime;
};

// False for a line kept out of the run (see the top of the file).
bool allowed(const std::string& line, Budget& b) {
    const std::vector<std::string> w = words_of(line);
    if (w.empty()) return true;
    if (w[0] == "screenshot") return false;
    if (w[0] == "wait" && w.size() == 2) {
        const double ms = number_or_nan(w[1]);
        if (!(ms <= kMaxWait && ms <= b.game_time)) return false;
        if (ms > 0) b.game_time -= ms;
    }
    if (w[0] == "drag" && w.size() == 6 && !(number_or_nan(w[5]) <= kMaxSteps)) return false;
    return true;
}

struct Start {
    bool fresh = false, editor = false;
    std::string lang = "en";
};

Start start_of(const std::string& first_line) {
    Start s;
    if (first_line.empty() || first_line[0] != '#') return s;
    std::istringstream in(first_line.substr(1));
    for (std::string w; in >> w;) {
        if (w == "fresh") s.fresh = true;
        if (w == "tr") s.lang = "tr";
        if (w == "editor") s.editor = true;
    }
    return s;
}

std::string rich_profile() {
    ProfileValues v{};
    v[0] = 50;
    for (int i = 1; i <= 12; ++i) v[static_cast<std::size_t>(i)] = 1;
    v[25] = 1;
    v[26] = 1;
    return profile_format(v);
}

void start_game(const Start& s) {
    std::error_code ec;
    std::filesystem::remove_all(g_docs, ec);
    std::filesystem::create_directories(g_docs, ec);
    if (!s.fresh) {
        FUZZ_REQUIRE(eng::Device::write_file_atomic(g_docs + "/build34txt", "0"), "docs");
        FUZZ_REQUIRE(eng::Device::write_file_atomic(g_docs + "/profil.txt", rich_profile()), "docs");
    }
    eng::engine_init();
    StartOptions opt;
    opt.headless = true;
    opt.docs = g_docs;
    opt.seeded = true;
    opt.seed = 1;
    opt.lang = s.lang;
    opt.editor = s.editor;
    g_console.clear();
    FUZZ_REQUIRE(main_startup(opt), "start-up failed");
}

void check_state(const std::string& line) {
    const std::string f = state_checks::fault(nlohmann::json::parse(driver_state_json()));
    FUZZ_REQUIRE(f.empty(), f + " after the line: " + line);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = fuzz_game_setup("brimholt-fuzz");
    g_docs = g_dir + "/docs";
    console_capture(&g_console);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    std::getline(script, line);
    start_game(start_of(line));
    script.clear();
    script.seekg(0);

    Budget budget;
    std::ostringstream out;
    std::string error;
    bool quit = false;
    for (int n = 0; n < kMaxLines && !quit && std::getline(script, line); ++n) {
        if (!allowed(line, budget)) continue;
        error.clear();
        if (!driver_line(line, out, error, quit))
            FUZZ_REQUIRE(!error.empty(), "a refused line without a reason: " + line);
        check_state(line);
        out.str("");
        g_console.clear();
    }
    return 0;
}
