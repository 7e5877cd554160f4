// The engine context: a second engine_init gives a fresh game but keeps what the run
// set up (device settings, the generator, the mixer's backend); the social stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

// An audio backend without sound that stands in for the platform's own. It counts unload_all
// calls, which is how a test sees that the mixer dropped its loaded sounds.
struct CountingBackend : eng::AudioBackend {
    int unloads = 0;
    double load(int, const std::string&) override { return 100; }
    void play(int, eng::Channel, int, double) override {}
    void stop(eng::Channel) override {}
    void fade_out(eng::Channel, double) override {}
    void set_volume(eng::Channel, double) override {}
    void unload_all() override { ++unloads; }
};

// SetUp has already started the engine when a test body runs, so an engine_init inside a body is a
// second init on a live engine.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { eng::engine_init(); }
    void TearDown() override { eng::engine_shutdown(); }
};

TEST_F(EngineTest, InitOnALiveEngineStartsAFreshGame) {
    CountingBackend backend;
    eng::mixer().set_backend(&backend);
    eng::device().language = "tr";
    eng::device().docs_dir = "/somewhere";
    eng::rng().seed(5);
    // This single draw is what draws() must still report after the second init.
    eng::rng().range(10);

    int fired = 0, keys = 0;
    eng::TimerId t = eng::clock().after(100, [&] { ++fired; });
    auto obj = eng::new_image("a.png", 10, 10);
    eng::TweenOptions o;
    o.on_complete = [&] { ++fired; };
    eng::TweenTo to;
    to.x = 100;
    eng::tweens().to(obj, to, 100, o);
    // The comma operator counts the call and then answers true, so a handler that survived the
    // init would show in key()'s result as well as in the count.
    eng::engine().input.add_key_handler([&](const eng::KeyEvent&) { return ++keys, true; });
    eng::engine().input.set_focus(obj);
    const eng::SoundId s = eng::mixer().load("x.ogg", "x.ogg");
    eng::mixer().play(s, eng::fixed_channel(25), -1);
    // Half of the 100 ms: the timer and the tween are both still under way, so neither callback
    // has run when the engine starts afresh.
    eng::clock().advance(50);

    eng::engine_init();
    EXPECT_DOUBLE_EQ(eng::clock().now(), 0);
    EXPECT_FALSE(eng::clock().pending(t));
    EXPECT_EQ(eng::tweens().count(), 0u);
    EXPECT_EQ(eng::stage().num_children(), 0);
    EXPECT_TRUE(obj->removed());
    EXPECT_EQ(eng::engine().input.focus(), nullptr);
    EXPECT_FALSE(eng::engine().input.key("back", eng::KeyPhase::Down));
    EXPECT_TRUE(eng::mixer().playing_fixed().empty());
    // The fixture's own init ran before the backend was set, so the one unload counted here
    // belongs to the second init.
    EXPECT_EQ(backend.unloads, 1);
    // Far past the moment when the old timer and tween were due; a leftover of either would raise
    // `fired`.
    eng::clock().advance(1000);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(keys, 0);

    EXPECT_EQ(eng::device().language, "tr");
    EXPECT_EQ(eng::device().docs_dir, "/somewhere");
    EXPECT_EQ(eng::rng().draws(), 1u);
    EXPECT_TRUE(eng::mixer().load("y.ogg", "y.ogg"));  // still through the backend
    // The mixer was given a pointer to a local. TearDown runs after that local is gone, so it must
    // be detached before the body ends.
    eng::mixer().set_backend(nullptr);
}

TEST_F(EngineTest, TweensMoveWithTheClockThroughTheHook) {
    auto obj = eng::new_image("a.png", 10, 10);
    eng::TweenTo to;
    to.y = 200;
    eng::tweens().to(obj, to, 200);
    eng::clock().advance(50);
    // 50 of 200 ms towards 200 gives 50: without further options the tween is linear.
    EXPECT_NEAR(obj->y, 50, 1e-9);
    eng::engine_init();  // a fresh game installs the hook again
    auto again = eng::new_image("b.png", 10, 10);
    eng::tweens().to(again, to, 200);
    eng::clock().advance(100);
    // The clock restarted at 0 and 100 of 200 ms have passed. Without the hook, y would not have
    // moved at all.
    EXPECT_NEAR(again->y, 100, 1e-9);
}

TEST_F(EngineTest, SocialInitCompletesOnceTheClockRuns) {
    std::vector<std::string> events;
    auto listener = [&](const eng::SocialEvent& e) {
        events.push_back(e.type == eng::SocialEvent::Init ? "init" : "other");
    };
    ::testing::internal::CaptureStderr();
    eng::engine().social.init(listener);
    EXPECT_TRUE(events.empty());  // not from inside init
    // Advancing by nothing is enough: the answer is already due and waits only for the clock to
    // run.
    eng::clock().advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"init"}));
    eng::engine().social.publish_install();
    eng::engine().social.show_share_dialog("https://store.example/brimholt", "Brimholt");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "social: init\nsocial: install reported\n"
              "social: share dialog link=https://store.example/brimholt title=Brimholt\n");
    EXPECT_EQ(eng::engine().social.installs_reported(), 1);
    EXPECT_EQ(eng::engine().social.dialogs_shown(), 1);
}

TEST_F(EngineTest, ASilentSocialServiceNeverAnswersAndAResetDropsAPendingAnswer) {
    int answers = 0;
    auto listener = [&](const eng::SocialEvent&) { ++answers; };
    ::testing::internal::CaptureStderr();
    eng::engine().social.answers = false;
    eng::engine().social.init(listener);
    eng::clock().advance(1000);
    EXPECT_EQ(answers, 0);

    eng::engine().social.answers = true;
    eng::engine().social.init(listener);
    // The answer is queued by now, and reset() has to drop it; otherwise the advance below would
    // deliver it.
    eng::engine().social.reset();  // before the event loop ran
    eng::clock().advance(1000);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(eng::engine().social.installs_reported(), 0);
    ::testing::internal::GetCapturedStderr();
}

TEST(EngineEnvironment, BrimholtSocialSilentMakesTheServiceSilent) {
    const char* old = std::getenv("BRIMHOLT_SOCIAL");
    // Copied at once, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("BRIMHOLT_SOCIAL", "silent", 1);
    eng::engine_init();
    EXPECT_FALSE(eng::engine().social.answers);
    ::unsetenv("BRIMHOLT_SOCIAL");
    // The variable is read at each init, so clearing it takes effect only through another one.
    eng::engine_init();
    EXPECT_TRUE(eng::engine().social.answers);
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (old) ::setenv("BRIMHOLT_SOCIAL", saved.c_str(), 1);
    eng::engine_shutdown();
}

}  // namespace
