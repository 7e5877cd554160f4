// The weapon shop, placement and the upgrade panel, driven as a player drives them:
// drags from the shop onto placement areas and taps on the panel's buttons.
//
// Index of this file:
// [SECTION] Buying
// [SECTION] Dragging
// [SECTION] Sound channels
// [SECTION] Upgrade panel
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "depot/depot.h"
#include "enemy/enemy.h"
#include "game_fixture.h"
#include "ic_gui/ic_gui.h"
#include "stringler/stringler.h"

namespace {

using nlohmann::json;

struct AreaAt {
    double x, y, xs, ys;
};

// The panel's two boost buttons, by their centres.
const char* const kTapRange = "tap 141 60";
const char* const kTapPower = "tap 231 60";

// The tests share game_state with the running game: they set money or flags in it directly, act
// through touch commands, then read the result back from it. A weapon is reached by its number,
// from 1 to toplam_silah.
class ShopTest : public GameTest {
protected:
    // Starts in the default language; ShopTurkish overrides this to start in another.
    void SetUp() override {
        GameTest::SetUp();
        start();
    }

    // Replaces the village's placement areas by areas at known places, made as the
    // placement reader makes them, so the tests do not hang on the village files.
    void set_areas(const std::vector<AreaAt>& weapon, const std::vector<AreaAt>& mine) {
        // The old pictures have to be removed before clear() drops the handles to them, and the
        // totals serve as loop bounds until then, so they are reset last.
        GameState& g = game_state;
        for (int i = 1; i <= g.editor.total_place_red; ++i) safe_remove(g.editor.place_red.get(i));
        for (int i = 1; i <= g.editor.total_place_green; ++i) safe_remove(g.editor.place_green.get(i));
        g.editor.place_red.clear();
        g.editor.place_green.clear();
        g.editor.total_place_red = g.editor.total_place_green = 0;
        // Areas are numbered from 1: the total is raised first and then used as the key, so it
        // ends as the number of the last area.
        for (const AreaAt& a : weapon)
            g.editor.place_red[++g.editor.total_place_red] = area("kirmizi.png", a);
        for (const AreaAt& a : mine)
            g.editor.place_green[++g.editor.total_place_green] = area("yesil.png", a);
    }

    static ImageRef area(const char* file, const AreaAt& at) {
        ImageRef a = pan_create(file, 100, 100);
        a->x = at.x;
        a->y = at.y;
        a->xScale = at.xs;
        a->yScale = at.ys;
        a->alpha = 0.5;
        // Areas stay hidden until a drag shows them; a test can therefore read visible to tell
        // whether a drag is under way.
        a->visible = false;
        // Position 1 in this group is the village picture, so position 2 puts the area directly
        // above it and beneath whatever was there before.
        game_state.common.arkagrup->insert(2, a);
        return a;
    }

    // Drags `b` holding it by the point (40, 24) from its top-left corner, the point
    // the drop is decided by, so that point ends at (x, y).
    void drop(const ShopButtonRef& b, double x, double y) {
        // The finger keeps its offset to the button during the drag. With the button at (390, 45)
        // it presses at (430, 69); released at (500, 200) it leaves the corner at (460, 176),
        // whose point (40, 24) is again (500, 200).
        run("drag " + num(b->x + 40) + " " + num(b->y + 24) + " " + num(x) + " " + num(y));
    }

    // The usual village for shop tests: village 2 (no tutorial gates), one weapon
    // area around (600, 400) and one mine area around (300, 500), both 100 x 100.
    void village_with_areas() {
        // Entering the village comes first, since set_areas() replaces the areas that the entry
        // brought.
        enter_village(2);
        set_areas({{600, 400, 1, 1}}, {{300, 500, 1, 1}});
    }

    // Needs more than 300 in money and a weapon area under (x, y). A failed buy is reported but
    // does not stop the test, because ASSERT cannot be used in a function that returns a value;
    // the result is then not a new gun.
    WeaponRef place_gun(double x = 600, double y = 400) {
        const int before = game_state.ic_gui.toplam_silah;
        drop(game_state.ic_gui.add_tufek, x, y);
        EXPECT_EQ(game_state.ic_gui.toplam_silah, before + 1) << "the machine gun was not placed";
        return game_state.ic_gui.silahlar.get(game_state.ic_gui.toplam_silah);
    }

    // Returns the sounds started since the last call and empties the log, so a test calls it once
    // beforehand to drop what it does not want to count. Searching with rfind from position 0 can
    // match only at the very start of the reply.
    json sounds() {
        const std::string out = run("sounds");
        const std::string prefix = "@sounds ";
        EXPECT_EQ(out.rfind(prefix, 0), 0u) << out;
        return json::parse(out.substr(prefix.size()));
    }

    // The channel tells two uses of the same sound file apart: a placement plays it on 31, a boost
    // on 0.
    int cash_sounds_on(const json& log, int channel) {
        int n = 0;
        for (const json& s : log)
            if (s["file"] == "kasa.ogg" && s["channel"] == channel) ++n;
        return n;
    }
};

// The button is held as a pointer to member and not as a handle, because this table is built
// before any test has started the game and made its buttons.
struct KindCase {
    const char* name;
    ShopButtonRef GameState::IcGuiState::*button;
    int tur;
    int price;
    bool mine;
};

// The table of starting values further down refers to these rows by index, so their order must not
// change without it.
const KindCase kKinds[] = {
    {"machine gun", &GameState::IcGuiState::add_tufek, GameState::tufek, 300, false},
    {"rpg", &GameState::IcGuiState::add_rpg, GameState::rpg, 800, false},
    {"grenade", &GameState::IcGuiState::add_bomba, GameState::bomba, 1200, false},
    {"mine", &GameState::IcGuiState::add_mayin, GameState::mayin, 500, true},
};

// ============================================================================================
// [SECTION] Buying
// ============================================================================================

TEST_F(ShopTest, AWeaponNeedsStrictlyMoreMoneyThanItsPrice) {
    village_with_areas();
    GameState& g = game_state;
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        const ShopButtonRef& b = g.ic_gui.*k.button;
        // The drag moves the button, so its home is noted before the first drop.
        const double homex = b->x, homey = b->y;
        const double tx = k.mine ? 300 : 600, ty = k.mine ? 500 : 400;

        // Exactly the price is refused and one more is enough: a machine gun cannot be had for
        // 300, while 301 buys it and leaves 1.
        g.common.total_money = k.price;
        const int before = g.ic_gui.toplam_silah;
        drop(b, tx, ty);
        EXPECT_EQ(g.ic_gui.toplam_silah, before) << "bought with exactly the price";
        EXPECT_EQ(g.common.total_money, k.price);
        // The money was set without touching the counter, so this also shows that the text is
        // brought up to date when the buy is refused.
        EXPECT_EQ(g.view.moneytext2->text(), std::to_string(k.price) + "$");

        g.common.total_money = k.price + 1;
        drop(b, tx, ty);
        ASSERT_EQ(g.ic_gui.toplam_silah, before + 1);
        EXPECT_EQ(g.common.total_money, 1);
        EXPECT_EQ(g.view.moneytext2->text(), "1$");
        WeaponRef w = g.ic_gui.silahlar.get(g.ic_gui.toplam_silah);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->tur, k.tur);
        // A gun's centre lies 24 above the tested point; a mine sits at the corner + (18, 18).
        const double wx = k.mine ? tx - 40 + 18 : tx, wy = k.mine ? ty - 24 + 18 : ty - 24;
        // Dropped at (600, 400), a gun stands at (600, 376). A mine dropped at (300, 500) has its
        // button's corner at (260, 476) and so stands at (278, 494).
        EXPECT_DOUBLE_EQ(w->x, wx);
        EXPECT_DOUBLE_EQ(w->y, wy);
        EXPECT_DOUBLE_EQ(w->selfx, wx);
        EXPECT_DOUBLE_EQ(w->selfy, wy);
        // The button is back home and shown; the areas and the legend are hidden again.
        EXPECT_DOUBLE_EQ(b->x, homex);
        EXPECT_DOUBLE_EQ(b->y, homey);
        EXPECT_TRUE(b->visible);
        EXPECT_FALSE(g.editor.place_red[1]->visible);
        EXPECT_FALSE(g.editor.place_green[1]->visible);
        EXPECT_FALSE(g.ic_gui.redtext->visible);
    }
}

TEST_F(ShopTest, EachKindIsPlacedWithItsStartingValues) {
    // The reference is bound to a row of kKinds, which outlives the test. The range boost's price
    // comes before the power boost's, the order in which the panel shows them.
    struct Start {
        const KindCase& kind;
        int power, max_power, artirma, menzil, menzil_price, power_price;
    };
    const Start starts[] = {
        {kKinds[0], 1, 50, 5, 130, 400, 600},
        {kKinds[1], 20, 100, 5, 130, 800, 800},
        {kKinds[2], 20, 100, 5, 130, 1200, 1200},
        {kKinds[3], 100, 100, 5, 25, 1200, 1200},
    };
    village_with_areas();
    GameState& g = game_state;
    for (const Start& s : starts) {
        SCOPED_TRACE(s.kind.name);
        // Refilled for each kind, so that the charge can be checked against 5000 alone and no buy
        // fails for want of money.
        g.common.total_money = 5000;
        drop(g.ic_gui.*s.kind.button, s.kind.mine ? 300 : 600, s.kind.mine ? 500 : 400);
        const WeaponRef w = g.ic_gui.silahlar.get(g.ic_gui.toplam_silah);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->tur, s.kind.tur);
        EXPECT_EQ(g.common.total_money, 5000 - s.kind.price);
        EXPECT_EQ(w->power, s.power);
        EXPECT_EQ(w->max_power, s.max_power);
        EXPECT_EQ(w->artirma, s.artirma);
        EXPECT_EQ(w->menzil, s.menzil);
        EXPECT_EQ(w->menzil_price, s.menzil_price);
        EXPECT_EQ(w->power_price, s.power_price);
        // A mine has no upgrade panel, so there are no boost texts to compare.
        if (s.kind.mine) continue;
        // The panel opened on the new gun prices its boosts from the same values.
        ASSERT_EQ(g.ic_gui.temp_gun_exist, 1);
        // The third text belongs to the range boost and the fourth to the power boost; for the
        // machine gun they read 400 and 600.
        EXPECT_EQ(g.ic_gui.temp_gun.text3->text(), "Boost\n (" + std::to_string(s.menzil_price) + "$)");
        EXPECT_EQ(g.ic_gui.temp_gun.text4->text(), "Boost\n (" + std::to_string(s.power_price) + "$)");
    }
}

TEST_F(ShopTest, BuyingAMachineGunFromTheStartMoneyShows4700) {
    village_with_areas();
    place_gun();
    EXPECT_EQ(game_state.common.total_money, 4700);
    EXPECT_EQ(game_state.view.moneytext2->text(), "4700$");
}

TEST_F(ShopTest, APointOnAnAreasEdgeIsOutsideIt) {
    enter_village(2);
    // Half sides 75 and 40: the area covers 525..675 and 360..440.
    set_areas({{600, 400, 1.5, 0.8}}, {});
    struct Case {
        double x, y;
        bool bought;
    };
    // The first four points lie exactly on one edge each. Half a unit further in is enough to buy,
    // even near a corner, where both axes are close to their limits.
    const Case cases[] = {
        {675, 400, false},  {525, 400, false},    {600, 440, false}, {600, 360, false},
        {674.5, 400, true}, {525.5, 439.5, true}, {600, 400, true},  {700, 400, false},
    };
    GameState& g = game_state;
    for (const Case& c : cases) {
        SCOPED_TRACE(num(c.x) + "," + num(c.y));
        // With money refilled each time, a refusal can come only from the place of the drop.
        g.common.total_money = 5000;
        const int before = g.ic_gui.toplam_silah;
        drop(g.ic_gui.add_tufek, c.x, c.y);
        EXPECT_EQ(g.ic_gui.toplam_silah, before + (c.bought ? 1 : 0));
        // The flag follows the latest drop: it has to fall back to 0 after a miss that comes after
        // a hit, as with the last case.
        EXPECT_EQ(g.ic_gui.yerlestirebilir, c.bought ? 1 : 0);
    }
}

TEST_F(ShopTest, TheDropIsDecidedByTheButtonNotByTheFinger) {
    village_with_areas();  // weapon area 550..650 x 350..450
    GameState& g = game_state;
    const double bx = g.ic_gui.add_tufek->x, by = g.ic_gui.add_tufek->y;
    // Held near its right end: the finger ends outside the area, the test point inside.
    run("drag " + num(bx + 85) + " " + num(by + 30) + " 690 400");
    // The button's corner ends at (690 - 85, 400 - 30) = (605, 370), which puts the test point at
    // (645, 394), within 550..650 and 350..450.
    EXPECT_EQ(g.ic_gui.toplam_silah, 1);
    // Held near its top-left corner: the finger ends inside, the test point outside.
    run("drag " + num(bx + 2) + " " + num(by + 2) + " 640 400");
    // Here the corner ends at (638, 398) and the test point at (678, 422), past the right edge at
    // 650, so the count stays at 1.
    EXPECT_EQ(g.ic_gui.toplam_silah, 1);
}

TEST_F(ShopTest, GunsGoOnWeaponAreasAndMinesOnMineAreas) {
    village_with_areas();
    GameState& g = game_state;
    drop(g.ic_gui.add_tufek, 300, 500);  // a gun on the mine area
    drop(g.ic_gui.add_mayin, 600, 400);  // a mine on the weapon area
    // Both drops had enough money, so only the wrong sort of area can have refused them, and
    // neither may cost anything.
    EXPECT_EQ(g.ic_gui.toplam_silah, 0);
    EXPECT_EQ(g.common.total_money, 5000);

    WeaponRef gun = place_gun();
    drop(g.ic_gui.add_mayin, 300, 500);
    ASSERT_EQ(g.ic_gui.toplam_silah, 2);
    WeaponRef mine = g.ic_gui.silahlar.get(2);
    EXPECT_EQ(gun->parent(), g.common.silahgrup.get());
    // The position equals the number of children, so the gun is the topmost of its group.
    EXPECT_EQ(g.common.silahgrup->index_of(gun.get()), g.common.silahgrup->num_children());
    EXPECT_EQ(mine->parent(), g.common.enemygrup.get());
    EXPECT_EQ(g.common.enemygrup->index_of(mine.get()), 1) << "a mine lies beneath every enemy";

    // Range circles: twice the range wide, directly above the village picture, the
    // newest lowest, and fading out over 3 s.
    EXPECT_DOUBLE_EQ(gun->area->xScale, 130 / 50.0);
    EXPECT_DOUBLE_EQ(mine->area->xScale, 25 / 50.0);
    EXPECT_EQ(g.common.arkagrup->index_of(g.level.anamap.get()), 1);
    // The mine was placed last, and its circle goes in at position 2, which pushes the gun's
    // circle up to 3.
    EXPECT_EQ(g.common.arkagrup->index_of(mine->area.get()), 2);
    EXPECT_EQ(g.common.arkagrup->index_of(gun->area.get()), 3);
    EXPECT_DOUBLE_EQ(mine->area->alpha, 0.5);
    wait(3000);
    EXPECT_DOUBLE_EQ(mine->area->alpha, 0);
    // The circle turns while it fades and has reached 80 after the 3 s.
    EXPECT_DOUBLE_EQ(mine->area->rotation, 80);
}

TEST_F(ShopTest, TwoWeaponsOnTheSameSpotBothStand) {
    village_with_areas();
    // The two calls run from left to right, so a is the first gun. A placed weapon does not use up
    // the area beneath it.
    WeaponRef a = place_gun(), b = place_gun();
    EXPECT_NE(a, b);
    EXPECT_DOUBLE_EQ(a->x, b->x);
    // Each gun has a timer of its own that repeats every 100 ms, so neither stops the other from
    // scanning.
    EXPECT_TRUE(eng::clock().pending(a->timer1));
    EXPECT_TRUE(eng::clock().pending(b->timer1));
    EXPECT_DOUBLE_EQ(eng::clock().interval(a->timer1), 100);
}

// ============================================================================================
// [SECTION] Dragging
// ============================================================================================

TEST_F(ShopTest, DraggingShowsTheAreasAndTheLegendUntilTheDrop) {
    village_with_areas();
    GameState& g = game_state;
    // The press is 40 right of and 24 below the button's corner at (390, 45). That offset is kept,
    // so moving to (500, 200) brings the corner to (460, 176).
    run("touch began 430 69\ntouch moved 500 200");
    EXPECT_TRUE(g.editor.place_red[1]->visible);
    EXPECT_TRUE(g.editor.place_green[1]->visible);
    EXPECT_TRUE(g.ic_gui.redtext->visible && g.ic_gui.greentext->visible && g.ic_gui.text_arka->visible);
    EXPECT_DOUBLE_EQ(g.ic_gui.add_tufek->x, 460);
    EXPECT_DOUBLE_EQ(g.ic_gui.add_tufek->y, 176);
    const std::string out = run("touch ended 500 200");
    // The console names the button's corner at the drop, not the finger's position.
    EXPECT_NE(console_output().find("Ent Position = (460,176)"), std::string::npos);
    EXPECT_FALSE(g.editor.place_red[1]->visible);
    EXPECT_FALSE(g.ic_gui.redtext->visible);
    EXPECT_DOUBLE_EQ(g.ic_gui.add_tufek->x, 390);
    EXPECT_EQ(g.ic_gui.toplam_silah, 0) << "dropped on no area";
}

TEST_F(ShopTest, AVillageWonDuringADragAbortsIt) {
    village_with_areas();
    GameState& g = game_state;
    run("touch began 430 69\ntouch moved 500 300");
    // The flag goes up while the finger is still down. Nothing happens to the drag until the next
    // move, which is where it is noticed.
    g.common.bolum_tamamlandi = 1;
    run("touch moved 600 400");
    EXPECT_DOUBLE_EQ(g.ic_gui.add_tufek->x, 390) << "the button went home at the move";
    EXPECT_FALSE(g.ic_gui.add_tufek->focus);
    // Both the button's own focus mark and the input's focus have to be gone, or the drag would be
    // only half ended.
    EXPECT_FALSE(eng::engine().input.focus());
    EXPECT_FALSE(g.ic_gui.redtext->visible);
    EXPECT_FALSE(g.editor.place_red[1]->visible);
    // The finger lifts over the weapon area with money to spare, so a drag that was still alive
    // would have bought a gun here.
    run("touch ended 600 400");
    EXPECT_EQ(g.ic_gui.toplam_silah, 0);
    // While the flag stays up no drag starts at all.
    drop(g.ic_gui.add_tufek, 600, 400);
    EXPECT_EQ(g.ic_gui.toplam_silah, 0);
    EXPECT_EQ(g.common.total_money, 5000);
}

TEST_F(ShopTest, VillageOneFreezesTheOtherButtonsUntilTheRangeBoost) {
    enter_village(1);
    set_areas({{600, 400, 1, 1}}, {{300, 500, 1, 1}});
    GameState& g = game_state;
    for (const KindCase& k : kKinds) {
        // The machine gun is the one button left free in village 1, since the tutorial needs a gun
        // to boost.
        if (k.tur == GameState::tufek) continue;
        SCOPED_TRACE(k.name);
        const ShopButtonRef& b = g.ic_gui.*k.button;
        const double homex = b->x, homey = b->y;
        // The touch is held open after the move, so the checks see the button during the drag and
        // not after it has returned home.
        run("touch began " + num(b->x + 40) + " " + num(b->y + 24) + "\ntouch moved 500 300");
        EXPECT_DOUBLE_EQ(b->x, homex) << "the button moved";
        EXPECT_DOUBLE_EQ(b->y, homey);
        EXPECT_FALSE(g.ic_gui.redtext->visible);
        run("touch ended 500 300");
        drop(b, k.mine ? 300 : 600, k.mine ? 500 : 400);
        EXPECT_EQ(g.ic_gui.toplam_silah, 0);
    }
    // A gun has to stand before the boost can be tapped, as placing it opens the panel. The boost
    // then sets the tutorial flag, which frees the other buttons.
    place_gun();
    run(kTapRange);
    ASSERT_EQ(g.editor.tutorial_tamamlandi, 1);
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.name);
        const int before = g.ic_gui.toplam_silah;
        g.common.total_money = 5000;
        drop(g.ic_gui.*k.button, k.mine ? 300 : 600, k.mine ? 500 : 400);
        EXPECT_EQ(g.ic_gui.toplam_silah, before + 1);
    }
}

// ============================================================================================
// [SECTION] Sound channels
// ============================================================================================

TEST_F(ShopTest, ChannelsKeepRisingAcrossALeftLevelAndRestartAfterAWin) {
    village_with_areas();
    GameState& g = game_state;
    sounds();  // forget the music so far
    place_gun();
    drop(g.ic_gui.add_mayin, 300, 500);
    place_gun();
    // Guns and mines draw from one count, so the mine between the two guns takes number 2.
    EXPECT_EQ(g.ic_gui.silahlar.get(1)->kanal, 1);
    EXPECT_EQ(g.ic_gui.silahlar.get(2)->kanal, 2);
    EXPECT_EQ(g.ic_gui.silahlar.get(3)->kanal, 3);
    EXPECT_EQ(cash_sounds_on(sounds(), 31), 3) << "each placement rings the till on channel 31";

    // Leaving by the back button and YES removes the weapons but keeps the count.
    WeaponRef first = g.ic_gui.silahlar.get(1);
    run("tap 1250 690\ntap 540 380");
    ASSERT_EQ(g.common.nerdeyim, 2);
    EXPECT_EQ(g.ic_gui.toplam_silah, 0);
    EXPECT_TRUE(first->removed());
    EXPECT_TRUE(first->area->removed());
    EXPECT_FALSE(eng::clock().pending(first->timer1));
    EXPECT_EQ(g.ic_gui.ses_kanali, 3);

    enter_village(2);
    // Entering the village again brings back its own areas, so the known ones are set once more.
    // The count still stands at 3, and the next gun gets 4.
    set_areas({{600, 400, 1, 1}}, {{300, 500, 1, 1}});
    EXPECT_EQ(place_gun()->kanal, 4);

    // The move to the next village after a win starts the count again.
    diger_mapa_gec();
    ASSERT_EQ(g.common.mapno, 3);
    set_areas({{600, 400, 1, 1}}, {});
    EXPECT_EQ(g.ic_gui.toplam_silah, 0);
    EXPECT_EQ(place_gun()->kanal, 1);
}

TEST_F(ShopTest, NoCashSoundWhileSoundEffectsAreOff) {
    village_with_areas();
    // Switched off before the purchase; the log is then emptied so that only the placement could
    // show up in it.
    game_state.common.sesler_acik = 0;
    sounds();
    place_gun();
    EXPECT_EQ(cash_sounds_on(sounds(), 31), 0);
    EXPECT_TRUE(eng::clock().pending(game_state.ic_gui.silahlar.get(1)->timer1)) << "the gun still scans";
}

// ============================================================================================
// [SECTION] Upgrade panel
// ============================================================================================

TEST_F(ShopTest, PlacingAGunOpensItsPanelAndAMineClosesIt) {
    village_with_areas();
    GameState& g = game_state;
    WeaponRef gun = place_gun();
    ASSERT_EQ(g.ic_gui.temp_gun_exist, 1);
    EXPECT_EQ(g.ic_gui.last_gun, gun);
    // The copy holds the handles of this panel's elements, so they can still be asked for
    // removed() after the game has closed it.
    UpgradePanel panel = g.ic_gui.temp_gun;
    EXPECT_EQ(panel.picture->file, "machine.png");
    EXPECT_EQ(panel.text1->text(), "Range: 130");
    EXPECT_EQ(panel.text2->text(), "Power: 1/50");
    EXPECT_EQ(panel.text3->text(), "Boost\n (400$)");
    EXPECT_EQ(panel.text4->text(), "Boost\n (600$)");
    EXPECT_EQ(panel.picture->parent(), g.common.icguigrup.get());
    EXPECT_EQ(g.common.icguigrup->index_of(panel.picture.get()), g.common.icguigrup->num_children())
        << "the panel goes on top of the HUD";

    drop(g.ic_gui.add_mayin, 300, 500);
    WeaponRef mine = g.ic_gui.silahlar.get(2);
    EXPECT_EQ(g.ic_gui.temp_gun_exist, 0);
    // The latest weapon is remembered even when it is a mine and no panel opens for it.
    EXPECT_EQ(g.ic_gui.last_gun, mine);
    EXPECT_TRUE(panel.picture->removed());
    EXPECT_TRUE(panel.but1->removed());
    EXPECT_TRUE(panel.text4->removed());

    // Touching the gun opens its panel again; touching the mine closes it and shows no circle.
    wait(3000);  // the placement fade is over
    run("tap " + num(gun->x) + " " + num(gun->y));
    EXPECT_EQ(g.ic_gui.temp_gun_exist, 1);
    EXPECT_EQ(g.ic_gui.last_gun, gun);
    run("tap " + num(mine->x) + " " + num(mine->y));
    EXPECT_EQ(g.ic_gui.temp_gun_exist, 0);
    EXPECT_EQ(g.ic_gui.last_gun, mine);
    // Checked while the finger rests on the mine, when a gun would show its circle at 0.5.
    run("touch began " + num(mine->x) + " " + num(mine->y));
    EXPECT_DOUBLE_EQ(mine->area->alpha, 0);
    run("touch ended " + num(mine->x) + " " + num(mine->y));
}

TEST_F(ShopTest, TouchingAGunShowsItsCircleWhileHeldThenFadesIt) {
    village_with_areas();
    WeaponRef gun = place_gun();
    // The circle is still fading from the placement. Waiting it out makes sure that the 0.5 below
    // comes from the touch.
    wait(3000);
    ASSERT_DOUBLE_EQ(gun->area->alpha, 0);
    run("touch began " + num(gun->x) + " " + num(gun->y));
    EXPECT_DOUBLE_EQ(gun->area->alpha, 0.5);
    wait(1500);
    EXPECT_DOUBLE_EQ(gun->area->alpha, 0.5) << "the circle stays while the finger rests";
    // The placement fade ended at 80 after 3000 ms. Turning on at the same rate, 1500 ms add 40,
    // which makes 120; the tolerance allows for the sum of many small steps.
    EXPECT_NEAR(gun->area->rotation, 80 + 40, 1e-9);
    run("touch ended " + num(gun->x) + " " + num(gun->y));
    wait(1500);
    // The fade from 0.5 takes 3000 ms from the release, so halfway through it stands at 0.25.
    EXPECT_NEAR(gun->area->alpha, 0.25, 1e-9);
    wait(1500);
    EXPECT_DOUBLE_EQ(gun->area->alpha, 0);
}

TEST_F(ShopTest, TheEleventhPowerBoostIsRefusedAndTurnsTheTextRed) {
    village_with_areas();
    GameState& g = game_state;
    WeaponRef gun = place_gun();
    g.common.total_money = 100000;
    // The limit is tested before the step is added: nine boosts give 1 + 9 * 5 = 46, which still
    // allows a tenth to 51, one over the maximum of 50. Ten boosts at 600 cost 6000.
    for (int i = 0; i < 10; ++i) run(kTapPower);
    EXPECT_EQ(gun->power, 51);
    EXPECT_EQ(g.common.total_money, 100000 - 6000);
    EXPECT_EQ(g.ic_gui.temp_gun.text2->text(), "Power: 51/50");
    const eng::Color white = g.ic_gui.temp_gun.text2->tint;
    EXPECT_FLOAT_EQ(white.g, 1);

    // Drops the sounds of the ten paid boosts, so that the refused one can be shown to be silent.
    sounds();
    run(kTapPower);
    EXPECT_EQ(gun->power, 51);
    EXPECT_EQ(g.common.total_money, 94000);
    EXPECT_FLOAT_EQ(g.ic_gui.temp_gun.text2->tint.r, 1);
    EXPECT_FLOAT_EQ(g.ic_gui.temp_gun.text2->tint.g, 0);
    EXPECT_FLOAT_EQ(g.ic_gui.temp_gun.text2->tint.b, 0);
    EXPECT_EQ(cash_sounds_on(sounds(), 0), 0);

    // Touching the gun builds its panel anew, and the red from the refusal does not carry over.
    run("tap " + num(gun->x) + " " + num(gun->y));
    EXPECT_EQ(g.ic_gui.temp_gun.text2->text(), "Power: 51/50");
    EXPECT_FLOAT_EQ(g.ic_gui.temp_gun.text2->tint.g, 1) << "a rebuilt panel is white again";
}

// A boost can be had for exactly its price, unlike a weapon in the shop, which needs at least one
// more.
TEST_F(ShopTest, MoneyEqualToABoostPriceBuysItSilently) {
    struct Case {
        const char* name;
        const char* tap;
        int price;
    };
    const Case cases[] = {{"range", kTapRange, 400}, {"power", kTapPower, 600}};
    village_with_areas();
    GameState& g = game_state;
    WeaponRef gun = place_gun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int menzil = gun->menzil, power = gun->power;
        // Twice the price: bought, and the money left pays another, so the till rings.
        g.common.total_money = 2 * c.price;
        sounds();
        run(c.tap);
        EXPECT_EQ(g.common.total_money, c.price);
        EXPECT_EQ(cash_sounds_on(sounds(), 0), 1);
        // Exactly the price: bought, nothing left, no sound at the release.
        run(c.tap);
        EXPECT_EQ(g.common.total_money, 0);
        EXPECT_EQ(g.view.moneytext2->text(), "0$");
        EXPECT_EQ(cash_sounds_on(sounds(), 0), 0);
        // Adding range and power lets one check serve both cases: two range boosts add 2 * 50 and
        // two power boosts 2 * 5. From 130 + 1 = 131 the sum goes to 231 and then to 241.
        EXPECT_EQ(gun->menzil + gun->power, menzil + power + 2 * (c.price == 400 ? 50 : 5));
        // Nothing left: refused, nothing charged.
        run(c.tap);
        EXPECT_EQ(gun->menzil + gun->power, menzil + power + 2 * (c.price == 400 ? 50 : 5));
        EXPECT_EQ(g.common.total_money, 0);
    }
}

TEST_F(ShopTest, RangeBoostsGrowTheCircleWithoutLimit) {
    enter_village(2);
    set_areas({{600, 400, 1, 1}}, {});
    GameState& g = game_state;
    drop(g.ic_gui.add_rpg, 600, 400);
    WeaponRef rpg = g.ic_gui.silahlar.get(1);
    ASSERT_TRUE(rpg);
    // Four boosts at 800 use up all of it, the last one bought with exactly its price.
    g.common.total_money = 3200;
    for (int i = 0; i < 4; ++i) run(kTapRange);
    // Each boost adds 50, so 130 + 4 * 50 = 330, and the circle's scale follows as 330 / 50 = 6.6.
    EXPECT_EQ(rpg->menzil, 330);
    EXPECT_DOUBLE_EQ(rpg->area->xScale, 6.6);
    EXPECT_DOUBLE_EQ(rpg->area->yScale, 6.6);
    EXPECT_EQ(g.common.total_money, 0);
    EXPECT_EQ(g.ic_gui.temp_gun.text1->text(), "Range: 330");
    EXPECT_EQ(g.ic_gui.temp_gun.text3->text(), "Boost\n (800$)") << "prices never change";
    EXPECT_DOUBLE_EQ(rpg->area->alpha, 0.5) << "a boost shows the circle";
    wait(3000);
    EXPECT_DOUBLE_EQ(rpg->area->alpha, 0);
}

TEST_F(ShopTest, VillageOnesPowerButtonWaitsForTheRangeBoost) {
    enter_village(1);
    set_areas({{600, 400, 1, 1}}, {});
    GameState& g = game_state;
    WeaponRef gun = place_gun();
    sounds();
    run(kTapPower);
    // The money would have been enough, so the refusal comes from the tutorial; it neither charges
    // nor rings.
    EXPECT_EQ(gun->power, 1);
    EXPECT_EQ(g.common.total_money, 4700);
    EXPECT_EQ(cash_sounds_on(sounds(), 0), 0);
    // The same tap on the power button works once this boost is bought: power goes from 1 to 6,
    // and 4700 - 400 - 600 leaves 3700.
    run(kTapRange);
    run(kTapPower);
    EXPECT_EQ(gun->power, 6);
    EXPECT_EQ(g.common.total_money, 4700 - 400 - 600);
}

class ShopTurkish : public ShopTest {
protected:
    // Calls the fixture's SetUp() and passes over the one of ShopTest, which would start the game
    // in the default language first.
    void SetUp() override {
        GameTest::SetUp();
        start("tr");
    }
};

TEST_F(ShopTurkish, TheRangeTextKeepsItsTurkishLabelAfterABoost) {
    village_with_areas();
    place_gun();
    run(kTapRange);
    // The boost writes the range text again, 130 + 50 = 180, and has to take the label from this
    // table; a label fixed in the code would show up here in the wrong language.
    EXPECT_EQ(strler[5], "Menzil: ");
    EXPECT_EQ(game_state.ic_gui.temp_gun.text1->text(), "Menzil: 180");
}

}  // namespace
