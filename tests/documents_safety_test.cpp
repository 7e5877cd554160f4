// The player's progress is never lost without a word: a valid profile is read by its
// values whatever white space pads it, a damaged one is kept as profil.txt.damaged before
// anything is written over it, a profile that is a link is replaced and said so, and
// a documents directory that cannot be locked keeps the progress in memory and says so.
//
// Index of this file:
// [SECTION] Reading
// [SECTION] Writing
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_game.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

Outcome run_game(const std::vector<std::string>& args, int uid = -1) {
    ChildGame g(args, {}, "", uid);
    Outcome r;
    r.status = g.wait_exit(60);
    r.output = g.output();
    return r;
}

// 9 diamonds, villages 1 to 3 open with scores 4100 and 2300, sound and music on, the
// install reported.
const std::string kValues =
    "9\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n4100\n2300\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n1";

// A short headless run that prints the state; on a directory without the first-run marker
// the first-run step writes the profile from what it read.
std::string touch_script(const std::string& dir) {
    write_text(dir + "/touch.txt", "wait 500\nstate\n");
    return dir + "/touch.txt";
}

int diamonds(const std::string& out) {
    const std::size_t at = out.find("\"toplam_elmas\":");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 15);
}

// ============================================================================================
// [SECTION] Reading
// ============================================================================================

// 70 000 spaces before a good profile made it "larger than 64 KB", damaged, and the next
// write put the defaults over it (9 diamonds became 5). The values are read, whatever pads
// them, and written back as they are.
TEST(ProfileReading, APaddedValidProfileIsReadByItsValuesNotItsSize) {
    const std::string dir = temp_dir("profile-padded");
    const std::string docs = dir + "/docs";
    fs::create_directory(docs);
    write_text(docs + "/profil.txt", std::string(70000, ' ') + kValues + std::string(70000, '\n'));
    const Outcome r = run_game({"--headless", "--docs", docs, "--script", touch_script(dir)});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(diamonds(r.output), 9) << r.output;
    EXPECT_EQ(r.output.find("damaged"), std::string::npos) << r.output;
    EXPECT_EQ(read_text(docs + "/profil.txt"), kValues) << "the first-run step writes it back as it read it";
    EXPECT_FALSE(fs::exists(docs + "/profil.txt.damaged"));
}

// A damaged profile (a value that is not a number, a word of a megabyte) is kept as
// profil.txt.damaged, byte for byte, before the game writes over it; one console line names
// the copy; the next damaged one replaces it.
TEST(ProfileReading, ADamagedProfileIsKeptAsProfilTxtDamaged) {
    const std::string dir = temp_dir("profile-damaged");
    const std::string docs = dir + "/docs";
    fs::create_directory(docs);
    for (const std::string& damaged : {"9\n1\nbanana\n" + kValues.substr(6), std::string(1 << 20, '7')}) {
        write_text(docs + "/profil.txt", damaged);
        const Outcome r = run_game({"--headless", "--docs", docs, "--script", touch_script(dir)});
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(count_of(r.output, "profil.txt is damaged"), 1) << r.output;
        EXPECT_NE(r.output.find("; it is kept as " + docs + "/profil.txt.damaged\n"), std::string::npos)
            << r.output;
        EXPECT_EQ(read_text(docs + "/profil.txt.damaged"), damaged);
        EXPECT_NE(read_text(docs + "/profil.txt"), damaged) << "the game wrote its own profile afterwards";
        fs::remove(docs + "/build34txt");  // the first-run step writes at the next start too
    }
}

// ============================================================================================
// [SECTION] Writing
// ============================================================================================

// A profile that is a link was replaced by a file of its own without a word. It still is
// (what it points to is never written through), and the console says so once, naming where
// it pointed; the values read through it are kept.
TEST(ProfileWriting, ALinkedProfileIsReplacedAndSaidSo) {
    const std::string dir = temp_dir("profile-link");
    const std::string docs = dir + "/docs", kept = dir + "/synced";
    fs::create_directory(docs);
    fs::create_directory(kept);
    write_text(kept + "/profil.txt", kValues);
    fs::create_symlink(kept + "/profil.txt", docs + "/profil.txt");
    const Outcome r = run_game({"--headless", "--docs", docs, "--script", touch_script(dir)});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(count_of(r.output, "profil.txt is a link to " + kept +
                                     "/profil.txt; the game writes its own profile in its place"),
              1)
        << r.output;
    EXPECT_FALSE(fs::is_symlink(docs + "/profil.txt"));
    EXPECT_EQ(read_text(docs + "/profil.txt"), kValues) << "the values read through the link are kept";
    EXPECT_EQ(read_text(kept + "/profil.txt"), kValues);
    EXPECT_EQ(names_in(kept), (std::set<std::string>{"profil.txt"}));
}

// A documents directory the game cannot lock (here it may not be opened for reading, as a
// lock needs, though files can be made in it) let a second copy write there unguarded. The
// game now says so and keeps its progress in memory: nothing is written there.
TEST(ProfileWriting, WithoutTheLockProgressIsKeptInMemoryAndSaid) {
    const std::string dir = temp_dir("profile-nolock");
    const std::string docs = dir + "/docs";
    fs::create_directory(docs);
    ::chmod(docs.c_str(), 0300);
    const Outcome r =
        run_game({"--headless", "--docs", docs, "--script", touch_script(dir)}, kRootBoundByPermissions);
    ::chmod(docs.c_str(), 0755);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("documents directory " + docs +
                            " cannot be locked; progress is kept until the game closes"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(diamonds(r.output), 5) << r.output;
    EXPECT_TRUE(names_in(docs).empty()) << "nothing written, not even the first-run marker";
}

// With no home at all (no HOME, no XDG_DATA_HOME, a user the password file does not know)
// the progress went to "brimholt-data" wherever the game was started. Now it is kept in
// memory and said; nothing is written in the current directory.
TEST(ProfileWriting, WithNoHomeNothingIsWrittenWhereTheGameStarted) {
    if (!stranger_can_run(BRIMHOLT_BIN))
        GTEST_SKIP()
            << "needs root, and a build other users can reach, to play as a user without a password entry";
    const std::string dir = temp_dir("profile-nohome");
    ::chmod(dir.c_str(), 0777);
    write_text(dir + "/s.txt", "wait 500\nstate\n");
    std::string out;
    run_command("cd " + dir +
                    " && env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME setpriv --reuid=54321 --regid=54321 "
                    "--clear-groups " +
                    BRIMHOLT_BIN + " --headless --script s.txt; echo status=$?",
                out);
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    EXPECT_NE(
        out.find("no home directory (--docs DIR or XDG_DATA_HOME would keep the progress); progress is kept "
                 "until the game closes"),
        std::string::npos)
        << out;
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"s.txt"}));
}

}  // namespace
