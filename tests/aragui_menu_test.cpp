// The main menu: START, its stacking order, and the wandering enemies that walk
// exactly while the menu is shown.
#include <nlohmann/json.hpp>

#include <vector>

#include "aragui/aragui.h"
#include "game_fixture.h"

namespace {

constexpr int kEnemies = 5;

class MainMenuTest : public GameTest {
protected:
    nlohmann::json state() {
        const std::string out = run("state");
        return nlohmann::json::parse(out.substr(out.find(' ') + 1));
    }
    MenuEnemyRef enemy(int i) { return game_state.aragui.anaenemy[i]; }

    struct Pose {
        double x, y, rotation;
        int frame;
    };
    std::vector<Pose> poses() {
        std::vector<Pose> p;
        for (int i = 1; i <= kEnemies; ++i)
            p.push_back({enemy(i)->x, enemy(i)->y, enemy(i)->rotation, enemy(i)->frame()});
        return p;
    }

    // Every enemy walking (animation playing, its walk tween running) or every one stopped.
    void expect_walking(bool walking) {
        for (int i = 1; i <= kEnemies; ++i) {
            EXPECT_EQ(enemy(i)->playing(), walking) << "enemy " << i;
            EXPECT_EQ(eng::tweens().running(enemy(i)->trans), walking) << "enemy " << i;
        }
    }
};

// A trip away from the menu and back, by a control or the back key.
struct Trip {
    const char* name;
    const char* leave;      // driver lines that leave the menu
    int away;               // nerdeyim while away
    const char* come_back;  // driver lines that return
};

const Trip kTrips[] = {
    {"START and the back button", "tap 640 260", 2, "tap 1250 690"},
    {"START and the back key", "tap 640 260", 2, "key back"},
    {"CREDITS and the back button", "tap 640 500", 5, "tap 1250 690"},
    {"CREDITS and the back key", "tap 640 500", 5, "key back"},
};

}  // namespace

TEST_F(MainMenuTest, EnemiesWalkExactlyWhileTheMenuIsShown) {
    start();
    expect_walking(true);

    for (int round = 0; round < 3; ++round) {
        for (const Trip& trip : kTrips) {
            SCOPED_TRACE(trip.name);
            run("wait 3000");
            const std::size_t walking_tweens = eng::tweens().count();
            run(trip.leave);
            ASSERT_EQ(game_state.common.nerdeyim, trip.away);
            expect_walking(false);
            EXPECT_EQ(eng::tweens().count(), walking_tweens - kEnemies);

            // Stopped enemies hold their place, heading and frame however long the player stays.
            const std::vector<Pose> held = poses();
            run("wait 9000");
            const std::vector<Pose> later = poses();
            for (int i = 0; i < kEnemies; ++i) {
                EXPECT_EQ(later[i].x, held[i].x);
                EXPECT_EQ(later[i].y, held[i].y);
                EXPECT_EQ(later[i].frame, held[i].frame);
            }

            run(trip.come_back);
            ASSERT_EQ(game_state.common.nerdeyim, 1);
            expect_walking(true);
            EXPECT_EQ(eng::tweens().count(), walking_tweens) << "one walk tween per enemy";
            // Each continues from where it stood, turned towards its new target.
            for (int i = 1; i <= kEnemies; ++i) {
                const MenuEnemyRef& e = enemy(i);
                EXPECT_EQ(e->x, held[i - 1].x);
                EXPECT_EQ(e->y, held[i - 1].y);
                EXPECT_DOUBLE_EQ(e->rotation, angleBetween(e->targetx, e->targety, e->x, e->y));
            }
        }
    }
}

TEST_F(MainMenuTest, AWalkLastsSixToEightSecondsWhateverTheGameSpeed) {
    start();
    game_state.common.global_speed = 0.5;  // left in fast mode by an earlier level
    run("tap 640 260\nkey back");
    std::vector<eng::TweenId> first;
    for (int i = 1; i <= kEnemies; ++i) {
        first.push_back(enemy(i)->trans);
        EXPECT_GE(enemy(i)->speed, 6001);
        EXPECT_LE(enemy(i)->speed, 7000);
        EXPECT_GE(enemy(i)->targetx, 1);
        EXPECT_LE(enemy(i)->targetx, 1280);
        EXPECT_GE(enemy(i)->targety, 1);
        EXPECT_LE(enemy(i)->targety, 720);
    }
    run("wait 6001");
    for (int i = 1; i <= kEnemies; ++i) {
        EXPECT_TRUE(eng::tweens().running(first[i - 1])) << "enemy " << i << " walked under 6002 ms";
        EXPECT_EQ(enemy(i)->trans.gen, first[i - 1].gen);
    }
    run("wait 1999");
    for (int i = 1; i <= kEnemies; ++i) {
        EXPECT_FALSE(eng::tweens().running(first[i - 1])) << "enemy " << i << " walked over 8000 ms";
        EXPECT_TRUE(eng::tweens().running(enemy(i)->trans)) << "enemy " << i << " took its next step";
        // Still on the line from where this step began to its target, so the same heading.
        EXPECT_NEAR(enemy(i)->rotation,
                    angleBetween(enemy(i)->targetx, enemy(i)->targety, enemy(i)->x, enemy(i)->y), 1e-6);
    }
}

TEST_F(MainMenuTest, StartActsWhenTheTouchEndsOrIsCancelledOnIt) {
    struct Case {
        const char* lines;
        int nerdeyim;
    };
    const Case cases[] = {
        {"touch began 640 260", 1},                           // a touch that only begins
        {"touch began 640 260\ntouch ended 900 260", 1},      // dragged off START
        {"touch began 300 150\ntouch ended 640 260", 2},      // begun elsewhere, ends on START
        {"touch began 300 150\ntouch cancelled 640 260", 2},  // cancelled by the system on START
        {"tap 545 220", 2},                                   // the button's corner, outside its caption
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        start();
        run(c.lines);
        EXPECT_EQ(game_state.common.nerdeyim, c.nerdeyim);
        if (c.nerdeyim == 2) {
            EXPECT_EQ(state()["visible"], nlohmann::json({"aragrup", "textgrup"}));
            expect_walking(false);
        }
    }
}

TEST_F(MainMenuTest, EnemiesOverAControlTakeNoTouches) {
    start();
    for (int i = 1; i <= kEnemies; ++i) {
        trans_stop(enemy(i)->trans);
        enemy(i)->x = 640;
        enemy(i)->y = 260;
    }
    run("tap 640 260");
    EXPECT_EQ(game_state.common.nerdeyim, 2);
}

TEST_F(MainMenuTest, LayerStacksBottomToTopAsDesigned) {
    start();
    const GameState& g = game_state;
    const std::vector<const eng::DisplayObject*> expected = {
        g.aragui.anamenu_pic.get(),         g.aragui.credits_buton.get(),
        g.aragui.ses_kapat.get(),           g.aragui.ses_ac.get(),
        g.aragui.muzik_kapat.get(),         g.aragui.muzik_ac.get(),
        g.aragui.credits_buton->text.get(), g.aragui.face_buton.get(),
        g.aragui.face_buton->text.get(),    g.aragui.gozat_buton.get(),
        g.aragui.gozat_buton->text.get(),   g.aragui.oyver_buton.get(),
        g.aragui.anaenemy.get(1).get(),     g.aragui.oyver_buton->text.get(),
        g.aragui.basla_buton.get(),         g.aragui.basla_buton->text.get(),
        g.aragui.anaenemy.get(2).get(),     g.aragui.anaenemy.get(3).get(),
        g.aragui.anaenemy.get(4).get(),     g.aragui.anaenemy.get(5).get(),
    };
    std::vector<const eng::DisplayObject*> actual;
    for (const eng::Ref& c : g.common.ilkgrup->children()) actual.push_back(c.get());
    EXPECT_EQ(actual, expected);
}

TEST_F(MainMenuTest, CaptionsFollowTheDeviceLanguage) {
    start("tr");
    EXPECT_EQ(game_state.aragui.basla_buton->text->text(), "BA\xC5\x9ELA");
    EXPECT_EQ(game_state.aragui.credits_buton->text->text(), " JENER\xC4\xB0K");
    start("en");
    EXPECT_EQ(game_state.aragui.basla_buton->text->text(), "START");
    EXPECT_EQ(game_state.aragui.credits_buton->text->text(), "CREDITS");
}
