// The test binary's hooks around every test:
// - the scratch directories a test made (temp_dir) go when that test ends, passed or failed,
//   so a run leaves nothing behind in /tmp;
// - with BRIMHOLT_OWN_PROCESS_TESTS=FILE, the name of every test that starts another process
//   (a child game, a virtual display, a shell command) is appended to FILE, once a test.
//   `make test` collects them in its ctest pass, where each test runs alone, and leaves them
//   out of its shuffled one-process pass: a test that runs the game in a child of its own
//   shares nothing with the tests around it, so shuffling it finds nothing.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_io.h"

namespace {

bool g_noted = false;  // the running test is in the file already

void note_running_test() {
    const char* file = std::getenv("BRIMHOLT_OWN_PROCESS_TESTS");
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    if (g_noted || !file || !*file || !t) return;
    g_noted = true;
    const std::string line = std::string(t->test_suite_name()) + "." + t->name() + "\n";
    // One write of a short line with O_APPEND: the side-by-side tests never mix their lines.
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

class AroundEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        mark_ = scratch_mark();
        g_noted = false;
    }
    void OnTestEnd(const ::testing::TestInfo&) override { remove_scratch_since(mark_); }
    std::size_t mark_ = 0;
};

// Installed before main() runs; the listener list owns it from then on.
[[maybe_unused]] const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AroundEveryTest);
    g_started_process = note_running_test;
    return true;
}();

}  // namespace
