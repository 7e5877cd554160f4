// A seeded game played by the built-in player is the same game, second by second, as the
// one recorded in tests/golden/. It guards changes to the shape of the code (a file may move,
// a step may not): two runs can agree with each other and still differ from the game as it
// was, and only the record shows that. Every state on the way keeps the rules of
// fuzz/state_checks.h as well.
//
// After a change that is meant to alter play (a balance change, a new random draw), record
// the game again and say why in the commit:
//   BRIMHOLT_UPDATE_GOLDEN=1 build/brimholt_tests --gtest_filter='SeededGame*'
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/state_checks.h"
#include "game_fixture.h"
#include "test_io.h"

namespace {

using nlohmann::json;

const std::string kGoldenDir = std::string(BRIMHOLT_SOURCE_DIR) + "/tests/golden/";
constexpr int kSeconds = 400;  // village 1 and 2 with their fog and rain, into village 3

bool updating() {
    const char* v = std::getenv("BRIMHOLT_UPDATE_GOLDEN");
    return v && *v && std::string(v) != "0";
}

// Runs the program headless in a fresh documents directory; its standard output.
std::string run_game(const std::string& args) {
    const HeadlessRun r = run_headless(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    return r.out;
}

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The fields of `o` named in `keys` (those present), so fields added to the driver's
// lines later leave the record as it is.
json pick(const json& o, const std::vector<const char*>& keys) {
    json out = json::object();
    for (const char* k : keys)
        if (o.contains(k)) out[k] = o.at(k);
    return out;
}

// The game's state as the driver reports it: the counters and flags of play the state rules
// range-check, and the rest of what play shows. The playing channels are left out: which free
// channel a one-shot sound takes is the mixer's business, not the game's. The player's
// switches (sound, music, sharing) are not in the record.
std::string state_summary(const json& s) {
    std::vector<const char*> keys = {"nerdeyim", "global_speed", "mapno",     "acilanbolumler", "map_score",
                                     "air_call", "ses_kanali",   "clock",     "visible",        "texts",
                                     "alpha",    "hand",         "tiredness", "airtext1"};
    keys.insert(keys.end(), std::begin(state_checks::kCounterFields), std::end(state_checks::kCounterFields));
    keys.insert(keys.end(), std::begin(state_checks::kPlayFlagFields),
                std::end(state_checks::kPlayFlagFields));
    json out = pick(s, keys);
    if (s.contains("music")) out["music"] = pick(s.at("music"), {"ana_muzik", "bolum_muzik"});
    return out.dump();
}

std::string list_digest(const json& list, const std::vector<const char*>& keys) {
    json out = json::array();
    for (const json& e : list) out.push_back(e.is_null() ? json() : pick(e, keys));
    return hex(fnv1a(out.dump()));
}

// One line per second: the state, and digests of every enemy and every weapon.
std::string village_record(const std::string& out) {
    std::istringstream in(out);
    std::string line, record;
    while (std::getline(in, line)) {
        if (line.rfind("@state ", 0) == 0) {
            const json state = json::parse(line.substr(7));
            EXPECT_EQ(state_checks::fault(state), "") << line;
            record += state_summary(state);
        } else if (line.rfind("@enemies ", 0) == 0) {
            record += " enemies " +
                      list_digest(json::parse(line.substr(9)), {"slot", "tur", "x", "y", "rotation", "health",
                                                                "visible", "hizli", "node_num"});
        } else if (line.rfind("@weapons ", 0) == 0) {
            record += " weapons " +
                      list_digest(json::parse(line.substr(9)),
                                  {"slot", "tur", "x", "y", "selfx", "selfy", "kanal", "power", "max_power",
                                   "menzil", "visible", "tint"}) +
                      "\n";
        }
    }
    return record;
}

// The whole game: the player's summary and a digest of every console line on the way.
std::string whole_game_record(const std::string& out) {
    std::istringstream in(out);
    std::string line, summary, console;
    while (std::getline(in, line)) {
        if (line.rfind("@autoplay ", 0) == 0)
            summary = line;
        else
            console += line + "\n";
    }
    return summary + "\nconsole " + hex(fnv1a(console)) + "\n";
}

// Compares `got` with the golden file `name` line by line, naming the first difference.
void compare_with_golden(const std::string& name, const std::string& got) {
    const std::string path = kGoldenDir + name;
    if (updating()) {
        std::ofstream(path) << got;
        GTEST_SKIP() << "recorded " << path;
    }
    const std::string want = read_text(path);
    ASSERT_FALSE(want.empty()) << path << " is missing; record it with BRIMHOLT_UPDATE_GOLDEN=1";
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool more_a = static_cast<bool>(std::getline(a, la));
        const bool more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b) break;
        ASSERT_EQ(la, lb) << name << " differs first at line " << n;
    }
}

}  // namespace

TEST(SeededGame, AVillageGivesTheRecordedStateEverySecond) {
    const std::string dir = temp_dir("seeded");
    const std::string script = dir + "/every_second.txt";
    {
        std::ofstream s(script);
        for (int i = 0; i < kSeconds; ++i) s << "wait 1000\nstate\nenemies\nweapons\n";
    }
    const std::string record = village_record(run_game("--seed 1 --autoplay --script " + script));
    ASSERT_EQ(std::count(record.begin(), record.end(), '\n'), kSeconds);
    compare_with_golden("village_seed1.txt", record);
}

TEST(SeededGame, TheWholeGameGivesTheRecordedOutcomeAndConsole) {
    for (const char* seed : {"1", "2"}) {
        SCOPED_TRACE(std::string("seed ") + seed);
        compare_with_golden(std::string("whole_game_seed") + seed + ".txt",
                            whole_game_record(run_game(std::string("--seed ") + seed + " --autoplay")));
    }
}
