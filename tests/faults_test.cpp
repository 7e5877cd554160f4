// Faults the player did not make: a documents directory that cannot be written, a profile
// that is not a file, damaged assets, a village file gone between start-up and the level,
// the process killed in the middle of an attack. Whatever happens the game plays on or
// stops with a message naming the file, never loses what was saved, and writes nothing
// but its own files into the documents directory.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] The documents directory
// [SECTION] A profile that is not a file
// [SECTION] Assets
// [SECTION] Village files
// [SECTION] The process killed
// [SECTION] Nothing but the game's own files
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../fuzz/state_checks.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "driver/driver.h"
#include "enemy/enemy.h"
#include "game_fixture.h"
#include "main/main.h"
#include "saldirilar/saldirilar.h"
#include "test_io.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ============================================================================================
// [SECTION] Helpers
// ============================================================================================

// A resource directory of links to every built asset, so a test can take one away.
std::string asset_overlay() {
    const std::string dir = temp_dir("assets");
    for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR))
        fs::create_symlink(e.path(), dir + "/" + e.path().filename().string());
    return dir;
}

// The game binary headless, reading its script from a pipe that this process feeds, so it
// is alive, playing or waiting for the next line, until it is killed.
std::vector<std::string> fed_game(const std::string& docs) {
    return {"--headless", "--seed", "7", "--docs", docs, "--script", "-"};
}

// The rules every printed state keeps (fuzz/state_checks.h).
std::string state_fault() { return state_checks::fault(json::parse(driver_state_json())); }

// Into the village select from the main menu, by a touch.
const char* const kToSelect = "tap 640 260";
const char* const kExchange = "tap 1190 60";
const char* const kSoundSwitch = "tap 50 50";
const char* const kBackYes = "key back\ntap 490 360";

class FaultsTest : public GameTest {
protected:
    void TearDown() override {
        if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
        GameTest::TearDown();
    }

    void save(const ProfileValues& v) {
        write_doc("build34txt", "0");
        write_doc("profil.txt", profile_format(v));
    }

    // Into village n by touches, from whichever screen the player is on.
    void enter(int n) {
        const GameState& g = game_state;
        if (g.common.nerdeyim == 3) run(kBackYes);
        if (g.common.nerdeyim == 5) run("key back");
        if (g.common.nerdeyim == 1) run(kToSelect);
        run(tile_tap(n) + "wait 500");
    }

    // Plays a little of everything that writes the profile: the sound switch twice on the
    // main menu, a diamond exchanged in village 1, out again by the exit panel.
    void play_writes() {
        if (game_state.common.nerdeyim == 1) run(std::string(kSoundSwitch) + "\n" + kSoundSwitch);
        enter(1);
        run(std::string(kExchange) + "\nwait 3000\n" + kBackYes + "\nwait 100");
    }

    // A machine gun on village 1's first area, its range raised (the tutorial's gate), START.
    void start_village1_attack() {
        enter(1);
        run("drag 430 69 480 430\ntap 141 60\ntap 640 125");
    }

    // Makes `dir` read-only for this process: a read-only bind mount as root (which
    // ignores the mode bits), the mode bits otherwise.
    bool make_read_only(const std::string& dir) {
        if (geteuid() != 0) return chmod(dir.c_str(), 0555) == 0;
        if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        mounted = dir;
        return mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    std::string mounted;  // a mount this test made, undone at its end
};

}  // namespace

// ============================================================================================
// [SECTION] The documents directory
// ============================================================================================

TEST_F(FaultsTest, WritesThatFailKeepTheSavedProfileAndPlayGoesOn) {
    save(saved_game(9));
    const std::string before = read_doc("profil.txt");
    // A read-only documents directory: root ignores the mode bits, so it gets a read-only
    // mount of the directory over itself instead.
    if (!make_read_only(docs)) GTEST_SKIP() << "cannot make a read-only directory here";
    start();
    play_writes();
    const std::string out = console_output();
    EXPECT_EQ(count_of(out, "cannot be written"), 1) << out;
    EXPECT_EQ(count_of(out, "dosya yazildi"), 0) << out;
    EXPECT_EQ(game_state.common.toplam_elmas, 8) << "the exchange still counts in the running game";
    EXPECT_EQ(game_state.common.nerdeyim, 2);
    EXPECT_EQ(state_fault(), "");
    EXPECT_EQ(read_doc("profil.txt"), before) << "what was saved is kept";

    umount2(mounted.c_str(), MNT_DETACH);
    mounted.clear();
    chmod(docs.c_str(), 0755);
    start();
    EXPECT_EQ(game_state.common.toplam_elmas, 9);
    EXPECT_EQ(game_state.common.map_score.get(2), 6200);
    EXPECT_EQ(game_state.common.acilanbolumler.get(3), 1);
}

TEST_F(FaultsTest, ADocumentsPathUnderAFilePlaysAWholeAttackAndWritesNothing) {
    const std::string parent = docs + "-file";
    write_text(parent, "not a directory");
    options.docs = parent + "/docs";
    start();
    play_writes();
    start_village1_attack();
    run("wait 8000");
    EXPECT_GT(game_state.enemy.total_enemy_for_count, 0) << "the attack runs";
    run("wait 40000");  // to its end, won or lost
    const std::string out = console_output();
    EXPECT_EQ(count_of(out, "cannot be written"), 1) << out;
    EXPECT_EQ(state_fault(), "");
    EXPECT_EQ(read_text(parent), "not a directory");
}

TEST_F(FaultsTest, AFullDiskNeverLeavesAHalfWrittenProfile) {
    // A tiny file system of its own, filled up: the write itself fails halfway.
    fs::create_directories(docs);
    if (mount("tmpfs", docs.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "no permission to mount a small file system here";
    mounted = docs;
    save(saved_game(9));
    const std::string before = read_doc("profil.txt");
    {
        std::ofstream filler(docs + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 16 && filler.write(block.data(), block.size()); ++i) filler.flush();
    }
    start();
    play_writes();
    EXPECT_EQ(count_of(console_output(), "cannot be written"), 1);
    EXPECT_EQ(read_doc("profil.txt"), before);
    EXPECT_EQ(names_in(docs), (std::set<std::string>{"build34txt", "filler", "profil.txt"}))
        << "a failed write leaves no temporary file";
}

// ============================================================================================
// [SECTION] A profile that is not a file
// ============================================================================================

TEST_F(FaultsTest, AProfileThatIsNotAFileStartsFromTheDefaultsAndTouchesNothingElse) {
    const std::string outside = temp_dir("outside");
    const std::string kept = profile_format(saved_game(40));
    struct Case {
        const char* what;
        void (*make)(const std::string& profile, const std::string& outside, const std::string& kept);
        int diamonds;       // read at start-up
        bool becomes_file;  // the first write replaces it by a real profile
    } cases[] = {
        {"a directory",
         [](const std::string& p, const std::string&, const std::string&) {
             fs::create_directory(p);
             write_text(p + "/keep", "mine");
         },
         5, false},
        {"a dangling link",
         [](const std::string& p, const std::string& o, const std::string&) {
             fs::create_symlink(o + "/nowhere/profil.txt", p);
         },
         5, true},
        {"a link to a profile elsewhere",
         [](const std::string& p, const std::string& o, const std::string& k) {
             write_text(o + "/theirs.txt", k);
             fs::create_symlink(o + "/theirs.txt", p);
         },
         40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(docs);
        fs::create_directories(docs);
        write_doc("build34txt", "0");
        c.make(docs + "/profil.txt", outside, kept);
        const std::set<std::string> outside_before = names_in(outside);
        start();
        EXPECT_EQ(game_state.common.toplam_elmas, c.diamonds);
        play_writes();
        const std::string out = console_output();
        EXPECT_EQ(state_fault(), "");
        EXPECT_EQ(game_state.common.toplam_elmas, c.diamonds - 1);
        if (c.becomes_file) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(docs + "/profil.txt")));
            ProfileValues v{};
            EXPECT_TRUE(profile_parse(read_doc("profil.txt"), v));
            EXPECT_EQ(v[0], c.diamonds - 1);
        } else {
            EXPECT_EQ(count_of(out, "cannot be written"), 1) << out;
            EXPECT_EQ(read_text(docs + "/profil.txt/keep"), "mine");
        }
        EXPECT_EQ(names_in(docs), (std::set<std::string>{"build34txt", "profil.txt"}));
        EXPECT_EQ(names_in(outside), outside_before) << "nothing is made where a link points";
        if (outside_before.count("theirs.txt")) {
            EXPECT_EQ(read_text(outside + "/theirs.txt"), kept);
        }
    }
    fs::remove_all(outside);
}

// ============================================================================================
// [SECTION] Assets
// ============================================================================================

TEST(Faults, ADamagedAssetStopsStartUpNamingItAndKeepsTheProfile) {
    const char* victims[] = {"kabak_sheet.png", "arapan.jpg", "map5muzik.ogg", "font_system.ttf",
                             "money_elmas.json"};
    struct Damage {
        const char* what;
        void (*make)(const std::string& path, const std::string& original);
    } damages[] = {
        {"empty", [](const std::string& p, const std::string&) { write_text(p, ""); }},
        {"cut after its first bytes",
         [](const std::string& p, const std::string& o) { write_text(p, read_text(o).substr(0, 64)); }},
        {"a directory", [](const std::string& p, const std::string&) { fs::create_directory(p); }},
        {"a dangling link",
         [](const std::string& p, const std::string&) { fs::create_symlink(p + ".gone", p); }},
    };
    const std::string docs = temp_dir("docs");
    const std::string profile = profile_format(saved_game(12));
    write_text(docs + "/build34txt", "0");
    write_text(docs + "/profil.txt", profile);
    for (const char* victim : victims) {
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(victim) + " " + d.what);
            const std::string assets = asset_overlay();
            fs::remove(assets + "/" + victim);
            d.make(assets + "/" + victim, std::string(BRIMHOLT_ASSET_DIR) + "/" + victim);
            std::string out;
            EXPECT_EQ(run_brimholt("--headless --docs " + docs + " --assets " + assets, out), 1) << out;
            EXPECT_NE(out.find(assets + "/" + victim), std::string::npos) << out;
            EXPECT_EQ(read_text(docs + "/profil.txt"), profile);
            EXPECT_EQ(names_in(docs), (std::set<std::string>{"build34txt", "profil.txt"}));
            fs::remove_all(assets);
        }
    }
    fs::remove_all(docs);
}

// ============================================================================================
// [SECTION] Village files
// ============================================================================================

TEST_F(FaultsTest, AVillageFileGoneBeforeTheLevelSendsThePlayerBackToTheVillages) {
    save(saved_game(9));
    options.assets = asset_overlay();
    start();
    struct Case {
        int village;
        const char* file;
        const char* text;  // nullptr: the file goes
    } cases[] = {
        {2, "map2.txt", nullptr},
        {3, "map3_place.txt", nullptr},
        {2, "map2.txt", "5\n100\n200\n"},
        {3, "map3_place.txt",
         "\x7f"
         "ELF garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.text ? " damaged" : " gone"));
        const std::string path = options.assets + "/" + c.file;
        fs::remove(path);
        if (c.text) write_text(path, c.text);
        enter(c.village);
        run("wait 2000");
        EXPECT_NE(console_output().find(c.file), std::string::npos);
        EXPECT_EQ(game_state.common.nerdeyim, 2);
        EXPECT_EQ(state_fault(), "");
        EXPECT_EQ(game_state.common.enemygrup->children().size(), 0u) << "nothing of the village stays";
        // Another village still plays.
        start_village1_attack();
        run("wait 8000");
        EXPECT_EQ(game_state.common.nerdeyim, 3);
        EXPECT_GT(game_state.enemy.total_enemy_for_count, 0);
        fs::remove(path);
        fs::create_symlink(std::string(BRIMHOLT_ASSET_DIR) + "/" + c.file, path);
    }
    EXPECT_EQ(game_state.common.toplam_elmas, 9);
    fs::remove_all(options.assets);
}

TEST_F(FaultsTest, AVillageWonIntoAMissingNextVillageKeepsTheWinAndGoesBack) {
    save(saved_game(9));
    options.assets = asset_overlay();
    start();
    enter(3);
    ASSERT_EQ(game_state.common.mapno, 3);
    fs::remove(options.assets + "/map4.txt");
    // The last attack of village 3 with its last enemy: killing it wins the village.
    GameState& g = game_state;
    g.common.saldiri_basladi = 1;
    g.common.saldirino = 30;
    attack_state(30)->tamam = 1;
    g.common.total_money = 4100;
    saldiri_yap(0, 1, GameState::kabak, GameState::kirmizi, 100);
    const EnemyRef last = g.enemy.enemys.get(g.enemy.total_enemy_for_count);
    last->health = 0;
    dusman_oldur(last, false);
    wait(1000);
    const std::string out = console_output();
    EXPECT_NE(out.find("map4.txt"), std::string::npos) << out;
    EXPECT_EQ(g.common.nerdeyim, 2);
    EXPECT_EQ(state_fault(), "");
    ProfileValues v{};
    ASSERT_TRUE(profile_parse(read_doc("profil.txt"), v));
    EXPECT_EQ(v[13 + 2], 4150) << "village 3's score is saved";
    EXPECT_EQ(v[4], 1) << "village 4 is open";
    fs::remove_all(options.assets);
}

// ============================================================================================
// [SECTION] The process killed
// ============================================================================================

TEST(Faults, KilledInTheMiddleOfAnAttackTheProfileIsTheLastGoodOne) {
    // Village 2 with guns, START, then a diamond exchanged every 40 ms of game time while
    // the attack runs: each exchange rewrites the profile, so a kill lands during or
    // between writes.
    const std::string dir = temp_dir("kill");
    const std::string docs = dir + "/docs";
    const std::string opening =
        std::string(kToSelect) + "\n" + GameTest::tile_tap(2) +
        "wait 500\ndrag 430 69 640 400\ndrag 590 69 300 420\ntap 640 125\nwait 6000\n";
    std::string exchanges;
    for (int i = 0; i < 50; ++i) exchanges += std::string(kExchange) + "\nwait 40\n";
    const int start_diamonds = 3000;
    const int delays_ms[] = {0, 3, 11, 29, 53};
    signal(SIGPIPE, SIG_IGN);  // a feed into a killed game fails quietly
    for (int delay : delays_ms) {
        SCOPED_TRACE("killed " + std::to_string(delay) + " ms into the writes");
        fs::remove_all(docs);
        fs::create_directories(docs);
        write_text(docs + "/build34txt", "0");
        write_text(docs + "/profil.txt", profile_format(saved_game(start_diamonds)));
        ChildGame game(fed_game(docs), {}, "-");
        ASSERT_TRUE(game.started());
        game.send(opening);
        // The attack is on once the exchanges start showing in the saved profile.
        ProfileValues v{};
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < give_up) {
            game.send(exchanges);
            v = ProfileValues{};
            if (profile_parse(read_text(docs + "/profil.txt"), v) && v[0] < start_diamonds) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_LT(v[0], start_diamonds) << "the exchanges never started";
        game.send(exchanges);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        game.signal(SIGKILL);
        ASSERT_EQ(game.wait_exit(30), 128 + SIGKILL) << "the game ended before it was killed";

        const std::string left = read_text(docs + "/profil.txt");
        ProfileValues after{};
        ASSERT_TRUE(profile_parse(left, after)) << "a half-written profile:\n" << left;
        EXPECT_EQ(left, profile_format(after)) << "every value of the last write is there";
        EXPECT_LE(after[0], v[0]);
        ProfileValues rest = after, want = saved_game(start_diamonds);
        rest[0] = want[0] = 0;
        EXPECT_EQ(rest, want) << "only the diamonds changed";

        // The next start takes over the last good profile and leaves only its own files.
        std::string out;
        write_text(dir + "/state.txt", "state\n");
        ASSERT_EQ(run_brimholt("--headless --docs " + docs + " --script " + dir + "/state.txt", out), 0)
            << out;
        EXPECT_NE(out.find("\"toplam_elmas\":" + std::to_string(after[0]) + ","), std::string::npos) << out;
        EXPECT_EQ(names_in(docs), (std::set<std::string>{"build34txt", "profil.txt"}))
            << "a temporary file of the killed write stays behind";
    }
    fs::remove_all(dir);
}

TEST_F(FaultsTest, TheLeftoversOfAKilledWriteGoAtTheNextStart) {
    save(saved_game(9));
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string leftover = "profil.txt.tmp-" + std::to_string(gone);
    const std::string running = "profil.txt.tmp-" + std::to_string(getppid());  // a live writer's
    write_doc(leftover, "9\n1\n");
    write_doc(running, "9\n1\n1\n");
    start();
    EXPECT_EQ(names_in(docs), (std::set<std::string>{"build34txt", "profil.txt", running}));
    EXPECT_EQ(game_state.common.toplam_elmas, 9);
}

// ============================================================================================
// [SECTION] Nothing but the game's own files
// ============================================================================================

TEST_F(FaultsTest, OnlyTheGamesOwnFilesAreWrittenToTheDocumentsDirectory) {
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "with the path editor" : "without the path editor");
        fs::remove_all(docs);
        save(saved_game(9));
        options.editor = editor;
        start();
        play_writes();
        start_village1_attack();
        run("tap 231 60\ntap 1190 60\nwait 40000\ntap 30 690\ntap 30 690\ntap 100 690\nwait 20000\n"
            "key 1\nkey 2\nkey 3\nkey 5\ntap 1000 100");
        enter(3);
        run(std::string("drag 590 69 640 400\ntap 640 125\nwait 30000\n") + kBackYes +
            "\nwait 100\nkey back\ntap 640 500\nwait 500\nkey back\nscreenshot " + docs + "-shot.png");
        EXPECT_EQ(state_fault(), "");
        std::set<std::string> want{"build34txt", "profil.txt"};
        if (editor) want.insert({"map1_place.txt", "map2.txt"});
        EXPECT_EQ(names_in(docs), want);
        fs::remove(docs + "-shot.png");
    }
}

// A program of its own: the picture store keeps what it decoded by name for the whole run.
TEST(Faults, AVillagePictureThatCannotBeDecodedKeepsThePlayerOnTheVillages) {
    const std::string docs = temp_dir("docs");
    write_text(docs + "/build34txt", "0");
    write_text(docs + "/profil.txt", profile_format(saved_game(9)));
    const std::string assets = asset_overlay();
    // A JPEG whose header is sound (1280 x 720) but which holds no image: start-up reads
    // only headers, so this is found when the village is entered.
    const unsigned char bytes[] = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x02, 0xd0, 0x05, 0x00, 0x03,
                                   0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xd9};
    fs::remove(assets + "/map2.jpg");
    write_text(assets + "/map2.jpg", std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    const std::string script = temp_dir("script") + "/enter2.txt";
    write_text(script, std::string(kToSelect) + "\nwait 500\n" + GameTest::tile_tap(2) +
                           "wait 2000\nstate\n" + GameTest::tile_tap(3) + "wait 2000\nstate\n");
    std::string out;
    ASSERT_EQ(run_brimholt(
                  "--headless --seed 1 --docs " + docs + " --assets " + assets + " --script " + script, out),
              0)
        << out;
    EXPECT_EQ(count_of(out, "village 2 cannot be loaded: map2.jpg"), 1) << out;
    const std::size_t first = out.find("@state ");
    ASSERT_NE(first, std::string::npos) << out;
    const std::size_t second = out.find("@state ", first + 1);
    ASSERT_NE(second, std::string::npos) << out;
    EXPECT_NE(out.substr(first, second - first).find("\"nerdeyim\":2"), std::string::npos)
        << "stays on the villages";
    EXPECT_NE(out.find("\"nerdeyim\":3", second), std::string::npos) << "another village still opens";
    fs::remove_all(assets);
    fs::remove_all(docs);
}
