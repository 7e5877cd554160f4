// The desktop player's layer, driven through the driver as a desktop player drives it: every
// key against the touch it stands for, the placement preview against the real drop, the
// next-attack panel against the attack table, tooltips, focus loss and the window file.
//
// Index of this file:
// [SECTION] Keys against touches
// [SECTION] The placement preview against the real drop
// [SECTION] The next attack
// [SECTION] Pointer and tooltips
// [SECTION] Focus
// [SECTION] The window file
// [SECTION] What a newcomer is told
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "depot/depot.h"
#include "desktop/desktop.h"
#include "driver/driver.h"
#include "game_fixture.h"
#include "ic_gui/ic_gui.h"
#include "test_io.h"

namespace {

using nlohmann::json;

class DesktopTest : public GameTest {
protected:
    // A new game in a documents directory of its own (a spent diamond is saved in the
    // profile, so two runs that must start alike cannot share one).
    void fresh(const std::string& lang = "en") {
        docs = options.docs = temp_dir("desktop") + "/docs";
        start(lang);
    }

    json state() { return json::parse(driver_state_json()); }

    // Everything a key or a touch may change: the state (the pointer aside, which a touch
    // moves and a key does not), the weapons and the sounds started.
    // The console lines the back-key handler writes for every key ("down space") are left
    // out: a touch has none.
    json outcome() {
        json s = state();
        s.erase("pointer");
        std::istringstream in(console_output());
        std::string said, line;
        while (std::getline(in, line))
            if (line.rfind("down ", 0) != 0 && line.rfind("up ", 0) != 0) said += line + "\n";
        return json{{"state", s},
                    {"weapons", json::parse(driver_weapons_json())},
                    {"sounds", json::parse(driver_sounds_json())},
                    {"console", said}};
    }

    // Village v (0: stay in the main menu), then `setup`, with the sound log and the console
    // emptied so that only what follows is compared.
    void scene(int v, const std::string& setup, const std::string& lang = "en") {
        fresh(lang);
        if (v > 0) enter_village(v);
        run(setup);
        driver_sounds_json();
        console_output();
    }

    // The middle of the village's first weapon (or mine) area.
    static void first_area(bool mine, double& x, double& y) {
        const ImageRef a = mine ? game_state.editor.place_green.get(1) : game_state.editor.place_red.get(1);
        ASSERT_TRUE(a) << "the village has no such area";
        x = a->x;
        y = a->y;
    }

    // A drag of the machine gun whose drop test point ends in the middle of the first weapon
    // area: from the button's centre (45, 20 from its corner), so the corner ends at the test
    // point less (40, 24).
    static std::string gun_drag_onto_area() {
        double x = 0, y = 0;
        first_area(false, x, y);
        return "drag 435 65 " + num(x - 40 + 45) + " " + num(y - 24 + 20) + "\n";
    }
};

// ============================================================================================
// [SECTION] Keys against touches
// ============================================================================================

struct KeyCase {
    const char* what;
    int village;
    const char* setup;
    const char* key;    // driver lines of the key path
    const char* touch;  // driver lines of the touch it stands for ("" where nothing is touched)
    bool changes;       // whether the touch changes anything at all
};

// "@gun" stands for a drag of a machine gun onto the first weapon area, "@to" for the point
// such a drag ends at.
std::string expand(const std::string& lines, const std::string& gun) {
    std::string out = lines;
    const std::string to = gun.empty() ? "" : gun.substr(12, gun.size() - 13);  // after "drag 435 65 "
    for (std::size_t at; (at = out.find("@gun")) != std::string::npos;) out.replace(at, 4, gun);
    for (std::size_t at; (at = out.find("@to")) != std::string::npos;) out.replace(at, 3, to);
    return out;
}

TEST_F(DesktopTest, EveryKeyChangesTheGameExactlyAsTheTouchItStandsFor) {
    const KeyCase cases[] = {
        {"space pauses", 2, "", "key space", "tap 30 690", true},
        {"p plays again", 2, "tap 30 690", "key p", "tap 30 690", true},
        {"f switches to fast", 2, "", "key f", "tap 100 690", true},
        {"f switches back", 2, "tap 100 690", "key f", "tap 100 690", true},
        {"enter starts the attacks", 2, "", "key return", "tap 640 125", true},
        {"enter while they run does nothing", 2, "tap 640 125", "key return", "tap 640 125", false},
        {"enter in the tutorial does nothing", 1, "", "key return", "tap 640 125", false},
        {"a calls the air strike", 2, "", "key a", "tap 1056 125", true},
        {"a with the strike used does nothing", 2, "tap 1056 125\nwait 100", "key a", "tap 1056 125", false},
        {"e exchanges a diamond", 2, "", "key e", "tap 1190 60", true},
        {"e without diamonds does nothing", 2, "key e\nkey e\nkey e\nkey e\nkey e", "key e", "tap 1190 60",
         false},
        {"r boosts the range", 2, "@gun", "key r", "tap 141 60", true},
        {"u boosts the power", 2, "@gun", "key u", "tap 231 60", true},
        {"u before the range boost in the tutorial does nothing", 1, "@gun", "key u", "tap 231 60", false},
        {"r with no panel open does nothing", 2, "", "key r", "tap 141 60", false},
        {"1 and a click place a gun like a drag", 2, "", "key 1\ntap @to", "drag 435 65 @to", true},
        {"1 and a click off the areas buy nothing", 2, "", "key 1\ntap 600 640", "drag 435 65 600 640",
         false},
        {"2 in the tutorial picks nothing", 1, "", "key 2\ntap 600 420", "drag 590 69 600 420", false},
        {"keys in the main menu do nothing", 0, "",
         "key space\nkey f\nkey return\nkey a\nkey e\nkey r\nkey u", "", false},
        {"esc puts a picked gun back", 2, "", "key 1\nhover 600 420\nkey back", "", false},
        {"n is the exit panel's NO", 2, "key back", "key n", "tap 750 380", true},
        {"y is the exit panel's YES", 2, "key back", "key y", "tap 540 380", true},
        {"n and y without the panel do nothing", 2, "", "key n\nkey y", "tap 750 380\ntap 540 380", false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string gun;
        if (c.village > 0) {
            scene(c.village, "");
            gun = gun_drag_onto_area();
        }
        scene(c.village, expand(c.setup, gun));
        const json before = outcome();
        run(expand(c.key, gun));
        const json by_key = outcome();
        scene(c.village, expand(c.setup, gun));
        run(expand(c.touch, gun));
        json by_touch = outcome();
        // Putting a picked gun back lets it go at home, as a finger putting it back would.
        if (std::string(c.what).rfind("esc", 0) == 0) by_touch["console"] = by_key["console"];
        EXPECT_EQ(by_key, by_touch);
        EXPECT_EQ(by_key["state"] != before["state"], c.changes) << by_key["state"].dump();
    }
}

TEST_F(DesktopTest, EscAndTheRightButtonPutAPickedWeaponBackWithoutOpeningTheExitPanel) {
    fresh();
    enter_village(2);
    run("key 1\nhover 600 420\nkey back");
    json s = state();
    EXPECT_EQ(s["picked"], nullptr);
    EXPECT_EQ(s["preview"], nullptr);
    EXPECT_EQ(s["areyousurepan_acik"], 0) << "the back key's press and release both went to the weapon";
    EXPECT_EQ(game_state.ic_gui.add_tufek->x, 390);
    EXPECT_EQ(game_state.ic_gui.add_tufek->y, 45);

    run("key 4\nhover 300 300");
    EXPECT_EQ(state()["picked"], GameState::mayin);
    eng::engine().input.secondary_click(300, 300);
    s = state();
    EXPECT_EQ(s["picked"], nullptr);
    EXPECT_EQ(s["toplam_silah"], 0);
    EXPECT_EQ(game_state.ic_gui.add_mayin->x, 820);

    run("key back");  // nothing picked: the back key is the back key again
    EXPECT_EQ(state()["areyousurepan_acik"], 1);
}

TEST_F(DesktopTest, PuttingBackNeverBuysInAnyVillage) {
    // A weapon put back is let go at its button's home; no village has an area there.
    fresh();
    for (int v = 1; v <= 12; ++v) {
        SCOPED_TRACE("village " + std::to_string(v));
        enter_village(v);
        game_state.editor.tutorial_tamamlandi = 1;
        for (int k = 1; k <= 4; ++k) {
            run("key " + std::to_string(k) + "\nhover 640 400\nkey back");
            EXPECT_EQ(game_state.ic_gui.toplam_silah, 0) << "kind " << k;
        }
        run("key back\ntap 540 380");  // the exit panel's YES
        ASSERT_EQ(game_state.common.nerdeyim, 2);
    }
}

// ============================================================================================
// [SECTION] The placement preview against the real drop
// ============================================================================================

struct DropPoint {
    const char* what;
    double fx, fy;  // the test point: the area's centre plus these times its half sizes
    double dx, dy;  // and these units more
    bool inside;
};

TEST_F(DesktopTest, ThePreviewSaysGreenExactlyWhenLettingGoBuys) {
    const DropPoint points[] = {
        {"centre", 0, 0, 0, 0, true},
        {"just inside the left edge", -1, 0, 0.5, 0, true},
        {"on the left edge", -1, 0, 0, 0, false},
        {"just off the left edge", -1, 0, -0.5, 0, false},
        {"just inside the right edge", 1, 0, -0.5, 0, true},
        {"on the right edge", 1, 0, 0, 0, false},
        {"just off the right edge", 1, 0, 0.5, 0, false},
        {"just inside the top edge", 0, -1, 0, 0.5, true},
        {"on the top edge", 0, -1, 0, 0, false},
        {"just off the top edge", 0, -1, 0, -0.5, false},
        {"just inside the bottom edge", 0, 1, 0, -0.5, true},
        {"on the bottom edge", 0, 1, 0, 0, false},
        {"just off the bottom edge", 0, 1, 0, 0.5, false},
        {"just inside a corner", 1, 1, -0.5, -0.5, true},
        {"just off a corner", 1, 1, 0.5, -0.5, false},
    };
    struct Kind {
        int tur;
        double cx, cy;  // the shop button's centre
        double w, h;    // its size
        bool mine;
        int price;
    };
    const Kind kinds[] = {{GameState::tufek, 435, 65, 90, 40, false, 300},
                          {GameState::mayin, 844, 69, 48, 48, true, 500}};
    const int monies[] = {0, 1};  // the price plus this: equal is too little
    for (const Kind& k : kinds)
        for (const DropPoint& p : points)
            for (int extra : monies)
                for (bool by_key : {false, true}) {
                    SCOPED_TRACE(std::string(p.what) + (k.mine ? ", mine" : ", gun") + ", money price+" +
                                 std::to_string(extra) + (by_key ? ", picked by key" : ", dragged"));
                    fresh();
                    enter_village(2);
                    game_state.common.total_money = k.price + extra;
                    const ImageRef a =
                        k.mine ? game_state.editor.place_green.get(1) : game_state.editor.place_red.get(1);
                    ASSERT_TRUE(a);
                    const double tx = a->x + p.fx * 50 * a->xScale + p.dx;
                    const double ty = a->y + p.fy * 50 * a->yScale + p.dy;
                    // The finger holds the button by its centre: the corner is the test point
                    // less (40, 24), the finger half the button further on.
                    const double fx = tx - 40 + k.w / 2, fy = ty - 24 + k.h / 2;
                    if (by_key)
                        run("key " + std::to_string(k.tur) + "\nhover " + num(fx) + " " + num(fy));
                    else
                        run("touch began " + num(k.cx) + " " + num(k.cy) + "\ntouch moved " + num(fx) + " " +
                            num(fy));
                    const json preview = state()["preview"];
                    ASSERT_TRUE(preview.is_object());
                    EXPECT_EQ(preview["kind"], k.tur);
                    EXPECT_EQ(preview["half"], k.mine ? 25 : 130);
                    run(by_key ? "tap " + num(fx) + " " + num(fy) : "touch ended " + num(fx) + " " + num(fy));
                    const bool bought = game_state.ic_gui.toplam_silah == 1;
                    EXPECT_EQ(preview["ok"] == 1, bought);
                    EXPECT_EQ(bought, p.inside && extra > 0);
                    if (bought) {
                        const WeaponRef w = game_state.ic_gui.silahlar.get(1);
                        EXPECT_DOUBLE_EQ(preview["x"].get<double>(), w->selfx);
                        EXPECT_DOUBLE_EQ(preview["y"].get<double>(), w->selfy);
                    }
                    EXPECT_EQ(state()["preview"], nullptr);
                }
}

TEST_F(DesktopTest, NoPreviewWhenNothingIsBeingPlaced) {
    fresh();
    enter_village(2);
    run("hover 600 400\ntouch began 30 690");  // a button held is no placement
    EXPECT_EQ(state()["preview"], nullptr);
    run("touch ended 30 690");
    game_state.common.bolum_tamamlandi = 1;  // a village just won takes no weapon
    run("key 1\nhover 600 400");
    EXPECT_EQ(state()["picked"], nullptr);
    EXPECT_EQ(state()["preview"], nullptr);
}

// ============================================================================================
// [SECTION] The next attack
// ============================================================================================

// What --dump-waves says attack n sends: its batches and delayed batches among the actions
// that run, a batch at delay 0.
json groups_from_dump(const json& dump, int n) {
    const json& rec = dump.at(static_cast<std::size_t>(n - 1));
    EXPECT_EQ(rec["n"], n);
    json out = json::array();
    const int runs = rec["toplam"];
    for (int i = 0; i < runs && i < static_cast<int>(rec["actions"].size()); ++i) {
        const json& a = rec["actions"][static_cast<std::size_t>(i)];
        if (a["do"] != "batch" && a["do"] != "delayed") continue;
        out.push_back(json{{"kind", a["kind"]},
                           {"count", a["count"]},
                           {"path", a["path"]},
                           {"health", a["health"]},
                           {"fast", a["fast"]},
                           {"delay", a["do"] == "delayed" ? a["delay"] : json(0)}});
    }
    return out;
}

TEST_F(DesktopTest, TheNextAttackPanelListsEveryAttackOfAVillageAsTheTableHasIt) {
    std::string dump_text;
    ASSERT_EQ(run_brimholt("--dump-waves", dump_text), 0);
    const json dump = json::parse(dump_text);

    // The built-in player plays village 1 through touches; the panel is read all along.
    fresh();
    run("key tab");
    AutoplayOptions opt;
    opt.from = opt.until = 1;
    autoplay_start(opt);
    std::vector<int> seen;
    for (int step = 0; step < 4 * 3600 && !autoplay_finished(); ++step) {
        wait(250);
        const json s = state();
        if (s["nerdeyim"] != 3 || s["mapno"] != 1) continue;
        const json& next = s["next_attack"];
        ASSERT_TRUE(next.is_object()) << "Tab shows the panel for the whole level";
        const int n = next["attack"].is_null() ? 0 : next["attack"].get<int>();
        if (!seen.empty() && seen.back() == n) continue;
        seen.push_back(n);
        if (n > 0) {
            EXPECT_EQ(next["groups"], groups_from_dump(dump, n)) << "attack " << n;
        }
    }
    ASSERT_TRUE(autoplay_finished());
    // Before START attack 1; each one while the one before runs; none while the last runs.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
}

TEST_F(DesktopTest, ThePanelShowsOnTabOrARestOnTheCounterAndHidesBehindTheExitPanel) {
    fresh();
    run("key tab");
    EXPECT_EQ(state()["next_attack"], nullptr) << "only in a level";
    enter_village(3);
    EXPECT_EQ(state()["next_attack"]["attack"], 21);
    run("key back");
    EXPECT_EQ(state()["next_attack"], nullptr) << "the exit panel is open";
    run("tap 750 380");  // NO
    EXPECT_EQ(state()["next_attack"]["attack"], 21);
    run("key tab");
    EXPECT_EQ(state()["next_attack"], nullptr);

    run("hover 400 130\nwait 400");
    EXPECT_EQ(state()["next_attack"], nullptr) << "not rested long enough";
    run("wait 150");
    EXPECT_EQ(state()["next_attack"]["attack"], 21);
    run("tap 640 125\nhover 400 130\nwait 600");  // START: the countdown to attack 21, then it runs
    EXPECT_EQ(state()["next_attack"]["attack"], 21);
    run("wait 4500");
    EXPECT_EQ(state()["next_attack"]["attack"], 22);
    run("hover 640 400");
    EXPECT_EQ(state()["next_attack"], nullptr);
}

// ============================================================================================
// [SECTION] Pointer and tooltips
// ============================================================================================

TEST_F(DesktopTest, TheObjectUnderThePointerIsNamedAndRestingShowsItsTooltip) {
    fresh();
    enter_village(2);
    run("hover 575 69");
    json s = state();
    EXPECT_EQ(s["pointer"], (json{{"x", 575}, {"y", 69}, {"hover", "add_rpg"}}));
    EXPECT_EQ(s["tooltip"], nullptr);
    run("wait 499");
    EXPECT_EQ(state()["tooltip"], nullptr);
    run("wait 1");
    const std::string tip = state()["tooltip"];
    EXPECT_NE(tip.find("RPG launcher\nPrice: 800$\nDamage per hit: 20\n"), std::string::npos) << tip;
    EXPECT_NE(tip.find("about every 2 s"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Range boost: 800$ for +50"), std::string::npos) << tip;
    EXPECT_NE(tip.find("Power boost: 800$ for +5, up to 100"), std::string::npos) << tip;

    run("hover 640 400");
    EXPECT_EQ(state()["pointer"]["hover"], nullptr);
    EXPECT_EQ(state()["tooltip"], nullptr);

    // A placed gun: its own range and power, after a range boost.
    run(gun_drag_onto_area() + "tap 141 60");
    const WeaponRef w = game_state.ic_gui.silahlar.get(1);
    run("hover " + num(w->selfx) + " " + num(w->selfy) + "\nwait 600");
    s = state();
    EXPECT_EQ(s["pointer"]["hover"], "silahlar[1]");
    EXPECT_EQ(s["tooltip"],
              "Machine gun\nRange: 180 (a square 360 across)\nPower: 1/50\n"
              "Range boost: 400$ for +50\nPower boost: 600$ for +5, up to 50");
    run("hover 30 690");
    EXPECT_EQ(state()["pointer"]["hover"], "node_pause");
    EXPECT_EQ(state()["tooltip"], nullptr) << "the bottom buttons have no tooltip";
}

TEST_F(DesktopTest, TooltipsSpeakTurkishWithItsOwnLetters) {
    fresh("tr");
    enter_village(2);
    run("hover 844 69\nwait 600");
    const std::string tip = state()["tooltip"];
    EXPECT_EQ(
        tip,
        "May\xc4\xb1n\nFiyat: 500$\nVuru\xc5\x9f ba\xc5\x9f\xc4\xb1na hasar: 100\n"
        "Tetik karesi: 25 (50 geni\xc5\x9fli\xc4\x9finde bir kare)\n"
        "Patlama karesi: 100 (200 geni\xc5\x9fli\xc4\x9finde bir kare)\nMay\xc4\xb1n geli\xc5\x9ftirilemez");
}

// ============================================================================================
// [SECTION] Focus
// ============================================================================================

TEST_F(DesktopTest, LosingFocusInALevelPausesItAsThePauseButtonWould) {
    fresh();
    run("focus lost");
    EXPECT_EQ(state()["pause"], 0) << "not in a level";
    enter_village(2);
    run("tap 640 125\nwait 1000");
    console_output();
    run("focus lost");
    EXPECT_EQ(state()["pause"], 1);
    EXPECT_FALSE(game_state.level.node_pause->visible);
    EXPECT_TRUE(game_state.level.node_play->visible);
    EXPECT_EQ(console_output(), "pause1\n");
    run("focus gained\nwait 1000");
    EXPECT_EQ(state()["pause"], 1) << "regaining focus leaves it to the player";
    run("focus lost");
    EXPECT_EQ(state()["pause"], 1) << "already paused: not toggled back";
    run("tap 30 690");
    EXPECT_EQ(state()["pause"], 0);

    run("key back");  // the exit panel pauses; losing focus leaves it alone
    console_output();
    run("focus lost\nfocus gained");
    EXPECT_EQ(state()["pause"], 1);
    EXPECT_EQ(console_output(), "");
    run("tap 750 380");  // NO
    EXPECT_EQ(state()["pause"], 0);

    run("key 1\nhover 600 420\nfocus lost");
    EXPECT_EQ(state()["picked"], nullptr) << "a picked weapon goes back";
    EXPECT_EQ(state()["toplam_silah"], 0);
}

// ============================================================================================
// [SECTION] The window file
// ============================================================================================

TEST_F(DesktopTest, TheWindowSizeIsRememberedInAFileOfItsOwn) {
    fresh();
    const std::string profile = read_doc("profil.txt");
    run("resize 1000 600");
    EXPECT_EQ(read_doc("pencere.txt"), "brimholt window 1\nx 0\ny 0\nw 1000\nh 600\nfullscreen 0\n");
    EXPECT_EQ(read_doc("profil.txt"), profile);

    eng::BackendOptions bo;
    window_settings_apply(docs, bo);
    EXPECT_TRUE(bo.placed);
    EXPECT_EQ(bo.window_w, 1000);
    EXPECT_EQ(bo.window_h, 600);
    EXPECT_FALSE(bo.fullscreen);

    write_doc("pencere.txt", "brimholt window 1\nx 10\ny 20\nw 800\nh 500\nfullscreen 1\n");
    bo = eng::BackendOptions{};
    window_settings_apply(docs, bo);
    EXPECT_EQ(bo.window_x, 10);
    EXPECT_EQ(bo.window_y, 20);
    EXPECT_TRUE(bo.fullscreen);
}

TEST_F(DesktopTest, ADamagedOrForeignWindowFileIsIgnoredWithOneLineAndRewrittenAtTheNextChange) {
    const char* damaged[] = {
        "",
        "hello\n",
        "brimholt window 1\nx 10\ny 20\nw 800\nh 500\n",                      // a line missing
        "brimholt window 1\nx 10\ny 20\nw 80\nh 500\nfullscreen 0\n",         // too small
        "brimholt window 1\nx 10\ny 20\nw 800\nh 500\nfullscreen 2\n",        // not a flag
        "brimholt window 1\nx 1e3\ny 20\nw 800\nh 500\nfullscreen 0\n",       // not a whole number
        "brimholt window 1\nx 10\ny 20\nw 99999999\nh 500\nfullscreen 0\n",   // too large
        "brimholt window 1\nx 10\ny 20\nw 800\nh 500\nfullscreen 0\nmore\n",  // something after
        "brimholt window 2\nx 10\ny 20\nw 800\nh 500\nfullscreen 0\n",        // not ours
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(std::string(text));
        fresh();
        write_doc("pencere.txt", text);
        console_output();
        eng::BackendOptions bo;
        window_settings_apply(docs, bo);
        EXPECT_FALSE(bo.placed);
        EXPECT_EQ(bo.window_w, 1280);
        const std::string said = console_output();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("pencere.txt"), std::string::npos) << said;
        EXPECT_EQ(read_doc("pencere.txt"), text) << "left alone until something changes";
        run("resize 900 500");
        EXPECT_EQ(read_doc("pencere.txt"), "brimholt window 1\nx 0\ny 0\nw 900\nh 500\nfullscreen 0\n");
    }
}

}  // namespace

// ============================================================================================
// [SECTION] What a newcomer is told
// ============================================================================================

// The layer as the next frame would show it.
DesktopGuide guide_now() {
    desktop_refresh();
    return desktop_guide();
}
DesktopReach reach_now() {
    desktop_refresh();
    return desktop_reach();
}

// Every control of the HUD, and the two boxes that only show, explain themselves when the
// pointer rests on them; with hints off, none does.
TEST_F(DesktopTest, EveryHudControlHasATooltip) {
    struct Case {
        const char* what;
        double x, y;
        const char* says;
    } cases[] = {
        {"exchange", 1190, 60, "one diamond buys 2000 $"},
        {"range boost", 141, 60, "Range boost: 400$"},
        {"power boost", 231, 60, "Power boost: 600$"},
        {"air strike", 1056, 125, "Air strike"},
        {"tiredness", 1250, 140, "Tiredness: how many enemies"},
        {"pause", 30, 690, "Pause\nKey: Space, P"},
        {"speed", 100, 690, "Double speed\nKey: F"},
        {"START", 640, 125, "first attack comes 5 s later"},
        {"lives and attack", 470, 120, "Lives: each enemy"},
        {"money", 920, 125, "Money for this village"},
    };
    fresh();
    enter_village(2);
    run(gun_drag_onto_area() + "hover 10 400\nwait 600");
    ASSERT_EQ(game_state.ic_gui.temp_gun_exist, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("hover " + num(c.x) + " " + num(c.y) + "\nwait 400");
        EXPECT_EQ(state()["tooltip"], nullptr) << "before the pointer has rested";
        run("wait 200");
        const json tip = state()["tooltip"];
        ASSERT_TRUE(tip.is_string());
        EXPECT_NE(tip.get<std::string>().find(c.says), std::string::npos) << tip;
    }
    PlayerSettings s = player_settings();
    s.hints = false;
    player_settings_set(s, false);
    run("hover 1190 60\nwait 700");
    EXPECT_EQ(state()["tooltip"], nullptr);
    s.hints = true;
    player_settings_set(s, false);
}

// Over a placed gun at rest: its engagement square, as large as its range; not while a
// weapon is carried, not with hints off.
TEST_F(DesktopTest, ARestOnAPlacedWeaponShowsItsEngagementSquare) {
    fresh();
    enter_village(2);
    run(gun_drag_onto_area() + "tap 141 60");  // one range boost: 100 + 50
    const WeaponRef gun = game_state.ic_gui.silahlar.get(1);
    ASSERT_TRUE(gun);
    run("hover " + num(gun->x) + " " + num(gun->y) + "\nwait 300");
    EXPECT_FALSE(reach_now().shown) << "before the pointer has rested";
    run("wait 300");
    const DesktopReach r = reach_now();
    EXPECT_TRUE(r.shown);
    EXPECT_EQ(r.half, gun->menzil);
    EXPECT_EQ(r.x, gun->x);
    EXPECT_EQ(r.y, gun->y);
    run("hover 640 500\nwait 600");
    EXPECT_FALSE(reach_now().shown);
}

// A touch on a locked village says which village opens it, near the tile, for a moment;
// an open one says nothing.
TEST_F(DesktopTest, ALockedVillageSaysWhatOpensIt) {
    for (const char* lang : {"en", "tr"}) {
        SCOPED_TRACE(lang);
        fresh(lang);
        run("tap 640 260\n" + tile_tap(6));
        const std::string want = std::string(lang) == "tr"
                                     ? "A\xC3\xA7mak i\xC3\xA7in kasaba 5 kazan\xC4\xB1lmal\xC4\xB1"
                                     : "Win village 5 to open it";
        EXPECT_EQ(guide_now().note, want);
        EXPECT_EQ(state()["nerdeyim"], 2);
        run("wait 3000");
        EXPECT_EQ(guide_now().note, "");
    }
    run(tile_tap(1));
    EXPECT_EQ(state()["nerdeyim"], 3);
    EXPECT_EQ(guide_now().note, "");
}

// With the next-attack panel shown, the pointer on a group's row outlines that group's road.
TEST_F(DesktopTest, TheHoveredGroupsRoadIsOutlined) {
    fresh();
    enter_village(1);
    run("key tab\nhover 500 198");  // the first group's row
    NextAttack n = desktop_next_attack();
    ASSERT_TRUE(n.shown);
    ASSERT_GE(n.groups.size(), 2u);
    EXPECT_EQ(n.road, n.groups[0].path);
    run("hover 500 228");
    EXPECT_EQ(desktop_next_attack().road, n.groups[1].path);
    run("hover 640 500");
    EXPECT_EQ(desktop_next_attack().road, 0);
}

// The dim and "PAUSED" stand over a paused level and go with the pause.
TEST_F(DesktopTest, APausedLevelSaysSo) {
    fresh("tr");
    enter_village(2);
    EXPECT_FALSE(guide_now().paused);
    run("tap 30 690");
    EXPECT_TRUE(guide_now().paused);
    run("tap 30 690");
    EXPECT_FALSE(guide_now().paused);
    run("key back");  // the exit panel holds the game: paused, and said so
    EXPECT_TRUE(guide_now().paused);
    run("key n");
    EXPECT_FALSE(guide_now().paused);
}

// After START in village 1 the hint shows once; it takes no touch (the touch that closes it
// does what it would have done), and it is not shown again, in this run nor, in the window,
// in the next.
TEST_F(DesktopTest, TheVillageOneHintShowsOnceAndSwallowsNoTouch) {
    desktop_hint_remembered(true);
    fresh();
    enter_village(1);
    run(gun_drag_onto_area() + "tap 1190 60\ntap 141 60\ntap 231 60");
    EXPECT_FALSE(guide_now().hint) << "not before the tutorial's hand is done";
    const int diamonds = game_state.common.toplam_elmas;
    const eng::DisplayObject* under = eng::engine().input.hit(640, 560);
    run("tap 640 125");  // START
    ASSERT_EQ(state()["saldiri_basladi"], 1);
    EXPECT_TRUE(guide_now().hint);
    EXPECT_EQ(eng::engine().input.hit(640, 560), under) << "the hint takes touches";
    run("tap 1190 60");  // the exchange: closes the hint and exchanges
    EXPECT_FALSE(guide_now().hint);
    EXPECT_EQ(game_state.common.toplam_elmas, diamonds - 1);
    EXPECT_FALSE(read_doc("ipucu.txt").empty());
    run("key back\nkey y\n" + tile_tap(1) + gun_drag_onto_area() + "tap 141 60\ntap 640 125");
    EXPECT_FALSE(guide_now().hint) << "shown again in the same run";
    start();  // the next run, from the same documents directory
    enter_village(1);
    run(gun_drag_onto_area() + "tap 141 60\ntap 640 125");
    EXPECT_FALSE(guide_now().hint) << "shown again in the next run";
    desktop_hint_remembered(false);
}

// After the twelfth village the line comes once the final banner has faded: the total of
// the twelve last scores and how to leave, in both languages.
TEST_F(DesktopTest, TheEndOfTheGameSaysTheTotalAndHowToLeave) {
    for (const char* lang : {"en", "tr"}) {
        SCOPED_TRACE(lang);
        fresh(lang);
        enter_village(12);
        for (int n = 1; n <= 11; ++n) game_state.common.map_score[n] = 1000 * n;
        game_state.common.total_money = 4321;
        diger_mapa_gec();  // village 12 won
        ASSERT_EQ(game_state.common.mapno, 13);
        run("wait 3000");
        EXPECT_EQ(guide_now().last, "") << "while the banner shows";
        run("wait 3100");
        const std::string last = guide_now().last;
        EXPECT_NE(last.find(std::to_string(66000 + 4321)), std::string::npos) << last;
        EXPECT_NE(last.find("Esc"), std::string::npos) << last;
        run("key back\nkey y");
        EXPECT_EQ(guide_now().last, "");
    }
}
