// The HUD's counters and layout, the diamond exchange, the air-strike call, the
// tiredness gauge and START.
//
// Index of this file:
// [SECTION] Counters and layout
// [SECTION] Diamond exchange
// [SECTION] Air strike and tiredness
// [SECTION] START
// [SECTION] When a touch counts
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "depot/depot.h"
#include "depot/profile.h"
#include "enemy/enemy.h"
#include "game_fixture.h"
#include "ic_gui/ic_gui.h"
#include "platform/particles.h"
#include "view/view.h"

namespace {

using nlohmann::json;

// Taps on the HUD, by points inside each control.
const char* const kTapExchange = "tap 1190 60";
const char* const kTapStart = "tap 640 125";
const char* const kTapStrikeBox = "tap 1050 110";

// Each test finds the game started and enters a village itself if the control under test needs
// one. The others read the texts or call the game's functions directly.
class ControlsTest : public GameTest {
protected:
    // The fixture's SetUp() comes first and start() second. A test may call start() again to see
    // what a new run reads back from the profile.
    void SetUp() override {
        GameTest::SetUp();
        start();
    }

    // Forgets the sounds started so far.
    void sounds_flush() { run("sounds"); }

    // How many times `file` started since the last look.
    int plays_of(const std::string& file) {
        // Reading the log also empties it, so two calls in a row do not count one sound twice. The
        // 8 characters of the prefix are cut off unchecked; json::parse throws if the rest is not
        // JSON.
        const std::string out = run("sounds");
        const json log = json::parse(out.substr(std::string("@sounds ").size()));
        int n = 0;
        for (const json& s : log)
            if (s["file"] == file) ++n;
        return n;
    }
};

// ============================================================================================
// [SECTION] Counters and layout
// ============================================================================================

TEST_F(ControlsTest, CountersAreFilledFromTheirFieldsAtStartUp) {
    const GameState& g = game_state;
    EXPECT_EQ(g.view.moneytext2->text(), "5000$");
    EXPECT_EQ(g.view.attack_text->text(), "ATTACK: 0/10");
    EXPECT_EQ(g.view.elmas_text->text(), "= 5");
    EXPECT_EQ(g.view.lifetext2->text(), "10");
    // The same texts are read a second time through the state dump, where the diamond counter goes
    // by the key elmas, not elmas_text.
    const json s = json::parse(run("state").substr(std::string("@state ").size()));
    EXPECT_EQ(s["texts"]["moneytext2"], "5000$");
    EXPECT_EQ(s["texts"]["attack_text"], "ATTACK: 0/10");
    EXPECT_EQ(s["texts"]["elmas"], "= 5");
}

TEST_F(ControlsTest, TheDiamondCounterStartsFromTheSavedProfile) {
    // The new count has to be in the profile before start() runs, as the text is expected to come
    // from what was saved.
    game_state.common.toplam_elmas = 17;
    dosyaya_yaz();
    start();
    EXPECT_EQ(game_state.view.elmas_text->text(), "= 17");
}

TEST_F(ControlsTest, TheAttackCounterKeepsItsLastValueAcrossVillages) {
    GameState& g = game_state;
    enter_village(3);
    run(kTapStart);
    EXPECT_EQ(g.view.attack_text->text(), "ATTACK: 1/10");
    // The first tap is on the back button and the second answers YES, so the village is left with
    // one attack counted.
    run("tap 1250 690\ntap 540 380");
    enter_village(1);
    EXPECT_EQ(g.view.attack_text->text(), "ATTACK: 1/10") << "no reset on leaving or entering a village";
}

TEST_F(ControlsTest, TheTirednessElementsLieBeneathTheBottomButtons) {
    const GameState& g = game_state;
    // Positions in a group count from 1, and a lower one lies beneath a higher one. Inserting
    // anything at the bottom of this group shifts all four numbers checked here.
    EXPECT_EQ(g.common.icguigrup->index_of(g.ic_gui.icayar_anapan6.get()), 1);
    EXPECT_EQ(g.common.icguigrup->index_of(g.ic_gui.calltext1.get()), 2);
    EXPECT_EQ(g.common.icguigrup->index_of(g.view.tirednes_pan.get()), 3);
    const int speed1 = g.common.icguigrup->index_of(g.level.node_speed1.get());
    EXPECT_EQ(speed1, 4) << "the bottom buttons follow";
    // From here on only the relative order in the group is checked, so a control added between two
    // of these does not break the test.
    EXPECT_LT(g.common.icguigrup->index_of(g.level.node_play.get()),
              g.common.icguigrup->index_of(g.ic_gui.kont_anapan.get()));
    EXPECT_LT(g.common.icguigrup->index_of(g.ic_gui.basla_buton2.get()),
              g.common.icguigrup->index_of(g.ic_gui.basla_text.get()));
    // The hand is on the stage, over every layer made before it, hidden at the gun button.
    EXPECT_EQ(g.editor.hand_icon->parent(), &eng::stage());
    EXPECT_FALSE(g.editor.hand_icon->visible);
    EXPECT_DOUBLE_EQ(g.editor.hand_icon->x, 390);
    EXPECT_DOUBLE_EQ(g.editor.hand_icon->y, 45);
    // At start-up the gauge stands at 0.1, not at the 0 that tirednes_fnc() gives for a count of
    // no enemies.
    EXPECT_DOUBLE_EQ(g.view.tirednes_pan->xScale, 0.1);
}

// ============================================================================================
// [SECTION] Diamond exchange
// ============================================================================================

TEST_F(ControlsTest, OneDiamondBuys2000AndIsGoneForGood) {
    enter_village(2);
    GameState& g = game_state;
    // One diamond pays for the first tap and leaves none for the second. The money starts at 5000,
    // so 5000 + 2000 gives the 7000 below.
    g.common.toplam_elmas = 1;
    sounds_flush();
    run(kTapExchange);
    EXPECT_EQ(g.common.toplam_elmas, 0);
    EXPECT_EQ(g.common.total_money, 7000);
    EXPECT_EQ(g.view.elmas_text->text(), "= 0");
    EXPECT_EQ(g.view.moneytext2->text(), "7000$");
    EXPECT_EQ(plays_of("kasa.ogg"), 1);

    run(kTapExchange);
    EXPECT_EQ(g.common.toplam_elmas, 0);
    EXPECT_EQ(g.common.total_money, 7000) << "no diamond, no money";

    // The profile was written at the exchange: a new run starts with no diamond.
    start();
    EXPECT_EQ(game_state.common.toplam_elmas, 0);
}

TEST_F(ControlsTest, ASecondExchangeReplacesTheBurstWithinTwoSeconds) {
    enter_village(2);
    GameState& g = game_state;
    // No diamonds are set here: the 5 that the game starts with cover both exchanges.
    run(kTapExchange);
    // The next exchange overwrites the game's field, so this handle keeps the first burst
    // reachable for removed(). The cast gives null if the field holds something other than an
    // emitter, hence the check before it is used.
    auto first = std::dynamic_pointer_cast<eng::Emitter>(g.ic_gui.partikul);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parent(), &eng::stage()) << "the burst is in no layer";
    EXPECT_DOUBLE_EQ(first->x, 888);
    EXPECT_DOUBLE_EQ(first->y, 136);
    EXPECT_DOUBLE_EQ(first->xScale, 0.3);
    EXPECT_DOUBLE_EQ(first->yScale, 0.3);

    wait(1000);
    run(kTapExchange);
    EXPECT_TRUE(first->removed()) << "the first burst goes at once";
    auto second = g.ic_gui.partikul;
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->removed());
    // Counted from the first tap, the bursts appear at 0 and 1000 ms. This wait runs to 2999, past
    // the first one's end at 2000, and the last millisecond reaches 3000, the second one's own
    // end.
    wait(1999);
    EXPECT_FALSE(second->removed()) << "the first burst's timer must not remove the second";
    wait(1);
    EXPECT_TRUE(second->removed());
}

// ============================================================================================
// [SECTION] Air strike and tiredness
// ============================================================================================

TEST_F(ControlsTest, TheStrikeIsCalledOnceItsBoxTurnsRedAndTheJetIsHeard) {
    enter_village(2);
    GameState& g = game_state;
    sounds_flush();
    EXPECT_FLOAT_EQ(g.view.airtext1->tint.r, 0);
    run(kTapStrikeBox);
    EXPECT_EQ(g.enemy.air_call[2], 1);
    EXPECT_FLOAT_EQ(g.view.airtext1->tint.r, 1);
    EXPECT_FLOAT_EQ(g.view.airtext1->tint.g, 0);
    EXPECT_EQ(plays_of("jet.ogg"), 1);

    // The look above emptied the log, so a count of 0 here speaks for the second tap alone.
    run(kTapStrikeBox);
    EXPECT_EQ(plays_of("jet.ogg"), 0) << "one strike until it is made available again";
}

TEST_F(ControlsTest, TheTirednessBoxAndGaugeCallTheStrikeToo) {
    enter_village(2);
    GameState& g = game_state;
    struct Case {
        const char* name;
        const char* tap;
    };
    const Case cases[] = {
        {"strike box", kTapStrikeBox}, {"tiredness box", "tap 1250 140"}, {"gauge", "tap 1151 130"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A strike stays spent once called. Without this reset the second and third taps would
        // find the flag already at 1 and prove nothing.
        air_strike_ac();
        ASSERT_EQ(g.enemy.air_call[2], 0);
        run(c.tap);
        EXPECT_EQ(g.enemy.air_call[2], 1);
    }
    // The gauge's width follows its scale, so this makes sure that the third point really lands on
    // it and not on a neighbour.
    EXPECT_EQ(eng::engine().input.hit(1151, 130), g.view.tirednes_pan.get());
}

TEST_F(ControlsTest, TheGaugeGrowsWithSpawnedEnemiesUpTo3Point5) {
    GameState& g = game_state;
    // The scale is the count divided by 100, stopped at 3.5: 349 gives 3.49, 350 meets the limit
    // exactly, and 400 would give 4 without it.
    const struct {
        int enemies;
        double scale;
    } cases[] = {{0, 0}, {40, 0.4}, {349, 3.49}, {350, 3.5}, {400, 3.5}};
    for (const auto& c : cases) {
        g.enemy.total_enemy_for_count = c.enemies;
        tirednes_fnc();
        EXPECT_DOUBLE_EQ(g.view.tirednes_pan->xScale, c.scale) << c.enemies;
    }
}

// ============================================================================================
// [SECTION] START
// ============================================================================================

TEST_F(ControlsTest, StartInVillageThreeSchedulesRecord21After5000AtAnySpeed) {
    enter_village(3);
    GameState& g = game_state;
    // At speed 0.5 a delay scaled by the game speed would not read 5000 below, so this setting
    // tells a fixed delay from a scaled one.
    run("tap 100 690");  // fast mode
    ASSERT_DOUBLE_EQ(g.common.global_speed, 0.5);
    wait(300);
    EXPECT_LT(g.ic_gui.basla_text->alpha, 1) << "START blinks until pressed";
    run(kTapStart);
    EXPECT_EQ(g.common.saldiri_basladi, 1);
    // Village 3 begins at 21 and village 1 at 1, which fits ten records to a village: (3 - 1) * 10
    // + 1.
    EXPECT_EQ(g.common.saldirino, 21);
    EXPECT_TRUE(eng::clock().pending(g.saldirilar.attack_timer));
    EXPECT_DOUBLE_EQ(eng::clock().remaining(g.saldirilar.attack_timer), 5000);
    EXPECT_DOUBLE_EQ(g.ic_gui.basla_text->alpha, 1);
    // This half second also runs off the attack timer. If the second START scheduled the attack
    // anew, the last check would read 5000 and not 4500.
    wait(500);
    EXPECT_DOUBLE_EQ(g.ic_gui.basla_text->alpha, 1) << "the blinking stopped";

    const eng::TimerId timer = g.saldirilar.attack_timer;
    run(kTapStart);
    EXPECT_EQ(g.common.saldirino, 21);
    EXPECT_TRUE(g.saldirilar.attack_timer == timer) << "a second START schedules nothing";
    EXPECT_DOUBLE_EQ(eng::clock().remaining(g.saldirilar.attack_timer), 4500);
}

TEST_F(ControlsTest, StartWaitsForTheTutorialInVillageOne) {
    enter_village(1);
    GameState& g = game_state;
    run(kTapStart);
    EXPECT_EQ(g.common.saldiri_basladi, 0);
    // The timer is checked as well as the flag, since a refused START must leave no attack
    // waiting.
    EXPECT_FALSE(eng::clock().pending(g.saldirilar.attack_timer));
    // In play the range boost in village 1 sets this flag; setting it directly keeps the shop out
    // of this test.
    g.editor.tutorial_tamamlandi = 1;
    run(kTapStart);
    EXPECT_EQ(g.common.saldiri_basladi, 1);
    EXPECT_EQ(g.common.saldirino, 1);
}

// ============================================================================================
// [SECTION] When a touch counts
// ============================================================================================

// A control acts when the touch on it ends, never when it begins. A touch the system takes
// away (cancelled) counts as an end for the diamond exchange and START, so a player's touch
// is never lost there; on the strike box it calls nothing, as the strike is spent for good.
TEST_F(ControlsTest, EachControlActsWhenItsTouchEnds) {
    struct Case {
        const char* name;
        const char* point;
        bool cancelled_acts;
        int (*effect)();  // what its acting changes
    };
    // The lambdas capture nothing, so they convert to plain function pointers, and they read
    // game_state at the moment of the call, which keeps them valid across the start() in the loop.
    const Case cases[] = {
        {"diamond exchange", "1190 60", true, [] { return game_state.common.total_money; }},
        {"START", "640 125", true, [] { return game_state.common.saldiri_basladi; }},
        {"air-strike box", "1050 110", false, [] { return game_state.enemy.air_call[2]; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // START and the strike work once, so each case gets a new run.
        start();
        enter_village(2);
        const int before = c.effect();
        run(std::string("touch began ") + c.point);
        EXPECT_EQ(c.effect(), before) << "it acted when the touch began";
        run(std::string("touch cancelled ") + c.point);
        EXPECT_EQ(c.effect() != before, c.cancelled_acts);
        // The cancelled touch must not have spent the strike, so a tap right after it still has to
        // call it.
        if (!c.cancelled_acts) {
            run(std::string("tap ") + c.point);
            EXPECT_NE(c.effect(), before) << "a whole tap acts";
        }
    }
}

}  // namespace
