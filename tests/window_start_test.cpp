// The game as players start it: in a real X window (Xvfb), not SDL's dummy video driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "child_game.h"

namespace fs = std::filesystem;

namespace {

std::string temp_dir() {
    char tmpl[] = "/tmp/brimholt-window-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

// What is wrong with one start's output; empty when it reached the main menu.
std::string menu_fault(int status, const std::string& out) {
    if (status != 0) return "exit " + std::to_string(status);
    const std::size_t at = out.find("@state ");
    if (at == std::string::npos) return "no @state line";
    const nlohmann::json s =
        nlohmann::json::parse(out.substr(at + 7, out.find('\n', at) - at - 7), nullptr, false);
    if (s.is_discarded() || s["nerdeyim"] != 1) return "not on the main menu";
    if (out.find("cannot") != std::string::npos) return "a failure was reported";
    return "";
}

}  // namespace

// Every start reaches the main menu. Many starts, several at once: start-up decodes on
// worker threads, and a race among them failed about one start in four.
TEST(WindowStart, EveryStartReachesTheMainMenu) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string dir = temp_dir();
    const std::string script = dir + "/menu.txt";
    std::ofstream(script) << "wait 100\nstate\nquit\n";
    constexpr int kStarts = 32, kAtOnce = 8;
    int failures = 0;
    for (int batch = 0; batch < kStarts / kAtOnce; ++batch) {
        std::vector<std::unique_ptr<ChildGame>> games;
        for (int i = 0; i < kAtOnce; ++i) {
            const std::string docs = dir + "/docs" + std::to_string(batch * kAtOnce + i);
            games.push_back(std::make_unique<ChildGame>(
                std::vector<std::string>{"--seed", "1", "--docs", docs, "--script", script}, display.env()));
        }
        for (auto& g : games) {
            const int status = g->wait_exit(30);
            const std::string fault = menu_fault(status, g->output());
            if (!fault.empty()) ++failures;
            EXPECT_EQ(fault, "") << g->output();
        }
    }
    EXPECT_EQ(failures, 0) << "of " << kStarts << " starts";
    fs::remove_all(dir);
}
