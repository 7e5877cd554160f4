// Tweens: values on the game clock, ends ordered with timers, repeats, pause, tags,
// completion callbacks that chain or cancel, and objects removed mid-tween.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Start, end and pause
// [SECTION] Repeats, tags and chains
// [SECTION] Removed objects and stale handles
// [SECTION] Properties and many tweens
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace {

using eng::Ease;
using eng::TweenId;
using eng::TweenOptions;
using eng::TweenTo;

// ============================================================================================
// [SECTION] Fixture
// ============================================================================================

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::engine_init();
        obj = eng::new_image("dot.png", 10, 10);
    }
    void TearDown() override { eng::engine_shutdown(); }

    static TweenTo to_x(double x) {
        TweenTo t;
        t.x = x;
        return t;
    }
    TweenOptions done(const std::string& name, int iterations = 1) {
        TweenOptions o;
        o.iterations = iterations;
        o.on_complete = [this, name] { log.push_back(name + "@" + std::to_string(int(now()))); };
        return o;
    }
    static double now() { return eng::clock().now(); }
    void wait(double ms) { eng::clock().advance(ms); }

    std::shared_ptr<eng::Image> obj;
    std::vector<std::string> log;
};

// ============================================================================================
// [SECTION] Start, end and pause
// ============================================================================================

TEST_F(TweenTest, EasingsFollowTheirCurves) {
    struct Case {
        Ease ease;
        double p, expected;
    };
    const double q = (1 - std::sqrt(1 - 0.25)) / 2;  // in-out circular at a quarter
    const Case cases[] = {
        {Ease::Linear, 0, 0},           {Ease::Linear, 0.3, 0.3},   {Ease::Linear, 1, 1},
        {Ease::InOutCirc, 0, 0},        {Ease::InOutCirc, 0.25, q}, {Ease::InOutCirc, 0.5, 0.5},
        {Ease::InOutCirc, 0.75, 1 - q}, {Ease::InOutCirc, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(eng::Tweens::ease(c.ease, c.p), c.expected, 1e-12) << "p " << c.p;
        // And on an object through the clock: 0 -> 1000 over 1000 ms.
        eng::engine_init();
        auto o = eng::new_image("dot.png", 10, 10);
        TweenOptions opt;
        opt.ease = c.ease;
        eng::tweens().to(o, to_x(1000), 1000, opt);
        wait(c.p * 1000);
        EXPECT_NEAR(o->x, c.expected * 1000, 1e-6) << "p " << c.p;
    }
}

TEST_F(TweenTest, StartValuesAreReadWhenTheTweenStartsAndUntouchedPropertiesAreLeftAlone) {
    obj->x = 10;
    obj->alpha = 1;
    wait(500);
    obj->x = 20;  // moved before the start: the tween goes from here
    TweenTo t;
    t.x = 120;
    t.alpha = 0;
    eng::tweens().to(obj, t, 100);
    wait(50);
    obj->y = 77;  // the game may move what the tween does not touch
    wait(1);
    EXPECT_NEAR(obj->x, 71, 1e-9);
    EXPECT_NEAR(obj->alpha, 0.49, 1e-9);
    EXPECT_DOUBLE_EQ(obj->y, 77);
    EXPECT_DOUBLE_EQ(obj->xScale, 1);
}

TEST_F(TweenTest, CompletionRunsOnceWithEndValuesSetAtItsOwnTime) {
    double x_seen = -1;
    TweenOptions o;
    o.on_complete = [&] {
        x_seen = obj->x;
        log.push_back("done@" + std::to_string(int(now())));
    };
    TweenId id = eng::tweens().to(obj, to_x(33.3), 100, o);
    wait(250);
    EXPECT_EQ(log, (std::vector<std::string>{"done@100"}));
    EXPECT_DOUBLE_EQ(x_seen, 33.3);  // exactly the end value, not a rounding of it
    EXPECT_FALSE(eng::tweens().running(id));
    EXPECT_EQ(eng::tweens().count(), 0u);
}

// Tween ends are scheduler events: a timer and a tween due at the same instant run in
// the order they were armed, whichever kind comes first.
TEST_F(TweenTest, EndsAreOrderedWithTimersDueAtTheSameInstant) {
    for (bool timer_first : {true, false}) {
        eng::engine_init();
        obj = eng::new_image("dot.png", 10, 10);
        log.clear();
        double x_at_timer = -1;
        auto timer = [&] {
            x_at_timer = obj->x;
            log.push_back("timer");
        };
        if (timer_first) eng::clock().after(100, timer);
        TweenOptions o;
        o.on_complete = [&] { log.push_back("tween"); };
        eng::tweens().to(obj, to_x(100), 100, o);
        if (!timer_first) eng::clock().after(100, timer);
        wait(100);
        if (timer_first) {
            EXPECT_EQ(log, (std::vector<std::string>{"timer", "tween"}));
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"tween", "timer"}));
        }
        EXPECT_DOUBLE_EQ(x_at_timer, 100);  // values for the instant are set either way
    }
}

TEST_F(TweenTest, PauseThenResumeKeepsTheRemainingTimeExactly) {
    TweenId id = eng::tweens().to(obj, to_x(100), 100, done("done"));
    wait(40);
    eng::tweens().pause(id);
    EXPECT_NEAR(obj->x, 40, 1e-9);
    wait(500);
    EXPECT_NEAR(obj->x, 40, 1e-9);
    EXPECT_TRUE(eng::tweens().running(id));
    eng::tweens().resume(id);
    wait(30);
    EXPECT_NEAR(obj->x, 70, 1e-9);
    wait(29);
    EXPECT_TRUE(log.empty());
    wait(1);
    EXPECT_EQ(log, (std::vector<std::string>{"done@600"}));
    EXPECT_DOUBLE_EQ(obj->x, 100);
}

TEST_F(TweenTest, PausedInsideACallbackAtTheInstantItWasDue) {
    // A timer armed first pauses the tween whose end is due at the same time: the end
    // waits for the resume, with no time left to run.
    TweenId id;
    eng::clock().after(100, [&] { eng::tweens().pause(id); });
    id = eng::tweens().to(obj, to_x(100), 100, done("done"));
    wait(200);
    EXPECT_TRUE(log.empty());
    eng::tweens().resume(id);
    wait(0);
    EXPECT_EQ(log, (std::vector<std::string>{"done@200"}));
}

// ============================================================================================
// [SECTION] Repeats, tags and chains
// ============================================================================================

TEST_F(TweenTest, EachRepeatStartsAgainFromTheStartValues) {
    obj->x = 0;
    TweenId id = eng::tweens().to(obj, to_x(100), 100, done("done", 3));
    wait(50);
    EXPECT_NEAR(obj->x, 50, 1e-9);
    wait(100);  // 150: half of the second repeat
    EXPECT_NEAR(obj->x, 50, 1e-9);
    wait(100);  // 250
    EXPECT_NEAR(obj->x, 50, 1e-9);
    EXPECT_TRUE(log.empty());
    wait(100);
    EXPECT_EQ(log, (std::vector<std::string>{"done@300"}));
    EXPECT_DOUBLE_EQ(obj->x, 100);
    EXPECT_FALSE(eng::tweens().running(id));
}

TEST_F(TweenTest, EndlessTweensNeverCompleteAndCancelNeverRunsTheCallback) {
    for (int iterations : {0, -1}) {
        eng::engine_init();
        obj = eng::new_image("dot.png", 10, 10);
        log.clear();
        TweenId id = eng::tweens().to(obj, to_x(100), 100, done("done", iterations));
        wait(1050);
        EXPECT_NEAR(obj->x, 50, 1e-9);
        EXPECT_TRUE(eng::tweens().running(id));
        eng::tweens().cancel(id);
        wait(1000);
        EXPECT_TRUE(log.empty()) << "iterations " << iterations;
        EXPECT_NEAR(obj->x, 50, 1e-9);  // a cancelled tween leaves the value where it was
    }
}

TEST_F(TweenTest, CancelByTagReachesEveryRunningTweenWithThatTagOnly) {
    auto a = eng::new_image("a.png", 1, 1), b = eng::new_image("b.png", 1, 1),
         c = eng::new_image("c.png", 1, 1);
    auto tagged = [this](const std::string& tag, const std::string& name) {
        TweenOptions o = done(name);
        o.tag = tag;
        return o;
    };
    eng::tweens().to(a, to_x(100), 100, tagged("fog", "a"));
    eng::tweens().to(b, to_x(100), 300, tagged("fog", "b"));
    eng::tweens().to(c, to_x(100), 100, tagged("rain", "c"));
    eng::tweens().to(obj, to_x(100), 100, done("untagged"));
    wait(50);
    eng::tweens().cancel_tag("fog");
    eng::tweens().cancel_tag("");  // matches nothing, not the untagged tween
    wait(500);
    EXPECT_EQ(log, (std::vector<std::string>{"c@100", "untagged@100"}));
    EXPECT_NEAR(a->x, 50, 1e-9);
    EXPECT_NEAR(b->x, 50.0 / 3, 1e-9);
}

TEST_F(TweenTest, PauseAndResumeByTag) {
    auto a = eng::new_image("a.png", 1, 1);
    TweenOptions o = done("a");
    o.tag = "walk";
    eng::tweens().to(a, to_x(100), 100, o);
    eng::tweens().to(obj, to_x(100), 100, done("other"));
    wait(20);
    eng::tweens().pause_tag("walk");
    wait(100);
    eng::tweens().resume_tag("walk");
    wait(80);
    EXPECT_EQ(log, (std::vector<std::string>{"other@100", "a@200"}));
}

// An enemy walks leg after leg: each leg's completion starts the next on the same object,
// all inside one long advance, each at its own time.
TEST_F(TweenTest, CompletionCallbacksChainNewTweensOnTheSameObject) {
    obj->x = 0;
    int legs = 0;
    std::function<void()> next_leg = [&] {
        if (++legs > 5) return;
        TweenOptions o;
        o.on_complete = next_leg;
        eng::tweens().to(obj, to_x(obj->x + 100), 100, o);
    };
    next_leg();
    wait(250);
    EXPECT_NEAR(obj->x, 250, 1e-9);
    EXPECT_EQ(legs, 3);
    wait(10000);
    EXPECT_DOUBLE_EQ(obj->x, 500);
    EXPECT_EQ(eng::tweens().count(), 0u);
}

TEST_F(TweenTest, ACompletionCallbackMayCancelATweenDueAtTheSameInstant) {
    auto b = eng::new_image("b.png", 1, 1);
    TweenId second;
    TweenOptions first = done("first");
    first.on_complete = [&] {
        log.push_back("first");
        eng::tweens().cancel(second);
    };
    eng::tweens().to(obj, to_x(100), 100, first);
    second = eng::tweens().to(b, to_x(100), 100, done("second"));
    wait(100);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(eng::tweens().running(second));
}

// ============================================================================================
// [SECTION] Removed objects and stale handles
// ============================================================================================

TEST_F(TweenTest, ARemovedObjectsTweenEndsSilently) {
    TweenId id = eng::tweens().to(obj, to_x(100), 100, done("done"));
    wait(50);
    obj->remove_self();
    wait(200);  // one step across the end time
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(eng::tweens().running(id));
    EXPECT_EQ(eng::tweens().count(), 0u);
    EXPECT_NEAR(obj->x, 50, 1e-9);
}

TEST_F(TweenTest, RemovalAtTheInstantTheTweenEndsStillStopsItSilently) {
    eng::clock().after(100, [&] { obj->remove_self(); });  // armed before the tween
    eng::tweens().to(obj, to_x(100), 100, done("done"));
    wait(100);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, RemovingAGroupStopsTheTweensOfItsChildren) {
    auto g = eng::new_group();
    auto child = eng::new_image("c.png", 1, 1);
    g->add(child);
    TweenOptions o = done("child", 3);
    eng::tweens().to(child, to_x(100), 100, o);
    TweenId paused = eng::tweens().to(child, to_x(5), 100, done("paused"));
    eng::tweens().pause(paused);
    wait(150);
    g->remove_self();
    wait(1000);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(eng::tweens().count(), 0u);
}

TEST_F(TweenTest, ZeroTimeSetsTheEndValuesThroughAZeroTimer) {
    TweenId id = eng::tweens().to(obj, to_x(42), 0, done("done", 0));
    EXPECT_DOUBLE_EQ(obj->x, 0);  // not yet: the end comes through the clock
    wait(0);
    EXPECT_DOUBLE_EQ(obj->x, 42);
    EXPECT_EQ(log, (std::vector<std::string>{"done@0"}));
    EXPECT_FALSE(eng::tweens().running(id));
}

TEST_F(TweenTest, StaleHandlesNeverReachALaterTween) {
    TweenId old = eng::tweens().to(obj, to_x(100), 10, done("old"));
    wait(10);
    TweenId fresh = eng::tweens().to(obj, to_x(200), 100, done("fresh"));
    eng::tweens().cancel(old);
    eng::tweens().pause(old);
    eng::tweens().cancel(TweenId{});
    EXPECT_TRUE(eng::tweens().running(fresh));
    wait(100);
    EXPECT_EQ(log, (std::vector<std::string>{"old@10", "fresh@110"}));
}

TEST_F(TweenTest, ALaterTweenOfTheSamePropertyWins) {
    eng::tweens().to(obj, to_x(100), 100);
    eng::tweens().to(obj, to_x(-100), 100);
    wait(50);
    EXPECT_NEAR(obj->x, -50, 1e-9);
}

// ============================================================================================
// [SECTION] Properties and many tweens
// ============================================================================================

TEST_F(TweenTest, EveryPropertyIsTweened) {
    TweenTo t;
    t.x = 10;
    t.y = 20;
    t.xScale = 3;
    t.yScale = 5;
    t.rotation = 90;
    t.alpha = 0;
    eng::tweens().to(obj, t, 100);
    wait(50);
    EXPECT_NEAR(obj->x, 5, 1e-9);
    EXPECT_NEAR(obj->y, 10, 1e-9);
    EXPECT_NEAR(obj->xScale, 2, 1e-9);
    EXPECT_NEAR(obj->yScale, 3, 1e-9);
    EXPECT_NEAR(obj->rotation, 45, 1e-9);
    EXPECT_NEAR(obj->alpha, 0.5, 1e-9);
}

TEST_F(TweenTest, ManyWalkersWithStaggeredEndsAllArriveAtTheirOwnTimes) {
    // A crowd like a late attack: each walker's leg ends at a different time, and each
    // completion starts the next leg, so the array is edited while it is applied.
    const int n = 1500;
    std::vector<std::shared_ptr<eng::Image>> walkers;
    std::vector<int> legs(n, 0);
    std::vector<std::function<void()>> next_leg(n);
    for (int i = 0; i < n; ++i) {
        walkers.push_back(eng::new_image("w.png", 1, 1));
        const double time = 100 + i % 37;
        next_leg[i] = [&, i, time] {
            if (++legs[i] == 4) return;
            TweenOptions o;
            o.on_complete = next_leg[i];
            eng::tweens().to(walkers[i], to_x(walkers[i]->x + 10), time, o);
        };
        next_leg[i]();
    }
    wait(5000);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(legs[i], 4) << i;
        ASSERT_DOUBLE_EQ(walkers[i]->x, 30) << i;
    }
    EXPECT_EQ(eng::tweens().count(), 0u);
}

}  // namespace
