// The remembered window in a real X window (Xvfb): its size is written once a change has
// settled, the next start opens at it, and a damaged file is reported once and replaced.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_game.h"
#include "test_io.h"

namespace {

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp_dir("deskwin");
        std::filesystem::create_directories(dir + "/docs");
    }

    // Plays `script` in a window on `display`; its output.
    std::string play(const VirtualDisplay& display, const std::string& script) {
        write_text(dir + "/script.txt", script);
        ChildGame game({"--seed", "1", "--docs", dir + "/docs", "--script", dir + "/script.txt"},
                       display.env());
        EXPECT_EQ(game.wait_exit(60), 0) << game.output();
        return game.output();
    }
    std::string settings() { return read_text(dir + "/docs/pencere.txt"); }

    // xwininfo's report on the game's window.
    std::string window_info(const VirtualDisplay& display) {
        std::string out;
        run_command("xwininfo -display " + display.name() + " -name Brimholt", out);
        return out;
    }

    std::string dir;
};

TEST_F(DesktopWindow, TheWindowOpensAsLargeAsItWasLeftAndADamagedFileIsReplaced) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();

    play(display, "wait 500\nresize 900 500\nwait 1800\nquit\n");
    EXPECT_NE(settings().find("\nw 900\nh 500\nfullscreen 0\n"), std::string::npos) << settings();

    // The next start opens at that size: the X server says so while it runs.
    write_text(dir + "/script.txt", "wait 1000\nstate\nwait 3000\nquit\n");
    ChildGame game({"--seed", "1", "--docs", dir + "/docs", "--script", dir + "/script.txt"}, display.env());
    ASSERT_TRUE(game.read_until("@state", 30)) << game.output();
    EXPECT_NE(window_info(display).find("Width: 900\n  Height: 500\n"), std::string::npos)
        << window_info(display);
    EXPECT_EQ(game.wait_exit(60), 0) << game.output();
    EXPECT_NE(settings().find("\nw 900\nh 500\nfullscreen 0\n"), std::string::npos) << settings();

    write_text(dir + "/docs/pencere.txt", "brimholt window 1\nw 12\n");
    const std::string out = play(display, "wait 500\nresize 1000 560\nwait 1800\nquit\n");
    std::size_t said = 0;
    for (std::size_t at = 0; (at = out.find("pencere.txt", at)) != std::string::npos; ++at) ++said;
    EXPECT_EQ(said, 1u) << out;
    EXPECT_NE(settings().find("\nw 1000\nh 560\nfullscreen 0\n"), std::string::npos) << settings();
}

}  // namespace
