// Start-up is never stopped by what is optional and never held by what is in the way: a
// sound driver that cannot start leaves the game silent, a machine where no thread can be
// made plays on the game thread, a window file asking more than the display has opens cut
// to it, a FIFO in an asset's place or a closed standard input is refused at once, a music
// file cut short is refused by the start-up check, empty option values are refused, and
// the leftovers of every file the game writes are swept.
//
// Index of this file:
// [SECTION] Sound
// [SECTION] Threads
// [SECTION] The window file
// [SECTION] Things in the way
// [SECTION] Options
// [SECTION] Leftovers
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_game.h"
#include "platform/sdl/backend_internal.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

using Env = std::vector<std::pair<std::string, std::string>>;

Outcome run_game(const std::vector<std::string>& args, const Env& env = {}, double seconds = 60) {
    ChildGame g(args, env);
    Outcome r;
    r.status = g.wait_exit(seconds);
    r.output = g.output();
    return r;
}

Env with(Env env, const Env& more) {
    for (const auto& kv : more) env.push_back(kv);
    return env;
}

// A resource directory of links to every built asset, so a test can put something else in
// one's place.
std::string asset_overlay(const std::string& dir) {
    const std::string out = dir + "/assets";
    fs::create_directory(out);
    for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR))
        fs::create_symlink(e.path(), out + "/" + e.path().filename().string());
    return out;
}

// Into the first village and a little of it, then the state.
std::string play_script(const std::string& dir) {
    write_text(dir + "/play.txt", "wait 500\ntap 640 260\nwait 500\ntap 185 160\nwait 3000\nstate\n");
    return dir + "/play.txt";
}

bool in_village(const std::string& out) { return out.find("\"nerdeyim\":3") != std::string::npos; }

// ============================================================================================
// [SECTION] Sound
// ============================================================================================

// A sound driver that cannot start (SDL_AUDIODRIVER naming one, as with no sound server)
// stopped the game before its window. Now the window opens, one line says the sound is
// unavailable, and the game plays silently.
TEST(StartUpSound, ADriverThatCannotStartLeavesTheGameSilentNotStopped) {
    VirtualDisplay x;
    if (!x.ok()) GTEST_SKIP() << x.error();
    const std::string dir = temp_dir("startup-sound");
    const Outcome r = run_game({"--docs", dir + "/docs", "--seed", "3", "--script", play_script(dir)},
                               with(x.env(), {{"SDL_AUDIODRIVER", "bogus"}}));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "audio: sound unavailable"), 1) << r.output;
    EXPECT_EQ(r.output.find("video:"), std::string::npos) << r.output;
    EXPECT_TRUE(in_village(r.output)) << r.output;
}

// ============================================================================================
// [SECTION] Threads
// ============================================================================================

// With no thread to be had (pthread_create failing as at a process limit), std::thread
// threw and the game aborted in the sound check. Headless and in the window it now does its
// decoding on its own thread and plays.
TEST(StartUpThreads, NoThreadNoMatterTheGamePlaysOnItsOwnThread) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's runtime must come first; a preloaded library cannot";
#endif
    const std::string dir = temp_dir("startup-threads");
    const Env shim{{"LD_PRELOAD", BRIMHOLT_NO_THREADS_SHIM}};
    const Outcome headless = run_game(
        {"--headless", "--docs", dir + "/headless", "--seed", "3", "--script", play_script(dir)}, shim);
    EXPECT_EQ(headless.status, 0) << headless.output;
    EXPECT_TRUE(in_village(headless.output)) << headless.output;
    VirtualDisplay x;
    if (!x.ok()) GTEST_SKIP() << x.error();
    const Outcome window = run_game({"--docs", dir + "/window", "--seed", "3", "--script", play_script(dir)},
                                    with(x.env(), shim));
    EXPECT_EQ(window.status, 0) << window.output;
    EXPECT_TRUE(in_village(window.output)) << window.output;
    EXPECT_NE(window.output.find("no thread can be started"), std::string::npos) << window.output;
    // SDL's sound device needs a thread of its own: a device that cannot open is the same
    // silent start as a driver that cannot.
    EXPECT_EQ(count_of(window.output, "audio: sound unavailable (cannot open the audio device"), 1)
        << window.output;
}

// ============================================================================================
// [SECTION] The window file
// ============================================================================================

// A window file asking 16384 x 16384 was taken as it stood on a 1280 x 720 display. The
// window now opens within the display's usable area; a position off every display is
// centred as before.
TEST(StartUpWindow, ASavedSizeLargerThanTheDisplayIsCutToIt) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/bootstrap installs it)";
    VirtualDisplay x;
    if (!x.ok()) GTEST_SKIP() << x.error();
    const std::string dir = temp_dir("startup-window");
    const std::string docs = dir + "/docs";
    fs::create_directory(docs);
    for (const char* at : {"x 0\ny 0", "x 30000\ny 30000"}) {
        write_text(docs + "/pencere.txt",
                   std::string("brimholt window 1\n") + at + "\nw 16384\nh 16384\nfullscreen 0\n");
        ChildGame g({"--docs", docs}, x.env());
        std::string geometry;
        run_command("DISPLAY=" + x.name() +
                        " timeout 30 xdotool search --sync --onlyvisible --name Brimholt getwindowgeometry",
                    geometry);
        g.signal(SIGTERM);
        g.wait_exit(30);
        EXPECT_NE(geometry.find("Geometry: 1280x720"), std::string::npos) << at << "\n" << geometry;
    }
}

// ============================================================================================
// [SECTION] Things in the way
// ============================================================================================

// A FIFO in place of a picture or a sound held start-up for ever (fopen, ov_fopen); now it
// stops at once naming the file. So does a music file cut short, which played shorter than
// the game's clock counts it.
TEST(StartUpAssets, AFifoOrACutMusicFileStopsStartUpNamingIt) {
    struct Case {
        const char* file;
        bool fifo;  // else the file cut to half its length
        const char* says;
    };
    for (const Case& c :
         {Case{"elmas.png", true, "a FIFO, not a file"}, Case{"jet.ogg", true, "a FIFO, not a file"},
          Case{"map3muzik.ogg", false, "it is cut short"},
          Case{"Medieval-Halloween.ogg", false, "it is cut short"}}) {
        const std::string dir = temp_dir("startup-assets");
        const std::string assets = asset_overlay(dir), path = assets + "/" + c.file;
        const std::string bytes = read_text(std::string(BRIMHOLT_ASSET_DIR) + "/" + c.file);
        fs::remove(path);
        if (c.fifo)
            ::mkfifo(path.c_str(), 0644);
        else
            write_text(path, bytes.substr(0, bytes.size() / 2));
        const Outcome r = run_game({"--headless", "--assets", assets, "--docs", dir + "/docs"}, {}, 20);
        EXPECT_EQ(r.status, 1) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.file << "\n" << r.output;
        EXPECT_NE(r.output.find(c.file), std::string::npos) << r.output;
    }
}

// Opened as a regular file, a sound still decodes whole on the window's decoder (which
// otherwise falls back on SDL_mixer's own loader without a word), and a FIFO gives nothing
// at once.
TEST(StartUpAssets, ARegularSoundFileStillDecodesWholeAndAFifoGivesNothing) {
    const std::string dir = temp_dir("startup-decoder");
    ::mkfifo((dir + "/f.ogg").c_str(), 0644);
    struct Case {
        std::string path;
        bool decodes;
    };
    for (const Case& c :
         {Case{std::string(BRIMHOLT_ASSET_DIR) + "/jet.ogg", true}, Case{dir + "/f.ogg", false}}) {
        eng::sdl::OggDecoder decoder(c.path, 44100, AUDIO_S16SYS, 2);
        EXPECT_TRUE(decoder.step(-1));
        Uint32 bytes = 0;
        Uint8* samples = decoder.take(bytes);
        EXPECT_EQ(samples != nullptr && bytes > 44100, c.decodes) << c.path << ": " << bytes << " bytes";
        SDL_free(samples);
    }
}

// `--script -` with standard input closed waited for ever: the game's own wake pipe had
// become descriptor 0. Now it is refused at once, and a game with its standard streams
// closed plays on with nothing of its own taking their numbers.
TEST(StartUpDescriptors, AClosedStandardInputIsNotAScript) {
    const std::string dir = temp_dir("startup-stdin");
    std::string out;
    run_command(std::string("{ timeout 20 ") + BRIMHOLT_BIN + " --headless --docs " + dir +
                    "/docs --script - <&-; } 2>&1; echo status=$?",
                out);
    EXPECT_NE(out.find("standard input is closed"), std::string::npos) << out;
    EXPECT_NE(out.find("status=2"), std::string::npos) << out;
    out.clear();
    run_command(std::string("timeout 20 ") + BRIMHOLT_BIN + " --headless --docs " + dir + "/docs --script " +
                    play_script(dir) + " <&- >" + dir + "/out.txt 2>&-; echo status=$?",
                out);
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    EXPECT_TRUE(in_village(read_text(dir + "/out.txt")));
}

// ============================================================================================
// [SECTION] Options
// ============================================================================================

// An empty value ("--docs ''") was taken as none: the player's real profile, a script or a
// recording silently ignored. It is refused as a missing value is.
TEST(StartUpOptions, AnEmptyValueIsRefusedLikeAMissingOne) {
    const std::string dir = temp_dir("startup-options");
    for (const char* option : {"--docs", "--script", "--replay", "--record", "--seed", "--lang", "--assets",
                               "--from", "--until"}) {
        const Outcome r = run_game({"--headless", option, ""}, {{"HOME", dir}, {"XDG_DATA_HOME", ""}}, 20);
        EXPECT_EQ(r.status, 2) << option << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string(option) + " needs a value"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(dir + "/.local")) << "nothing was written into the home directory";
}

// ============================================================================================
// [SECTION] Leftovers
// ============================================================================================

// A kill between a safe write and its rename leaves "NAME.tmp-XXXXXX": the window file's and
// the settings file's stayed for ever. The next start sweeps every file's the game writes
// (the settings' only once old, since no lock guards their directory), and nothing else.
TEST(StartUpLeftovers, EveryFileTheGameWritesIsSwept) {
    const std::string dir = temp_dir("startup-leftovers");
    const std::string docs = dir + "/docs", config = dir + "/config";
    fs::create_directory(docs);
    fs::create_directory(config);
    const std::vector<std::string> gone = {docs + "/pencere.txt.tmp-a1B2c3", docs + "/profil.txt.tmp-Zz9Yy8",
                                           docs + "/map2.txt.tmp-000aaa",
                                           config + "/settings.txt.tmp-q1W2e3"};
    const std::vector<std::string> kept = {docs + "/notes.txt.tmp-a1B2c3", docs + "/pencere.txt.tmp-toolong1",
                                           config + "/settings.txt.tmp-n3W4e5",
                                           config + "/other.txt.tmp-q1W2e3"};
    for (const std::string& f : gone) write_text(f, "x");
    for (const std::string& f : kept) write_text(f, "x");
    // Old enough: all but the fresh settings temporary, which another copy may be writing.
    for (const std::string& f : {gone[3], kept[3]}) {
        const fs::file_time_type old = fs::last_write_time(f) - std::chrono::hours(1);
        fs::last_write_time(f, old);
    }
    const Outcome r = run_game({"--headless", "--docs", docs, "--config", config});
    EXPECT_EQ(r.status, 0) << r.output;
    for (const std::string& f : gone) EXPECT_FALSE(fs::exists(f)) << f;
    for (const std::string& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

}  // namespace
