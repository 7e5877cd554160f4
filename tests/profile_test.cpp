/*
 * Checks how the game's saved profile is written at start-up and on request, read back at the next
 * start, and repaired when its text is bad. Each test drives the game through start(), changes or
 * reads game_state.common, saves with dosyaya_yaz(), and then compares the files in the documents
 * directory and the console text. console_output() hands over what was printed since its previous
 * call, so a bare call discards earlier output before a count or an exact comparison. Files must
 * be planted, and options changed, before start().
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "depot/profile.h"
#include "game_fixture.h"
#include "test_io.h"

namespace {

// One value per line with no newline after the last: 28 values, so 27 newlines. The first is
// toplam_elmas (5), the next two are acilanbolumler[1] and [2], and the last is
// face_publish_edildi.
const std::string kFresh =
    "5\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n0";

}  // namespace

using ProfileTest = GameTest;

TEST_F(ProfileTest, FreshStartWritesTheDefaultsAndTheMarker) {
    start();
    EXPECT_EQ(read_doc("profil.txt"), kFresh);
    EXPECT_EQ(read_doc("build34txt"), "0");
    const std::string out = console_output();
    EXPECT_EQ(out.find("Build exist"), std::string::npos);
    EXPECT_EQ(game_state.common.toplam_elmas, 5);
    EXPECT_EQ(game_state.common.acilanbolumler.get(1), 1);
    EXPECT_EQ(game_state.common.acilanbolumler.get(2), 0);
}

TEST_F(ProfileTest, SecondStartKeepsTheSavedValues) {
    start();
    game_state.common.toplam_elmas = 9;
    game_state.common.acilanbolumler[3] = 1;
    game_state.common.map_score[2] = 6200;
    dosyaya_yaz();
    console_output();
    start();
    const std::string out = console_output();
    // One search string covers both messages, so they must be adjacent and in this order.
    EXPECT_NE(out.find("Build exist\nFile exists\n"), std::string::npos) << out;
    EXPECT_EQ(game_state.common.toplam_elmas, 9);
    EXPECT_EQ(game_state.common.acilanbolumler.get(3), 1);
    EXPECT_EQ(game_state.common.map_score.get(2), 6200);
}

TEST_F(ProfileTest, WriteSaysSoAndLeavesNoTemporaryFile) {
    start();
    console_output();
    game_state.common.toplam_elmas = 0;
    dosyaya_yaz();
    EXPECT_EQ(console_output(), "dosya yazildi\n");
    // The newline is part of the comparison, so a longer number that merely begins with 0 would
    // fail.
    EXPECT_EQ(read_doc("profil.txt").substr(0, 2), "0\n");
    for (const auto& entry : std::filesystem::directory_iterator(docs)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "profil.txt" || name == "build34txt") << "stray file " << name;
    }
}

// Writes finished behind the game leave the file as the last one made it and no
// temporaries; a rename refused behind the game (a directory took the profile's name) is
// said once, as a write refused at once is, and leaves nothing behind.
TEST_F(ProfileTest, WritesBehindTheGameEndAsTheLastOneAndSayAFailure) {
    start();
    console_output();
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(docs))
            out.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before being compared
        // with a literal list.
        std::sort(out.begin(), out.end());
        return out;
    };
    profile_write_behind(true);
    for (int v = 1; v <= 6; ++v) {
        game_state.common.toplam_elmas = v;
        dosyaya_yaz();
    }
    // Switching back has to leave all six writes finished, because the file is read right after
    // it.
    profile_write_behind(false);
    EXPECT_EQ(count_of(console_output(), "dosya yazildi"), 6);
    EXPECT_EQ(read_doc("profil.txt"), profile_text());
    EXPECT_EQ(read_doc("profil.txt").substr(0, 2), "6\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"build34txt", "profil.txt"}));

    std::filesystem::remove(docs + "/profil.txt");
    // A regular file cannot be renamed onto a directory, so the final step of the write fails even
    // though the documents directory itself is still writable.
    std::filesystem::create_directory(docs + "/profil.txt");
    profile_write_behind(true);
    dosyaya_yaz();
    dosyaya_yaz();
    profile_write_behind(false);
    // Two saves fail here, yet one message is expected for both.
    EXPECT_EQ(count_of(console_output(), "cannot be written"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"build34txt", "profil.txt"}));
    EXPECT_TRUE(std::filesystem::is_directory(docs + "/profil.txt"));
}

TEST_F(ProfileTest, AnEarlierBuildsProfileIsTakenOver) {
    // 27 values: the install flag is absent and becomes 0; not a damaged file.
    std::string old = kFresh.substr(0, kFresh.size() - 2);
    // The first value is a single digit, so replacing one character changes the diamonds from 5 to
    // 7 and shifts nothing else.
    old[0] = '7';
    write_doc("profil.txt", old);
    start();
    EXPECT_EQ(game_state.common.toplam_elmas, 7);
    EXPECT_EQ(game_state.common.face_publish_edildi, 0);
    std::string want = kFresh;
    want[0] = '7';
    // The file now holds all 28 values: start() has written the missing last one back as 0 and
    // kept the 7.
    EXPECT_EQ(read_doc("profil.txt"), want);
    EXPECT_EQ(console_output().find("damaged"), std::string::npos);
}

// Fields are judged one by one: "4\n1\n2" keeps 4 diamonds, while the flag of 2 falls back to 0.
// Missing fields take their defaults, so the short texts still give sound 1, and village 1 ends up
// open even where the text says 0.
TEST_F(ProfileTest, DamagedProfilesKeepUnreadableFieldsAndStartNormally) {
    struct Case {
        const char* what;
        std::string text;
        int diamonds;  // expected toplam_elmas
        int village2;  // expected acilanbolumler[2]
        int sound;     // expected sesler_acik
    } cases[] = {
        {"short", "3\n1\n1", 3, 1, 1},
        {"text first",
         "lots\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0", 5, 1, 0},
        {"signed", "-4\n1\n1", 5, 1, 1},
        {"fraction", "2.5\n1\n1", 5, 1, 1},
        {"too large", "99999999999999\n1\n1", 5, 1, 1},
        {"flag of 2", "4\n1\n2", 4, 0, 1},
        {"binary junk", std::string("\x00\xff\x13\x7f garbage", 13), 5, 0, 1},
        {"village 1 closed", "4\n0\n1", 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(docs);
        // With the marker present, the start is not taken for the first one of this build.
        write_doc("build34txt", "0");
        write_doc("profil.txt", c.text);
        start();
        EXPECT_EQ(game_state.common.toplam_elmas, c.diamonds);
        EXPECT_EQ(game_state.common.acilanbolumler.get(1), 1);
        EXPECT_EQ(game_state.common.acilanbolumler.get(2), c.village2);
        EXPECT_EQ(game_state.common.sesler_acik, c.sound);
        EXPECT_EQ(game_state.common.nerdeyim, 1);
        EXPECT_EQ(count_of(console_output(), "profil.txt is damaged"), 1);
        dosyaya_yaz();
        const std::string written = read_doc("profil.txt");
        // Saving after a damaged start writes the complete 28-value layout again, however short
        // the text read was.
        EXPECT_EQ(count_of(written, "\n"), 27);
        EXPECT_NE(written.back(), '\n');
    }
}

TEST_F(ProfileTest, UnwritableDocumentsDirectoryIsSaidOnceAndPlayGoesOn) {
    const std::string parent = docs + "-file";
    // The unnamed stream is closed at the end of this statement, so a regular file stands where a
    // parent directory is needed and nothing can be created beneath it.
    std::ofstream(parent) << "not a directory";
    options.docs = parent + "/docs";
    start();
    game_state.common.toplam_elmas = 3;
    dosyaya_yaz();
    dosyaya_yaz();
    const std::string out = console_output();
    // The single message covers start() and both saves together.
    EXPECT_EQ(count_of(out, "cannot be written"), 1) << out;
    EXPECT_EQ(count_of(out, "dosya yazildi"), 0);
    EXPECT_EQ(game_state.common.toplam_elmas, 3);
    EXPECT_EQ(game_state.common.nerdeyim, 1);
}
