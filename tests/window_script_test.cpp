// One frame function runs the window and the browser: a script played in a real X window
// (Xvfb), a frame at a time in real time, gives the same @ lines as the same script
// headless. The script is the browser build's parity script (web/test/parity.txt).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "child_game.h"
#include "test_io.h"

namespace {

std::vector<std::string> at_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("@", 0) == 0) lines.push_back(line);
    return lines;
}

std::string fresh_docs(const char* name) { return temp_dir(std::string("winscript-") + name) + "/docs"; }

}  // namespace

TEST(WindowScript, TheSeededTouchesOfVillage1GiveTheSameLinesInTheWindowAsHeadless) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string script = std::string(BRIMHOLT_SOURCE_DIR) + "/web/test/parity.txt";
    const std::string docs_h = fresh_docs("h"), docs_w = fresh_docs("w");
    ChildGame headless({"--headless", "--seed", "7", "--lang", "en", "--docs", docs_h, "--script", script},
                       {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    ChildGame window({"--seed", "7", "--lang", "en", "--docs", docs_w, "--script", script}, display.env());
    EXPECT_EQ(headless.wait_exit(60), 0) << headless.output();
    EXPECT_EQ(window.wait_exit(120), 0) << window.output();  // about 25 s of real time
    const std::vector<std::string> want = at_lines(headless.output()), got = at_lines(window.output());
    ASSERT_GE(want.size(), 10u) << headless.output();
    ASSERT_EQ(got.size(), want.size()) << window.output();
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "@ line " << i + 1;
}
