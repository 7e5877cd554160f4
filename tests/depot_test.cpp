// Shared operations, navigation by the back key, pause, the exit panel and the banners.
//
// Index of this file:
// [SECTION] Shared operations
// [SECTION] Navigation, the exit panel and pause
// [SECTION] Banners and captions
#include <nlohmann/json.hpp>

#include "driver/driver.h"
#include "game_fixture.h"
#include "ic_gui/ic_gui.h"
#include "saldirilar/saldirilar.h"
#include "view/view.h"

using nlohmann::json;

namespace {

json state() { return json::parse(driver_state_json()); }

}  // namespace

// ============================================================================================
// [SECTION] Shared operations
// ============================================================================================

TEST(AngleBetween, HeadingTable) {
    // The second point is the origin. Angles run upwards from 0, so (0, -10) gives 270 and not
    // -90, and two equal points give 180.
    struct Case {
        double x, y, want;
    } cases[] = {{10, 0, 0}, {0, 10, 90}, {-10, 0, 180}, {0, -10, 270}, {0, 0, 180}, {10, 10, 45}};
    for (const Case& c : cases) EXPECT_NEAR(angleBetween(c.x, c.y, 0, 0), c.want, 1e-9) << c.x << "," << c.y;
}

// ============================================================================================
// [SECTION] Navigation, the exit panel and pause
// ============================================================================================

class DepotTest : public GameTest {
protected:
    // A profile with every village open, written before start().
    void open_all() {
        write_doc("build34txt", "0");
        // Makes 28 lines without labels: 5, twelve times 1, twelve times 0, then three times 1. A
        // value is told only by its place, so their order and number matter.
        std::string p = "5";
        for (int i = 1; i <= 12; ++i) p += "\n1";
        for (int i = 1; i <= 12; ++i) p += "\n0";
        p += "\n1\n1\n1";
        write_doc("profil.txt", p);
    }
};

TEST_F(DepotTest, RemoversIgnoreAbsentArguments) {
    start();
    trans_stop(eng::TweenId{});
    safe_remove(nullptr);
    timercancel(eng::TimerId{});
    EXPECT_EQ(console_output().find("error"), std::string::npos);
}

TEST_F(DepotTest, AfterStartUpOnlyTheMenuAndBannersShow) {
    start();
    json s = state();
    // The whole list is compared, so a group left showing fails the test just as a missing one
    // does.
    EXPECT_EQ(s["visible"], json::array({"ilkgrup", "textgrup"}));
    EXPECT_EQ(s["nerdeyim"], 1);
    EXPECT_EQ(s["areyousurepan_acik"], 0);
}

TEST_F(DepotTest, BackKeyByScreen) {
    open_all();
    start();
    run("key back");  // main menu: nothing
    EXPECT_EQ(state()["nerdeyim"], 1);

    run("tap 640 260\nkey back");  // village select -> main menu, one press acts once
    EXPECT_EQ(state()["nerdeyim"], 1);
    EXPECT_EQ(state()["visible"], json::array({"ilkgrup", "textgrup"}));

    run("tap 640 500\nkey back");  // credits -> main menu
    EXPECT_EQ(state()["nerdeyim"], 1);
    EXPECT_EQ(state()["visible"], json::array({"ilkgrup", "textgrup"}));

    run("tap 640 260\n" + tile_tap(2));
    EXPECT_EQ(state()["nerdeyim"], 3);
    // Empties the console, so that the search below sees only what the two back presses wrote.
    console_output();
    run("key back\nkey back");  // in a level: one panel, one pause
    json s = state();
    EXPECT_EQ(s["areyousurepan_acik"], 1);
    EXPECT_EQ(s["pause"], 1);
    EXPECT_EQ(s["visible"], json::array({"icgruplar", "suregrup", "textgrup"}));
    const std::string out = console_output();
    // The first and last match coincide only if the line was not written twice; the second press
    // must not pause again.
    EXPECT_EQ(out.find("pause1"), out.rfind("pause1"));
}

TEST_F(DepotTest, NoClosesThePanelAndResumes) {
    open_all();
    start();
    run("tap 640 260\n" + tile_tap(2) + "key back\ntap 750 380");
    json s = state();
    EXPECT_EQ(s["areyousurepan_acik"], 0);
    EXPECT_EQ(s["pause"], 0);
    EXPECT_EQ(s["visible"], json::array({"icgruplar", "textgrup"}));
}

// The exit panel holds the game whatever state it finds, and NO gives that state back:
// running, paused by the button, or running at double speed. The pause / play pair always
// shows what `pause` says.
TEST_F(DepotTest, ThePanelAlwaysHoldsTheGameAndNoGivesBackWhatItFound) {
    struct Case {
        const char* name;
        const char* before;  // driver lines after START and the first spawns
        int pause;
        double speed;
    } cases[] = {
        {"running", "", 0, 1},
        {"paused by the button", "tap 30 690\n", 1, 1},
        {"double speed", "tap 100 690\n", 0, 0.5},
    };
    open_all();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        run("tap 640 260\n" + tile_tap(2) + "tap 640 125\nwait 5200\n" + c.before);
        ASSERT_GT(state()["toplam_enemy"].get<int>(), 0);
        const std::string walking = run("enemies");
        run("key back\nwait 3000");
        json s = state();
        EXPECT_EQ(s["areyousurepan_acik"], 1);
        EXPECT_EQ(s["pause"], 1) << "the panel holds the game";
        EXPECT_EQ(run("enemies"), walking) << "no enemy walks while the panel is open";
        EXPECT_TRUE(game_state.level.node_play->visible);
        EXPECT_FALSE(game_state.level.node_pause->visible);
        run("tap 30 690\nwait 1000");  // the pair does nothing while the panel stands
        EXPECT_EQ(state()["pause"], 1);
        run("tap 750 380");  // NO
        s = state();
        EXPECT_EQ(s["areyousurepan_acik"], 0);
        EXPECT_EQ(s["pause"], c.pause);
        EXPECT_EQ(s["global_speed"], c.speed);
        EXPECT_EQ(game_state.level.node_pause->visible, c.pause == 0);
        EXPECT_EQ(game_state.level.node_play->visible, c.pause == 1);
        if (c.speed != 1) run("tap 100 690");  // back to normal speed for the next case
    }
}

// Leaving by YES from a paused game leaves the next level running with the pause button
// showing, and one touch on it pauses.
TEST_F(DepotTest, YesWhilePausedLeavesTheNextLevelWithThePauseButton) {
    open_all();
    start();
    run("tap 640 260\n" + tile_tap(2) + "tap 30 690\nkey back\ntap 540 380\n" + tile_tap(3));
    ASSERT_EQ(state()["mapno"], 3);
    EXPECT_EQ(state()["pause"], 0);
    EXPECT_TRUE(game_state.level.node_pause->visible);
    EXPECT_FALSE(game_state.level.node_play->visible);
    run("tap 30 690");
    EXPECT_EQ(state()["pause"], 1);
    EXPECT_TRUE(game_state.level.node_play->visible);
}

TEST_F(DepotTest, YesDuringACountdownLeavesForTheVillageSelect) {
    open_all();
    start();
    run("tap 640 260\n" + tile_tap(2) + "tap 640 125\nwait 1000");  // START: attack 11 announced
    // Village 2 begins at attack 11 because each village has ten attacks.
    EXPECT_EQ(state()["saldirino"], 11);
    // YES is tapped about 1 s into a 5 s countdown. Waiting 10 s more goes well past its end, so a
    // countdown that outlived the level would show in the enemy count.
    run("key back\ntap 540 380\nwait 10000");
    json s = state();
    EXPECT_EQ(s["nerdeyim"], 2);
    EXPECT_EQ(s["pause"], 0);
    EXPECT_EQ(s["saldirino"], 0);
    EXPECT_EQ(s["total_enemy_for_count"], 0);  // the countdown never ran
    EXPECT_EQ(s["visible"], json::array({"aragrup", "textgrup"}));
    EXPECT_EQ(s["music"]["playing"], json::array({25}));
}

TEST_F(DepotTest, PauseKeepsTheCountdownsRemainingTime) {
    open_all();
    start();
    // START, 3000 ms of countdown, then a pause held for 20000 ms, far longer than what remains.
    run("tap 640 260\n" + tile_tap(2) + "tap 640 125\nwait 3000\ntap 30 690\nwait 20000");
    EXPECT_EQ(state()["total_enemy_for_count"], 0);  // paused with 2000 ms left
    // Of 5000 ms, 2000 are left at the pause. After 1999 more nothing has been sent, and the 2 ms
    // that follow cross the end.
    run("tap 30 690\nwait 1999");
    EXPECT_EQ(state()["total_enemy_for_count"], 0);
    run("wait 2");
    EXPECT_GT(state()["total_enemy_for_count"].get<int>(), 0);
}

TEST_F(DepotTest, SpeedButtonsSwitchTheFactorBothWays) {
    open_all();
    start();
    run("tap 640 260\n" + tile_tap(2) + "tap 100 690");
    EXPECT_EQ(state()["global_speed"], 0.5);
    // The same spot is tapped again, and this time it has to bring the normal speed back.
    run("tap 100 690");
    EXPECT_EQ(state()["global_speed"], 1);
}

// ============================================================================================
// [SECTION] Banners and captions
// ============================================================================================

TEST_F(DepotTest, BannerFadesInHoldsAndFadesOut) {
    start();
    ataktext_goster();
    struct Point {
        double t, alpha;
    } points[] = {{0, 0}, {1000, 0.5}, {2000, 1}, {5000, 1}, {5500, 0.5}, {6000, 0}, {9000, 0}};
    double now = 0;
    for (const Point& p : points) {
        wait(p.t - now);
        now = p.t;
        EXPECT_NEAR(game_state.view.ataktext->alpha, p.alpha, 1e-6) << "at " << p.t << " ms";
    }
    EXPECT_EQ(game_state.view.ataktext->text(), "GET READY FOR\n A NEW ATTACK");
}

TEST_F(DepotTest, NoCaptionSitsFurtherLeftInTurkish) {
    start("en");
    const double english = game_state.level.no_text->x;
    start("tr");
    EXPECT_EQ(english - game_state.level.no_text->x, 15);
    EXPECT_EQ(game_state.level.no_text->text(), "HAYIR");
}
