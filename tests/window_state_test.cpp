// The desktop window as a window manager and the player's home see it (Xvfb): the window
// carries the game's own 64-pixel badge as its icon (_NET_WM_ICON, what a task bar shows),
// and keeps its file in the state directory: one an earlier version left in the documents
// directory opens the window at its size, is moved, and later changes land beside it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_game.h"
#include "test_io.h"

namespace {

// The numbers of an `xprop -notype 32c` line after its "=".
std::vector<uint32_t> cardinals(const std::string& line) {
    std::vector<uint32_t> out;
    std::istringstream in(line.substr(line.find('=') + 1));
    for (std::string n; std::getline(in, n, ',');) out.push_back(static_cast<uint32_t>(std::stoul(n)));
    return out;
}

// The badge as _NET_WM_ICON holds a picture: width, height, then ARGB pixels row by row.
std::vector<uint32_t> badge_as_icon() {
    std::vector<uint32_t> out;
    SDL_Surface* loaded = IMG_Load((std::string(BRIMHOLT_ASSET_DIR) + "/icons/brimholt-64.png").c_str());
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    out = {static_cast<uint32_t>(s->w), static_cast<uint32_t>(s->h)};
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

TEST(WindowState, TheWindowShowsItsOwnIconAndKeepsItsFileInTheStateDirectory) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string dir = temp_dir("window-state"), home = dir + "/home";
    const std::string old_file = home + "/.local/share/brimholt/pencere.txt",
                      state_file = home + "/.local/state/brimholt/pencere.txt";
    std::filesystem::create_directories(home + "/.local/share/brimholt");
    const std::string left = "brimholt window 1\nx 10\ny 20\nw 900\nh 500\nfullscreen 0\n";
    write_text(old_file, left);
    write_text(dir + "/script.txt", "wait 1000\nstate\nwait 3000\nresize 1000 560\nwait 1800\nquit\n");

    EnvChanges env = display.env();
    env.insert(env.end(),
               {{"HOME", home}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}, {"XDG_CONFIG_HOME", ""}});
    ChildGame game({"--seed", "1", "--script", dir + "/script.txt"}, env);
    ASSERT_TRUE(game.read_until("@state", 30)) << game.output();
    std::string info, icon;
    run_command("xwininfo -display " + display.name() + " -name Brimholt", info);
    run_command("xprop -display " + display.name() + " -name Brimholt -notype 32c _NET_WM_ICON", icon);
    EXPECT_NE(info.find("Width: 900\n  Height: 500\n"), std::string::npos)
        << "opened at the old file's size\n"
        << info;
    EXPECT_EQ(read_text(state_file), left) << "moved to the state directory";
    EXPECT_FALSE(std::filesystem::exists(old_file)) << "read once: the documents directory no longer has it";
    ASSERT_EQ(icon.rfind("_NET_WM_ICON = ", 0), 0u) << icon;
    const std::vector<uint32_t> shown = cardinals(icon), badge = badge_as_icon();
    ASSERT_EQ(shown.size(), 2u + 64 * 64) << "one picture of 64 x 64";
    EXPECT_TRUE(shown == badge) << "the window's icon is the generated badge, pixel for pixel";

    EXPECT_EQ(game.wait_exit(60), 0) << game.output();
    EXPECT_NE(read_text(state_file).find("\nw 1000\nh 560\nfullscreen 0\n"), std::string::npos)
        << read_text(state_file);
    EXPECT_FALSE(std::filesystem::exists(old_file));
    std::filesystem::remove_all(dir);
}

// A write of the window file that a killed game left half done in the state directory goes
// at the next start once it is a minute old; a younger one (another copy's write under way)
// and anything else stay.
TEST(WindowState, LeftoversOfTheWindowFileInTheStateDirectoryGoOnceOld) {
    const std::string dir = temp_dir("window-leftovers"), home = dir + "/home";
    const std::string state = home + "/.local/state/brimholt";
    std::filesystem::create_directories(state);
    for (const char* name : {"pencere.txt.tmp-Ab12Cd", "pencere.txt.tmp-Fresh1", "pencere.txt", "notes.txt"})
        write_text(state + "/" + name, "x");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
    std::filesystem::last_write_time(state + "/pencere.txt.tmp-Ab12Cd", old);
    write_text(dir + "/script.txt", "wait 100\nstate\n");
    ChildGame game(
        {"--headless", "--script", dir + "/script.txt"},
        EnvChanges{{"HOME", home}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}, {"XDG_CONFIG_HOME", ""}});
    EXPECT_EQ(game.wait_exit(60), 0) << game.output();
    EXPECT_EQ(names_in(state), (std::set<std::string>{"pencere.txt", "pencere.txt.tmp-Fresh1", "notes.txt"}));
    std::filesystem::remove_all(dir);
}
