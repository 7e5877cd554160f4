// Village files, the level start and the developer path editor.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Village file syntax
// [SECTION] Village files in play
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "desktop/desktop.h"
#include "driver/driver.h"
#include "editor/editor.h"
#include "game_fixture.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Each call parses a new snapshot, so a value kept from before a run() does not follow the game.
json state() { return json::parse(driver_state_json()); }

// ============================================================================================
// [SECTION] Helpers
// ============================================================================================

std::string profile_with(int diamonds, int open_villages) {
    // The result is 28 values on lines of their own: the diamonds, 12 village flags, 12 scores,
    // all 0, and three closing flags set to 1. profile_with(5, 2) starts "5\n1\n1\n0" and ends
    // without a newline.
    std::string p = std::to_string(diamonds);
    for (int i = 1; i <= 12; ++i) p += i <= open_villages ? "\n1" : "\n0";
    for (int i = 1; i <= 12; ++i) p += "\n0";
    return p + "\n1\n1\n1";
}

}  // namespace

// ============================================================================================
// [SECTION] Village file syntax
// ============================================================================================

TEST(VillageFiles, ParsersAcceptTheNumberSyntaxAndCheckCounts) {
    PathFile p;
    std::string error;
    // Each colour is a count followed by that many x y pairs, and any white space separates
    // numbers. Here red has 2 points, (10, 20) and (-30.5, 40), green has one, (7, 8), and blue
    // has none but still needs its 0.
    ASSERT_TRUE(parse_path_file("2\n10\n20\n-30.5\n4e1\n1\n  7\t8\n0\n", p, error)) << error;
    ASSERT_EQ(p.red.size(), 2u);
    EXPECT_EQ(p.red[1].first, -30.5);
    EXPECT_EQ(p.red[1].second, 40);
    EXPECT_EQ(p.green.size(), 1u);
    EXPECT_TRUE(p.blue.empty());

    const char* bad[] = {
        "",                    // no count at all
        "3\n1\n2\n3\n4\n",     // a count without its numbers
        "1\nten\n20\n0\n0\n",  // text where a number belongs
        "-1\n0\n0\n",          // a negative count
        "99999999\n",          // an absurd count
        "1.5\n1\n1\n0\n0\n",   // a count with a fraction
        "1\nnan\n5\n0\n0\n",   // not a number
    };
    for (const char* text : bad) EXPECT_FALSE(parse_path_file(text, p, error)) << "accepted: " << text;

    PlaceFile q;
    // An area takes four numbers, so this is one weapon area and a mine count of 0. The text
    // refused below stops after the third number.
    ASSERT_TRUE(parse_place_file("1\n100\n200\n1.5\n0.5\n0\n", q, error)) << error;
    EXPECT_EQ(q.weapon[0].xs, 1.5);
    EXPECT_FALSE(parse_place_file("1\n100\n200\n1.5\n", q, error));
}

TEST(VillageFiles, NumbersAreWrittenInTheirShortestForm) {
    EXPECT_EQ(format_number(640), "640");
    EXPECT_EQ(format_number(512.25), "512.25");
    EXPECT_EQ(format_number(-0.5), "-0.5");
    // The limit is 14 significant digits, so a value that needs more does not read back exactly.
    // The coordinates in the round trip below need far fewer.
    EXPECT_EQ(format_number(1.0 / 3), "0.33333333333333");
}

using EditorTest = GameTest;

// ============================================================================================
// [SECTION] Village files in play
// ============================================================================================

TEST_F(EditorTest, WrittenFilesReadBackUnchanged) {
    options.editor = true;
    start();
    GameState& g = game_state;
    const double red[][2] = {{512.25, 300}, {10, 20.5}, {30, 40}, {50, 60}, {70, 80}};
    g.editor.node_red.clear();
    // Editor nodes are numbered from 1 and parsed points from 0, so node_red[1] comes back as
    // p.red[0]. The total is a separate field and has to be set along with the nodes.
    for (int i = 0; i < 5; ++i) g.editor.node_red[i + 1] = eng::new_circle(red[i][0], red[i][1], 20);
    g.editor.total_node_red = 5;
    g.editor.node_green.clear();
    // 100.125 is exact in binary, so the fourth x is exactly 400.5 and can be compared with plain
    // equality.
    for (int i = 1; i <= 4; ++i) g.editor.node_green[i] = eng::new_circle(i * 100.125, 400, 20);
    g.editor.total_node_green = 4;
    g.editor.total_node_blue = 0;
    dosya_yaz();
    PathFile p;
    std::string error;
    ASSERT_TRUE(parse_path_file(read_doc("map2.txt"), p, error)) << error;
    ASSERT_EQ(p.red.size(), 5u);
    EXPECT_EQ(p.red[0].first, 512.25);
    EXPECT_EQ(p.red[1].second, 20.5);
    ASSERT_EQ(p.green.size(), 4u);
    EXPECT_EQ(p.green[3].first, 400.5);
    EXPECT_TRUE(p.blue.empty());
    EXPECT_EQ(read_doc("map2.txt").back(), '\n');

    run("keyup 1\nkeyup 2");  // one weapon area and one mine area at the origin
    // The newest area sits at index total_place_red. It is changed after being added and before
    // key 3, so the 512.25 and 1.75 in the file show that the save reads the live objects.
    g.editor.place_red.get(g.editor.total_place_red)->x = 512.25;
    g.editor.place_red.get(g.editor.total_place_red)->xScale = 1.75;
    run("keyup 3");
    PlaceFile q;
    ASSERT_TRUE(parse_place_file(read_doc("map1_place.txt"), q, error)) << error;
    ASSERT_EQ(static_cast<int>(q.weapon.size()), g.editor.total_place_red);
    EXPECT_EQ(q.weapon.back().x, 512.25);
    EXPECT_EQ(q.weapon.back().xs, 1.75);
    EXPECT_EQ(static_cast<int>(q.mine.size()), g.editor.total_place_green);
}

TEST_F(EditorTest, EnteringAVillageTwiceNeverDoublesItsAreas) {
    start();
    run("tap 640 260\n" + tile_tap(1));
    const int areas = game_state.editor.total_place_red + game_state.editor.total_place_green;
    // With no areas the comparison after the second visit would be 0 against 0 and prove nothing.
    ASSERT_GT(areas, 0);
    run("key back\ntap 540 380\n" + tile_tap(1));
    int in_layer = 0, shown = 0;
    for (const eng::Ref& c : game_state.common.arkagrup->children()) {
        // The layer holds other kinds of object too; the cast gives null for those and they are
        // skipped. Areas left over from the first visit would make in_layer twice the expected
        // number.
        auto img = std::dynamic_pointer_cast<eng::Image>(c);
        if (img && (img->file == "kirmizi.png" || img->file == "yesil.png")) {
            ++in_layer;
            shown += img->visible ? 1 : 0;
        }
    }
    EXPECT_EQ(in_layer, areas);
    EXPECT_EQ(shown, 0);
    // This compares the object itself, not just its picture: the first child must be the map that
    // level.anamap holds now.
    EXPECT_EQ(game_state.common.arkagrup->children().front(), game_state.level.anamap);
    EXPECT_EQ(game_state.level.anamap->file, "map1.jpg");
}

TEST_F(EditorTest, MoneyIsResetAsSoonAsThePathFileIsRead) {
    start();
    // 123 is planted so that the 5000 can only come from map_yarat(), which is called directly,
    // without entering a village.
    game_state.common.total_money = 123;
    ASSERT_TRUE(map_yarat("map3.txt"));
    EXPECT_EQ(game_state.common.total_money, 5000);
    EXPECT_EQ(game_state.view.moneytext2->text(), "5000$");
}

TEST_F(EditorTest, VillageOneTopsUpDiamonds) {
    struct Case {
        int diamonds, open, want;
    } cases[] = {{2, 1, 5}, {2, 2, 2}, {7, 1, 7}, {0, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.diamonds) + " diamonds, " + std::to_string(c.open) + " open");
        fs::remove_all(docs);
        // The first-run marker must be there before start(), or the first-run step would write the
        // profile as well.
        write_doc("build34txt", "0");
        write_doc("profil.txt", profile_with(c.diamonds, c.open));
        start();
        run("tap 640 260\n" + tile_tap(1));
        EXPECT_EQ(game_state.common.toplam_elmas, c.want);
        EXPECT_EQ(game_state.view.elmas_text->text(), "= " + std::to_string(c.want));
    }
}

TEST_F(EditorTest, DamagedVillageFilesLeaveThePlayerOnTheVillageSelect) {
    // A resource directory like the real one but with village 2's files damaged.
    const std::string assets = docs + "-assets";
    fs::create_directories(assets);
    for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR))
        fs::create_symlink(e.path(), assets + "/" + e.path().filename().string());
    options.assets = assets;
    struct Case {
        const char* file;
        const char* text;  // nullptr: the file is missing
    } cases[] = {
        {"map2.txt", nullptr}, {"map2.txt", "3\n10\n20\n"},  {"map2.txt", "2\n10\nxx\n30\n40\n0\n0\n"},
        {"map2.txt", "-3\n"},  {"map2.txt", "4000000000\n"}, {"map2_place.txt", "6\n100\n100\n1\n1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + (c.text ? c.text : "missing"));
        fs::remove_all(docs);
        write_doc("build34txt", "0");
        write_doc("profil.txt", profile_with(5, 2));
        // Both links are renewed for each case, because the case before replaced or removed one of
        // them; only the file under test is then damaged.
        for (const char* f : {"map2.txt", "map2_place.txt"}) {
            fs::remove(assets + "/" + f);
            fs::create_symlink(std::string(BRIMHOLT_ASSET_DIR) + "/" + f, assets + "/" + f);
        }
        // The link must go before the damaged text is written: opening it for writing would follow
        // it and overwrite the real asset.
        fs::remove(assets + "/" + c.file);
        if (c.text) std::ofstream(assets + "/" + c.file) << c.text;
        start();
        // Read after start(), so that anything the start itself writes is not blamed on the failed
        // entry.
        const std::string before = read_doc("profil.txt");
        // Called with its result dropped, so that what start() printed does not count as the
        // report checked below.
        console_output();
        run("tap 640 260\n" + tile_tap(2) + "wait 100");
        json s = state();
        EXPECT_EQ(s["nerdeyim"], 2);
        EXPECT_EQ(s["visible"], json::array({"aragrup", "textgrup"}));
        EXPECT_EQ(s["music"]["playing"], json::array({25}));
        // No area may remain from a village that was only partly loaded.
        EXPECT_EQ(game_state.editor.total_place_red, 0);
        EXPECT_EQ(read_doc("profil.txt"), before);
        const std::string out = console_output();
        EXPECT_NE(out.find("village 2"), std::string::npos) << out;
        EXPECT_NE(out.find(c.file), std::string::npos) << out;
    }
}

// With the editor present its number keys are its own: 1 adds an area that the next drag
// moves (no machine gun is picked), and after 3 a tap on the save circle saves the paths
// (no grenade launcher is dropped there).
TEST_F(EditorTest, TheEditorsKeysAreItsAlone) {
    options.editor = true;
    start();
    enter_village(2);
    GameState& g = game_state;
    // Village 2 brings areas of its own, so the new one is counted as a difference.
    const int areas = g.editor.total_place_red;
    run("key 1");
    ASSERT_EQ(g.editor.total_place_red, areas + 1);
    EXPECT_EQ(desktop_picked(), 0) << "1 picked a machine gun too";
    const ImageRef area = g.editor.place_red.get(g.editor.total_place_red);
    const double x0 = area->x, y0 = area->y;
    run("drag 10 10 310 210");
    // The area moves by the length of the drag, 310 - 10 = 300 across and 210 - 10 = 200 down,
    // wherever it stood; it does not jump to the pointer.
    EXPECT_EQ(area->x, x0 + 300);
    EXPECT_EQ(area->y, y0 + 200);
    const int weapons = g.ic_gui.toplam_silah;
    run("key 3\ntap 1000 100");
    EXPECT_EQ(desktop_picked(), 0);
    EXPECT_EQ(g.ic_gui.toplam_silah, weapons) << "the tap on the save circle dropped a weapon";
    // The village was loaded from the assets, while read_doc() looks in the documents directory,
    // where the editor saves.
    EXPECT_FALSE(read_doc("map2.txt").empty()) << "the tap on the save circle did not save";
}
