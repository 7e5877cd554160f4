// The scheduler: every due event at its own time, in time order, first-armed first on
// ties; pause keeps the remaining time; stale handles are harmless.
//
// Index of this file:
// [SECTION] A trace of what runs
// [SECTION] Timers
// [SECTION] Handles, the time hook and frame steps
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"

namespace {

using eng::Scheduler;
using eng::TimerId;

// ============================================================================================
// [SECTION] A trace of what runs
// ============================================================================================

// Records "<name>@<clock>" for every callback run.
struct Trace {
    Scheduler& s;
    std::vector<std::string> log;
    // The returned callback keeps a pointer to this Trace and its own copy of the name, so the
    // Trace must stay in place for as long as the scheduler can run it. The clock is read when the
    // callback runs, not when it is armed, and int() drops any fraction.
    Scheduler::Callback note(const std::string& name) {
        return [this, name] { log.push_back(name + "@" + std::to_string(int(s.now()))); };
    }
};

// ============================================================================================
// [SECTION] Timers
// ============================================================================================

TEST(Scheduler, RunsEachEventAtItsOwnTimeInOrderFirstArmedFirstOnTies) {
    Scheduler s;
    Trace t{s, {}};
    // The two due times are armed interleaved, a and c at 100, b and d at 50. Neither arming order
    // alone nor time order with reversed ties gives b, d, a, c.
    s.after(100, t.note("a"));
    s.after(50, t.note("b"));
    s.after(100, t.note("c"));
    s.after(50, t.note("d"));
    s.after(250, t.note("late"));
    s.advance(200);
    EXPECT_EQ(t.log, (std::vector<std::string>{"b@50", "d@50", "a@100", "c@100"}));
    EXPECT_DOUBLE_EQ(s.now(), 200);
    EXPECT_EQ(s.pending_count(), 1u);
}

TEST(Scheduler, ALastTimerRunsAfterEverythingElseDueAtItsInstantEvenWhatIsArmedThen) {
    Scheduler s;
    Trace t{s, {}};
    // Under the plain tie rule this timer would come first at 50, since it was armed first. It has
    // to wait even for b-now, which does not exist until b runs, so the order of an instant cannot
    // be settled before its callbacks have run.
    s.after_last(50, t.note("player"), 0);  // armed first, repeating
    s.after(50, t.note("a"));
    s.after(50, [&] {
        t.log.push_back("b@50");
        s.after(0, t.note("b-now"));  // armed at the instant itself
    });
    s.after(100, t.note("c"));
    s.advance(100);
    EXPECT_EQ(t.log,
              (std::vector<std::string>{"a@50", "b@50", "b-now@50", "player@50", "c@100", "player@100"}));
}

TEST(Scheduler, AdvanceToLandsOnTheGivenValueAndCountsTheRuns) {
    Scheduler s;
    Trace t{s, {}};
    s.after(10, t.note("a"), 0);
    const uint64_t before = s.runs();
    // Leaves a fraction on the clock, so that reaching the next target by adding a difference
    // could round to a neighbouring value. The target is the next double above 30, and EXPECT_EQ
    // compares it exactly, where EXPECT_DOUBLE_EQ would accept 30 as well.
    s.advance(0.1);
    s.advance_to(30.000000000000004);
    EXPECT_EQ(s.now(), 30.000000000000004);
    // The repeat runs at 10, 20 and 30; the short advance to 0.1 adds none.
    EXPECT_EQ(s.runs() - before, 3u);
    s.advance_to(20);  // never backwards
    EXPECT_EQ(s.now(), 30.000000000000004);
    EXPECT_EQ(s.runs() - before, 3u);
}

TEST(Scheduler, CallbacksMayArmAndCancelWhatIsDueAtTheSameInstant) {
    Scheduler s;
    Trace t{s, {}};
    // Declared ahead of the first callback, which captures it by reference, and filled in further
    // down. The handle only has to be valid by the time advance runs that callback.
    TimerId victim;
    s.after(100, [&] {
        t.log.push_back("first@" + std::to_string(int(s.now())));
        s.after(0, t.note("armed-now"));     // same instant, after what is already due
        s.after(30, t.note("armed-later"));  // inside this advance: runs at its own time
        s.cancel(victim);                    // due at the same instant, never runs
    });
    s.after(100, t.note("second"));
    victim = s.after(100, t.note("victim"));
    s.after(130, t.note("tie-with-later"));  // armed before armed-later: runs first
    s.advance(1000);
    EXPECT_EQ(t.log, (std::vector<std::string>{"first@100", "second@100", "armed-now@100",
                                               "tie-with-later@130", "armed-later@130"}));
}

TEST(Scheduler, PauseKeepsTheRemainingTimeAndResumeRearmsWithIt) {
    Scheduler s;
    Trace t{s, {}};
    TimerId id = s.after(100, t.note("x"));
    s.advance(30);
    s.pause(id);
    s.pause(id);  // twice: still 70 left
    s.advance(1000);
    EXPECT_TRUE(s.pending(id));
    EXPECT_TRUE(s.paused(id));
    EXPECT_DOUBLE_EQ(s.remaining(id), 70);
    // A paused timer has no due time and reports 0, so paused() or remaining() must be asked to
    // tell its state.
    EXPECT_DOUBLE_EQ(s.due(id), 0);
    s.resume(id);
    // The clock stands at 30 + 1000 = 1030 on resume, and 1030 + 70 = 1100. The advance by 69 then
    // stops at 1099, one short of it.
    EXPECT_DOUBLE_EQ(s.due(id), 1100);
    s.advance(69);
    EXPECT_TRUE(t.log.empty());
    s.advance(1);
    EXPECT_EQ(t.log, (std::vector<std::string>{"x@1100"}));
    EXPECT_FALSE(s.pending(id));
}

TEST(Scheduler, ResumeCountsAsANewArmingForTieOrder) {
    Scheduler s;
    Trace t{s, {}};
    TimerId a = s.after(100, t.note("a"));
    s.pause(a);
    s.after(100, t.note("b"));
    s.resume(a);  // a is now armed after b, both due at 100
    s.advance(100);
    EXPECT_EQ(t.log, (std::vector<std::string>{"b@100", "a@100"}));
}

TEST(Scheduler, RepeatingTimers) {
    struct Case {
        int iterations;
        double advance;
        std::vector<std::string> expected;
        bool still_pending;
    };
    // An advance of 350 reaches the runs at 100, 200 and 300 and leaves the next one, at 400,
    // pending, so 0 and -1 both repeat without end. A positive count is used up well within 1000,
    // after which the handle is no longer pending.
    const Case cases[] = {
        {3, 1000, {"r@100", "r@200", "r@300"}, false},
        {0, 350, {"r@100", "r@200", "r@300"}, true},
        {-1, 350, {"r@100", "r@200", "r@300"}, true},
        {1, 1000, {"r@100"}, false},
    };
    for (const Case& c : cases) {
        Scheduler s;
        Trace t{s, {}};
        TimerId id = s.after(100, t.note("r"), c.iterations);
        s.advance(c.advance);
        EXPECT_EQ(t.log, c.expected) << "iterations " << c.iterations;
        EXPECT_EQ(s.pending(id), c.still_pending) << "iterations " << c.iterations;
    }
}

TEST(Scheduler, PausingARepeatKeepsItsPhase) {
    Scheduler s;
    Trace t{s, {}};
    TimerId id = s.after(100, t.note("r"), 0);
    s.advance(130);  // ran at 100, next due 200
    s.pause(id);
    s.advance(500);
    s.resume(id);  // 70 left: due 700, then every 100
    // Moves the clock from 630 to 830, which takes in 700 and 800 but not 900.
    s.advance(200);
    EXPECT_EQ(t.log, (std::vector<std::string>{"r@100", "r@700", "r@800"}));
}

TEST(Scheduler, ARepeatingCallbackMayCancelOrPauseItself) {
    Scheduler s;
    int runs = 0;
    TimerId id;
    id = s.after(
        10,
        [&] {
            // The cancel comes from inside the timer's own second run, at 20. It must also stop
            // the next repeat, or the count would reach 10 by the end of the advance.
            if (++runs == 2) s.cancel(id);
        },
        0);
    s.advance(100);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(s.pending(id));

    int paused_runs = 0;
    TimerId p;
    p = s.after(
        10,
        [&] {
            ++paused_runs;
            s.pause(p);
        },
        0);
    s.advance(100);
    EXPECT_EQ(paused_runs, 1);
    EXPECT_TRUE(s.paused(p));
    // The pause falls at the very instant of the run, so the whole interval to the next run is
    // left, not zero.
    EXPECT_DOUBLE_EQ(s.remaining(p), 10);
}

// ============================================================================================
// [SECTION] Handles, the time hook and frame steps
// ============================================================================================

TEST(Scheduler, StaleAndDefaultHandlesAreHarmless) {
    Scheduler s;
    int fired = 0;
    TimerId none;
    TimerId done = s.after(10, [&] { ++fired; });
    s.advance(10);
    TimerId cancelled = s.after(10, [&] { ++fired; });
    s.cancel(cancelled);
    // The next timer reuses a freed slot: the old handles must not reach it.
    TimerId live = s.after(10, [&] { ++fired; });
    for (TimerId h : {none, done, cancelled}) {
        s.pause(h);
        s.resume(h);
        s.cancel(h);
        EXPECT_FALSE(s.pending(h));
        EXPECT_FALSE(s.paused(h));
        EXPECT_DOUBLE_EQ(s.remaining(h), 0);
        EXPECT_DOUBLE_EQ(s.interval(h), 0);
    }
    EXPECT_TRUE(s.pending(live));
    s.advance(10);
    // One run comes from done at 10 and one from live at 20. A third would mean that the cancelled
    // timer ran.
    EXPECT_EQ(fired, 2);
}

TEST(Scheduler, HandlesFromBeforeAResetNeverMatchNewTimers) {
    Scheduler s;
    int old_runs = 0, new_runs = 0;
    TimerId old = s.after(100, [&] { ++old_runs; });
    s.reset();
    EXPECT_DOUBLE_EQ(s.now(), 0);
    EXPECT_EQ(s.pending_count(), 0u);
    // This is the first timer armed after the reset, just as old was the first on the new
    // scheduler. A handle that told timers apart by position alone could match both.
    TimerId fresh = s.after(100, [&] { ++new_runs; });
    s.cancel(old);
    EXPECT_TRUE(s.pending(fresh));
    s.advance(100);
    EXPECT_EQ(old_runs, 0);
    EXPECT_EQ(new_runs, 1);
}

TEST(Scheduler, TimeHookSeesEveryNewTimeBeforeItsEventsAndTheEndOfAnAdvance) {
    Scheduler s;
    std::vector<std::string> log;
    s.set_time_hook([&](double t, bool) { log.push_back("hook@" + std::to_string(int(t))); });
    s.after(50, [&] { log.push_back("a@" + std::to_string(int(s.now()))); });
    s.after(50, [&] { log.push_back("b@" + std::to_string(int(s.now()))); });
    s.after(80, [&] { log.push_back("c@" + std::to_string(int(s.now()))); });
    s.advance(100);
    // The hook runs once for each new time, not once for each event, so a and b share hook@50. No
    // event is due at 100, yet the end of the advance is still reported.
    EXPECT_EQ(log, (std::vector<std::string>{"hook@50", "a@50", "b@50", "hook@80", "c@80", "hook@100"}));
}

// The tween system drops the tween of a removed object from the hook, cancelling its end
// timer, which may be the very event about to run at that time.
TEST(Scheduler, TimeHookMayCancelOrPauseTheEventDueAtThatTime) {
    Scheduler s;
    int ran = 0;
    TimerId due_now = s.after(100, [&] { ++ran; });
    TimerId paused_now = s.after(100, [&] { ++ran; });
    TimerId survivor = s.after(100, [&] { ++ran; });
    s.set_time_hook([&](double t, bool) {
        // The hook is called again at 200, when the advance ends, and must not arm another hundred
        // timers there.
        if (t != 100) return;
        s.cancel(due_now);
        s.pause(paused_now);
        for (int i = 0; i < 100; ++i) s.after(1000, [] {});  // grows the slot table
    });
    s.advance(200);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(s.pending(due_now));
    EXPECT_TRUE(s.paused(paused_now));
    EXPECT_FALSE(s.pending(survivor));
    // The hundred timers due at 1100 and the paused one, which still counts as pending.
    EXPECT_EQ(s.pending_count(), 101u);
}

TEST(Scheduler, NegativeDelaysAndAdvancesCountAsZero) {
    Scheduler s;
    int ran = 0;
    s.advance(40);
    s.after(-5, [&] { ++ran; });
    // Counted as zero, the advance still runs what is due at the current time, here the timer
    // armed with -5 and so due at 40.
    s.advance(-10);
    EXPECT_EQ(ran, 1);
    EXPECT_DOUBLE_EQ(s.now(), 40);
}

}  // namespace

// A late window frame catches up in steps of the same size a frame on time takes, up to
// the stall limit; a frame on time (or with no time at all) runs its rule once.
TEST(FrameSteps, ALateFrameCatchesUpInStepsOfTheSameRule) {
    struct Case {
        double elapsed;
        std::vector<double> steps;
    };
    const Case cases[] = {
        {16.5, {16.5}}, {0, {0}}, {-3, {0}}, {50, {50}}, {120, {50, 50, 20}}, {5000, {50, 50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        eng::FrameSteps steps(c.elapsed, 50, 250);
        std::vector<double> got;
        double step = 0;
        while (steps.next(step)) got.push_back(step);
        EXPECT_EQ(got, c.steps) << "elapsed " << c.elapsed;
    }
}
