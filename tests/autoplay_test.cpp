// The built-in player, run through the real program as a person would start it, and
// once in-process to see that it walked the first village's tutorial.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "game_fixture.h"

namespace {

// The lines of `text` that start with `prefix`.
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

nlohmann::json result_of(const HeadlessRun& o) {
    const std::vector<std::string> lines = lines_with(o.out, "@autoplay ");
    if (lines.size() != 1) {
        ADD_FAILURE() << "expected one @autoplay line, got " << lines.size() << ":\n" << o.out;
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(lines[0].substr(10));
}

// Enemies the wave table sends in village v, read from the program's own dump.
long long enemies_of_village(int v) {
    const HeadlessRun o = run_headless("--dump-waves");
    const nlohmann::json waves = nlohmann::json::parse(o.out);
    long long n = 0;
    for (const nlohmann::json& rec : waves) {
        const int attack = rec.at("n").get<int>();
        if ((attack - 1) / 10 + 1 != v) continue;
        for (const nlohmann::json& a : rec.at("actions"))
            if (a.contains("count") && a.at("count").is_number()) n += a.at("count").get<long long>();
    }
    return n;
}

}  // namespace

TEST(AutoplayRun, WinsTheFirstVillageAndAccountsForEveryEnemy) {
    const HeadlessRun o = run_headless("--autoplay --seed 4 --from 1 --until 1");
    ASSERT_EQ(o.status, 0) << o.err;
    const nlohmann::json r = result_of(o);
    EXPECT_EQ(r.at("villages_won"), 1) << r;
    EXPECT_TRUE(r.at("lost_in").is_null()) << r;
    EXPECT_GT(r.at("clock").get<long long>(), 0);
    // A won village has seen every one of its enemies die or walk off.
    const long long sent = enemies_of_village(1);
    ASSERT_GT(sent, 0) << "the wave dump names no enemies of village 1";
    EXPECT_EQ(r.at("kills").get<long long>() + r.at("escapes").get<long long>(), sent) << r;
    EXPECT_LT(r.at("escapes").get<long long>(), 10) << r;
}

TEST(AutoplayRun, TheSameSeedPlaysTheSameGame) {
    const HeadlessRun a = run_headless("--autoplay --seed 11 --from 1 --until 1");
    const HeadlessRun b = run_headless("--autoplay --seed 11 --from 1 --until 1");
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const std::vector<std::string> la = lines_with(a.out, "@autoplay "), lb = lines_with(b.out, "@autoplay ");
    ASSERT_EQ(la.size(), 1u) << a.out;
    ASSERT_EQ(lb.size(), 1u) << b.out;
    EXPECT_EQ(la[0], lb[0]);
    // Not merely the same summary: the same game, console line for console line.
    EXPECT_EQ(a.out, b.out);
}

TEST(AutoplayRun, ALockedStartingVillageEndsTheRunAtOnce) {
    const HeadlessRun o = run_headless("--autoplay --seed 1 --from 5 --until 5");
    ASSERT_EQ(o.status, 0) << o.err;
    const nlohmann::json r = result_of(o);
    EXPECT_EQ(r.at("villages_won"), 0) << r;
    EXPECT_TRUE(r.at("lost_in").is_null()) << r;
    EXPECT_LT(r.at("clock").get<long long>(), 60000) << "the player waited on a tile it cannot open";
    EXPECT_NE(o.err.find("village 5 is not open"), std::string::npos) << o.err;
}

TEST(AutoplayRun, TheSoakRunReportsMemoryAfterEveryVillage) {
    const HeadlessRun o = run_headless("--autoplay --seed 2 --from 1 --until 1", "BRIMHOLT_AUTOPLAY_SOAK=1");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> reports = lines_with(o.err, "autoplay: village 1 won, rss_kb ");
    ASSERT_EQ(reports.size(), 1u) << o.err;
    EXPECT_GT(std::atol(reports[0].c_str() + std::string("autoplay: village 1 won, rss_kb ").size()), 1000)
        << reports[0];
}

// ============================================================================================
// [SECTION] In-process
// ============================================================================================

using AutoplayTest = GameTest;

TEST_F(AutoplayTest, WalksTheTutorialOfTheFirstVillage) {
    start("en", 3);
    AutoplayOptions opt;
    opt.from = 1;
    opt.until = 1;
    autoplay_start(opt);
    // START is refused until the tutorial is complete, so the first attack being under
    // way means the hand's moves were made; they stay set through the move to village 2.
    for (int s = 0; s < 3600 && !autoplay_finished(); ++s) wait(1000);
    ASSERT_TRUE(autoplay_finished());
    EXPECT_EQ(game_state.editor.tuto_silah_yerlestirildi, 1);
    EXPECT_EQ(game_state.editor.tuto_elmasa_dokundu, 1);
    EXPECT_EQ(game_state.editor.tuto_menzil_artirildi, 1);
    EXPECT_EQ(game_state.editor.tuto_power_artirildi, 1);
    EXPECT_EQ(game_state.editor.tutorial_tamamlandi, 1);
    EXPECT_EQ(game_state.common.mapno, 2) << "village 1 was not won";
    EXPECT_FALSE(game_state.editor.hand_icon->visible);
}

// No sound is dropped for want of a free channel in any village at either speed, and the
// rain's loop is never the one left out: every village played by the built-in player from a
// profile that opens them all, the mixer's log of refused plays read every second.
TEST_F(AutoplayTest, TheFreeChannelsAreEnoughForEveryVillageAtEitherSpeed) {
    std::string profile = "60";  // diamonds, so that every village alone can be won
    for (int i = 1; i <= 12; ++i) profile += "\n1";
    for (int i = 1; i <= 12; ++i) profile += "\n0";
    profile += "\n1\n1\n1";
    for (double speed : {1.0, 0.5}) {
        for (int v = 1; v <= 12; ++v) {
            SCOPED_TRACE("village " + std::to_string(v) + " at speed " + std::to_string(speed));
            write_doc("build34txt", "0");
            write_doc("profil.txt", profile);
            start("en", 7);
            AutoplayOptions opt;
            opt.from = opt.until = v;
            autoplay_start(opt);
            std::size_t started = 0;
            std::vector<eng::SoundLogEntry> dropped;
            bool fast = speed == 1.0;
            for (int s = 0; s < 3600 && !autoplay_finished(); ++s) {
                if (!fast && game_state.common.nerdeyim == screen::level) {
                    run("tap 100 690");  // double speed, kept to the end
                    fast = true;
                }
                wait(1000);
                started += eng::mixer().take_log().size();
                for (const eng::SoundLogEntry& e : eng::mixer().take_dropped()) dropped.push_back(e);
            }
            ASSERT_TRUE(autoplay_finished());
            EXPECT_EQ(game_state.common.global_speed, speed);
            EXPECT_GT(started, 100u);
            for (const eng::SoundLogEntry& e : dropped)
                ADD_FAILURE() << e.file << " dropped at " << e.t << " ms"
                              << (e.loops == -1 ? " (a loop)" : "");
        }
    }
}
