// Touch dispatch through the tree (top-down, hidden things skipped, declining
// listeners, focus during a drag) and key handlers; the slider built on them.
//
// Index of this file:
// [SECTION] Fixture
// [SECTION] Touches and focus
// [SECTION] Keys and the slider
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/slider.h"

namespace {

using eng::Phase;

// ============================================================================================
// [SECTION] Fixture
// ============================================================================================

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { eng::engine_init(); }
    void TearDown() override { eng::engine_shutdown(); }

    // A 100 x 100 square centred at (x, y) whose listener records its name and phase.
    std::shared_ptr<eng::Image> square(const std::string& name, double x, double y, bool handles = true) {
        auto o = eng::new_image(name + ".png", 100, 100);
        o->name = name;
        o->x = x;
        o->y = y;
        // `handles` becomes the listener's answer: true takes the touch, false lets it go on to
        // what lies beneath. The name is captured by value because the parameter is gone when a
        // touch arrives.
        o->on_touch = [this, name, handles](const eng::TouchEvent& e) {
            log.push_back(name + ":" + eng::phase_name(e.phase));
            return handles;
        };
        return o;
    }
    bool touch(Phase p, double x, double y) { return eng::engine().input.touch(p, x, y); }

    std::vector<std::string> log;
};

// ============================================================================================
// [SECTION] Touches and focus
// ============================================================================================

TEST_F(InputTest, TheTopmostObjectUnderThePointGetsTheTouch) {
    square("low", 100, 100);
    square("high", 150, 150);
    EXPECT_TRUE(touch(Phase::Began, 160, 160));   // both hold it: the later one is on top
    EXPECT_TRUE(touch(Phase::Ended, 60, 60));     // only the low one is there
    EXPECT_FALSE(touch(Phase::Ended, 600, 600));  // nothing there
    // Two entries for three touches: the one at (600, 600) reached no listener.
    EXPECT_EQ(log, (std::vector<std::string>{"high:began", "low:ended"}));
}

TEST_F(InputTest, ADecliningListenerLetsTheTouchFallToTheNextOneBeneath) {
    square("bottom", 100, 100);
    square("middle", 100, 100, /*handles=*/false);
    auto plain = eng::new_image("cover.png", 100, 100);  // no listener: takes no touches
    plain->x = plain->y = 100;
    EXPECT_TRUE(touch(Phase::Began, 100, 100));
    // The order is that of the dispatch, from the top down. The plain cover lies above both
    // squares but neither appears here nor blocks them.
    EXPECT_EQ(log, (std::vector<std::string>{"middle:began", "bottom:began"}));
    // hit() names the topmost object with a listener without calling it, so it finds the middle
    // square even though that one would decline.
    EXPECT_EQ(eng::engine().input.hit(100, 100)->name, "middle");
}

TEST_F(InputTest, HiddenRemovedAndInvisibleThingsTakeNoTouches) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of the lambdas below captures anything.
        void (*hide)(eng::Group& layer, eng::DisplayObject& top);
    };
    const Case cases[] = {
        {"hidden group", [](eng::Group& layer, eng::DisplayObject&) { layer.visible = false; }},
        {"invisible object", [](eng::Group&, eng::DisplayObject& top) { top.visible = false; }},
        {"removed object", [](eng::Group&, eng::DisplayObject& top) { top.remove_self(); }},
        {"hidden parent of the parent",
         [](eng::Group& layer, eng::DisplayObject&) { layer.parent()->visible = false; }},
    };
    for (const Case& c : cases) {
        eng::engine_init();
        // The log belongs to the fixture, so engine_init does not empty it between cases.
        log.clear();
        // Made first, so it lies beneath the group and gets the touch only when `top` is passed
        // over.
        square("under", 100, 100);
        auto outer = eng::new_group();
        auto layer = eng::new_group();
        // Puts the layer two levels down, so that layer.parent() in the last case is `outer` and
        // not the stage. That case shows that visibility is checked through all the ancestors.
        outer->add(layer);
        auto top = square("top", 100, 100);
        layer->add(top);
        c.hide(*layer, *top);
        touch(Phase::Began, 100, 100);
        EXPECT_EQ(log, (std::vector<std::string>{"under:began"})) << c.what;
    }
}

// The children without listeners span 50 to 450 on both axes, with a gap between them and one of
// them hidden. The group's listener must answer for what is drawn, not for the whole box.
TEST_F(InputTest, AGroupListenerIsHitOnItsShownChildrenOnly) {
    auto g = eng::new_group();
    g->on_touch = [this](const eng::TouchEvent& e) {
        log.push_back(std::string("group:") + eng::phase_name(e.phase) + ":" +
                      (e.target ? "target" : "none"));
        return true;
    };
    auto a = eng::new_image("a.png", 100, 100);
    a->x = a->y = 100;
    auto b = eng::new_image("b.png", 100, 100);
    b->x = b->y = 400;
    b->visible = false;
    g->add(a);
    g->add(b);
    touch(Phase::Began, 100, 100);       // on a: the group gets it
    touch(Phase::Began, 250, 250);       // between a and b: inside the union, on nothing
    touch(Phase::Began, 400, 400);       // on the hidden b
    auto kid = square("kid", 100, 100);  // a child with its own listener comes first
    // This moves the square from the stage into the group, on top of `a`. Its listener handles the
    // touch, so the group's is not asked.
    g->add(kid);
    touch(Phase::Began, 100, 100);
    // The touches in the gap and on the hidden child left no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"group:began:target", "kid:began"}));
}

TEST_F(InputTest, FocusTakesEveryPhaseUntilReleased) {
    auto dragged = square("dragged", 100, 100);
    square("onTop", 500, 500);
    // Replaces the listener that square() installed. `dragged` is captured by reference because a
    // copy of the handle inside the object's own listener would keep the object alive for ever.
    dragged->on_touch = [this, &dragged](const eng::TouchEvent& e) {
        log.push_back(std::string("dragged:") + eng::phase_name(e.phase) + " start " +
                      std::to_string(int(e.xStart)) + "," + std::to_string(int(e.yStart)));
        if (e.phase == Phase::Began) eng::engine().input.set_focus(dragged);
        if (e.phase == Phase::Ended) eng::engine().input.clear_focus();
        // The declined Moved lands on onTop, which would have logged it if the dispatch had gone
        // on after the focused object.
        return e.phase != Phase::Moved;  // even a declined phase goes nowhere else
    };
    EXPECT_TRUE(touch(Phase::Began, 110, 120));
    EXPECT_FALSE(touch(Phase::Moved, 500, 500));  // over onTop and far from dragged
    EXPECT_TRUE(touch(Phase::Ended, 900, 700));
    touch(Phase::Began, 500, 500);  // released: hit-tested again
    // The start point stays that of the Began, 110,120, through the whole drag, however far the
    // touch moves.
    EXPECT_EQ(log, (std::vector<std::string>{"dragged:began start 110,120", "dragged:moved start 110,120",
                                             "dragged:ended start 110,120", "onTop:began"}));
}

TEST_F(InputTest, FocusIsLostWhenItsObjectIsRemovedOrDestroyed) {
    square("under", 100, 100);
    auto focused = square("focused", 100, 100);
    eng::engine().input.set_focus(focused);
    focused->remove_self();
    EXPECT_EQ(eng::engine().input.focus(), nullptr);
    touch(Phase::Moved, 100, 100);

    std::weak_ptr<eng::DisplayObject> weak;
    {
        // Made without new_image, so the stage holds no handle and the object dies at the end of
        // this block.
        auto temp = std::make_shared<eng::Image>("t.png", 10, 10);  // not on the stage
        temp->on_touch = [this](const eng::TouchEvent&) {
            log.push_back("temp");
            return true;
        };
        eng::engine().input.set_focus(temp);
        weak = temp;
    }
    // The focus must not own its object: with an owning handle in the input, this would still be
    // alive.
    EXPECT_TRUE(weak.expired());
    touch(Phase::Ended, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"under:moved", "under:ended"}));
}

TEST_F(InputTest, AListenerMayRemoveItsOwnObjectAndWhatLiesBeneath) {
    auto low = square("low", 100, 100);
    auto top = eng::new_image("top.png", 100, 100);
    top->x = top->y = 100;
    std::weak_ptr<eng::DisplayObject> weak = top;
    top->on_touch = [&](const eng::TouchEvent&) {
        // `top` was made last, so it is the last child of the stage.
        eng::stage().children().back()->remove_self();  // itself, its last handle below
        low->remove_self();
        return false;
    };
    // Drops the test's own handle; from here on only the stage's list owns the object. The
    // dispatch has to keep it alive while the listener runs, because the closure, with its
    // captured `low`, is part of it.
    top.reset();
    // `low` lies under the point too, but it was removed during the dispatch and must not be
    // called after the top one declined.
    EXPECT_FALSE(touch(Phase::Began, 100, 100));
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(log.empty());
}

// ============================================================================================
// [SECTION] Keys and the slider
// ============================================================================================

TEST_F(InputTest, EveryKeyHandlerSeesEveryKeyInInstallOrder) {
    auto& in = eng::engine().input;
    auto handler = [this](const std::string& name, bool handles) {
        // Captured by value: the factory's parameters are gone by the time a key arrives.
        return [this, name, handles](const eng::KeyEvent& e) {
            log.push_back(name + ":" + e.name + ":" + eng::key_phase_name(e.phase));
            return handles && e.name == "back";
        };
    };
    in.add_key_handler(handler("editor", false));
    in.add_key_handler(handler("back", true));
    in.add_key_handler(handler("late", false));
    // One handler that takes the key makes the result true, yet "late" is still called after it.
    // For "1" all three are called and none takes it.
    EXPECT_TRUE(in.key("back", eng::KeyPhase::Down));
    EXPECT_FALSE(in.key("1", eng::KeyPhase::Up));
    EXPECT_EQ(log, (std::vector<std::string>{"editor:back:down", "back:back:down", "late:back:down",
                                             "editor:1:up", "back:1:up", "late:1:up"}));
}

TEST_F(InputTest, PhaseNamesReadBack) {
    for (Phase p : {Phase::Began, Phase::Moved, Phase::Ended, Phase::Cancelled}) {
        Phase back = Phase::Began;
        ASSERT_TRUE(eng::parse_phase(eng::phase_name(p), back));
        EXPECT_EQ(back, p);
    }
    Phase untouched = Phase::Moved;
    // A name that is not known gives false and leaves the output as it was.
    EXPECT_FALSE(eng::parse_phase("tapped", untouched));
    EXPECT_EQ(untouched, Phase::Moved);
}

TEST_F(InputTest, TheSliderDragsItsThumbWithFocusAndReportsEveryMove) {
    std::vector<int> values;
    // The track starts at x = 690 and is 400 wide, and the value is the percentage along it: a
    // touch at 690 + 80 gives 80 / 400, which is 20.
    auto s = eng::new_slider(690, 250, 400, 20, [&](double v) { values.push_back(int(v)); });
    square("beneath", 1500, 1500);  // off to the right: reached only once the drag is over
    EXPECT_DOUBLE_EQ(s->value(), 20);
    EXPECT_TRUE(touch(Phase::Began, 690 + 80, 253));  // on the thumb
    touch(Phase::Moved, 690 + 200, 400);              // off the track: focus keeps it
    touch(Phase::Moved, 1500, 1500);                  // past the right end, over another
    touch(Phase::Moved, 0, 0);                        // past the left end
    touch(Phase::Ended, 690 + 300, 0);
    // The Began and the Ended report as well as the moves. 200 / 400 gives 50, the touches beyond
    // either end are held at 100 and 0, and 300 / 400 gives 75.
    EXPECT_EQ(values, (std::vector<int>{20, 50, 100, 0, 75}));
    EXPECT_DOUBLE_EQ(s->value(), 75);
    EXPECT_EQ(eng::engine().input.focus(), nullptr);
    touch(Phase::Moved, 1500, 1500);  // released: no longer the slider's
    EXPECT_EQ(values.size(), 5u);
    // Two moves went to (1500, 1500), but only the one after the release reached the square there.
    EXPECT_EQ(log, (std::vector<std::string>{"beneath:moved"}));

    s->set_value(150);  // clamped, and calls no listener
    EXPECT_DOUBLE_EQ(s->value(), 100);
    EXPECT_EQ(values.size(), 5u);
}

}  // namespace
