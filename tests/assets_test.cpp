// Every asset the game names exists in the built assets and loads; a missing one stops
// start-up with a message naming it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/editor.h"
#include "game_fixture.h"
#include "main/assets.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "test_io.h"

namespace fs = std::filesystem;

// The loop uses EXPECT, so one run lists each path that is not a regular file, and assets_check
// then gives a single verdict on the whole set. The resource directory is set on the shared device
// before any path is asked for, and it stays set when the test ends.
TEST(Assets, EveryNamedFileExistsAndLoads) {
    ASSERT_TRUE(headless_backend_up());
    eng::device().resource_dir = BRIMHOLT_ASSET_DIR;
    for (const AssetFile& f : asset_files()) {
        const std::string path = eng::device().resource_path(f.name);
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }
    EXPECT_TRUE(assets_check());
}

// For n = 7 the pair read is map7.txt and map7_place.txt. An unreadable file ends the test at
// once, since there would be no text to parse, while a parse error is only recorded and the later
// villages are still tried.
TEST(Assets, EveryVillageHasReadableFiles) {
    for (int n = 1; n <= 12; ++n) {
        std::string text, error;
        const std::string base = std::string(BRIMHOLT_ASSET_DIR) + "/map" + std::to_string(n);
        PathFile path;
        PlaceFile place;
        ASSERT_TRUE(eng::Device::read_file(base + ".txt", text)) << base;
        EXPECT_TRUE(parse_path_file(text, path, error)) << base << ": " << error;
        ASSERT_TRUE(eng::Device::read_file(base + "_place.txt", text)) << base;
        EXPECT_TRUE(parse_place_file(text, place, error)) << base << ": " << error;
        // These are lower bounds on what was parsed, so five red points fail and six pass. Both
        // structs are declared inside the loop, so no counts carry over from the village before.
        EXPECT_GE(path.red.size(), 6u);
        EXPECT_GE(path.green.size(), 6u);
        EXPECT_GE(place.weapon.size(), 6u);
        EXPECT_GE(place.mine.size(), 3u);
    }
}

TEST(Assets, AMissingOrDamagedFileStopsStartUpNamingIt) {
    const char* victims[] = {"hand.png", "jet.ogg", "font_bold.otf", "money_elmas.json", "map7kuc.jpg"};
    for (const char* victim : victims) {
        SCOPED_TRACE(victim);
        const std::string dir = temp_dir("assets");
        // Links stand in for copies of the assets. The victim must be left out here: opening a
        // link with "wb" further down would follow it and overwrite the real asset.
        for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR))
            if (e.path().filename() != victim)
                fs::create_symlink(e.path(), dir + "/" + e.path().filename().string());
        // The first pass runs with the victim absent, the second with plain text under its name.
        // The order matters, because once written the file is no longer missing.
        for (int damaged = 0; damaged < 2; ++damaged) {
            if (damaged) {
                FILE* f = std::fopen((dir + "/" + victim).c_str(), "wb");
                std::fputs("this is not what it claims to be", f);
                std::fclose(f);
            }
            std::string out;
            const int rc = run_brimholt("--headless --docs " + dir + "/docs --assets " + dir, out);
            EXPECT_EQ(rc, 1) << out;
            EXPECT_NE(out.find(victim), std::string::npos) << out;
        }
        // Removing the tree deletes the links themselves, not the assets they point to, and takes
        // the docs directory with it.
        fs::remove_all(dir);
    }
}

// The sounds are checked side by side; of two damaged ones the first in the game's list
// (ah.ogg comes before jet.ogg) is the one named, every time.
TEST(Assets, OfTwoDamagedSoundsTheFirstInTheListIsNamed) {
    const std::string dir = temp_dir("assets");
    for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR)) {
        const std::string name = e.path().filename().string();
        if (name != "ah.ogg" && name != "jet.ogg") fs::create_symlink(e.path(), dir + "/" + name);
    }
    for (const char* victim : {"ah.ogg", "jet.ogg"}) {
        FILE* f = std::fopen((dir + "/" + victim).c_str(), "wb");
        std::fputs("this is not what it claims to be", f);
        std::fclose(f);
    }
    // Three runs, because checks that run side by side may finish in a different order each time
    // and a single pass could be luck.
    for (int run = 0; run < 3; ++run) {
        std::string out;
        EXPECT_EQ(run_brimholt("--headless --docs " + dir + "/docs --assets " + dir, out), 1) << out;
        EXPECT_NE(out.find("start-up stopped: missing or damaged " + dir + "/ah.ogg"), std::string::npos)
            << out;
        // The second damaged file must not appear anywhere in the output, so reporting both would
        // fail too.
        EXPECT_EQ(out.find("jet.ogg"), std::string::npos) << out;
    }
    fs::remove_all(dir);
}

TEST(Driver, ScriptAnswersWithState) {
    const std::string dir = temp_dir("driver");
    const std::string script = dir + "/s.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    std::fputs("# a comment\nstate\nwait 10\nquit\nstate\n", f);
    std::fclose(f);
    std::string out;
    EXPECT_EQ(run_brimholt("--headless --seed 3 --docs " + dir + "/docs --script " + script, out), 0);
    // The position of the first answer anchors both later searches: the visible groups must come
    // after it, and a search from one character further on would find a second answer if the state
    // after quit had run.
    const std::size_t at = out.find("@state ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find("\"visible\":[\"ilkgrup\",\"textgrup\"]", at), std::string::npos) << out;
    EXPECT_EQ(out.find("@state ", at + 1), std::string::npos) << "quit ends the script";

    f = std::fopen(script.c_str(), "w");
    std::fputs("wait 10\nfly away\n", f);
    std::fclose(f);
    out.clear();
    EXPECT_EQ(run_brimholt("--headless --docs " + dir + "/docs --script " + script, out), 2);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    fs::remove_all(dir);
}

// A picture whose header claims an absurd size is refused by its header, before anything
// is decoded or allocated for it, and stops start-up naming it like any damaged file.
TEST(Assets, APictureClaimingAnAbsurdSizeStopsStartUpNamingIt) {
    const std::string dir = temp_dir("assets");
    for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR))
        if (e.path().filename() != "hand.png")
            fs::create_symlink(e.path(), dir + "/" + e.path().filename().string());
    // The PNG signature and an IHDR of 20000 x 20000, 8-bit RGBA, and nothing after it.
    const unsigned char png[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                 13,   'I',  'H', 'D', 'R',  0,    0,    0x4e, 0x20, 0, 0,
                                 0x4e, 0x20, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    // The size bytes 0x4e 0x20 give 78 * 256 + 32 = 20000, which at four bytes a pixel would need
    // 1.6 billion bytes. The header is full of zero bytes, so it is written by its length; fputs
    // would stop at the first zero.
    FILE* f = std::fopen((dir + "/hand.png").c_str(), "wb");
    std::fwrite(png, 1, sizeof png, f);
    std::fclose(f);
    std::string out;
    EXPECT_EQ(run_brimholt("--headless --docs " + dir + "/docs --assets " + dir, out), 1) << out;
    EXPECT_NE(out.find("hand.png"), std::string::npos) << out;
    // Finding the claimed size in the message shows that the header's dimensions were read, which
    // a general complaint about a cut-off file would not.
    EXPECT_NE(out.find("20000 x 20000"), std::string::npos) << out;
    fs::remove_all(dir);
}
