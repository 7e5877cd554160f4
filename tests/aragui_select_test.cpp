// The village select screen: tiles, last scores, locks from the profile, choosing a
// village, and the lock going when a village is opened.
#include <string>

#include "aragui/aragui.h"
#include "enemy/enemy.h"
#include "game_fixture.h"
#include "view/view.h"

namespace {

// The 28 profile lines: diamonds, 12 open flags, 12 scores, sound, music, install.
std::string profile(int open_up_to, const int (&scores)[12], int sound = 1, int music = 1) {
    std::string p = "5\n";
    // Villages open in order from 1: open_up_to 7 writes seven "1" lines, then five "0" lines. The
    // order of the lines is the profile's layout, so none may move.
    for (int n = 1; n <= 12; ++n) p += (n <= open_up_to ? "1\n" : "0\n");
    // The array counts from 0 while villages count from 1, so village n's score is scores[n - 1].
    for (int n = 0; n < 12; ++n) p += std::to_string(scores[n]) + "\n";
    p += std::to_string(sound) + "\n" + std::to_string(music) + "\n0";
    return p;
}

// Tile N's top-left corner on the 4 x 3 grid.
double left(int n) { return 60 + 300 * ((n - 1) % 4); }
// The rows aren't evenly spaced (steps of 220 and 200), so each top is chosen by range instead of
// computed like the columns.
double top(int n) { return (n <= 4) ? 90 : (n <= 8 ? 310 : 510); }

// std::to_string writes a double with six decimals, so the driver gets lines such as "tap
// 860.000000 440.000000".
std::string tap(double x, double y) { return "tap " + std::to_string(x) + " " + std::to_string(y); }

class VillageSelectTest : public GameTest {
protected:
    // A failed ASSERT returns only from this helper; the calling test goes on.
    void to_select() {
        run("tap 640 260");
        ASSERT_EQ(game_state.common.nerdeyim, 2);
    }
    const TileRef& tile(int n) { return game_state.view.maplar_onizleme[n]; }
    // A tile with no lock object and one whose lock is hidden both count as open.
    bool locked_icon_shown(int n) { return tile(n)->lock && tile(n)->lock->visible; }
};

}  // namespace

TEST_F(VillageSelectTest, FirstStartShowsOnlyVillageOneOpenAndAllScoresZero) {
    start();
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(locked_icon_shown(n), n != 1);
        EXPECT_EQ(tile(n)->lastscore_text->text(), "Last Score\n   0");
        EXPECT_EQ(tile(n)->text->text(), "VILLAGE " + std::to_string(n));
        const eng::Rect b = tile(n)->bounds();
        EXPECT_DOUBLE_EQ(b.x0, left(n));
        EXPECT_DOUBLE_EQ(b.y0, top(n));
        EXPECT_DOUBLE_EQ(b.x1 - b.x0, 250);
        EXPECT_DOUBLE_EQ(b.y1 - b.y0, 141);
    }
}

TEST_F(VillageSelectTest, ProfileOpeningSevenVillagesLocksEightToTwelve) {
    const int scores[12] = {7300, 5150, 6200, 0, 4000, 0, 0, 0, 0, 0, 0, 0};
    // The profile has to be on disk before start(), which is where the game picks it up.
    write_doc("profil.txt", profile(7, scores));
    start();
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(locked_icon_shown(n), n >= 8);
        EXPECT_EQ(tile(n)->lastscore_text->text(), "Last Score\n   " + std::to_string(scores[n - 1]));
    }
    to_select();
    // Village 7 is third in the second row: left is 60 + 300 * 2 = 660 and top is 310, so the tap
    // lands at 860, 440, near the lower right corner of the 250 x 141 tile.
    run(tap(left(7) + 200, top(7) + 130));
    EXPECT_EQ(game_state.common.nerdeyim, 3);
    EXPECT_EQ(game_state.common.mapno, 7);
}

TEST_F(VillageSelectTest, TurkishTitlesAndScores) {
    start("tr");
    EXPECT_EQ(tile(3)->text->text(), "KASABA 3");
    EXPECT_EQ(tile(12)->lastscore_text->text(), "Son Skor\n   0");
}

TEST_F(VillageSelectTest, ATouchChoosesTheOpenVillageUnderTheFingerAtRelease) {
    const int scores[12] = {};
    struct Case {
        const char* name;
        std::string lines;
        int nerdeyim, mapno;
    };
    // Where nerdeyim stays 2, the mapno column isn't compared. In the case between tiles, x 335
    // falls in the gap from tile 1's right edge at 310 to tile 2's left edge at 360.
    const Case cases[] = {
        {"through the last-score text", tap(left(1) + 90, top(1) + 20), 3, 1},
        {"through the title's lower edge on the tile", tap(left(2) + 40, top(2) + 2), 3, 2},
        {"begun on tile 1, ended on tile 3",
         "touch began " + std::to_string(left(1) + 10) + " 200\ntouch ended " + std::to_string(left(3) + 10) +
             " 200",
         3, 3},
        {"cancelled on tile 2", "touch cancelled " + std::to_string(left(2) + 10) + " 200", 3, 2},
        {"begun on a tile, ended between tiles", "touch began 100 200\ntouch ended 335 200", 2, 0},
        {"only begun", "touch began 100 200", 2, 0},
        {"on the lock of village 5", tap(left(5) + 120, top(5) + 80), 2, 0},
        {"on a locked tile's corner", tap(left(9) + 5, top(9) + 135), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the profile with villages 1 to 4 open and starts again, so a level
        // opened by one case can't affect the next.
        write_doc("profil.txt", profile(4, scores));
        start();
        to_select();
        // Taken after reaching the select screen, so the check below is that the touch left mapno
        // alone, whatever value it held.
        const int before = game_state.common.mapno;
        run(c.lines);
        EXPECT_EQ(game_state.common.nerdeyim, c.nerdeyim);
        if (c.nerdeyim == 3) {
            EXPECT_EQ(game_state.common.mapno, c.mapno);
            EXPECT_TRUE(game_state.common.icgruplar->visible);
            EXPECT_FALSE(game_state.common.aragrup->visible);
        } else {
            EXPECT_EQ(game_state.common.mapno, before) << "no level was started";
            EXPECT_TRUE(game_state.common.aragrup->visible);
        }
    }
}

TEST_F(VillageSelectTest, WinningAVillageHidesTheNextLockAtOnceAndRefreshesScores) {
    start();
    to_select();
    run(tap(left(4) + 30, top(4) + 100));  // village 4 is locked: nothing
    EXPECT_EQ(game_state.common.nerdeyim, 2);

    // Village 4 won with 6200 left: the outcome records the score and opens village 5.
    game_state.common.acilanbolumler[4] = 1;
    // The same tap as before now has to work. The test set only the flag in acilanbolumler and
    // made no call to remove the lock icon.
    run(tap(left(4) + 30, top(4) + 100));
    ASSERT_EQ(game_state.common.mapno, 4);
    // The money left when the village is won becomes its score, so it is set just before
    // diger_mapa_gec.
    game_state.common.total_money = 6200;
    diger_mapa_gec();
    EXPECT_FALSE(locked_icon_shown(5));
    // Winning village 4 opens just the next one; village 6 must stay locked.
    EXPECT_TRUE(locked_icon_shown(6));
    EXPECT_EQ(tile(4)->lastscore_text->text(), "Last Score\n   6200");
    EXPECT_EQ(tile(1)->lastscore_text->text(), "Last Score\n   0");

    // Back to the village select screen; village 5 starts without a restart.
    run("key back\nwait 100");
    run("tap 540 380");  // YES on the exit panel
    ASSERT_EQ(game_state.common.nerdeyim, 2);
    // Village 5 begins the second row, so the tap lands at 90, 410. Reaching mapno 5 shows that
    // the village can really be entered, not just that its icon went away.
    run(tap(left(5) + 30, top(5) + 100));
    EXPECT_EQ(game_state.common.nerdeyim, 3);
    EXPECT_EQ(game_state.common.mapno, 5);
}

TEST_F(VillageSelectTest, LastScoreUpdateRewritesEveryTile) {
    start();
    // Each village gets a different score, such as 300 for village 3, so a caption filled from the
    // wrong village would fail the test.
    for (int n = 1; n <= 12; ++n) game_state.common.map_score[n] = 100 * n;
    last_score_update();
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(tile(n)->lastscore_text->text(), "Last Score\n   " + std::to_string(100 * n));
}

TEST_F(VillageSelectTest, BackButtonReturnsToTheMenuWithItsEnemiesWalking) {
    start();
    to_select();
    // The touch is sent in two halves so that the screen can be checked between them: the press
    // alone must not leave it.
    run("touch began 1250 690");
    EXPECT_EQ(game_state.common.nerdeyim, 2) << "acts when the touch ends";
    run("touch ended 1250 690");
    EXPECT_EQ(game_state.common.nerdeyim, 1);
    EXPECT_TRUE(game_state.common.ilkgrup->visible);
    EXPECT_FALSE(game_state.common.aragrup->visible);
    // The menu being visible isn't enough; each enemy must also have its walk tween running again.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(eng::tweens().running(game_state.aragui.anaenemy[i]->trans));
}
