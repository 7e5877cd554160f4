// The installed game: `cmake --install` into a scratch DESTDIR and the Debian package
// extracted with dpkg -x each give a tree that plays from wherever it is put, with no
// --assets (the moved tree headless and in a real window under Xvfb); the desktop entry and the metainfo pass their validators and lintian finds no
// error in the package.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Installed trees and the package
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "child_game.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// ============================================================================================
// [SECTION] Helpers
// ============================================================================================

struct Scratch {
    std::string dir = temp_dir("install");
};

// Distinct colours of a picture, and the share of its most common colour.
void colours(const std::string& png, std::size_t& distinct, double& commonest) {
    distinct = 0;
    commonest = 1;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << png << ": " << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    std::map<uint32_t, std::size_t> count;
    for (int y = 0; y < s->h; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) ++count[row[x]];
    }
    std::size_t most = 0;
    for (const auto& [c, n] : count) most = std::max(most, n);
    distinct = count.size();
    commonest = static_cast<double>(most) / (static_cast<double>(s->w) * s->h);
    SDL_FreeSurface(s);
}

// Plays the main menu, village 1 entered from the village select screen, and a screenshot,
// with the program at `game` and no --assets; checks what a player would see. Headless, or
// in a real window on the X display `display`.
void plays(const std::string& game, const std::string& scratch, const VirtualDisplay* display = nullptr) {
    const std::string script = scratch + "/play.txt", shot = scratch + "/village1.png";
    std::ofstream(script) << "wait 1000\nstate\ntap 640 260\nwait 300\nstate\ntap 185 160\nwait 1500\nstate\n"
                             "screenshot "
                          << shot << "\n";
    std::vector<std::string> args{"--seed", "1", "--docs", scratch + "/docs", "--script", script};
    if (!display) args.insert(args.begin(), "--headless");
    ChildOptions options;
    if (display) options.env = display->env();
    ChildProcess run(game, args, options);
    ASSERT_EQ(run.wait_exit(60), 0) << run.output();
    const std::string out = run.output();
    const std::size_t menu = out.find("\"nerdeyim\":1"), select = out.find("\"nerdeyim\":2"),
                      village = out.find("\"nerdeyim\":3");
    EXPECT_NE(menu, std::string::npos) << out;
    EXPECT_NE(select, std::string::npos) << out;
    ASSERT_NE(village, std::string::npos) << out;
    EXPECT_LT(menu, select);
    EXPECT_LT(select, village);
    const std::size_t line = out.rfind("@state", village);
    EXPECT_NE(out.substr(line, out.find('\n', line) - line).find("\"mapno\":1,"), std::string::npos) << out;
    std::size_t distinct = 0;
    double commonest = 1;
    colours(shot, distinct, commonest);
    EXPECT_GT(distinct, 2000u) << "a village in play shows a painted map, not a blank frame";
    EXPECT_LT(commonest, 0.2);
}

// What every install holds beside the program, under `root` (the prefix).
void holds_the_layout(const std::string& root) {
    for (const char* f :
         {"games/brimholt", "share/brimholt/map1.txt", "share/brimholt/map12kuc.jpg",
          "share/brimholt/money_elmas.json", "share/brimholt/font_display.otf",
          "share/brimholt/font_bold.otf", "share/brimholt/font_system.ttf",
          "share/applications/brimholt.desktop", "share/metainfo/example.brimholt.Brimholt.metainfo.xml",
          "share/man/man6/brimholt.6.gz", "share/doc/brimholt/README.md", "share/doc/brimholt/copyright",
          "share/doc/brimholt/changelog.gz", "share/doc/brimholt/licences/lobster",
          "share/doc/brimholt/licences/league-spartan", "share/doc/brimholt/licences/dejavu"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(root + "/" + f))) << f;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string icon = root + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                                 std::to_string(size) + "/apps/brimholt.png";
        SDL_Surface* s = IMG_Load(icon.c_str());
        ASSERT_NE(s, nullptr) << icon;
        EXPECT_EQ(s->w, size);
        EXPECT_EQ(s->h, size);
        SDL_FreeSurface(s);
    }
    EXPECT_FALSE(fs::exists(root + "/share/brimholt/icons")) << "the icons go to the icon theme only";
    EXPECT_FALSE(fs::exists(root + "/share/brimholt/.generated"));
}

}  // namespace

// ============================================================================================
// [SECTION] Installed trees and the package
// ============================================================================================

TEST(Install, MovedInstallTreePlaysWithoutAssetsOption) {
    Scratch scratch;
    std::string out;
    ASSERT_EQ(run_command("DESTDIR=" + quoted(scratch.dir + "/stage") + " " + quoted(BRIMHOLT_CMAKE) +
                              " --install " + quoted(BRIMHOLT_BUILD_DIR) + " --prefix /opt/brimholt",
                          out),
              0)
        << out;
    const std::string moved = scratch.dir + "/elsewhere/game";
    fs::create_directories(scratch.dir + "/elsewhere");
    fs::rename(scratch.dir + "/stage/opt/brimholt", moved);
    holds_the_layout(moved);
    plays(moved + "/games/brimholt", scratch.dir);
    {
        VirtualDisplay x;
        ASSERT_TRUE(x.ok()) << x.error();
        plays(moved + "/games/brimholt", scratch.dir, &x);
    }

    // The moved tree's own directory is the one read: without one of its files, start-up
    // stops naming that file in the moved tree.
    fs::remove(moved + "/share/brimholt/lock.png");
    ChildProcess broken(moved + "/games/brimholt", {"--headless", "--docs", scratch.dir + "/docs"});
    EXPECT_EQ(broken.wait_exit(60), 1);
    EXPECT_NE(broken.output().find(moved + "/share/brimholt/lock.png"), std::string::npos) << broken.output();
}

TEST(Install, DebianPackageExtractedPlaysAndPassesLintian) {
    Scratch scratch;
    std::string out;
    ASSERT_EQ(run_command(quoted(BRIMHOLT_CPACK) + " -G DEB --config " +
                              quoted(std::string(BRIMHOLT_BUILD_DIR) + "/CPackConfig.cmake") + " -B " +
                              quoted(scratch.dir + "/out"),
                          out),
              0)
        << out;
    const std::string deb = scratch.dir + "/out/brimholt_1.0_amd64.deb";
    ASSERT_TRUE(fs::exists(deb)) << out;

    std::string control;
    ASSERT_EQ(
        run_command("dpkg-deb -f " + quoted(deb) + " Package Version Section Depends Maintainer", control), 0)
        << control;
    for (const char* want :
         {"Package: brimholt", "Version: 1.0", "Section: games", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0",
          "libsdl2-ttf-2.0-0", "libsdl2-image-2.0-0", "fonts-lobster", "fonts-league-spartan",
          "fonts-dejavu-core", "Maintainer: Brimholt developers"})
        EXPECT_NE(control.find(want), std::string::npos) << want << "\n" << control;

    std::string lint;
    run_command("lintian --tag-display-limit 0 " + quoted(deb), lint);
    EXPECT_EQ(lint.find("E: "), std::string::npos) << lint;

    const std::string root = scratch.dir + "/root";
    out.clear();
    ASSERT_EQ(run_command("dpkg -x " + quoted(deb) + " " + quoted(root), out), 0) << out;
    holds_the_layout(root + "/usr");
    // The faces are links into the font packages the package depends on, relative as
    // Debian wants; in the extracted tree they resolve once those packages' files are there.
    for (const char* face : {"font_display.otf", "font_bold.otf", "font_system.ttf"}) {
        const fs::path link = root + "/usr/share/brimholt/" + face;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        const fs::path target = fs::read_symlink(link);
        EXPECT_TRUE(target.is_relative()) << target;
        const fs::path system = fs::weakly_canonical(fs::path("/usr/share/brimholt") / target);
        ASSERT_TRUE(fs::exists(system)) << system;
        const fs::path inside = root + system.string();
        fs::create_directories(inside.parent_path());
        fs::create_symlink(system, inside);
    }
    plays(root + "/usr/games/brimholt", scratch.dir);
}

TEST(Install, DesktopEntryAndMetainfoPassTheirValidators) {
    std::string out;
    EXPECT_EQ(run_command("desktop-file-validate " +
                              quoted(std::string(BRIMHOLT_SOURCE_DIR) + "/packaging/brimholt.desktop"),
                          out),
              0)
        << out;
    EXPECT_EQ(out, "");
    out.clear();
    EXPECT_EQ(run_command("appstreamcli validate --no-net " +
                              quoted(std::string(BRIMHOLT_SOURCE_DIR) +
                                     "/packaging/example.brimholt.Brimholt.metainfo.xml"),
                          out),
              0)
        << out;
    EXPECT_EQ(out.find("W: "), std::string::npos) << out;
    EXPECT_EQ(out.find("E: "), std::string::npos) << out;
}

TEST(Install, NoResourceDirectoryStopsStartUpNamingWhereItLooked) {
    Scratch scratch;
    const std::string missing = scratch.dir + "/no-such-assets";
    ChildGame game({"--headless", "--docs", scratch.dir + "/docs", "--assets", missing});
    EXPECT_EQ(game.wait_exit(60), 1);
    const std::string out = game.output();
    EXPECT_NE(out.find("no resource directory; looked in " + missing), std::string::npos) << out;
    EXPECT_EQ(out.find("social"), std::string::npos) << "start-up went on: " << out;
}

TEST(Install, ManualPageNamesEveryOptionTheProgramTakes) {
    ChildGame game({"--help"});
    ASSERT_EQ(game.wait_exit(60), 0) << game.output();
    const std::string help = game.output();
    std::ifstream in(std::string(BRIMHOLT_SOURCE_DIR) + "/packaging/brimholt.6");
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // roff writes a hyphen as \-.
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
    int options = 0;
    for (std::size_t at = 0; (at = help.find("--", at)) != std::string::npos;) {
        std::size_t end = at + 2;
        while (end < help.size() && (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-'))
            ++end;
        const std::string option = help.substr(at, end - at);
        at = end;
        if (option.size() <= 2) continue;
        ++options;
        EXPECT_NE(page.find(option), std::string::npos) << option << " is missing from brimholt.6";
    }
    EXPECT_GE(options, 10);
}
