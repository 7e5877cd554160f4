// A replayed recording is input only: it never writes a file, never runs what the recorder
// does not write, is read through the one script reader with its limits in the window and
// headless alike, and a file that is not a recording is refused naming why. Screenshots a
// script asks for are written the safe way, never through what is planted at the name.
//
// Index of this file:
// [SECTION] Lines a recording never holds
// [SECTION] One reader for scripts and recordings, in both modes
// [SECTION] Files that are not recordings
// [SECTION] The replay's own directory
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "child_game.h"
#include "test_io.h"

namespace {

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

Outcome run_game(const std::vector<std::string>& args,
                 const std::vector<std::pair<std::string, std::string>>& env = {}, double seconds = 60) {
    ChildGame g(args, env);
    Outcome r;
    r.status = g.wait_exit(seconds);
    r.output = g.output();
    return r;
}

// The last @state line's text; empty when none.
std::string last_state(const std::string& out) {
    const std::size_t at = out.rfind("@state ");
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
}

const std::string kHeader = "# brimholt recording --seed 4 --lang en --version 1.0\n";
const std::string kProfile =
    "9\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n10\n20\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n0";

// A player's documents directory holding a profile, which no replay may touch.
std::string player_docs(const std::string& dir) {
    const std::string docs = dir + "/player";
    ::mkdir(docs.c_str(), 0755);
    write_text(docs + "/profil.txt", kProfile);
    return docs;
}

// ============================================================================================
// [SECTION] Lines a recording never holds
// ============================================================================================

// Each line below, in a recording, refuses the whole of it before anything runs: status 2,
// one line naming the line, no state printed, and nothing written: not the player's profile
// (the screenshot's target), not a path outside, not through a planted link.
TEST(ReplayRefuses, EveryLineTheRecorderDoesNotWrite) {
    const std::string dir = temp_dir("replay-refuses");
    const std::string docs = player_docs(dir);
    ::symlink((docs + "/profil.txt").c_str(), (dir + "/link.png").c_str());
    struct Case {
        std::string line, says;
    };
    const std::vector<Case> cases = {
        {"screenshot " + docs + "/profil.txt", "'screenshot' is not a line of a recording"},
        {"screenshot ../../outside.png", "'screenshot' is not a line of a recording"},
        {"screenshot " + dir + "/link.png", "'screenshot' is not a line of a recording"},
        {"tap 640 260", "'tap' is not a line of a recording"},
        {"drag 0 0 600 600 10000", "'drag' is not a line of a recording"},
        {"sounds", "'sounds' is not a line of a recording"},
        {"resize 800 450", "'resize' is not a line of a recording"},
        {"quit", "'quit' is not a line of a recording"},
        {"wait 1e308", "a wait of more than a day"},
        {"wait 86400001", "a wait of more than a day"},
        {"touch began 5", "a damaged 'touch' line"},
    };
    for (const Case& c : cases) {
        const std::string rec = dir + "/r.rec";
        write_text(rec, kHeader + "# docs profil.txt none\nwait 100\n" + c.line + "\nwait 100\nstate\n");
        const Outcome r = run_game({"--headless", "--replay", rec}, {{"HOME", dir}}, 30);
        EXPECT_EQ(r.status, 2) << c.line << "\n" << r.output;
        EXPECT_NE(r.output.find("line 4: " + c.says), std::string::npos) << c.line << "\n" << r.output;
        EXPECT_EQ(r.output.find("@state"), std::string::npos) << c.line << ": nothing of it runs";
        EXPECT_EQ(read_text(docs + "/profil.txt"), kProfile) << c.line;
    }
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"player", "link.png", "r.rec"}));
    // Up to a day of game clock, and the recorder's own lines, are a recording as it stands.
    write_text(dir + "/ok.rec",
               kHeader +
                   "# docs profil.txt none\nwait 86400000\ntouch began 5 5\ntouch ended 5 5\n"
                   "hover 3 4\nleave\nrightclick 1 2\nfocus lost\nfocus gained\nkeydown left "
                   "shift\nkeyup left shift\nstate\n");
    const Outcome ok = run_game({"--headless", "--replay", dir + "/ok.rec"}, {}, 120);
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_NE(last_state(ok.output).find("\"clock\":86400000"), std::string::npos) << ok.output;
}

// The same refusal in the window, under a virtual display of the test's own.
TEST(ReplayRefuses, AScreenshotInTheWindowToo) {
    VirtualDisplay x;
    if (!x.ok()) GTEST_SKIP() << x.error();
    const std::string dir = temp_dir("replay-refuses-window");
    const std::string docs = player_docs(dir);
    write_text(dir + "/r.rec",
               kHeader + "# docs profil.txt none\nwait 100\nscreenshot " + docs + "/profil.txt\nstate\n");
    const Outcome r = run_game({"--replay", dir + "/r.rec"}, x.env(), 60);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("line 4: 'screenshot' is not a line of a recording"), std::string::npos)
        << r.output;
    EXPECT_EQ(read_text(docs + "/profil.txt"), kProfile);
}

// A script's screenshot (a developer's, not a replay's) is written as every file of the
// game: a new file renamed over the name, so a link at the name is replaced, not followed,
// and a link planted at the old temporary name is never written through.
TEST(Screenshots, AreWrittenTheSafeWayNeverThroughALink) {
    const std::string dir = temp_dir("screenshot-links");
    write_text(dir + "/target.txt", "keep me");
    ::symlink((dir + "/target.txt").c_str(), (dir + "/shot.png").c_str());
    ::symlink((dir + "/target.txt").c_str(), (dir + "/shot.png.tmp").c_str());
    write_text(dir + "/s.txt", "wait 100\nscreenshot " + dir + "/shot.png\n");
    const Outcome r = run_game({"--headless", "--docs", dir + "/docs", "--script", dir + "/s.txt"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_text(dir + "/target.txt"), "keep me");
    struct stat st;
    ASSERT_EQ(::lstat((dir + "/shot.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link at the name is replaced by the picture";
    EXPECT_EQ(read_text(dir + "/shot.png").substr(1, 3), "PNG");
    EXPECT_EQ(names_in(dir),
              (std::set<std::string>{"docs", "s.txt", "shot.png", "shot.png.tmp", "target.txt"}));
}

// ============================================================================================
// [SECTION] One reader for scripts and recordings, in both modes
// ============================================================================================

// A line longer than the script reader takes, in the middle of a recording: headless and in
// the window the replay plays the lines before it and stops there with the reader's own
// message and status 2, in the same state.
TEST(ReplayReader, ALineTooLongEndsTheReplayAtTheSameLineInTheWindowAsHeadless) {
    VirtualDisplay x;
    if (!x.ok()) GTEST_SKIP() << x.error();
    const std::string dir = temp_dir("replay-reader");
    write_text(dir + "/long.rec", kHeader +
                                      "# docs profil.txt none\nwait 300\ntouch began 640 260\ntouch ended "
                                      "640 260\nwait 200\nkeydown " +
                                      std::string(9000, 'x') + "\nwait 100\nstate\n");
    const Outcome headless = run_game({"--headless", "--replay", dir + "/long.rec"});
    const Outcome window = run_game({"--replay", dir + "/long.rec"}, x.env());
    for (const Outcome* r : {&headless, &window}) {
        EXPECT_EQ(r->status, 2) << r->output;
        EXPECT_NE(r->output.find("driver: line 7: longer than 8192 bytes"), std::string::npos) << r->output;
    }
    ASSERT_FALSE(last_state(headless.output).empty()) << headless.output;
    EXPECT_EQ(last_state(window.output), last_state(headless.output));
    EXPECT_NE(last_state(headless.output).find("\"clock\":500"), std::string::npos) << headless.output;
}

// ============================================================================================
// [SECTION] Files that are not recordings
// ============================================================================================

// "cannot read FILE" says why; a FIFO in the recording's place is refused at once.
TEST(ReplayReader, AFileThatCannotBeReadIsRefusedNamingWhy) {
    const std::string dir = temp_dir("replay-unreadable");
    ::mkdir((dir + "/dir.rec").c_str(), 0755);
    ::mkfifo((dir + "/fifo.rec").c_str(), 0644);
    const int fd = ::open((dir + "/huge.rec").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::ftruncate(fd, (off_t(64) << 20) + 1), 0);
    ::close(fd);
    struct Case {
        std::string file, why;
    };
    for (const Case& c :
         {Case{"missing.rec", "No such file or directory"}, Case{"dir.rec", "a directory"},
          Case{"fifo.rec", "a FIFO, not a file"}, Case{"huge.rec", "too large (67108865 bytes"}}) {
        const Outcome r = run_game({"--headless", "--replay", dir + "/" + c.file}, {}, 20);
        EXPECT_EQ(r.status, 2) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find("cannot read " + dir + "/" + c.file + ": " + c.why), std::string::npos)
            << r.output;
    }
}

// A seed that does not fit 64 bits is refused, on the command line and in a recording's
// header, never wrapped into another game's seed.
TEST(ReplayReader, ASeedThatDoesNotFitIsRefused) {
    const std::string dir = temp_dir("replay-seed");
    for (const std::string& seed :
         std::vector<std::string>{"18446744073709551616", "-1", "+5", "99999999999999999999999"}) {
        const Outcome r = run_game({"--headless", "--seed", seed, "--docs", dir + "/docs"}, {}, 20);
        EXPECT_EQ(r.status, 2) << seed << "\n" << r.output;
        EXPECT_NE(r.output.find("--seed takes a whole number"), std::string::npos) << r.output;
        write_text(dir + "/r.rec",
                   "# brimholt recording --seed " + seed + " --lang en --version 1.0\nstate\n");
        const Outcome replay = run_game({"--headless", "--replay", dir + "/r.rec"}, {}, 20);
        EXPECT_EQ(replay.status, 2) << seed << "\n" << replay.output;
        EXPECT_NE(replay.output.find("is not a brimholt recording"), std::string::npos) << replay.output;
    }
    EXPECT_EQ(run_game({"--headless", "--seed", "18446744073709551615", "--docs", dir + "/docs"}).status, 0);
}

// ============================================================================================
// [SECTION] The replay's own directory
// ============================================================================================

// What a killed replay leaves in the temporary directory goes at the next replay; the
// directory of a replay still running (locked) and a fresh one are left alone, and so is
// anything not the game's.
TEST(ReplayDirectories, AKilledReplaysDirectoryGoesAtTheNextReplay) {
    const std::string tmp = temp_dir("replay-dirs");
    const std::string old_dir = tmp + "/brimholt-replay-aB3dE9", busy = tmp + "/brimholt-replay-zz9Y8x",
                      fresh = tmp + "/brimholt-replay-Qq1Ww2", other = tmp + "/brimholt-replays";
    for (const std::string& d : {old_dir, busy, fresh, other}) {
        ::mkdir(d.c_str(), 0700);
        write_text(d + "/profil.txt", "5");
    }
    const struct utimbuf long_ago { 1000000000, 1000000000 };
    for (const std::string& d : {old_dir, busy, other}) ::utime(d.c_str(), &long_ago);
    const int lock = ::open(busy.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    write_text(tmp + "/r.rec", kHeader + "# docs profil.txt none\nwait 100\nstate\n");
    const Outcome r = run_game({"--headless", "--replay", tmp + "/r.rec"}, {{"TMPDIR", tmp}});
    ::close(lock);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(names_in(tmp), (std::set<std::string>{"brimholt-replay-zz9Y8x", "brimholt-replay-Qq1Ww2",
                                                    "brimholt-replays", "r.rec"}));
}

}  // namespace
