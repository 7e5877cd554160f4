// What comes from outside the game and must never hang, abort or lose progress: stop
// signals, script lines, text that is not UTF-8, started sounds nobody asks for.
//
// Index of this file:
// [SECTION] Stop signals
// [SECTION] Script lines
// [SECTION] Text that is not UTF-8
// [SECTION] The log of started sounds
// [SECTION] Opening addresses
// [SECTION] Ogg headers
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_game.h"
#include "depot/profile.h"
#include "driver/driver.h"
#include "main/main.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "test_io.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The first @state line of `out`, parsed as strict JSON; null when there is none.
json first_state(const std::string& out) {
    const std::size_t at = out.find("@state ");
    if (at == std::string::npos) return nullptr;
    const std::size_t end = out.find('\n', at);
    return json::parse(out.substr(at + 7, end - at - 7), nullptr, false);
}

const char* signal_name(int sig) { return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP"; }

}  // namespace

// ============================================================================================
// [SECTION] Stop signals
// ============================================================================================

// A long `wait` headless (the built-in player playing all twelve villages in it), a script
// read from a pipe that sends nothing more, and a long `wait` in a real window: each stop
// signal ends the game at once, with the profile as it was last written and no temporary
// file left. Headless the cut script ends by the signal; the window closes as asked (0).
TEST(StopSignals, EndTheGamePromptlyWithTheProfileIntact) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string dir = temp_dir("hostile");
    const std::string script = dir + "/long.txt";
    // The music switch (one profile write), the state, then days of game time.
    write_text(script, "tap 50 50\nstate\nwait 1000000000\n");
    struct Run {
        std::string what;
        int sig;
        std::string docs;
        std::unique_ptr<ChildGame> game;
    };
    std::vector<Run> runs;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        for (const char* mode : {"headless wait", "headless pipe", "window wait"}) {
            Run r{std::string(signal_name(sig)) + ", " + mode, sig,
                  dir + "/docs" + std::to_string(runs.size()), nullptr};
            const std::string m = mode;
            std::vector<std::string> args{"--seed", "1",        "--docs",
                                          r.docs,   "--script", m == "headless pipe" ? "-" : script};
            if (m != "window wait") args.insert(args.begin(), "--headless");
            if (m == "headless wait") args.insert(args.begin(), "--autoplay");
            r.game = std::make_unique<ChildGame>(
                args, m == "window wait" ? display.env() : std::vector<std::pair<std::string, std::string>>{},
                m == "headless pipe" ? "-" : "");
            if (m == "headless pipe") r.game->send("tap 50 50\nstate\n");  // and then nothing
            runs.push_back(std::move(r));
        }
    }
    for (Run& r : runs) {
        SCOPED_TRACE(r.what);
        ASSERT_TRUE(r.game->read_until("@state", 30)) << r.game->output();
    }
    usleep(100 * 1000);  // well into the wait
    for (Run& r : runs) r.game->signal(r.sig);
    for (Run& r : runs) {
        SCOPED_TRACE(r.what);
        const bool window = r.what.find("window") != std::string::npos;
        EXPECT_EQ(r.game->wait_exit(5), window ? 0 : 128 + r.sig)
            << "ended within seconds: " << r.game->output();
        ProfileValues v{};
        EXPECT_TRUE(profile_parse(read_text(r.docs + "/profil.txt"), v));
        EXPECT_EQ(v[26], 0) << "the switch's write is there";
        EXPECT_EQ(names_in(r.docs), (std::set<std::string>{"build34txt", "profil.txt"}));
    }
    fs::remove_all(dir);
}

// ============================================================================================
// [SECTION] Script lines
// ============================================================================================

// Every line the driver cannot take ends the script with exit 2 and names its line, in the
// window exactly as headless.
TEST(ScriptLines, AreReadAndRefusedTheSameWayInTheWindowAndHeadless) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << display.error();
    const std::string dir = temp_dir("hostile");
    struct Case {
        const char* what;
        std::string text;  // after a first line "state"
    } cases[] = {
        {"an endless wait", "wait inf\n"},
        {"a wait of nan", "wait nan\n"},
        {"a wait with junk after it", "wait 100 junk\n"},
        {"a negative wait", "wait -5\n"},
        {"a tap with a NUL byte and junk", std::string("tap 640 260\0junk\n", 17)},
        {"a tap with junk", "tap 640 260 junk\n"},
        {"a tap at infinity", "tap inf 260\n"},
        {"a drag of negative steps", "drag 1 2 3 4 -5\n"},
        {"an absurdly long line", "state" + std::string(20000, ' ') + "\n"},
        {"a line of 20000 letters without a line feed", std::string(20000, 'w')},
    };
    std::vector<std::pair<std::string, std::string>> scripts;  // what, path
    for (const Case& c : cases) {
        const std::string path = dir + "/" + std::to_string(scripts.size()) + ".txt";
        write_text(path, "state\n" + c.text + "state\n");
        scripts.emplace_back(c.what, path);
    }
    for (const bool window : {false, true}) {
        std::vector<std::unique_ptr<ChildGame>> games;
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            std::vector<std::string> args{
                "--seed",   "1",
                "--docs",   dir + "/docs" + std::to_string(i) + (window ? "w" : "h"),
                "--script", scripts[i].second};
            if (!window) args.insert(args.begin(), "--headless");
            games.push_back(std::make_unique<ChildGame>(
                args, window ? display.env() : std::vector<std::pair<std::string, std::string>>{}));
        }
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            SCOPED_TRACE(scripts[i].first + (window ? " in the window" : " headless"));
            EXPECT_EQ(games[i]->wait_exit(20), 2) << games[i]->output();
            EXPECT_NE(games[i]->output().find("driver: line 2: "), std::string::npos) << games[i]->output();
            EXPECT_EQ(games[i]->output().find("@state", games[i]->output().find("@state") + 1),
                      std::string::npos)
                << "nothing after the refused line runs";
        }
    }
    fs::remove_all(dir);
}

TEST(ScriptLines, AScriptThatCannotBeReadIsAnErrorNotAnEnd) {
    const std::string dir = temp_dir("hostile");
    struct Case {
        const char* what;
        std::string script;
        const char* says;
    } cases[] = {
        {"endless NUL bytes", "/dev/zero", "driver: line 1: a NUL byte"},
        {"a directory", dir, "driver: line 1: cannot read the script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildGame game({"--headless", "--docs", dir + "/docs", "--script", c.script});
        EXPECT_EQ(game.wait_exit(20), 2) << game.output();
        EXPECT_NE(game.output().find(c.says), std::string::npos) << game.output();
    }
    // A last line without its line feed still runs.
    write_text(dir + "/last.txt", "wait 100\nstate");
    ChildGame game({"--headless", "--docs", dir + "/docs", "--script", dir + "/last.txt"});
    EXPECT_EQ(game.wait_exit(20), 0) << game.output();
    EXPECT_TRUE(first_state(game.output()).is_object()) << game.output();
    fs::remove_all(dir);
}

// ============================================================================================
// [SECTION] Text that is not UTF-8
// ============================================================================================

TEST(OutsideText, BytesThatAreNotUtf8NeverAbortTheStateLine) {
    const std::string dir = temp_dir("hostile");
    write_text(dir + "/state.txt", "state\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
    } cases[] = {
        {"--lang of a lone high byte", {"--lang", "\xff"}, {}},
        {"--lang cut in a character", {"--lang", "tr\xc3"}, {}},
        {"--lang of an encoded surrogate", {"--lang", "\xed\xa0\x80"}, {}},
        {"LANG of bytes that are not UTF-8",
         {},
         {{"LANG", "\xfe\xff.UTF-8"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"--headless", "--docs", dir + "/docs", "--script", dir + "/state.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildGame game(args, c.env);
        EXPECT_EQ(game.wait_exit(20), 0) << game.output();
        const json s = first_state(game.output());
        ASSERT_TRUE(s.is_object()) << "the @state line is valid JSON: " << game.output();
        EXPECT_TRUE(s["cihaz_dili"].is_string());
    }
    fs::remove_all(dir);
}

// ============================================================================================
// [SECTION] The log of started sounds
// ============================================================================================

TEST(SoundLog, IsKeptOnlyForAScriptThatMayAskForIt) {
    const std::string dir = temp_dir("hostile");
    struct Case {
        std::string text;
        bool asks;
    } cases[] = {
        {"wait 100\ntap 640 260\nstate\n", false},
        {"wait 100\nsounds\n", true},
        {"wait 100\n  \tsounds   # what played\n", true},
        {"sounds", true},
        {"# sounds\nwait 100 # sounds\nsoundsx\nsound\n", false},
        {"state\r\nsounds\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_text(dir + "/s.txt", c.text);
        const int fd = ::open((dir + "/s.txt").c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ScriptReader reader(fd);
        EXPECT_EQ(reader.may_ask_for_sounds(), c.asks);
        std::string line, error;
        EXPECT_EQ(reader.next(line, error), ScriptReader::Next::Line)
            << "looking ahead does not move the reader";
        EXPECT_EQ(line, c.text.substr(0, c.text.find('\n')));
        ::close(fd);
    }
    // A pipe cannot be looked ahead in: it may ask.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    EXPECT_TRUE(ScriptReader(p[0]).may_ask_for_sounds());
    ::close(p[0]);
    ::close(p[1]);
    fs::remove_all(dir);
}

TEST(SoundLog, KeepsOnlyTheLatestPlaysItsCommandCanPrint) {
    eng::Scheduler sched;
    eng::Mixer mixer(sched);
    mixer.set_logging(true);
    const std::string sound = std::string(BRIMHOLT_ASSET_DIR) + "/ah.ogg";
    const eng::SoundId s = mixer.load(sound, "ah.ogg");
    ASSERT_TRUE(s);
    const std::size_t plays = eng::Mixer::kMaxLog + 1000;
    ::testing::internal::CaptureStderr();
    for (std::size_t i = 0; i < plays; ++i) {
        mixer.play(s, eng::fixed_channel(1), 0);
        sched.advance(1);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::vector<eng::SoundLogEntry> log = mixer.take_log();
    ASSERT_EQ(log.size(), eng::Mixer::kMaxLog);
    EXPECT_EQ(log.back().t, static_cast<double>(plays - 1)) << "the latest are kept";
    EXPECT_EQ(log.front().t, static_cast<double>(plays - eng::Mixer::kMaxLog));
    EXPECT_EQ(said, "audio: the log of started sounds keeps only the latest " +
                        std::to_string(eng::Mixer::kMaxLog) + "\n");
    EXPECT_TRUE(mixer.take_log().empty());
}

// ============================================================================================
// [SECTION] Opening addresses
// ============================================================================================

// RATE IT! pressed again and again while the browser comes up starts one browser, not one
// per press; the same address opens again once the last opening is a second behind.
TEST(OpenAddress, PressesWhileTheSameAddressIsOpeningStartNothingMore) {
    const std::string dir = temp_dir("hostile");
    const std::string log = dir + "/opened";
    // A stand-in xdg-open that writes down its address and takes a while, as a browser does.
    write_text(dir + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\nsleep 0.3\n");
    ::chmod((dir + "/xdg-open").c_str(), 0755);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir + ":" + old_path).c_str(), 1);
    eng::Device d;
    const std::string store = "https://example.org/store-" + dir, other = "https://example.org/other-" + dir;
    // The two first openings run side by side, so either may write its line first: they
    // are compared as a set, and any later line in the order it came.
    // A loaded machine may start the stand-in late: wait up to 5 s for the lines expected.
    auto opened = [&](std::size_t expected) {
        std::vector<std::string> lines;
        for (int tries = 0; tries < 100; ++tries) {
            std::istringstream in(read_text(log));
            lines.clear();
            for (std::string l; std::getline(in, l);) lines.push_back(l);
            if (lines.size() >= expected) break;
            usleep(50 * 1000);
        }
        if (lines.size() >= 2) std::sort(lines.begin(), lines.begin() + 2);
        return lines;
    };
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(d.open_url(store));
    EXPECT_TRUE(d.open_url(other));  // another address is its own opening
    usleep(600 * 1000);              // both have ended; the store's ended under a second ago
    EXPECT_TRUE(d.open_url(store));
    EXPECT_EQ(opened(2), (std::vector<std::string>{other, store}));
    usleep(1200 * 1000);
    EXPECT_TRUE(d.open_url(store));
    usleep(600 * 1000);
    EXPECT_EQ(opened(3), (std::vector<std::string>{other, store, store}));
    ::setenv("PATH", old_path.c_str(), 1);
    fs::remove_all(dir);
}

// ============================================================================================
// [SECTION] Ogg headers
// ============================================================================================

namespace {

// The CRC of an Ogg page (polynomial 0x04c11db7, no reflection), over the page with its
// own CRC field zeroed.
uint32_t ogg_crc(const std::string& page) {
    uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

std::size_t page_length(const std::string& f, std::size_t at) {
    const std::size_t segments = static_cast<unsigned char>(f[at + 26]);
    std::size_t n = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) n += static_cast<unsigned char>(f[at + 27 + i]);
    return n;
}

void reseal(std::string& f, std::size_t at) {
    const std::size_t n = page_length(f, at);
    for (int i = 0; i < 4; ++i) f[at + 22 + i] = 0;
    const uint32_t crc = ogg_crc(f.substr(at, n));
    for (int i = 0; i < 4; ++i) f[at + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
}

void put_le(std::string& f, std::size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// The identification header opens the first page: channels at byte 11, rate at 12.
std::string with_header(std::string f, int channels, uint32_t rate) {
    const std::size_t packet = 27 + static_cast<unsigned char>(f[26]);
    put_le(f, packet + 11, static_cast<uint64_t>(channels), 1);
    put_le(f, packet + 12, rate, 4);
    reseal(f, 0);
    return f;
}

}  // namespace

// A header that claims a rate, channel count or length the game cannot play stops start-up
// naming the file, as any damaged asset does, instead of feeding the decoders.
TEST(OggHeaders, OutOfBoundsStopStartUpNamingTheFile) {
    const std::string real = read_text(std::string(BRIMHOLT_ASSET_DIR) + "/ah.ogg");
    ASSERT_GT(real.size(), 100u);
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"a rate of 1 Hz", with_header(real, 1, 1)},
        {"a rate of 4000 Hz", with_header(real, 1, 4000)},
        {"a rate of 10 MHz", with_header(real, 1, 10000000)},
        {"nine channels", with_header(real, 9, 44100)},
    };
    const std::string dir = temp_dir("hostile");
    write_text(dir + "/state.txt", "state\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string assets = dir + "/assets";
        fs::create_directories(assets);
        for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR))
            fs::create_symlink(e.path(), assets + "/" + e.path().filename().string());
        fs::remove(assets + "/ah.ogg");
        write_text(assets + "/ah.ogg", c.file);
        ChildGame game(
            {"--headless", "--docs", dir + "/docs", "--assets", assets, "--script", dir + "/state.txt"});
        EXPECT_EQ(game.wait_exit(30), 1) << game.output();
        EXPECT_NE(game.output().find("start-up stopped: missing or damaged " + assets + "/ah.ogg"),
                  std::string::npos)
            << game.output();
        fs::remove_all(assets);
    }
    // Within the bounds the same file plays: the patching itself damages nothing.
    const std::string assets = dir + "/assets";
    fs::create_directories(assets);
    for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR))
        fs::create_symlink(e.path(), assets + "/" + e.path().filename().string());
    fs::remove(assets + "/ah.ogg");
    write_text(assets + "/ah.ogg", with_header(real, 1, 44100));
    ChildGame game(
        {"--headless", "--docs", dir + "/docs", "--assets", assets, "--script", dir + "/state.txt"});
    EXPECT_EQ(game.wait_exit(30), 0) << game.output();
    fs::remove_all(dir);
}

// The bounds themselves (a length cannot be faked in a header: the reader counts the
// samples of the last page itself, so a long file is a long file).
TEST(OggHeaders, TheBoundsAreWhatTheGameCanPlay) {
    struct Case {
        long rate;
        int channels;
        double seconds;
        bool plays;
    } cases[] = {
        {44100, 2, 43.6, true},   {8000, 1, 0.1, true},  {192000, 8, 600, true},   {1, 1, 0.4, false},
        {7999, 1, 1, false},      {192001, 2, 1, false}, {44100, 0, 1, false},     {44100, 9, 1, false},
        {44100, 2, 600.5, false}, {44100, 2, -1, false}, {44100, 2, 1e300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels, " +
                     std::to_string(c.seconds) + " s");
        EXPECT_EQ(eng::ogg_header_fault(c.rate, c.channels, c.seconds).empty(), c.plays);
    }
}
