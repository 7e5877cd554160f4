// Recording a session and replaying it: the replay ends in exactly the recorded state,
// whether the built-in player or a person played, headless or in a real window (under
// Xvfb); a recording cut short or killed with its game replays as far as it goes.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Exact times
// [SECTION] Recording and replaying headless
// [SECTION] In a real window
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_game.h"
#include "game_fixture.h"
#include "platform/engine.h"
#include "recorder/recorder.h"
#include "test_io.h"

using nlohmann::json;

namespace {

// ============================================================================================
// [SECTION] Helpers
// ============================================================================================

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The last @state line printed, parsed; an empty object when there is none.
json final_state(const std::string& out) {
    json last = json::object();
    for (const std::string& line : lines_of(out))
        if (line.rfind("@state ", 0) == 0) last = json::parse(line.substr(7));
    return last;
}

// Every field of `got` against `want`, each difference named.
void expect_same_state(const json& want, const json& got) {
    ASSERT_FALSE(want.empty()) << "no @state from the recorded game";
    ASSERT_FALSE(got.empty()) << "no @state from the replay";
    for (auto it = want.begin(); it != want.end(); ++it)
        EXPECT_EQ(got.value(it.key(), json()), it.value()) << "field " << it.key();
    for (auto it = got.begin(); it != got.end(); ++it)
        EXPECT_TRUE(want.contains(it.key()))
            << "the replay has a field the recorded game has not: " << it.key();
}

// The game with `args` (split on spaces), its two streams apart.
ChildOptions apart(const EnvChanges& env = {}) {
    ChildOptions o;
    o.env = env;
    o.streams_apart = true;
    return o;
}

int run_apart(const std::string& args, std::string& out, std::string& err) {
    const HeadlessRun r = run_game(words("--headless " + args));
    out = r.out;
    err = r.err;
    return r.status;
}

// ============================================================================================
// [SECTION] Exact times
// ============================================================================================

TEST(RecorderWait, TheDriversSumLandsOnEveryRecordedTime) {
    // Window frame times are fractional and the clock grows large: the written wait must
    // bring the previous value to exactly the next, not to a neighbour.
    const double pairs[][2] = {{0, 16.666666666666668},       {16.666666666666668, 33.33333333333334},
                               {0.1, 0.30000000000000004},    {988.9949019999476, 1900.6554560000077},
                               {2801550, 2801550.0000000005}, {0.000001, 1e9 + 0.7},
                               {123456.789, 123456.789},      {1e-300, 1}};
    for (const auto& p : pairs) {
        const double w = recorder_exact_wait(p[0], p[1]);
        EXPECT_GE(w, 0);
        EXPECT_EQ(p[0] + w, p[1]) << p[0] << " -> " << p[1];
        const double back = std::strtod(recorder_number(w).c_str(), nullptr);
        EXPECT_EQ(back, w) << recorder_number(w) << " does not read back";
    }
    // A long run of frames of uneven length, as the window makes them.
    double from = 0, to = 0;
    for (int i = 1; i <= 20000; ++i) {
        to = from + 16.6 + std::fmod(i * 7.31, 9.7) + 1.0 / i;
        const double w = std::strtod(recorder_number(recorder_exact_wait(from, to)).c_str(), nullptr);
        ASSERT_EQ(from + w, to) << "frame " << i << " from " << recorder_number(from);
        from = to;
    }
}

// ============================================================================================
// [SECTION] Recording and replaying headless
// ============================================================================================

TEST(RecorderReplay, TheBuiltInPlayersVillageReplaysToTheSameStateWithoutIt) {
    const std::string dir = temp_dir("recorder"), rec = dir + "/village1.rec";
    std::string out, err, rout, rerr;
    ASSERT_EQ(
        run_apart("--docs " + dir + "/docs --autoplay --seed 4 --from 1 --until 1 --lang en --record " + rec,
                  out, err),
        0)
        << err;
    const std::vector<std::string> lines = lines_of(read_text(rec));
    ASSERT_GT(lines.size(), 50u) << "the built-in player's touches are missing from the recording";
    EXPECT_EQ(lines[0], "# brimholt recording --seed 4 --lang en --version 1.0");
    EXPECT_EQ(lines.back(), "state");
    int touches = 0;
    for (const std::string& l : lines) touches += l.rfind("touch ", 0) == 0;
    EXPECT_GT(touches, 40);

    ASSERT_EQ(run_apart("--replay " + rec, rout, rerr), 0) << rerr;
    const json played = final_state(out), replayed = final_state(rout);
    EXPECT_EQ(played.value("bolum_tamamlandi", -1) + played.value("mapno", -1), 0 + 2)
        << "the built-in player did not win village 1: " << played;
    expect_same_state(played, replayed);
    // Not only the end: every console line of the game came again, in order.
    std::string console;
    for (const std::string& l : lines_of(out))
        if (l.rfind("@autoplay ", 0) != 0) console += l + "\n";
    EXPECT_EQ(rout, console);
}

TEST(RecorderReplay, AGameWithoutASeedRecordsTheOneItChoseAndItsStartingProfile) {
    const std::string dir = temp_dir("recorder"), rec = dir + "/s.rec", docs = dir + "/docs";
    // A saved game: villages 1 and 2 open, 7 diamonds, so the replay must not start fresh.
    mkdir(docs.c_str(), 0755);
    std::vector<int> v(28, 0);  // diamonds, villages 1-12 open, scores 1-12, sound, music, install
    v[0] = 7;
    v[1] = v[2] = 1;
    v[13] = 4200;
    v[25] = v[26] = v[27] = 1;
    std::string profile;
    for (std::size_t i = 0; i < v.size(); ++i) profile += (i ? "\n" : "") + std::to_string(v[i]);
    write_text(docs + "/profil.txt", profile);
    write_text(docs + "/build34txt", "0");
    write_text(
        dir + "/play.txt",
        "wait 400\ntap 640 260\nwait 900\ntap 485 160\nwait 1500\ndrag 435 65 295 506 4\nwait 700\nkey "
        "back\nwait 300\n");
    std::string out, err, rout, rerr;
    ASSERT_EQ(run_apart("--docs " + docs + " --script " + dir + "/play.txt --record " + rec, out, err), 0)
        << err;
    const std::vector<std::string> lines = lines_of(read_text(rec));
    ASSERT_GE(lines.size(), 3u);
    unsigned long long seed = 0;
    char lang[16] = {0};
    EXPECT_EQ(std::sscanf(lines[0].c_str(), "# brimholt recording --seed %llu --lang %15s --version 1.0",
                          &seed, lang),
              2)
        << lines[0];
    EXPECT_GT(seed, 1000000000ull) << "the seed of the clock, in seconds";
    EXPECT_EQ(lines[1].rfind("# docs profil.txt hex 370a310a", 0), 0u) << lines[1];

    ASSERT_EQ(run_apart("--replay " + rec, rout, rerr), 0) << rerr;
    const json played = final_state(out);
    EXPECT_EQ(played.value("mapno", 0), 2) << "the second village, open only in the saved game, was entered";
    EXPECT_EQ(played.value("toplam_elmas", 0), 7);
    expect_same_state(played, final_state(rout));
    // The replay kept its progress to itself: the player's profile is as it was.
    EXPECT_EQ(read_text(docs + "/profil.txt").substr(0, 2), "7\n");
}

TEST(RecorderReplay, ALargeProfileIsRecordedOnLinesTheScriptReaderTakesAndStartsTheReplay) {
    const std::string dir = temp_dir("recorder"), rec = dir + "/big.rec", docs = dir + "/docs";
    mkdir(docs.c_str(), 0755);
    // Not the game's own writing: 9000 bytes the game may judge as it likes, the same both times.
    std::string profile = "3\n1\n1\n1";
    while (profile.size() < 9000) profile += "\n0";
    write_text(docs + "/profil.txt", profile);
    write_text(dir + "/play.txt", "wait 400\ntap 640 260\nwait 900\n");
    std::string out, err, rout, rerr;
    ASSERT_EQ(
        run_apart("--seed 2 --lang en --docs " + docs + " --script " + dir + "/play.txt --record " + rec, out,
                  err),
        0)
        << err;
    int parts = 0;
    for (const std::string& l : lines_of(read_text(rec))) {
        EXPECT_LT(l.size(), 8000u);
        parts += l.rfind("# docs profil.txt hex ", 0) == 0;
    }
    EXPECT_EQ(parts, 5);  // 2048 bytes a line
    ASSERT_EQ(run_apart("--replay " + rec, rout, rerr), 0) << rerr;
    expect_same_state(final_state(out), final_state(rout));
    EXPECT_EQ(rout, out) << "the same console lines, whatever the game said of that profile";
}

TEST(RecorderReplay, ARecordingCutOrLeftByAKilledGameReplaysAsFarAsItGoes) {
    const std::string dir = temp_dir("recorder"), rec = dir + "/r.rec";
    std::string out, err;
    ASSERT_EQ(
        run_apart("--docs " + dir + "/d1 --autoplay --seed 6 --from 1 --until 1 --lang en --record " + rec,
                  out, err),
        0)
        << err;
    const std::string text = read_text(rec);
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_GT(lines.size(), 40u);
    // Cut in the middle of line 31: lines 1 to 30 replay, then a clear word and status 2.
    std::size_t at = 0;
    for (int i = 0; i < 30; ++i) at = text.find('\n', at) + 1;
    const std::string cut_path = dir + "/cut.rec";
    write_text(cut_path, text.substr(0, at) + lines[30].substr(0, lines[30].size() / 2));
    std::string head;
    for (int i = 0; i < 30; ++i) head += lines[static_cast<std::size_t>(i)] + "\n";
    write_text(dir + "/head.rec", head);
    std::string cout_, cerr_, hout, herr;
    EXPECT_EQ(run_apart("--replay " + cut_path, cout_, cerr_), 2);
    EXPECT_NE(cerr_.find("cut short in the middle of line 31; replayed up to line 30"), std::string::npos)
        << cerr_;
    // The same 30 whole lines without the cut piece: the recording of a game that died
    // there (no final state), which replays with a note and status 0.
    EXPECT_EQ(run_apart("--replay " + dir + "/head.rec", hout, herr), 0) << herr;
    EXPECT_NE(herr.find("has no final state"), std::string::npos) << herr;
    expect_same_state(final_state(hout), final_state(cout_));
    EXPECT_LT(final_state(cout_).value("clock", 1e18), final_state(out).value("clock", 0.0));
}

TEST(RecorderReplay, AKilledGameLeavesEveryLineItPlayed) {
    const std::string dir = temp_dir("recorder"), rec = dir + "/k.rec";
    const std::string fifo = dir + "/feed";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildGame g(
        words("--headless --seed 3 --lang en --docs " + dir + "/docs --script " + fifo + " --record " + rec),
        apart());
    const int feed = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    const std::string lines =
        "wait 300\ntap 640 260\nwait 900\ntap 185 160\nwait 2000\ndrag 435 65 295 506\nwait 500\n";
    ASSERT_EQ(::write(feed, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // The game waits for more; once its recording holds the drag's end, kill it.
    for (int i = 0; i < 200 && read_text(rec).find("touch ended 295 506") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    g.signal(SIGKILL);
    EXPECT_EQ(g.wait_exit(120), 128 + SIGKILL);
    ::close(feed);
    const std::string text = read_text(rec);
    ASSERT_NE(text.find("touch ended 295 506\n"), std::string::npos) << text;
    std::string rout, rerr, sout, serr;
    EXPECT_EQ(run_apart("--replay " + rec, rout, rerr), 0) << rerr;
    write_text(dir + "/same.txt",
               "wait 300\ntap 640 260\nwait 900\ntap 185 160\nwait 2000\ndrag 435 65 295 506\nstate\n");
    ASSERT_EQ(run_apart("--seed 3 --lang en --docs " + dir + "/d2 --script " + dir + "/same.txt", sout, serr),
              0);
    expect_same_state(final_state(sout), final_state(rout));
    EXPECT_EQ(final_state(rout).value("toplam_silah", 0), 1) << "the dragged gun stands";
}

TEST(RecorderReplay, AGameStoppedBySigtermEndsItsRecordingWithTheStateItStoppedIn) {
    const std::string dir = temp_dir("recorder"), rec = dir + "/t.rec";
    // The built-in player through all villages takes about half a second on a quiet
    // machine: the signal comes early in the game, likely in the middle of a clock advance.
    ChildGame g(words("--headless --autoplay --seed 8 --lang en --docs " + dir + "/docs --record " + rec),
                apart());
    for (int i = 0; i < 200 && read_text(rec).find("wait 150\ntouch") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    g.signal(SIGTERM);
    g.wait_exit(30);
    const json stopped = final_state(g.output());
    ASSERT_FALSE(stopped.empty()) << "no final @state: " << g.errors();
    EXPECT_EQ(lines_of(read_text(rec)).back(), "state");
    EXPECT_GT(stopped.value("clock", 0.0), 0.0);
    EXPECT_LT(stopped.value("mapno", 12), 12) << "the signal did not stop the game";
    std::string rout, rerr;
    ASSERT_EQ(run_apart("--replay " + rec, rout, rerr), 0) << rerr;
    expect_same_state(stopped, final_state(rout));
}

TEST(RecorderReplay, AnotherVersionsRecordingIsRefusedUnlessForced) {
    const std::string dir = temp_dir("recorder");
    write_text(dir + "/old.rec",
               "# brimholt recording --seed 5 --lang tr --version 0.9\n# docs profil.txt none\nwait "
               "1000\ntouch began "
               "640 260\ntouch ended 640 260\nwait 500\nstate\n");
    write_text(dir + "/bad.rec", "wait 1000\ntap 640 260\n");
    write_text(dir + "/evil.rec",
               "# brimholt recording --seed 5 --lang tr --version 1.0\n# docs ../../x hex 41\nstate\n");
    std::string out, err;
    EXPECT_EQ(run_apart("--replay " + dir + "/old.rec", out, err), 2);
    EXPECT_EQ(lines_of(err).size(), 1u) << err;
    EXPECT_NE(err.find("recorded by brimholt 0.9"), std::string::npos) << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(run_apart("--force --replay " + dir + "/old.rec", out, err), 0) << err;
    EXPECT_EQ(final_state(out).value("cihaz_dili", ""), "tr") << "the recording's language";
    EXPECT_EQ(final_state(out).value("nerdeyim", 0), 2);
    EXPECT_EQ(run_apart("--replay " + dir + "/bad.rec", out, err), 2);
    EXPECT_NE(err.find("is not a brimholt recording"), std::string::npos) << err;
    EXPECT_EQ(run_apart("--replay " + dir + "/evil.rec", out, err), 2);
    EXPECT_NE(err.find("damaged documents line"), std::string::npos) << err;
    EXPECT_EQ(run_apart("--seed 3 --replay " + dir + "/old.rec", out, err), 2);
}

// The window's replay reads every line as the driver does: a wait takes the game clock to
// exactly where the driver's wait puts it, however the frames fall, and a line the driver
// refuses (a malformed wait, a wait with a NUL byte in it) stops the replay with the
// driver's message and status 2, as the headless replay of the same file stops.
using ReplayInWindow = GameTest;

TEST_F(ReplayInWindow, ItsWaitsAndItsRefusalsAreTheDrivers) {
    start();
    const std::string header = "# brimholt recording --seed 1 --lang en --version 1.0";
    {
        Recording r;
        r.lines = {header, "wait 250.5 # a note", "wait 0", "tap 5 5"};
        const double from = eng::clock().now();
        ReplayWindow replay(r);
        int status = 0, frames = 0;
        while (replay.frame(100, status) && frames < 10) ++frames;
        EXPECT_EQ(frames, 2);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(eng::clock().now(), from + 250.5);
    }
    struct Bad {
        std::string line, message;
    };
    for (const Bad& c : {Bad{"wait -5", "wait MS"}, Bad{"wait 5 6", "wait MS"}, Bad{"wait 1e999", "wait MS"},
                         Bad{std::string("wait 5\0x", 8), "a NUL byte in the line"}}) {
        Recording r;
        r.lines = {header, c.line, "wait 100"};
        const double from = eng::clock().now();
        ReplayWindow replay(r);
        int status = 0;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(replay.frame(100, status));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "driver: line 2: " + c.message + "\n") << c.message;
        EXPECT_EQ(status, 2) << c.message;
        EXPECT_EQ(eng::clock().now(), from) << c.message;
    }
}

// ============================================================================================
// [SECTION] In a real window
// ============================================================================================

// A virtual display of this test's own, gone at the end.
class RecorderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap installs it)";
        // A display of this test's own: ctest runs the window tests side by side, and two
        // games on one display would take each other's mouse and keys.
        xvfb_.emplace();
        ASSERT_TRUE(xvfb_->ok()) << xvfb_->error();
        display_ = xvfb_->name();
        dir_ = temp_dir("recorder");
    }
    void TearDown() override { xvfb_.reset(); }
    EnvChanges env() const { return xvfb_->env(); }
    // The window game's run, ended by SIGTERM (as a desktop ends it) after `seconds`, or by
    // the xdotool `moves` a person makes before it.
    std::string window_run(const std::string& args, double seconds, const std::string& moves = "") {
        ChildGame g(words(args), apart(env()));
        if (!moves.empty()) {
            const std::string cmd = "DISPLAY=" + display_ +
                                    " timeout 60 xdotool search --sync --onlyvisible --name Brimholt " +
                                    moves + " >/dev/null 2>&1";
            EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
        g.signal(SIGTERM);
        EXPECT_EQ(g.wait_exit(30), 0) << g.errors();
        return g.output();
    }
    std::optional<VirtualDisplay> xvfb_;
    std::string display_, dir_;
};

TEST_F(RecorderWindow, APersonsMouseAndKeysReplayHeadlessAndInTheWindowToTheSameState) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/bootstrap installs it)";
    const std::string rec = dir_ + "/person.rec";
    // START, the first village, a machine gun dragged onto the field, an RPG picked by its
    // key, carried by the resting pointer and put back by the right button, the pointer
    // resting on a button, the back key.
    const std::string moves =
        "sleep 2 mousemove --window %1 640 260 click 1 sleep 2 mousemove --window %1 185 160 click 1 sleep 2 "
        "mousemove --window %1 435 65 mousedown 1 sleep 0.1 mousemove --window %1 400 180 sleep 0.1 "
        "mousemove --window %1 340 340 sleep 0.1 mousemove --window %1 297 503 sleep 0.1 mouseup 1 sleep 1 "
        "key 2 sleep 0.3 mousemove --window %1 600 400 sleep 0.2 mousemove --window %1 700 450 sleep 0.3 "
        "click 3 "
        "sleep 0.5 mousemove --window %1 640 130 sleep 1 key Escape";
    const json played =
        final_state(window_run("--docs " + dir_ + "/docs --seed 9 --lang en --record " + rec, 0.7, moves));
    const std::string text = read_text(rec);
    EXPECT_NE(text.find("touch moved"), std::string::npos) << text;
    EXPECT_NE(text.find("keydown back"), std::string::npos) << text;
    EXPECT_NE(text.find("hover "), std::string::npos) << text;
    EXPECT_NE(text.find("rightclick "), std::string::npos) << text;
    EXPECT_NE(text.find("."), std::string::npos) << "frame times are fractional";
    EXPECT_EQ(played.value("nerdeyim", 0), 3) << "the village was not entered: " << played;
    EXPECT_EQ(played.value("areyousurepan_acik", 0), 1) << "the back key opened the exit panel";

    std::string rout, rerr;
    ASSERT_EQ(run_apart("--replay " + rec, rout, rerr), 0) << rerr;
    expect_same_state(played, final_state(rout));
    // In the window at real speed: the same end, on its own at the recording's end.
    ChildGame w(words("--replay " + rec), apart(env()));
    EXPECT_EQ(w.wait_exit(60), 0) << w.errors();
    expect_same_state(played, final_state(w.output()));
}

TEST_F(RecorderWindow, TheBuiltInPlayerInTheWindowReplaysHeadlessToTheSameState) {
    const std::string rec = dir_ + "/autoplay.rec";
    const json played =
        final_state(window_run("--docs " + dir_ + "/docs --autoplay --seed 5 --lang en --record " + rec, 8));
    EXPECT_EQ(played.value("nerdeyim", 0), 3) << "the built-in player did not reach a village: " << played;
    EXPECT_GE(played.value("toplam_silah", 0), 1) << played;
    std::string rout, rerr;
    ASSERT_EQ(run_apart("--replay " + rec, rout, rerr), 0) << rerr;
    expect_same_state(played, final_state(rout));
}

}  // namespace
