// Progress that nothing destroys: a second copy of the game on the same documents
// directory, a profile that cannot be read or is huge, counters at the top of their
// range, links planted where a safe write makes its temporary file, and the start-up
// sweep of leftovers that leaves other programs' files alone.
//
// Index of this file:
// [SECTION] Two copies of the game
// [SECTION] A profile that exists but cannot be read
// [SECTION] Huge profiles, counters at their limits
// [SECTION] The safe write and the start-up sweep
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "child_game.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "enemy/enemy.h"
#include "game_fixture.h"
#include "main/main.h"
#include "saldirilar/saldirilar.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

// A documents directory holding a saved game.
std::string saved_docs(const std::string& dir, int diamonds) {
    const std::string docs = dir + "/docs";
    fs::create_directories(docs);
    write_text(docs + "/build34txt", "0");
    write_text(docs + "/profil.txt", profile_format(saved_game(diamonds)));
    return docs;
}

// A process id that is surely not running: a child that has ended and been reaped.
pid_t gone_pid() {
    const pid_t p = fork();
    if (p == 0) _exit(0);
    waitpid(p, nullptr, 0);
    return p;
}

const char* const kSoundSwitchTwice = "tap 50 50\ntap 50 50\n";  // two profile writes

std::vector<std::string> headless(const std::string& docs, const std::string& script) {
    return {"--headless", "--seed", "1", "--docs", docs, "--script", script};
}

}  // namespace

// ============================================================================================
// [SECTION] Two copies of the game
// ============================================================================================

TEST(Progress, ASecondCopyOnTheSameDocumentsDirectorySaysSoAndExits1) {
    const std::string dir = temp_dir("progress");
    const std::string docs = saved_docs(dir, 9);
    const std::string script = dir + "/switch.txt";
    write_text(script, std::string(kSoundSwitchTwice) + "state\n");

    ChildGame first(headless(docs, "-"), {}, "-");
    ASSERT_TRUE(first.send("state\n"));
    ASSERT_TRUE(first.read_until("@state", 30)) << first.output();
    const std::string saved = read_text(docs + "/profil.txt");

    ChildGame second(headless(docs, script));
    EXPECT_EQ(second.wait_exit(30), 1) << second.output();
    EXPECT_EQ(count_of(second.output(), "another copy of the game is already running on " + docs), 1)
        << second.output();
    EXPECT_EQ(count_of(second.output(), "\n"), 1) << "one line, and nothing else: " << second.output();
    EXPECT_EQ(read_text(docs + "/profil.txt"), saved) << "the second copy wrote nothing";

    // Another documents directory runs side by side.
    const std::string other = saved_docs(dir + "/other", 4);
    ChildGame beside(headless(other, script));
    EXPECT_EQ(beside.wait_exit(30), 0) << beside.output();

    // The first copy plays and saves on.
    ASSERT_TRUE(first.send(std::string(kSoundSwitchTwice) + "state\n"));
    EXPECT_TRUE(first.read_until("dosya yazildi\ndosya yazildi", 30)) << first.output();

    // A copy that died leaves nothing that blocks the next start.
    first.signal(SIGKILL);
    EXPECT_EQ(first.wait_exit(10), 128 + SIGKILL);
    ChildGame next(headless(docs, script));
    EXPECT_EQ(next.wait_exit(30), 0) << next.output();
    EXPECT_NE(next.output().find("\"toplam_elmas\":9,"), std::string::npos) << next.output();
    fs::remove_all(dir);
}

// ============================================================================================
// [SECTION] A profile that exists but cannot be read
// ============================================================================================

TEST(Progress, AProfileThatCannotBeReadIsNeverOverwritten) {
    struct Case {
        const char* what;
        int uid;  // the user the game runs as (see ChildGame); -1: this test's
        void (*make)(const std::string& profile);
    } cases[] = {
        // Reading a process's own memory at address 0 is an I/O error.
        {"an I/O error", -1, [](const std::string& p) { fs::create_symlink("/proc/self/mem", p); }},
        // Root reads everything, so as root the game runs without the right to.
        {"permission denied", geteuid() == 0 ? kRootBoundByPermissions : -1,
         [](const std::string& p) {
             write_text(p, profile_format(saved_game(9)));
             chmod(p.c_str(), 0);
         }},
    };
    for (const Case& c : cases) {
        for (const bool marker : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (marker ? ", marker present" : ", first start of the build"));
            const std::string dir = temp_dir("progress");
            const std::string docs = dir + "/docs";
            fs::create_directories(docs);
            chmod(dir.c_str(), 0777);
            chmod(docs.c_str(), 0777);
            if (marker) write_text(docs + "/build34txt", "0");
            const std::string profile = docs + "/profil.txt";
            c.make(profile);
            struct stat before {};
            lstat(profile.c_str(), &before);
            const std::set<std::string> names = names_in(docs);
            const std::string script = dir + "/switch.txt";
            write_text(script, std::string(kSoundSwitchTwice) + "state\n");

            ChildGame game(headless(docs, script), {}, "", c.uid);
            EXPECT_EQ(game.wait_exit(30), 0) << game.output();
            const std::string out = game.output();
            EXPECT_EQ(count_of(out, "profil.txt cannot be read in " + docs), 1) << out;
            EXPECT_EQ(count_of(out, "dosya yazildi"), 0) << out;
            EXPECT_NE(out.find("\"toplam_elmas\":5,"), std::string::npos) << "play goes on: " << out;
            struct stat after {};
            ASSERT_EQ(lstat(profile.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the profile was replaced";
            EXPECT_EQ(after.st_size, before.st_size);
            EXPECT_EQ(names_in(docs), names);
            fs::remove_all(dir);
        }
    }
}

// ============================================================================================
// [SECTION] Huge profiles, counters at their limits
// ============================================================================================

using ProgressTest = GameTest;

TEST_F(ProgressTest, AHugeProfileIsDamagedAndStartUpReadsOnlyItsBound) {
    const std::string real = profile_format(saved_game(9));
    struct Case {
        const char* what;
        void (*make)(const std::string& path, const std::string& real);
        int diamonds;
        bool damaged;
    } cases[] = {
        {"a sparse terabyte",
         [](const std::string& p, const std::string&) {
             write_text(p, "");
             fs::resize_file(p, std::uintmax_t(1) << 40);
         },
         5, true},
        {"a real profile and then a megabyte of spaces",
         [](const std::string& p, const std::string& r) { write_text(p, r + std::string(1 << 20, ' ')); }, 9,
         false},
        {"a megabyte of spaces and then a real profile",
         [](const std::string& p, const std::string& r) { write_text(p, std::string(1 << 20, ' ') + r); }, 9,
         false},
        {"a sparse terabyte after a real profile's first value",
         [](const std::string& p, const std::string& r) {
             write_text(p, r.substr(0, r.find('\n') + 1));
             fs::resize_file(p, std::uintmax_t(1) << 40);
         },
         9, true},
        {"a real profile padded to 64 KB",
         [](const std::string& p, const std::string& r) {
             write_text(p, r + std::string(64 * 1024 - r.size(), ' '));
         },
         9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(docs);
        write_doc("build34txt", "0");
        c.make(docs + "/profil.txt", real);
        start();
        EXPECT_EQ(game_state.common.toplam_elmas, c.diamonds);
        EXPECT_EQ(count_of(console_output(), "profil.txt is damaged"), c.damaged ? 1 : 0);
        EXPECT_EQ(game_state.common.nerdeyim, 1);
        fs::remove(docs + "/profil.txt");
    }
}

TEST(ProgressValues, EverySavedValueIsReadBackAsTheSameValue) {
    struct Case {
        long long in;
        int read;
    } cases[] = {{0, 0},
                 {1, 1},
                 {tun::counter_max - 1, tun::counter_max - 1},
                 {tun::counter_max, tun::counter_max},
                 {tun::counter_max + 1LL, tun::counter_max},  // an earlier build's
                 {INT_MAX, tun::counter_max}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        for (const std::size_t slot : {std::size_t(0), std::size_t(14)}) {  // diamonds, a score
            std::string text = profile_format(saved_game(9));
            ProfileValues v{};
            ASSERT_TRUE(profile_parse(text, v));
            const std::string digits = std::to_string(c.in);
            // Slot `slot` as the text holds it.
            std::string lines, line;
            std::istringstream in(text);
            for (std::size_t i = 0; std::getline(in, line); ++i)
                lines += (i ? "\n" : "") + (i == slot ? digits : line);
            ProfileValues read{};
            ASSERT_TRUE(profile_parse(lines, read));
            EXPECT_EQ(read[slot], c.read);
            ProfileValues again{};
            ASSERT_TRUE(profile_parse(profile_format(read), again));
            EXPECT_EQ(again, read);
        }
    }
}

TEST_F(ProgressTest, CountersAtTheTopOfTheirRangeNeitherOverflowNorLoseADiamond) {
    ProfileValues v = saved_game(INT_MAX);
    write_doc("build34txt", "0");
    write_doc("profil.txt", profile_format(v));
    start();
    GameState& g = game_state;
    EXPECT_EQ(g.common.toplam_elmas, tun::counter_max);
    EXPECT_EQ(count_of(console_output(), "damaged"), 0);
    enter_village(2);

    // A dropped diamond reaches the HUD: the count stays at the top and is saved so.
    elmas_yarat(300, 300);
    wait(2000);
    EXPECT_EQ(g.common.toplam_elmas, tun::counter_max);
    ProfileValues saved{};
    ASSERT_TRUE(profile_parse(read_doc("profil.txt"), saved));
    EXPECT_EQ(saved[0], tun::counter_max);

    // Kills pay up to the top of the money range and no further.
    g.common.total_money = tun::counter_max - 20;
    saldiri_yap(0, 1, GameState::kabak, GameState::kirmizi, 100);
    const EnemyRef e = g.enemy.enemys.get(g.enemy.total_enemy_for_count);
    e->health = 0;
    dusman_oldur(e, false);
    EXPECT_EQ(g.common.total_money, tun::counter_max);

    // An exchange that would pass the top is refused and keeps the diamond.
    run("tap 1190 60");
    EXPECT_EQ(g.common.toplam_elmas, tun::counter_max);
    EXPECT_EQ(g.common.total_money, tun::counter_max);
    g.common.total_money = tun::counter_max - tun::exchange_money;
    run("tap 1190 60");
    EXPECT_EQ(g.common.toplam_elmas, tun::counter_max - 1);
    EXPECT_EQ(g.common.total_money, tun::counter_max);

    // What was saved reads back the same at the next start.
    start();
    EXPECT_EQ(g.common.toplam_elmas, tun::counter_max - 1);
    EXPECT_EQ(count_of(console_output(), "damaged"), 0);
}

// ============================================================================================
// [SECTION] The safe write and the start-up sweep
// ============================================================================================

TEST(ProgressSafeWrite, ALinkPlantedWhereTheTemporaryFileCouldBeIsNeverWrittenThrough) {
    const std::string dir = temp_dir("progress");
    const std::string docs = dir + "/docs", outside = dir + "/thesis.odt";
    fs::create_directories(docs);
    write_text(outside, "my thesis");
    // Every name a writer of this process could have been expected to use: the
    // process id, and the same as a plain ".tmp".
    const std::string profile = docs + "/profil.txt";
    fs::create_hard_link(outside, profile + ".tmp-" + std::to_string(getpid()));
    fs::create_hard_link(outside, profile + ".tmp");
    fs::create_symlink(dir + "/planted", profile + ".tmp-" + std::to_string(getppid()));
    const std::set<std::string> planted = names_in(docs);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(eng::Device::write_file_atomic(profile, "5\n" + std::to_string(i)));
    EXPECT_EQ(read_text(outside), "my thesis");
    EXPECT_FALSE(fs::exists(dir + "/planted"));
    EXPECT_EQ(read_text(profile), "5\n19");
    std::set<std::string> want = planted;
    want.insert("profil.txt");
    EXPECT_EQ(names_in(docs), want) << "no temporary file stays behind";
    struct stat st {};
    ASSERT_EQ(stat(profile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the profile is the owner's alone";
    fs::remove_all(dir);
}

TEST_F(ProgressTest, TheStartUpSweepRemovesOnlyTheGamesOwnLeftovers) {
    write_doc("build34txt", "0");
    write_doc("profil.txt", profile_format(saved_game(9)));
    const std::string dead = std::to_string(gone_pid());
    const std::string live = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {"profil.txt.tmp-q7Zk2P", true},  // a write of this build, killed
        {"build34txt.tmp-000A1b", true},
        {"map2.txt.tmp-" + dead, true},  // an earlier build's, its process gone
        {"map12_place.txt.tmp-" + dead, true},
        {"profil.txt.tmp-" + live, false},  // its writer still runs
        {"thesis.odt.tmp-4000000", false},  // other programs' files
        {"thesis.odt.tmp-" + dead, false},
        {"notes.txt.tmp-q7Zk2P", false},
        {"map13.txt.tmp-q7Zk2P", false},
        {"xprofil.txt.tmp-q7Zk2P", false},
        {"profil.txt.tmp-q7Zk2", false},  // not a name the game makes
        {"profil.txt.tmp-q7Zk2P9", false},
        {"profil.txt.tmp-q7-k2P", false},
        {"profil.txt.tmp-", false},
    };
    for (const Case& c : cases) write_text(docs + "/" + c.name, "left over");
    fs::create_directory(docs + "/profil.txt.tmp-dIr123");  // not a file: kept
    start();
    std::set<std::string> want{"build34txt", "profil.txt", "profil.txt.tmp-dIr123"};
    for (const Case& c : cases)
        if (!c.removed) want.insert(c.name);
    EXPECT_EQ(names_in(docs), want);
    EXPECT_EQ(game_state.common.toplam_elmas, 9);
}
