// The settings in a real window under Xvfb: kept in the XDG configuration directory by
// default, read back at the next start, and the screen drives the window's own mixer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "child_game.h"
#include "test_io.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SettingsWindow, AWindowKeepsItsSettingsInTheConfigDirectoryAndStartsFromThem) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string root = temp_dir("settings-window");
    const std::string docs = root + "/docs", config = root + "/config";
    std::ofstream(root + "/first.txt") << "wait 300\nkey f2\nkey left\nkey left\nkey down\nkey down\n"
                                          "key right\nkey right\nkey back\nwait 300\nstate\nquit\n";
    std::ofstream(root + "/second.txt") << "wait 300\nstate\nquit\n";
    EnvChanges env = display.env();
    env.push_back({"XDG_CONFIG_HOME", config});
    ChildGame first({"--seed", "1", "--docs", docs, "--script", root + "/first.txt"}, env);
    ASSERT_EQ(first.wait_exit(60), 0) << first.output();
    const std::string text = slurp(config + "/brimholt/settings.txt");
    EXPECT_NE(text.find("music 90\n"), std::string::npos) << text;
    EXPECT_NE(text.find("language tr\n"), std::string::npos) << text;
    EXPECT_NE(first.output().find("\"cihaz_dili\":\"tr\""), std::string::npos) << first.output();
    EXPECT_FALSE(std::filesystem::exists(docs + "/settings.txt"));  // never beside the profile
    ChildGame second({"--seed", "1", "--docs", docs, "--script", root + "/second.txt"}, env);
    ASSERT_EQ(second.wait_exit(60), 0) << second.output();
    EXPECT_NE(second.output().find("\"cihaz_dili\":\"tr\""), std::string::npos) << second.output();
}

}  // namespace
