// The game as players start it: in a real X window (Xvfb), not SDL's dummy video driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "child_game.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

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
    const std::string dir = temp_dir("window");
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

// The window decodes the sound effects after start-up, yet a damaged one still stops
// start-up before the first frame, naming the file, as headless.
TEST(WindowStart, ADamagedSoundEffectStopsStartUpNamingIt) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string dir = temp_dir("window");
    const std::string script = dir + "/menu.txt";
    std::ofstream(script) << "wait 100\nstate\nquit\n";
    const std::string real = std::string(BRIMHOLT_ASSET_DIR) + "/patlama2.ogg";
    std::string head(64, '\0');
    std::ifstream(real, std::ios::binary).read(&head[0], 64);
    for (const std::string& damaged : {head, std::string("not a sound at all")}) {
        const std::string assets = dir + "/assets";
        fs::create_directories(assets);
        for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR))
            if (e.path().filename() != "patlama2.ogg")
                fs::create_symlink(e.path(), assets + "/" + e.path().filename().string());
        std::ofstream(assets + "/patlama2.ogg", std::ios::binary) << damaged;
        ChildGame game({"--seed", "1", "--docs", dir + "/docs", "--assets", assets, "--script", script},
                       display.env());
        EXPECT_EQ(game.wait_exit(30), 1) << game.output();
        EXPECT_NE(game.output().find("start-up stopped: missing or damaged " + assets + "/patlama2.ogg"),
                  std::string::npos)
            << game.output();
        EXPECT_EQ(game.output().find("@state"), std::string::npos) << "the game went on";
        fs::remove_all(assets);
    }
    fs::remove_all(dir);
}
