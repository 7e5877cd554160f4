// --record never writes over the game's own files, nor through what stands at its name; a
// recording that cannot be written whole (a full disk, a reader gone) is said at once, the
// game plays on to its final state and the exit status says the recording is incomplete; a
// FIFO with no reader is refused at once; a language the header cannot carry is refused.
//
// Index of this file:
// [SECTION] The game's own files
// [SECTION] Write errors
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_game.h"
#include "test_io.h"

namespace {

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

Outcome run_game(const std::vector<std::string>& args, double seconds = 60) {
    ChildGame g(args);
    Outcome r;
    r.status = g.wait_exit(seconds);
    r.output = g.output();
    return r;
}

const std::string kProfile =
    "9\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n10\n20\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n0";

// Taps on the main menu and the village select, enough lines to outgrow a small pipe.
std::string busy_script(const std::string& dir) {
    std::string s;
    for (int i = 0; i < 60; ++i) s += "wait 50\ntap 640 260\nkey back\n";
    write_text(dir + "/busy.txt", s);
    return dir + "/busy.txt";
}

// ============================================================================================
// [SECTION] The game's own files
// ============================================================================================

// Onto the profile by its own name, through a link, through a hard link of another name,
// onto the documents directory itself and onto a file the game has not made yet: each is
// refused with status 2 before anything starts, and the profile keeps every diamond.
TEST(RecordRefuses, AnyOfTheGamesOwnFilesByDeviceAndInode) {
    const std::string dir = temp_dir("record-own");
    const std::string docs = dir + "/docs";
    ::mkdir(docs.c_str(), 0755);
    write_text(docs + "/profil.txt", kProfile);
    write_text(docs + "/build34txt", "0");
    ::symlink((docs + "/profil.txt").c_str(), (dir + "/link.rec").c_str());
    ::link((docs + "/profil.txt").c_str(), (dir + "/hard.rec").c_str());
    for (const std::string& target :
         {docs + "/profil.txt", dir + "/link.rec", dir + "/hard.rec", docs, docs + "/./build34txt",
          docs + "/pencere.txt", docs + "/ipucu.txt", docs + "/map3.txt"}) {
        const Outcome r = run_game({"--headless", "--docs", docs, "--seed", "1", "--record", target});
        EXPECT_EQ(r.status, 2) << target << "\n" << r.output;
        EXPECT_NE(r.output.find("would write over the game's own"), std::string::npos) << target << r.output;
        EXPECT_EQ(read_text(docs + "/profil.txt"), kProfile) << target;
    }
    EXPECT_FALSE(names_in(docs).count("pencere.txt"));
    // With another documents directory the same name is an ordinary file to record to.
    const Outcome r =
        run_game({"--headless", "--docs", dir + "/other", "--seed", "1", "--record", dir + "/hard.rec"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_text(docs + "/profil.txt"), kProfile) << "the hard link is replaced, not written through";
    EXPECT_EQ(read_text(dir + "/hard.rec").rfind("# brimholt recording", 0), 0u);
}

// A link at the recording's name is replaced by the recording; what it pointed to stays.
TEST(RecordRefuses, ToWriteThroughALinkAtItsName) {
    const std::string dir = temp_dir("record-link");
    write_text(dir + "/notes.txt", "mine");
    ::symlink((dir + "/notes.txt").c_str(), (dir + "/bug.rec").c_str());
    const Outcome r =
        run_game({"--headless", "--docs", dir + "/docs", "--seed", "1", "--record", dir + "/bug.rec"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_text(dir + "/notes.txt"), "mine");
    struct stat st;
    ASSERT_EQ(::lstat((dir + "/bug.rec").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"bug.rec", "docs", "notes.txt"}));
}

// A FIFO nothing reads is refused at once (it would hold the game before its window).
TEST(RecordRefuses, AFifoThatNothingReadsAtOnce) {
    const std::string dir = temp_dir("record-fifo");
    ::mkfifo((dir + "/f").c_str(), 0644);
    const Outcome r = run_game({"--headless", "--docs", dir + "/docs", "--record", dir + "/f"}, 20);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("a FIFO that nothing reads"), std::string::npos) << r.output;
}

// A language with a space would make a header that cannot be read back.
TEST(RecordRefuses, ALanguageTheHeaderCannotCarry) {
    const std::string dir = temp_dir("record-lang");
    for (const std::string& lang : std::vector<std::string>{"tr x", "tr\tx", "tr\x01"}) {
        const Outcome r =
            run_game({"--headless", "--docs", dir + "/docs", "--lang", lang, "--record", dir + "/r.rec"});
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("--record needs a language code without spaces"), std::string::npos)
            << r.output;
    }
    const Outcome ok =
        run_game({"--headless", "--docs", dir + "/docs", "--lang", "tr", "--record", dir + "/r.rec"});
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_EQ(run_game({"--headless", "--replay", dir + "/r.rec"}).status, 0);
}

// ============================================================================================
// [SECTION] Write errors
// ============================================================================================

// /dev/full fails every write: said once at once, the game plays its whole script and
// prints its final state, and the status is 3 (the recording is incomplete).
TEST(RecordWriteErrors, AreSaidOnceAndTheStatusSaysTheRecordingIsIncomplete) {
    const std::string dir = temp_dir("record-full");
    const Outcome r = run_game({"--headless", "--docs", dir + "/docs", "--seed", "2", "--script",
                                busy_script(dir), "--record", "/dev/full"});
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_EQ(count_of(r.output, "recorder: cannot write the recording /dev/full: No space left on device"),
              1)
        << r.output;
    EXPECT_NE(r.output.find("@state "), std::string::npos) << "the game played on to its end";
    EXPECT_NE(r.output.find("dosya yazildi"), std::string::npos);
}

// A reader that goes away: SIGPIPE never ends the game; the broken pipe is a write error
// like any other. The reader closes its end at once (one that first read a few hundred
// bytes could be outrun by the game: the pipe's buffer holds a whole short recording).
TEST(RecordWriteErrors, AReaderThatGoesAwayIsAWriteErrorNotTheEnd) {
    const std::string dir = temp_dir("record-pipe");
    std::string out;
    const std::string cmd = std::string("bash -c '") + BRIMHOLT_BIN + " --headless --docs " + dir +
                            "/docs --seed 2 --script " + busy_script(dir) +
                            " --record >(exec 0<&-); echo status=$?'";
    run_command(cmd, out);
    EXPECT_NE(out.find("status=3"), std::string::npos) << out;
    EXPECT_EQ(count_of(out, "recorder: cannot write the recording"), 1) << out;
    EXPECT_NE(out.find("Broken pipe"), std::string::npos) << out;
    EXPECT_NE(out.find("@state "), std::string::npos) << out;
}

// A recording written whole keeps status 0 and every line replays.
TEST(RecordWriteErrors, NoneMeansStatusZeroAndAWholeRecording) {
    const std::string dir = temp_dir("record-whole");
    const Outcome r = run_game({"--headless", "--docs", dir + "/docs", "--seed", "2", "--script",
                                busy_script(dir), "--record", dir + "/r.rec"});
    EXPECT_EQ(r.status, 0) << r.output;
    const Outcome replay = run_game({"--headless", "--replay", dir + "/r.rec"});
    EXPECT_EQ(replay.status, 0) << replay.output;
    const std::string text = read_text(dir + "/r.rec");
    EXPECT_EQ(text.substr(text.size() - 6), "state\n");
}

}  // namespace
