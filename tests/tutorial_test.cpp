// The tutorial hand of village 1, followed along both orders the player can take.
//
// Index of this file:
// [SECTION] The opening hint
// [SECTION] The two orders
// [SECTION] Leaving and other villages
#include <sstream>
#include <string>

#include "depot/depot.h"
#include "editor/editor.h"
#include "game_fixture.h"

namespace {

// The four tap points lie a little right of and below the hand's resting places checked further
// down: the exchange tap (1190, 60) goes with the hand at (1148, 35), the range tap (141, 60) with
// (104, 59). If a button moves, both sets of numbers change.
const char* const kTapExchange = "tap 1190 60";
const char* const kTapRange = "tap 141 60";
const char* const kTapPower = "tap 231 60";
const char* const kTapStart = "tap 640 125";

class TutorialTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
    }

    // The village comes first: weapon_area_at removes the areas that entering it has left in
    // place_red, so the other order would leave the village's own areas in place.
    void enter(int n) {
        enter_village(n);
        weapon_area_at(600, 400);
    }

    // One weapon area around (600, 400), in place of the village's own.
    void weapon_area_at(double x, double y) {
        GameState& g = game_state;
        // The list counts from 1. The images are removed while the list still holds them, because
        // clear() drops the references needed to reach them.
        for (int i = 1; i <= g.editor.total_place_red; ++i) safe_remove(g.editor.place_red.get(i));
        g.editor.place_red.clear();
        ImageRef a = pan_create("kirmizi.png", 100, 100);
        place_c(*a, x, y);
        a->visible = false;
        g.common.arkagrup->insert(2, a);
        g.editor.place_red[1] = a;
        // The count must agree with the list, since the loop above trusts it when a test enters a
        // village again.
        g.editor.total_place_red = 1;
    }

    // The gun is dropped on the middle of the area that enter() laid. A failed ASSERT here ends
    // only this helper; the calling test runs on.
    void place_gun() {
        const int before = game_state.ic_gui.toplam_silah;
        run("drag 430 69 600 400");
        ASSERT_EQ(game_state.ic_gui.toplam_silah, before + 1);
    }

    // Drops at the same point as place_gun, and the count must still grow by one when a gun was
    // placed there before.
    void place_rpg() {
        const int before = game_state.ic_gui.toplam_silah;
        run("drag 590 69 600 400");
        EXPECT_EQ(game_state.ic_gui.toplam_silah, before + 1);
    }

    // The hand rests at (x, y), shown, fully opaque, and then blinks there.
    void expect_blinking_at(double x, double y) {
        const ImageRef& h = game_state.editor.hand_icon;
        EXPECT_TRUE(h->visible);
        EXPECT_DOUBLE_EQ(h->x, x);
        EXPECT_DOUBLE_EQ(h->y, y);
        EXPECT_DOUBLE_EQ(h->alpha, 1);
        // One blink fades from 1 to 0 in 2000 ms, so 1000 ms in, alpha is 0.5. After 1500 ms more,
        // 2500 in all, the second blink is 500 ms old: 1 - 500/2000 = 0.75.
        wait(1000);
        EXPECT_DOUBLE_EQ(h->alpha, 0.5);
        EXPECT_DOUBLE_EQ(h->x, x) << "no slide runs under a blink";
        EXPECT_DOUBLE_EQ(h->y, y);
        wait(1500);
        EXPECT_DOUBLE_EQ(h->alpha, 0.75) << "each blink starts again from full opacity";
    }

    // `done` is checked apart from the four steps because it follows the range step alone, not the
    // sum of them.
    void expect_flags(int gun, int diamond, int range, int power, int done) {
        const GameState& g = game_state;
        EXPECT_EQ(g.editor.tuto_silah_yerlestirildi, gun);
        EXPECT_EQ(g.editor.tuto_elmasa_dokundu, diamond);
        EXPECT_EQ(g.editor.tuto_menzil_artirildi, range);
        EXPECT_EQ(g.editor.tuto_power_artirildi, power);
        EXPECT_EQ(g.editor.tutorial_tamamlandi, done);
    }
};

// ============================================================================================
// [SECTION] The opening hint
// ============================================================================================

TEST_F(TutorialTest, EnteringVillageOneSlidesTheHandFromTheGunButtonToTheMap) {
    enter(1);
    const ImageRef& h = game_state.editor.hand_icon;
    expect_flags(0, 0, 0, 0, 0);
    EXPECT_TRUE(h->visible);
    EXPECT_DOUBLE_EQ(h->alpha, 1);
    EXPECT_DOUBLE_EQ(h->x, 390);
    EXPECT_DOUBLE_EQ(h->y, 45);
    // A slide runs from (390, 45) to (144, 340) in 2000 ms. Halfway, x is 390 - 246/2 = 267 and y
    // is 45 + 295/2 = 192.5.
    wait(1000);
    EXPECT_DOUBLE_EQ(h->x, 267);
    EXPECT_DOUBLE_EQ(h->y, 192.5);
    wait(1500);  // a quarter into the second slide, which starts again from the button
    EXPECT_DOUBLE_EQ(h->x, 328.5);
    EXPECT_DOUBLE_EQ(h->y, 118.75);
    // Brings the total to 50000 ms, the end of the 25th slide of 2000 ms.
    wait(50000 - 2500);
    EXPECT_DOUBLE_EQ(h->x, 144);
    EXPECT_DOUBLE_EQ(h->y, 340);
    wait(10000);
    EXPECT_DOUBLE_EQ(h->x, 144) << "after 25 slides the hand rests on the map";
    EXPECT_DOUBLE_EQ(h->y, 340);
    EXPECT_TRUE(h->visible);
}

// ============================================================================================
// [SECTION] The two orders
// ============================================================================================

TEST_F(TutorialTest, TheHintedPathLeadsFromGunToStart) {
    enter(1);
    GameState& g = game_state;

    place_gun();
    expect_flags(1, 0, 0, 0, 0);
    expect_blinking_at(1148, 35);

    run(kTapExchange);
    expect_flags(1, 1, 0, 0, 0);
    expect_blinking_at(104, 59);

    run(kTapRange);
    // The range step completes the tutorial; the power hint that follows is optional.
    expect_flags(1, 1, 1, 0, 1);
    expect_blinking_at(181, 36);

    run(kTapPower);
    expect_flags(1, 1, 1, 1, 1);
    expect_blinking_at(603, 105);

    run(kTapStart);
    EXPECT_EQ(g.common.saldiri_basladi, 1);
    EXPECT_FALSE(g.editor.hand_icon->visible);
    // Taken right after START: a blink still running would shift alpha within the next second.
    const double alpha = g.editor.hand_icon->alpha;
    wait(1000);
    EXPECT_DOUBLE_EQ(g.editor.hand_icon->alpha, alpha) << "START stops the blinking";

    // Later moves in the same level change nothing visible.
    g.common.total_money = 100000;
    run(kTapRange);
    run(kTapExchange);
    EXPECT_FALSE(g.editor.hand_icon->visible);
}

TEST_F(TutorialTest, RaisingTheRangeBeforeTheExchangeOpensTheGatesAtOnce) {
    enter(1);
    GameState& g = game_state;
    run(kTapStart);
    EXPECT_EQ(g.common.saldiri_basladi, 0) << "START waits for the tutorial";
    // Written out instead of calling place_rpg, which expects the count to grow.
    run("drag 590 69 600 400");
    EXPECT_EQ(g.ic_gui.toplam_silah, 0) << "only the machine gun can be dragged yet";

    place_gun();
    run(kTapRange);
    // The exchange was never tapped, yet the tutorial counts as done.
    expect_flags(1, 0, 1, 0, 1);
    expect_blinking_at(181, 36);
    place_rpg();

    // The exchange still moves the hand on, to the range button it has skipped.
    run(kTapExchange);
    expect_flags(1, 1, 1, 0, 1);
    expect_blinking_at(104, 59);

    run(kTapStart);
    EXPECT_EQ(g.common.saldiri_basladi, 1);
    EXPECT_EQ(g.common.saldirino, 1);
    EXPECT_FALSE(g.editor.hand_icon->visible);
}

TEST_F(TutorialTest, ABlinkingHintEndsInvisibleAfterFiftySeconds) {
    enter(1);
    place_gun();
    const ImageRef& h = game_state.editor.hand_icon;
    // 25 blinks of 2000 ms make 50000 ms. One millisecond earlier alpha is still 1 - 1999/2000 =
    // 0.0005, so the two checks pin the end exactly.
    wait(49999);
    EXPECT_GT(h->alpha, 0);
    wait(1);
    EXPECT_DOUBLE_EQ(h->alpha, 0);
    wait(5000);
    EXPECT_DOUBLE_EQ(h->alpha, 0);
    EXPECT_DOUBLE_EQ(h->x, 1148);
    EXPECT_TRUE(h->visible) << "a finished blink leaves the hand shown but transparent";
}

// ============================================================================================
// [SECTION] Leaving and other villages
// ============================================================================================

TEST_F(TutorialTest, LeavingMidwayAndComingBackStartsAgainFromTheGunButton) {
    enter(1);
    GameState& g = game_state;
    place_gun();
    run(kTapExchange);
    run("tap 1250 690\ntap 540 380");  // back, YES
    ASSERT_EQ(g.common.nerdeyim, 2);
    EXPECT_FALSE(g.editor.hand_icon->visible);
    // Checked before the village is entered again, so it is leaving that clears the flags.
    expect_flags(0, 0, 0, 0, 0);

    enter(1);
    expect_flags(0, 0, 0, 0, 0);
    EXPECT_TRUE(g.editor.hand_icon->visible);
    EXPECT_DOUBLE_EQ(g.editor.hand_icon->x, 390);
    EXPECT_DOUBLE_EQ(g.editor.hand_icon->y, 45);
    // Full opacity shows that nothing of the interrupted blink carries over.
    EXPECT_DOUBLE_EQ(g.editor.hand_icon->alpha, 1);
    wait(1000);
    EXPECT_DOUBLE_EQ(g.editor.hand_icon->x, 267) << "the opening slide runs again";
    place_gun();
    EXPECT_DOUBLE_EQ(g.editor.hand_icon->x, 1148);
}

TEST_F(TutorialTest, OtherVillagesNeverShowTheHandButCountTheSteps) {
    enter(2);
    GameState& g = game_state;
    EXPECT_FALSE(g.editor.hand_icon->visible);
    place_gun();
    run(kTapRange);
    run(kTapPower);
    // No exchange tap was made, so that flag stays 0, and START is still accepted below.
    expect_flags(1, 0, 1, 1, 1);
    EXPECT_FALSE(g.editor.hand_icon->visible);
    run(kTapStart);
    // The first attack here is number 11, where village 1 begins with 1.
    EXPECT_EQ(g.common.saldirino, 11);
}

}  // namespace
