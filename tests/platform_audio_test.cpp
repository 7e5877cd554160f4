// The mixer's channel state on the game clock: ends, loops, endless plays, fades,
// replacement, the choice for channel 0, the weapon bank, the log and the backend calls.
//
// Index of this file:
// [SECTION] A recording backend
// [SECTION] Plays and their ends
// [SECTION] Channels
// [SECTION] Sounds, the log and volumes
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ogg_file.h"
#include "platform/audio.h"
#include "test_io.h"

namespace {

using eng::fixed_channel;
using eng::Mixer;
using eng::SoundId;
using eng::weapon_channel;

// ============================================================================================
// [SECTION] A recording backend
// ============================================================================================

std::string name(eng::Channel ch) {
    return (ch.bank == eng::Bank::Weapon ? "w" : "f") + std::to_string(ch.n);
}

// A backend that knows the lengths of a few files and writes down every call.
struct FakeBackend : eng::AudioBackend {
    std::map<std::string, double> lengths;
    std::vector<std::string> calls;
    double load(int index, const std::string& path) override {
        calls.push_back("load " + std::to_string(index) + " " + path);
        auto it = lengths.find(path);
        return it == lengths.end() ? -1 : it->second;
    }
    void play(int index, eng::Channel ch, int loops, double volume) override {
        char buf[80];
        std::snprintf(buf, sizeof buf, "play %d %s %d %.2f", index, name(ch).c_str(), loops, volume);
        calls.push_back(buf);
    }
    void stop(eng::Channel ch) override { calls.push_back("stop " + name(ch)); }
    void fade_out(eng::Channel ch, double ms) override {
        calls.push_back("fade " + name(ch) + " " + std::to_string(int(ms)));
    }
    void set_volume(eng::Channel ch, double v) override {
        calls.push_back("volume " + name(ch) + " " + std::to_string(int(v * 100)));
    }
    void unload_all() override { calls.push_back("unload"); }
};

class MixerTest : public ::testing::Test {
protected:
    MixerTest() {
        backend.lengths = {{"short.ogg", 300}, {"long.ogg", 5000}, {"jet.ogg", 2500}};
        mixer.set_backend(&backend);
        shot = mixer.load("short.ogg", "short.ogg");
        song = mixer.load("long.ogg", "long.ogg");
        jet = mixer.load("jet.ogg", "jet.ogg");
        backend.calls.clear();
    }
    std::function<void()> note(const std::string& what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(int(clock.now()))); };
    }

    eng::Scheduler clock;
    FakeBackend backend;
    Mixer mixer{clock};
    SoundId shot, song, jet;
    std::vector<std::string> log;
};

// ============================================================================================
// [SECTION] Plays and their ends
// ============================================================================================

TEST_F(MixerTest, APlayEndsOnTheGameClockAfterItsLengthTimesItsPlays) {
    struct Case {
        int loops;
        double end;
    };
    for (const Case& c : {Case{0, 300}, Case{2, 900}}) {
        clock.reset();
        log.clear();
        EXPECT_EQ(mixer.play(shot, fixed_channel(30), c.loops, note("done")), 30);
        clock.advance(c.end - 1);
        EXPECT_TRUE(mixer.playing(fixed_channel(30))) << "loops " << c.loops;
        clock.advance(1);
        EXPECT_FALSE(mixer.playing(fixed_channel(30))) << "loops " << c.loops;
        EXPECT_EQ(log, (std::vector<std::string>{"done@" + std::to_string(int(c.end))}));
    }
}

TEST_F(MixerTest, TheCompletionCallbackMayPlayAgainOnTheSameChannel) {
    // The jet's end starts what follows it; here, another play on the same channel.
    mixer.play(jet, fixed_channel(12), 0, [this] { mixer.play(shot, fixed_channel(12)); });
    clock.advance(2500);
    EXPECT_TRUE(mixer.playing(fixed_channel(12)));
    clock.advance(300);
    EXPECT_FALSE(mixer.playing(fixed_channel(12)));
}

TEST_F(MixerTest, AnEndlessPlayNeverEndsAndStopRunsNoCallback) {
    mixer.play(song, fixed_channel(25), -1, note("music"));
    clock.advance(1e7);
    EXPECT_TRUE(mixer.playing(fixed_channel(25)));
    mixer.stop(fixed_channel(25));
    clock.advance(1e7);
    EXPECT_FALSE(mixer.playing(fixed_channel(25)));
    EXPECT_TRUE(log.empty());
    mixer.stop(fixed_channel(25));  // silent already: harmless
    mixer.stop(fixed_channel(0));   // none: nothing, not even the backend
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"play 2 f25 -1 1.00", "stop f25", "stop f25"}));
}

TEST_F(MixerTest, APlayOnABusyChannelEndsTheOldOneAndItsCallbackRunsThen) {
    // As SDL_mixer does: the replaced play's callback runs at the replacement, before the
    // new play starts (the jet of a second air strike must not swallow the first run).
    bool silent_in_callback = false;
    mixer.play(jet, fixed_channel(12), 0, [this, &silent_in_callback] {
        silent_in_callback = !mixer.playing(fixed_channel(12));
        log.push_back("old@" + std::to_string(int(clock.now())));
    });
    clock.advance(1000);
    mixer.play(jet, fixed_channel(12), 0, note("new"));
    EXPECT_EQ(log, (std::vector<std::string>{"old@1000"}));
    EXPECT_TRUE(silent_in_callback);
    clock.advance(10000);
    EXPECT_EQ(log, (std::vector<std::string>{"old@1000", "new@3500"}));
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"play 3 f12 0 1.00", "play 3 f12 0 1.00"}));

    // A callback that plays on the same channel is itself replaced, without a callback.
    log.clear();
    mixer.play(shot, fixed_channel(30), 0,
               [this] { mixer.play(song, fixed_channel(30), -1, note("inner")); });
    mixer.play(shot, fixed_channel(30), 0, note("outer"));
    clock.advance(10000);
    EXPECT_EQ(log, (std::vector<std::string>{"outer@11300"}));
    EXPECT_FALSE(mixer.playing(fixed_channel(30)));
}

TEST_F(MixerTest, AFadeEndsThePlayAfterItsTimeUnlessItEndsSooner) {
    struct Case {
        SoundId* sound;
        int loops;
        double fade, end;
    };
    // Each starts at 0 and fades from 100.
    const Case cases[] = {
        {&song, -1, 1000, 1100},  // endless: the fade ends it
        {&song, 0, 1000, 1100},   // 4900 left: the fade ends it first
        {&shot, 0, 1000, 300},    // 200 left: its own end comes first
        {&song, -1, 0, 100},      // a zero fade ends it at once
    };
    for (const Case& c : cases) {
        clock.reset();
        log.clear();
        mixer.play(*c.sound, fixed_channel(25), c.loops, note("end"));
        clock.advance(100);
        mixer.fade_out(fixed_channel(25), c.fade);
        clock.advance(c.end - 100 - 1 < 0 ? 0 : c.end - 100 - 1);
        if (c.end > 100) {
            EXPECT_TRUE(mixer.playing(fixed_channel(25))) << "fade " << c.fade;
        }
        clock.advance(1);
        EXPECT_FALSE(mixer.playing(fixed_channel(25))) << "fade " << c.fade;
        EXPECT_EQ(log, (std::vector<std::string>{"end@" + std::to_string(int(c.end))}));
    }
    backend.calls.clear();
    mixer.fade_out(fixed_channel(25), 500);  // silent: harmless
    EXPECT_FALSE(mixer.playing(fixed_channel(25)));
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"fade f25 500"}));
}

// ============================================================================================
// [SECTION] Channels
// ============================================================================================

TEST_F(MixerTest, ChannelZeroTakesTheLowestSilentFreeChannelAndNeverABusyOne) {
    // The catalogue's reservations: the last one wins, and channel 0 never takes a fixed
    // number whatever it says.
    mixer.reserve(25);
    mixer.reserve(24);
    mixer.reserve(12);
    EXPECT_EQ(mixer.reserved(), 12);
    mixer.play(song, fixed_channel(20), -1);
    mixer.set_logging(true);
    // A loop first (the rain), then one-shots until every free channel is busy.
    EXPECT_EQ(mixer.play(song, fixed_channel(0), -1), 33);
    std::vector<int> chosen;
    for (int i = 1; i < Mixer::kFreeChannels; ++i) {
        chosen.push_back(mixer.play(song, fixed_channel(0), 0, note("p" + std::to_string(i))));
        clock.advance(10);
    }
    const int last = Mixer::kFixedChannels + Mixer::kFreeChannels;
    std::vector<int> expected;
    for (int n = 34; n <= last; ++n) expected.push_back(n);
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(mixer.take_log().size(), static_cast<std::size_t>(Mixer::kFreeChannels));
    backend.calls.clear();

    // All busy: the new sound does not play, and takes nothing from anyone (before, the
    // one started longest ago, the loop, was cut).
    for (int i = 0; i < 5; ++i) EXPECT_EQ(mixer.play(shot, fixed_channel(0), 0, note("refused")), 0);
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_TRUE(mixer.take_log().empty());  // not started, so not logged
    EXPECT_EQ(mixer.take_dropped().size(), 5u) << "the refused plays are the dropped ones";
    for (int n = 33; n <= last; ++n) EXPECT_TRUE(mixer.playing(fixed_channel(n))) << n;

    // A channel that falls silent is the next one taken; the loop keeps its own.
    mixer.stop(fixed_channel(40));
    EXPECT_EQ(mixer.play(shot, fixed_channel(0)), 40);
    clock.advance(10000);  // every one-shot ends
    EXPECT_EQ(mixer.playing_fixed(), (std::vector<int>{20, 33}));
    EXPECT_EQ(mixer.play(shot, fixed_channel(0)), 34);
    for (const std::string& entry : log) {
        EXPECT_NE(entry.rfind("refused@", 0), 0u) << "a sound that never played ran its callback";
        EXPECT_NE(entry.rfind("p7@", 0), 0u) << "the stopped play's callback ran";
    }
    EXPECT_EQ(log.size(), static_cast<std::size_t>(Mixer::kFreeChannels - 2));

    // With every free channel playing, a loop (a rain spell) is not left out: it takes the
    // channel of the one-shot that would end soonest, which ends then.
    int first = 0;
    for (int i = 1; i <= Mixer::kFreeChannels; ++i) {
        const int got = mixer.play(song, fixed_channel(0), 0, note("q" + std::to_string(i)));
        if (got == 0) break;  // every free channel is playing
        if (i == 1) first = got;
        clock.advance(10);
    }
    ASSERT_GT(first, 0);
    ASSERT_EQ(mixer.take_dropped().size(), 1u);
    EXPECT_EQ(mixer.play(song, fixed_channel(0), -1), first) << "the first of the one-shots ends soonest";
    EXPECT_TRUE(mixer.take_dropped().empty()) << "the loop was left out";
    EXPECT_EQ(log.back().rfind("q1@", 0), 0u) << "the ended one-shot's callback ran";
}

TEST_F(MixerTest, WeaponChannelsLiveApartFromTheFixedBank) {
    mixer.play(jet, fixed_channel(12), 0, note("jet"));
    mixer.set_volume(weapon_channel(12), 0.5);
    EXPECT_EQ(mixer.play(shot, weapon_channel(12)), 12);
    EXPECT_EQ(mixer.play(shot, weapon_channel(40)), 40);  // weapon numbers have no ceiling
    EXPECT_TRUE(mixer.playing(fixed_channel(12)));
    EXPECT_TRUE(mixer.playing(weapon_channel(12)));
    EXPECT_EQ(mixer.playing_fixed(), (std::vector<int>{12}));
    EXPECT_DOUBLE_EQ(mixer.volume(fixed_channel(12)), 1);
    mixer.stop(weapon_channel(12));
    EXPECT_TRUE(mixer.playing(fixed_channel(12)));
    clock.advance(2500);
    EXPECT_EQ(log, (std::vector<std::string>{"jet@2500"}));
    EXPECT_EQ(mixer.play(shot, weapon_channel(0)), 0);  // no weapon channel: nothing
    EXPECT_EQ(mixer.play(shot, fixed_channel(Mixer::kFixedChannels + Mixer::kFreeChannels + 1)),
              0);  // beyond
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"play 3 f12 0 1.00", "volume w12 50", "play 1 w12 0 0.50",
                                        "play 1 w40 0 1.00", "stop w12"}));
}

// ============================================================================================
// [SECTION] Sounds, the log and volumes
// ============================================================================================

TEST_F(MixerTest, ASoundThatCouldNotBeLoadedPlaysNothing) {
    const SoundId missing = mixer.load("missing.ogg", "missing.ogg");
    EXPECT_FALSE(missing);
    EXPECT_EQ(mixer.play(missing, fixed_channel(30)), 0);
    EXPECT_EQ(mixer.play(SoundId{}, fixed_channel(0)), 0);
    EXPECT_EQ(mixer.play(SoundId{99}, fixed_channel(0)), 0);
    EXPECT_FALSE(mixer.playing(fixed_channel(30)));
    EXPECT_TRUE(mixer.take_log().empty());
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"load 4 missing.ogg"}));
    EXPECT_DOUBLE_EQ(mixer.length(missing), 0);
    EXPECT_EQ(mixer.file(missing), "");
}

TEST_F(MixerTest, TheLogListsStartedSoundsAsTheGameAskedForThem) {
    mixer.play(shot, fixed_channel(0));  // not logged: logging is off until a script asks
    mixer.set_logging(true);
    clock.advance(50);
    mixer.play(shot, fixed_channel(0));
    mixer.play(song, fixed_channel(25), -1);
    clock.advance(25);
    mixer.play(shot, weapon_channel(3), 1);
    const auto entries = mixer.take_log();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_DOUBLE_EQ(entries[0].t, 50);
    EXPECT_EQ(entries[0].file, "short.ogg");
    EXPECT_EQ(entries[0].channel, 0);  // as asked, not the chosen 33
    EXPECT_EQ(entries[1].channel, 25);
    EXPECT_EQ(entries[1].loops, -1);
    EXPECT_DOUBLE_EQ(entries[2].t, 75);
    EXPECT_EQ(entries[2].channel, 3);
    EXPECT_EQ(entries[2].loops, 1);
    EXPECT_TRUE(mixer.take_log().empty());
    mixer.set_logging(false);
    mixer.play(shot, fixed_channel(0));
    EXPECT_TRUE(mixer.take_log().empty());
}

TEST_F(MixerTest, VolumeIsClampedKeptPerChannelAndIgnoredForChannelZero) {
    mixer.set_volume(fixed_channel(24), 0.3);
    mixer.set_volume(fixed_channel(30), 7);
    mixer.set_volume(fixed_channel(0), 0.1);
    EXPECT_DOUBLE_EQ(mixer.volume(fixed_channel(24)), 0.3);
    EXPECT_DOUBLE_EQ(mixer.volume(fixed_channel(30)), 1);
    EXPECT_DOUBLE_EQ(mixer.volume(fixed_channel(31)), 1);
    mixer.play(song, fixed_channel(24), -1);
    EXPECT_EQ(backend.calls.back(), "play 2 f24 -1 0.30");
}

TEST_F(MixerTest, ResetStopsEverythingAndForgetsTheSounds) {
    mixer.play(song, fixed_channel(25), -1, note("music"));
    mixer.play(shot, weapon_channel(1), 0, note("shot"));
    backend.calls.clear();
    mixer.reset();
    clock.advance(10000);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(mixer.playing_fixed().empty());
    EXPECT_FALSE(mixer.playing(weapon_channel(1)));
    EXPECT_EQ(mixer.play(song, fixed_channel(25)), 0);  // the old handle is gone
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"stop f25", "stop w1", "unload"}));
}

TEST(MixerHeadless, LengthsComeFromTheOggFilesThemselves) {
    const std::string dir = temp_dir("ogg") + "/";
    const std::string good = dir + "brimholt_half_second.ogg", bad = dir + "brimholt_not.ogg";
    ASSERT_TRUE(
        write_ogg_file(good, std::vector<float>(kTestOggRate / 2, 0.0f)));  // half a second of silence
    {
        FILE* f = std::fopen(bad.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a sound", f);
        std::fclose(f);
    }
    EXPECT_NEAR(eng::ogg_length_ms(good), 500, 1e-6);
    EXPECT_LT(eng::ogg_length_ms(bad), 0);
    EXPECT_LT(eng::ogg_length_ms(dir + "brimholt_absent.ogg"), 0);

    eng::Scheduler clock;
    Mixer mixer{clock};  // no backend
    const SoundId s = mixer.load(good, "half.ogg");
    ASSERT_TRUE(s);
    EXPECT_NEAR(mixer.length(s), 500, 1e-6);
    EXPECT_EQ(mixer.file(s), "half.ogg");
    EXPECT_FALSE(mixer.load(bad, "not.ogg"));
    EXPECT_FALSE(mixer.load(dir + "brimholt_absent.ogg", "absent.ogg"));
    mixer.play(s, fixed_channel(0), 1);
    clock.advance(999);
    EXPECT_TRUE(mixer.playing(fixed_channel(33)));
    clock.advance(1);
    EXPECT_FALSE(mixer.playing(fixed_channel(33)));
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

}  // namespace
