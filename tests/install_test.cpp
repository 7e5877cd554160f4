// The installed game: `cmake --install` into a scratch DESTDIR and the Debian package
// extracted with dpkg -x each give a tree that plays from wherever it is put, with no
// --assets (the moved tree headless and in a real window under Xvfb); the desktop entry and the metainfo pass their validators and lintian finds no
// error in the package.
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

#include "test_io.h"

namespace fs = std::filesystem;

namespace {

// Single quotes keep the shell from splitting a path at blanks or expanding anything in it. The
// string itself must not contain a single quote.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The destructor also runs when a failed ASSERT leaves a test early, so the tree is deleted on
// that path too. Declare it before anything that uses the directory, as objects are destroyed in
// reverse order.
struct Scratch {
    std::string dir;
    Scratch() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/brimholt-install-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Scratch() { fs::remove_all(dir); }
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
void plays(const std::string& game, const std::string& scratch, const std::string& display = "") {
    // Both names are fixed, so a second call with the same directory replaces the script and the
    // picture of the first.
    const std::string script = scratch + "/play.txt", shot = scratch + "/village1.png";
    // The stream is a temporary that closes at the end of the statement, so the script is
    // completely written before the program starts. Its three state commands report the menu, the
    // select screen and the village.
    std::ofstream(script) << "wait 1000\nstate\ntap 640 260\nwait 300\nstate\ntap 185 160\nwait 1500\nstate\n"
                             "screenshot "
                          << shot << "\n";
    std::string out;
    // In a real window the run is cut off after 60 s, so a program that hangs fails the test
    // instead of blocking it. Sound goes to SDL's dummy driver, so no audio device is needed.
    const std::string how =
        display.empty()
            ? quoted(game) + " --headless"
            : "DISPLAY=" + display + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 60 " + quoted(game);
    ASSERT_EQ(run_command(
                  how + " --seed 1 --docs " + quoted(scratch + "/docs") + " --script " + quoted(script), out),
              0)
        << out;
    // The first place each screen number turns up in the output. Comparing the three positions
    // shows that the screens were passed in order.
    const std::size_t menu = out.find("\"nerdeyim\":1"), select = out.find("\"nerdeyim\":2"),
                      village = out.find("\"nerdeyim\":3");
    EXPECT_NE(menu, std::string::npos) << out;
    EXPECT_NE(select, std::string::npos) << out;
    // An ASSERT, as the search below starts from this position.
    ASSERT_NE(village, std::string::npos) << out;
    EXPECT_LT(menu, select);
    EXPECT_LT(select, village);
    // Goes back from the village's screen number to the start of its own state line and cuts the
    // text at the line's end, so a map number from an earlier report can't satisfy the check. The
    // comma after the 1 keeps 10 to 12 from matching.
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
    // Links are looked at themselves and not followed. In the Debian tree the font files are links
    // whose targets are not there yet when this runs, and they still count as present.
    for (const char* f :
         {"games/brimholt", "share/brimholt/map1.txt", "share/brimholt/map12kuc.jpg",
          "share/brimholt/money_elmas.json", "share/brimholt/font_display.otf",
          "share/brimholt/font_bold.otf", "share/brimholt/font_system.ttf",
          "share/applications/brimholt.desktop", "share/metainfo/example.brimholt.Brimholt.metainfo.xml",
          "share/man/man6/brimholt.6.gz", "share/doc/brimholt/README.md", "share/doc/brimholt/copyright",
          "share/doc/brimholt/changelog.gz", "share/doc/brimholt/licences/lobster",
          "share/doc/brimholt/licences/league-spartan", "share/doc/brimholt/licences/dejavu"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(root + "/" + f))) << f;
    // The picture's real size is compared with the directory it lies in, so an icon filed under
    // the wrong size is caught.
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

// A virtual display of this test's own (:280 to :289), gone with the object; empty name
// when none could be started.
class VirtualDisplay {
public:
    // Tries the numbers in turn until one server is up. If Xvfb is missing or no number works,
    // name stays empty and pid_ negative, and the caller has to check name before using the
    // display.
    VirtualDisplay() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        for (int n = 280; n <= 289 && pid_ < 0; ++n) {
            // A lock file means that a server has, or had, this number, so it is passed over.
            if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
            const std::string display = ":" + std::to_string(n);
            const pid_t pid = fork();
            if (pid == 0) {
                // The server's messages are thrown away so that they don't mix with the test's
                // output.
                const int null = ::open("/dev/null", O_WRONLY);
                dup2(null, 1);
                dup2(null, 2);
                execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0",
                      "1280x720x24", static_cast<char*>(nullptr));
                // Reached if the server could not be started. _exit ends the child at once,
                // without running the exit handlers and buffers it inherited from the test
                // program.
                _exit(127);
            }
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // The socket appearing is the sign that the server takes connections. The wait is at
            // most 100 times 50 ms, 5 s for each number.
            for (int i = 0; i < 100 && access(socket.c_str(), F_OK) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The socket alone is not enough, since it may belong to someone else's server. With
            // WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended.
            if (waitpid(pid, nullptr, WNOHANG) == pid || access(socket.c_str(), F_OK) != 0) {
                ::kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                continue;  // another server took it meanwhile
            }
            // Set together and after both checks, so a name that isn't empty goes with a running
            // server that the destructor will stop.
            pid_ = pid;
            name = display;
        }
    }
    ~VirtualDisplay() {
        if (pid_ < 0) return;
        ::kill(pid_, SIGTERM);
        // Waiting collects the ended child, which would otherwise stay behind as a zombie until
        // the test program exits.
        waitpid(pid_, nullptr, 0);
    }
    std::string name;

private:
    pid_t pid_ = -1;
};

}  // namespace

TEST(Install, MovedInstallTreePlaysWithoutAssetsOption) {
    Scratch scratch;
    std::string out;
    // DESTDIR is put in front of the prefix, so the files land in stage/opt/brimholt, while the
    // program was told /opt/brimholt.
    ASSERT_EQ(run_command("DESTDIR=" + quoted(scratch.dir + "/stage") + " " + quoted(BRIMHOLT_CMAKE) +
                              " --install " + quoted(BRIMHOLT_BUILD_DIR) + " --prefix /opt/brimholt",
                          out),
              0)
        << out;
    const std::string moved = scratch.dir + "/elsewhere/game";
    // The rename needs the new parent directory to exist. Afterwards nothing is left at the staged
    // place, so the program can't be reading its files from there.
    fs::create_directories(scratch.dir + "/elsewhere");
    fs::rename(scratch.dir + "/stage/opt/brimholt", moved);
    holds_the_layout(moved);
    plays(moved + "/games/brimholt", scratch.dir);
    {
        // The block ends the display as soon as the windowed run is over, before the headless
        // start below.
        VirtualDisplay x;
        ASSERT_FALSE(x.name.empty())
            << "no free display from :280 to :289 (Xvfb: scripts/bootstrap installs it)";
        plays(moved + "/games/brimholt", scratch.dir, x.name);
    }

    // The moved tree's own directory is the one read: without one of its files, start-up
    // stops naming that file in the moved tree.
    fs::remove(moved + "/share/brimholt/lock.png");
    out.clear();
    EXPECT_EQ(
        run_command(quoted(moved + "/games/brimholt") + " --headless --docs " + quoted(scratch.dir + "/docs"),
                    out),
        1);
    // The full path is searched for, not just the file name, as this shows which directory the
    // program read.
    EXPECT_NE(out.find(moved + "/share/brimholt/lock.png"), std::string::npos) << out;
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
    // The name is made of package, version and architecture, so a change of version has to be made
    // here and in the control fields below.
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
    // The exit status is not looked at. The lines marked E: decide, so warnings do not fail the
    // test.
    run_command("lintian --tag-display-limit 0 " + quoted(deb), lint);
    EXPECT_EQ(lint.find("E: "), std::string::npos) << lint;

    const std::string root = scratch.dir + "/root";
    out.clear();
    ASSERT_EQ(run_command("dpkg -x " + quoted(deb) + " " + quoted(root), out), 0) << out;
    // The package installs under /usr, which makes that the prefix of the extracted tree.
    holds_the_layout(root + "/usr");
    // The faces are links into the font packages the package depends on, relative as
    // Debian wants; in the extracted tree they resolve once those packages' files are there.
    for (const char* face : {"font_display.otf", "font_bold.otf", "font_system.ttf"}) {
        const fs::path link = root + "/usr/share/brimholt/" + face;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        // Gives the text stored in the link without following it, so this works while the target
        // is still absent from the tree.
        const fs::path target = fs::read_symlink(link);
        EXPECT_TRUE(target.is_relative()) << target;
        // The relative target is resolved from the directory the link has once installed. This
        // needs the font packages on the machine that runs the test, and the next line stops if
        // they are missing.
        const fs::path system = fs::weakly_canonical(fs::path("/usr/share/brimholt") / target);
        ASSERT_TRUE(fs::exists(system)) << system;
        // Joined as strings because system is an absolute path: the / operator of fs::path would
        // drop root and give the machine's own file.
        const fs::path inside = root + system.string();
        fs::create_directories(inside.parent_path());
        // Stands in for the installed font package. The face's relative link now leads to this
        // link and on to the machine's font.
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
    // Success alone is not enough: any message at all, even a mere hint, fails the test.
    EXPECT_EQ(out, "");
    out.clear();
    EXPECT_EQ(run_command("appstreamcli validate --no-net " +
                              quoted(std::string(BRIMHOLT_SOURCE_DIR) +
                                     "/packaging/example.brimholt.Brimholt.metainfo.xml"),
                          out),
              0)
        << out;
    // Warnings and errors are looked for in the text as well as in the exit status. The validator
    // is kept off the network, so the result doesn't depend on a connection.
    EXPECT_EQ(out.find("W: "), std::string::npos) << out;
    EXPECT_EQ(out.find("E: "), std::string::npos) << out;
}

TEST(Install, NoResourceDirectoryStopsStartUpNamingWhereItLooked) {
    Scratch scratch;
    std::string out;
    // A path inside the fresh directory that is not created, so it is certain to be absent.
    const std::string missing = scratch.dir + "/no-such-assets";
    EXPECT_EQ(run_command(quoted(BRIMHOLT_BIN) + " --headless --docs " + quoted(scratch.dir + "/docs") +
                              " --assets " + quoted(missing),
                          out),
              1);
    // The message must repeat the path given on the command line, which tells the user where the
    // program looked.
    EXPECT_NE(out.find("no resource directory; looked in " + missing), std::string::npos) << out;
    EXPECT_EQ(out.find("social"), std::string::npos) << "start-up went on: " << out;
}

TEST(Install, ManualPageNamesEveryOptionTheProgramTakes) {
    std::string help;
    ASSERT_EQ(run_command(quoted(BRIMHOLT_BIN) + " --help", help), 0) << help;
    std::ifstream in(std::string(BRIMHOLT_SOURCE_DIR) + "/packaging/brimholt.6");
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // roff writes a hyphen as \-.
    for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
    int options = 0;
    // Walks through the help text from one double hyphen to the next and goes on after each name
    // found, so an option named twice is also counted twice.
    for (std::size_t at = 0; (at = help.find("--", at)) != std::string::npos;) {
        std::size_t end = at + 2;
        // A name runs on over letters, digits and hyphens, so "--seed 1" gives "--seed". The cast
        // is needed because isalnum is undefined for negative values, which a plain char may have.
        while (end < help.size() && (std::isalnum(static_cast<unsigned char>(help[end])) || help[end] == '-'))
            ++end;
        const std::string option = help.substr(at, end - at);
        at = end;
        // A double hyphen with no name after it is not an option and would match almost anywhere
        // in the page.
        if (option.size() <= 2) continue;
        ++options;
        EXPECT_NE(page.find(option), std::string::npos) << option << " is missing from brimholt.6";
    }
    // Guards the loop itself: if the help text were empty or laid out differently, no option would
    // be found and the test would pass without checking anything.
    EXPECT_GE(options, 10);
}
