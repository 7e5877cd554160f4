// The tests' own helpers, where a fault would hide others: scratch directories go when
// their maker is done and never before, and a child's output is all there however much it
// writes while the test looks elsewhere.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "child_game.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

TEST(Scratch, DirectoriesMadeAfterAMarkGoWithEverythingInThemAndTheOthersStay) {
    const std::string kept = temp_dir("kept");
    const std::size_t mark = scratch_mark();
    const std::string gone = temp_dir("gone");
    fs::create_directories(gone + "/a/b");
    write_text(gone + "/a/b/file", "x");
    EXPECT_EQ(gone.rfind("/", 0), 0u);
    EXPECT_NE(gone.find("brimholt-gone-"), std::string::npos) << gone;
    remove_scratch_since(mark);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::is_directory(kept));
}

TEST(Scratch, AForkedChildsExitLeavesItsParentsDirectories) {
    const std::string dir = temp_dir("parent");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        temp_dir("child-own");  // the child's own list, removed at its exit
        std::exit(0);           // runs the static destructors, as a child that returns from main does
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(fs::is_directory(dir)) << "a child removed its parent's scratch directory";
}

TEST(Child, OutputLargerThanAPipeHoldsIsAllThereAndTheChildNeverWaits) {
    // 1 MB on each stream while the test sleeps: through a pipe the child would stop at 64 KB.
    ChildOptions o;
    o.streams_apart = true;
    ChildProcess p("/bin/sh", {"-c", "yes o | head -c 1048576; yes e | head -c 1048576 >&2"}, o);
    ASSERT_TRUE(p.started());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(p.wait_exit(30), 0);
    std::string want_out, want_err;
    for (int i = 0; i < 1048576 / 2; ++i) want_out += "o\n", want_err += "e\n";
    EXPECT_EQ(p.output().size(), want_out.size());
    EXPECT_TRUE(p.output() == want_out) << "standard output is not whole";
    EXPECT_TRUE(p.errors() == want_err) << "standard error is not whole";
    EXPECT_GT(p.run_ms(), 0);
}

TEST(Child, JoinedStreamsKeepTheOrderWrittenAndASignalIsReported) {
    ChildProcess p("/bin/sh", {"-c", "echo one; echo two >&2; echo three; kill -TERM $$"});
    EXPECT_TRUE(p.read_until("three", 30));
    EXPECT_EQ(p.wait_exit(30), 128 + SIGTERM);
    EXPECT_EQ(p.output(), "one\ntwo\nthree\n");
}

}  // namespace
