// The installed game. `cmake --install` into a user's prefix (the program in bin/, the man
// page where man finds it) keeps the game's files apart from the player's: the editor's save
// lands in the documents directory and never in share/games/brimholt, also when an old
// install's share/brimholt is the documents directory itself; `make uninstall` takes back
// every file and the folders it made. A tree staged with DESTDIR plays from wherever it is
// moved, with no --assets (headless and in a real window under Xvfb), under the old
// share/brimholt name too. The desktop entry and the metainfo pass their validators. The
// Debian packages: tests/package_test.cpp.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Installed trees
// [SECTION] Validators, the manual page and the environment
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
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "child_game.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

// Single quotes keep the shell from splitting a path at blanks or expanding anything in it. The
// string itself must not contain a single quote.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// ============================================================================================
// [SECTION] Helpers
// ============================================================================================

struct Scratch {
    std::string dir = temp_dir("install");
};

// Distinct colours of a picture, and the share of its most common colour.
void colours(const std::string& png, std::size_t& distinct, double& commonest) {
    // The results start at their worst values, because an ASSERT below returns from this function
    // alone. The caller goes on, and its own limits then fail as well instead of reading
    // leftovers.
    distinct = 0;
    commonest = 1;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << png << ": " << IMG_GetError();
    // Whatever format the file had, each pixel now takes four bytes, so it can be read and counted
    // as one 32-bit number.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    std::map<uint32_t, std::size_t> count;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by the pitch in bytes, which may be larger than the width times four.
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) ++count[row[x]];
    }
    std::size_t most = 0;
    for (const auto& [c, n] : count) most = std::max(most, n);
    distinct = count.size();
    // The share is taken of all 1280 x 720 = 921600 pixels, so the caller's limit of 0.2 is
    // reached when one colour fills 184320 of them.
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

// What every install holds under `root` (the prefix), the program in `bindir`.
void holds_the_layout(const std::string& root, const std::string& bindir) {
    const std::string id = BRIMHOLT_APP_ID;
    for (const std::string& f :
         {bindir + "/brimholt", std::string("share/games/brimholt/map1.txt"),
          std::string("share/games/brimholt/map12kuc.jpg"),
          std::string("share/games/brimholt/money_elmas.json"),
          std::string("share/games/brimholt/font_display.otf"),
          std::string("share/games/brimholt/font_bold.otf"),
          std::string("share/games/brimholt/font_system.ttf"),
          std::string("share/games/brimholt/icons/brimholt-64.png"), "share/applications/" + id + ".desktop",
          "share/metainfo/" + id + ".metainfo.xml", std::string("share/man/man6/brimholt.6.gz"),
          std::string("share/doc/brimholt/README.md"), std::string("share/doc/brimholt/LICENSE"),
          std::string("share/doc/brimholt/copyright"), std::string("share/doc/brimholt/changelog.gz"),
          std::string("share/doc/brimholt/licences/lobster"),
          std::string("share/doc/brimholt/licences/league-spartan"),
          std::string("share/doc/brimholt/licences/dejavu")})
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
    EXPECT_EQ(names_in(root + "/share/games/brimholt/icons"), (std::set<std::string>{"brimholt-64.png"}))
        << "only the window's own icon; the set goes to the icon theme";
    EXPECT_FALSE(fs::exists(root + "/share/games/brimholt/.generated"));
    EXPECT_FALSE(fs::exists(root + "/share/brimholt")) << "the old name is only looked in, never installed";
    EXPECT_FALSE(fs::exists(root + (bindir == "bin" ? "/games" : "/bin")));
}

// Every file under `dir` (links included, folders not), relative to it, with its bytes.
std::map<std::string, std::string> files_under(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory() || it->is_symlink())
            out[fs::relative(it->path(), dir).string()] = it->is_symlink()
                                                              ? "-> " + fs::read_symlink(it->path()).string()
                                                              : read_text(it->path().string());
    return out;
}

// The editor's two saves and a state line, from the main menu, with the documents where
// the environment says (no --docs): HOME is `home`, no XDG variables.
std::string editor_saves(const std::string& game, const std::string& home, const std::string& scratch) {
    const std::string script = scratch + "/editor.txt";
    std::ofstream(script) << "wait 1000\ntap 1000 100\nkeyup 3\nwait 100\nstate\n";
    ChildOptions options;
    options.env = {{"HOME", home}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", ""}, {"XDG_CONFIG_HOME", ""}};
    ChildProcess run(game, {"--headless", "--editor", "--seed", "1", "--script", script}, options);
    EXPECT_EQ(run.wait_exit(60), 0) << run.output();
    return run.output();
}

}  // namespace

// ============================================================================================
// [SECTION] Installed trees
// ============================================================================================

// Every install from this build writes the build's one install_manifest.txt, so the installs
// run one after the other in this one test: a user's prefix, then a staged tree moved about.
TEST(Install, UserPrefixAndMovedTreesKeepTheGamesFilesApartPlayAndUninstallCleanly) {
    Scratch scratch;
    std::string out;
    const std::string home = scratch.dir + "/home", prefix = home + "/.local";
    const std::string build_assets = std::string(BRIMHOLT_BUILD_DIR) + "/assets";
    // A folder that was there before the install, with a file of someone else's.
    fs::create_directories(prefix + "/share/applications");
    std::ofstream(prefix + "/share/applications/other.desktop") << "[Desktop Entry]\n";
    {
        SCOPED_TRACE("make install PREFIX=$HOME/.local");
        ASSERT_EQ(run_command(quoted(BRIMHOLT_CMAKE) + " --install " + quoted(BRIMHOLT_BUILD_DIR) +
                                  " --prefix " + quoted(prefix),
                              out),
                  0)
            << out;
        holds_the_layout(prefix, "bin");
        // man finds the page from the program's directory on PATH, as for ~/.local/bin.
        out.clear();
        EXPECT_EQ(run_command("env -u MANPATH HOME=" + quoted(home) + " PATH=" + quoted(prefix + "/bin") +
                                  ":/usr/bin:/bin man -w brimholt",
                              out),
                  0)
            << out;
        EXPECT_EQ(out, prefix + "/share/man/man6/brimholt.6.gz\n");
    }
    const std::string data = prefix + "/share/games/brimholt", docs = prefix + "/share/brimholt";
    {
        SCOPED_TRACE("the editor saves into the documents, never into the game's files");
        out = editor_saves(prefix + "/bin/brimholt", home, scratch.dir);
        EXPECT_NE(out.find("map2.txt yazildi"), std::string::npos) << out;
        EXPECT_NE(out.find("map1_place.txt yazildi"), std::string::npos) << out;
        for (const char* f : {"map2.txt", "map1_place.txt"}) {
            EXPECT_EQ(read_text(data + "/" + f), read_text(build_assets + "/" + f)) << f;
            EXPECT_FALSE(read_text(docs + "/" + f).empty()) << f;
        }
        EXPECT_TRUE(fs::exists(docs + "/profil.txt"));
    }
    {
        SCOPED_TRACE("an old install's share/brimholt that is also the documents directory");
        fs::remove_all(docs);
        fs::rename(data, docs);
        const std::map<std::string, std::string> before = files_under(docs);
        out = editor_saves(prefix + "/bin/brimholt", home, scratch.dir);
        EXPECT_NE(out.find("documents directory " + docs +
                           " is the game's resource directory; progress is kept until the game closes"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("\"nerdeyim\":1"), std::string::npos) << "it plays on: " << out;
        EXPECT_TRUE(files_under(docs) == before) << "nothing in the game's files was written";
        fs::rename(docs, data);
    }
    {
        SCOPED_TRACE("make uninstall");
        out.clear();
        ASSERT_EQ(
            run_command(quoted(BRIMHOLT_CMAKE) + " -DBRIMHOLT_BUILD_DIR=" + quoted(BRIMHOLT_BUILD_DIR) +
                            " -P " + quoted(std::string(BRIMHOLT_SOURCE_DIR) + "/packaging/uninstall.cmake"),
                        out),
            0)
            << out;
        // What stays: the folder that was there before with its file, and its parents.
        EXPECT_EQ(files_under(home), (std::map<std::string, std::string>{
                                         {".local/share/applications/other.desktop", "[Desktop Entry]\n"}}));
        EXPECT_EQ(names_in(prefix), (std::set<std::string>{"share"}));
        EXPECT_EQ(names_in(prefix + "/share"), (std::set<std::string>{"applications"}));
    }

    {
        SCOPED_TRACE("a staged tree moved elsewhere");
        out.clear();
        ASSERT_EQ(run_command("DESTDIR=" + quoted(scratch.dir + "/stage") + " " + quoted(BRIMHOLT_CMAKE) +
                                  " --install " + quoted(BRIMHOLT_BUILD_DIR) + " --prefix /opt/brimholt",
                              out),
                  0)
            << out;
        const std::string moved = scratch.dir + "/elsewhere/game";
        fs::create_directories(scratch.dir + "/elsewhere");
        fs::rename(scratch.dir + "/stage/opt/brimholt", moved);
        holds_the_layout(moved, "bin");
        plays(moved + "/bin/brimholt", scratch.dir);
        {
            VirtualDisplay x;
            ASSERT_TRUE(x.ok()) << x.error();
            plays(moved + "/bin/brimholt", scratch.dir, &x);
        }
        // Under the name installs before this one used, the tree still plays.
        fs::rename(moved + "/share/games/brimholt", moved + "/share/brimholt");
        plays(moved + "/bin/brimholt", scratch.dir);
        fs::rename(moved + "/share/brimholt", moved + "/share/games/brimholt");

        // The moved tree's own directory is the one read: without one of its files, start-up
        // stops naming that file in the moved tree.
        fs::remove(moved + "/share/games/brimholt/lock.png");
        out.clear();
        EXPECT_EQ(
            run_command(
                quoted(moved + "/bin/brimholt") + " --headless --docs " + quoted(scratch.dir + "/docs"), out),
            1);
        EXPECT_NE(out.find(moved + "/share/games/brimholt/lock.png"), std::string::npos) << out;
    }
}

// ============================================================================================
// [SECTION] Validators, the manual page and the environment
// ============================================================================================

TEST(Install, DesktopEntryAndMetainfoPassTheirValidators) {
    std::string out;
    EXPECT_EQ(run_command("desktop-file-validate " + quoted(std::string(BRIMHOLT_SOURCE_DIR) + "/packaging/" +
                                                            BRIMHOLT_APP_ID + ".desktop"),
                          out),
              0)
        << out;
    EXPECT_EQ(out, "");
    out.clear();
    const std::string metainfo =
        std::string(BRIMHOLT_BUILD_DIR) + "/packaging/" + BRIMHOLT_APP_ID + ".metainfo.xml";
    EXPECT_EQ(run_command("appstreamcli validate --pedantic --no-net " + quoted(metainfo), out), 0) << out;
    // No error, warning, info or pedantic line: only the verdict.
    EXPECT_EQ(out.find(": "), std::string::npos) << out;
    EXPECT_NE(out.find("Validation was successful"), std::string::npos) << out;
    // What a store page shows: the id of the desktop file, the licences, a bug tracker,
    // the three screenshots, a release and the content rating.
    const std::string xml = read_text(metainfo);
    for (const std::string& want :
         {"<id>" + std::string(BRIMHOLT_APP_ID) + "</id>",
          "<launchable type=\"desktop-id\">" + std::string(BRIMHOLT_APP_ID) + ".desktop</launchable>",
          std::string("<project_license>MIT</project_license>"),
          std::string("<metadata_license>FSFAP</metadata_license>"), std::string("<url type=\"bugtracker\">"),
          std::string("/screenshots/main-menu.png</image>"),
          std::string("/screenshots/village-in-play.png</image>"),
          std::string("/screenshots/village-select.png</image>"), std::string("<release version=\"1.0\""),
          std::string("<content_rating type=\"oars-1.1\">")})
        EXPECT_NE(xml.find(want), std::string::npos) << want;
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
    EXPECT_NE(help.find("-h, --help"), std::string::npos) << help;
    EXPECT_NE(page.find(".BR -h \", \" --help"), std::string::npos) << "-h is missing from brimholt.6";
}

// The manual page's CONTROLS hold every row of the README's controls table (its input cell,
// in the same words), and its FILES and ENVIRONMENT every file and variable the game reads:
// every getenv of the sources is found by name, so a new one is not forgotten.
TEST(Install, ManualPageListsEveryControlFileAndVariable) {
    std::string page = read_text(std::string(BRIMHOLT_SOURCE_DIR) + "/packaging/brimholt.6");
    // roff's hyphens and font changes, taken out to compare the words.
    for (const char* roff : {"\\-", "\\fB", "\\fR", "\\fI", "\\fP"})
        for (std::size_t at; (at = page.find(roff)) != std::string::npos;)
            page.replace(at, std::string(roff).size(), std::string(roff) == "\\-" ? "-" : "");
    const std::size_t controls = page.find(".SH CONTROLS"), files = page.find(".SH FILES"),
                      environment = page.find(".SH ENVIRONMENT"), status = page.find(".SH EXIT STATUS");
    ASSERT_NE(controls, std::string::npos);
    ASSERT_NE(files, std::string::npos);
    ASSERT_NE(environment, std::string::npos);
    ASSERT_NE(status, std::string::npos);
    const std::string keys = page.substr(controls, files - controls);
    const std::string readme = read_text(std::string(BRIMHOLT_SOURCE_DIR) + "/README.md");
    const std::size_t table = readme.find("| input | does |"), end = readme.find("\n\n", table);
    ASSERT_NE(table, std::string::npos) << "the README's controls table";
    int rows = 0;
    std::istringstream lines(readme.substr(table, end - table));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("| ", 0) != 0 || line.rfind("| input", 0) == 0) continue;
        const std::string input = line.substr(2, line.find(" |", 2) - 2);
        ++rows;
        EXPECT_NE(keys.find(".TP\n" + input + "\n"), std::string::npos)
            << "the key row \"" << input << "\" is missing from the manual page's CONTROLS";
    }
    EXPECT_GE(rows, 15);

    const std::string places = page.substr(files, environment - files);
    for (const char* file : {"$XDG_DATA_HOME/brimholt/profil.txt", "$XDG_STATE_HOME/brimholt/pencere.txt",
                             "$XDG_CONFIG_HOME/brimholt/settings.txt", "/usr/share/games/brimholt"})
        EXPECT_NE(places.find(file), std::string::npos) << file;

    const std::string variables = page.substr(environment, status - environment);
    std::set<std::string> read;
    {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(std::string(BRIMHOLT_SOURCE_DIR) + "/src", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const std::string text = read_text(it->path().string());
            // getenv("NAME"), SDL_getenv("NAME"), env("NAME"), user_dir("NAME", and the
            // constants named ...Env = "NAME".
            for (const char* call : {"getenv(\"", "env(\"", "user_dir(\"", "Env = \""})
                for (std::size_t at = 0; (at = text.find(call, at)) != std::string::npos;) {
                    at += std::string(call).size();
                    read.insert(text.substr(at, text.find('"', at) - at));
                }
        }
    }
    for (const char* also : {"LC_ALL", "LC_MESSAGES", "LANG", "XDG_CONFIG_HOME", "DISPLAY"})
        read.insert(also);
    EXPECT_GE(read.size(), 12u);
    // A name as a whole word of the section (LANG is not found in LANGUAGE).
    const auto named = [&](const std::string& name) {
        for (std::size_t at = 0; (at = variables.find(name, at)) != std::string::npos; ++at) {
            const std::size_t after = at + name.size();
            const bool word_start =
                at == 0 ||
                !(std::isalnum(static_cast<unsigned char>(variables[at - 1])) || variables[at - 1] == '_');
            const bool word_end =
                after >= variables.size() ||
                !(std::isalnum(static_cast<unsigned char>(variables[after])) || variables[after] == '_');
            if (word_start && word_end) return true;
        }
        return false;
    };
    for (const std::string& name : read) EXPECT_TRUE(named(name)) << name << " is missing from ENVIRONMENT";
}

// The language from the environment, as the game shows it (cihaz_dili of the state line):
// LC_ALL overrides LANG whatever its value, LANGUAGE comes first outside the C locale.
TEST(Install, TheEnvironmentsLanguageIsReadAsGettextReadsIt) {
    const struct {
        const char *language, *lc_all, *lang, *expected;
    } cases[] = {
        {"", "C", "tr_TR.UTF-8", "\"cihaz_dili\":\"en\""},
        {"", "tr_TR.UTF-8", "en_US.UTF-8", "\"cihaz_dili\":\"tr\""},
        {"tr:en", "", "en_GB.UTF-8", "\"cihaz_dili\":\"tr\""},
        {"de:en", "", "tr_TR.UTF-8", "\"cihaz_dili\":\"en\""},
        {"tr", "C.UTF-8", "tr_TR.UTF-8", "\"cihaz_dili\":\"en\""},
    };
    Scratch scratch;
    const std::string script = scratch.dir + "/state.txt";
    std::ofstream(script) << "wait 100\nstate\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " / " + c.lc_all + " / " + c.lang);
        ChildOptions options;
        options.env = {{"LANGUAGE", c.language}, {"LC_ALL", c.lc_all}, {"LC_MESSAGES", ""}, {"LANG", c.lang}};
        ChildGame game({"--headless", "--docs", scratch.dir + "/docs", "--script", script}, options);
        EXPECT_EQ(game.wait_exit(60), 0) << game.output();
        EXPECT_NE(game.output().find(c.expected), std::string::npos) << game.output();
    }
}

// A user with no home at all (no HOME, no entry in the password database, no XDG variable):
// the game plays, says once that progress is not saved, and writes nothing into the current
// directory, where a made-up relative directory would land.
TEST(Install, WithNoHomeAtAllNothingIsWrittenIntoTheCurrentDirectory) {
    if (!stranger_can_run(BRIMHOLT_BIN))
        GTEST_SKIP()
            << "needs root, and a build other users can reach, to play as a user without a password entry";
    Scratch scratch;
    const std::string here = scratch.dir + "/here";
    fs::create_directories(here);
    fs::permissions(scratch.dir, fs::perms::all);
    fs::permissions(here, fs::perms::all);
    const std::string script = scratch.dir + "/play.txt";
    std::ofstream(script) << "wait 1000\ntap 640 260\nwait 300\ntap 185 160\nwait 1500\nstate\n";
    fs::permissions(script, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string out;
    EXPECT_EQ(
        run_command("cd " + quoted(here) +
                        " && setpriv --reuid 54321 --regid 54321 --clear-groups env -i PATH=/usr/bin:/bin "
                        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                        quoted(BRIMHOLT_BIN) + " --headless --seed 1 --script " + quoted(script),
                    out),
        0)
        << out;
    EXPECT_EQ(
        count_of(
            out,
            "no home directory (--docs DIR or XDG_DATA_HOME would keep the progress); progress is kept until "
            "the game closes"),
        1)
        << out;
    EXPECT_NE(out.find("\"nerdeyim\":3"), std::string::npos) << "it plays on: " << out;
    EXPECT_EQ(names_in(here), std::set<std::string>{}) << out;
    EXPECT_EQ(names_in(scratch.dir), (std::set<std::string>{"here", "play.txt"}));
}
