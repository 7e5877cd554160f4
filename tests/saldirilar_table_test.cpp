// The wave table against the figures the wave checker holds it to, the bookkeeping of its
// delayed batches, and the JSON form the checker reads.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "depot/attack_record.h"
#include "test_io.h"

namespace {

// Skips empty lines, so the newline that ends a program's output does not hide its closing
// message. Text with no filled line gives an empty string.
std::string last_line(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// Sets the kind and leaves the other fields at the defaults of Action. The JSON test below relies
// on this for a fast value of 0 it does not set.
Action action(ActionKind tur) {
    Action e;
    e.kind = tur;
    return e;
}

}  // namespace

TEST(WaveTable, HoldsEveryFigureTheCheckerKnows) {
    const std::string checker = std::string(BRIMHOLT_SHARED_DIR) + "/tools/check_waves.py";
    // The checker lives outside the tests' own directory, so a tree without it skips this test
    // instead of failing it.
    if (!std::filesystem::exists(checker)) GTEST_SKIP() << "no wave checker at " << checker;

    const std::string dump = temp_dir("waves") + "/waves.json";
    {
        // The inner block closes the stream, which flushes the file before the checker opens it.
        std::ofstream out(dump);
        out << saldirilar_json(attack_table());
        ASSERT_TRUE(out.good()) << "cannot write " << dump;
    }
    std::string output;
    const int status = run_command("python3 '" + checker + "' '" + dump + "'", output);
    EXPECT_EQ(status, 0) << output;
    // Both the exit status and the closing message must match, so a checker that ends early with
    // status 0 does not pass.
    EXPECT_EQ(last_line(output), "waves: all checks hold") << output;
}

TEST(WaveTable, EveryActionRunsAndDelayedBatchesKeepTheirOwnSlots) {
    const std::vector<AttackRecord> table = attack_table();
    ASSERT_EQ(table.size(), 120u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const AttackRecord& k = table[i];
        const int n = static_cast<int>(i) + 1;
        EXPECT_EQ(k.toplam, static_cast<int>(k.actions.size())) << "attack " << n;
        // Made anew for each attack: a slot may come back in another attack but not within the
        // same one.
        std::set<int> slots;
        for (const Action& e : k.actions) {
            if (e.kind != ActionKind::Delayed) continue;
            EXPECT_GE(e.slot, 1) << "attack " << n;
            EXPECT_LE(e.slot, 3) << "attack " << n;
            // insert reports false in second when the slot is already in the set, which is how a
            // repeat shows.
            EXPECT_TRUE(slots.insert(e.slot).second) << "attack " << n << " reuses slot " << e.slot;
        }
    }
}

TEST(WaveTable, EveryBatchStartsWithItsKindsHealthButAttackOnesPumpkins) {
    // The 0 at the front is filler that lets the kind serve as the index: standard[4] is 275.
    const int standard[] = {0, 100, 300, 400, 275, 700, 500, 1000};  // by kind 1..7
    const std::vector<AttackRecord> table = attack_table();
    int batches = 0, weakened = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        for (const Action& e : table[i].actions) {
            if (e.kind != ActionKind::Batch && e.kind != ActionKind::Delayed) continue;
            ++batches;
            // These two bounds are fatal because tur indexes the eight-element array below.
            ASSERT_GE(e.tur, 1) << "attack " << n;
            ASSERT_LE(e.tur, 7) << "attack " << n;
            if (n == 1 && e.tur == 1) {
                EXPECT_EQ(e.health, 30) << "attack 1's kabak";
                ++weakened;
                continue;
            }
            EXPECT_EQ(e.health, standard[e.tur]) << "attack " << n << ", kind " << e.tur;
        }
    }
    // The exact count shows that the loop saw the whole table; with no batches, the health checks
    // would pass without testing anything.
    EXPECT_EQ(batches, 436);
    // Pins the exception to two batches, so the lower health cannot spread to another kind 1 batch
    // of attack 1.
    EXPECT_EQ(weakened, 2);
}

TEST(WaveJson, WritesAbsentFlagsAsNullAndOnlyTheFieldsOfEachAction) {
    AttackRecord plain;  // no delayed batch, gecikmeli left out, not a village's last attack
    plain.toplam = 2;
    plain.tamam = 1;
    // -1 stands for a flag left out and must come out as null. yukari differs: its 0 is what
    // becomes null.
    plain.gecikmeli = -1;
    plain.yukari = 0;
    Action b = action(ActionKind::Batch);
    b.hizli = 1, b.count = 20, b.tur = 4, b.path = 2, b.health = 275;
    plain.actions = {action(ActionKind::FogOn), b};

    AttackRecord last;  // a village's last attack, with one delayed batch
    last.toplam = 2;
    last.tamam = 0;
    last.gecikmeli = 1;
    last.yukari = 1;
    Action d = action(ActionKind::Delayed);
    d.count = 10, d.tur = 7, d.path = 2, d.health = 1000, d.slot = 1, d.delay_ms = 10000, d.done = 1;
    last.actions = {d, action(ActionKind::AirStrike)};

    // The records carry no number of their own here; n is expected to follow their position in the
    // list, 1 and then 2.
    const nlohmann::json j = nlohmann::json::parse(saldirilar_json({plain, last}));
    ASSERT_TRUE(j.is_array());
    ASSERT_EQ(j.size(), 2u);

    EXPECT_EQ(j[0]["n"], 1);
    EXPECT_EQ(j[0]["toplam"], 2);
    EXPECT_EQ(j[0]["tamam"], 1);
    EXPECT_TRUE(j[0]["gecikmeli"].is_null());
    EXPECT_TRUE(j[0]["yukari"].is_null());
    // Comparing the whole object, not single keys, makes a stray count or path on a weather action
    // fail.
    EXPECT_EQ(j[0]["actions"][0], nlohmann::json({{"do", "fog_on"}}));
    EXPECT_EQ(j[0]["actions"][1],
              nlohmann::json(
                  {{"do", "batch"}, {"fast", 1}, {"count", 20}, {"kind", 4}, {"path", 2}, {"health", 275}}));

    EXPECT_EQ(j[1]["n"], 2);
    EXPECT_EQ(j[1]["tamam"], 0);
    EXPECT_EQ(j[1]["gecikmeli"], 1);
    EXPECT_EQ(j[1]["yukari"], 1);
    // fast is expected as 0 although d never sets hizli: a batch writes its zero fields too, where
    // a weather or strike action leaves them out.
    EXPECT_EQ(j[1]["actions"][0], nlohmann::json({{"do", "delayed"},
                                                  {"fast", 0},
                                                  {"count", 10},
                                                  {"kind", 7},
                                                  {"path", 2},
                                                  {"health", 1000},
                                                  {"slot", 1},
                                                  {"delay", 10000},
                                                  {"done", 1}}));
    EXPECT_EQ(j[1]["actions"][1], nlohmann::json({{"do", "air_strike"}}));

    // gecikmeli 0 is a present flag, not an absent one.
    plain.gecikmeli = 0;
    EXPECT_EQ(nlohmann::json::parse(saldirilar_json({plain}))[0]["gecikmeli"], 0);
}
