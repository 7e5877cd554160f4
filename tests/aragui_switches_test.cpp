// The sound and music switches (saved, and applied at the next start) and the
// credits screen.
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "aragui/aragui.h"
#include "game_fixture.h"
#include "stringler/stringler.h"

namespace {

// Taps the two corner icons and the credits button, then compares the flags, the icons, the
// playing channels and the saved profile. A second start() within a test runs over the profile the
// first one left, which is how saving is told apart from a change in memory. Channel 25 carries
// the menu music throughout.
constexpr const char* kSoundIcon = "tap 1230 50";
// Both icons of a pair sit at the same spot, so the same tap switches off and, sent again, on.
constexpr const char* kMusicIcon = "tap 50 50";

class SwitchesTest : public GameTest {
protected:
    nlohmann::json state() {
        const std::string out = run("state");
        // The reply is a word, a space and then the JSON, so parsing begins after the first space.
        return nlohmann::json::parse(out.substr(out.find(' ') + 1));
    }
    std::vector<int> playing() { return state()["music"]["playing"].get<std::vector<int>>(); }
    bool playing_channel(int ch) {
        for (int c : playing())
            if (c == ch) return true;
        return false;
    }
    // Profile line n (1-based) as written on disk.
    std::string profile_line(int n) {
        std::istringstream in(read_doc("profil.txt"));
        std::string line;
        // Asking for a line past the end gives the last line again if the text has no final line
        // feed: "a" and "b" on two lines with n = 5 give "b". An n of 0 gives an empty string.
        for (int i = 0; i < n && std::getline(in, line); ++i) {}
        return line;
    }
    // Exactly one icon of each pair shows, and it shows the flag.
    void expect_icons_match_flags() {
        const GameState& g = game_state;
        EXPECT_EQ(g.aragui.ses_kapat->visible, g.common.sesler_acik == 1);
        EXPECT_EQ(g.aragui.ses_ac->visible, g.common.sesler_acik == 0);
        EXPECT_EQ(g.aragui.muzik_kapat->visible, g.common.muzikler_acik == 1);
        EXPECT_EQ(g.aragui.muzik_ac->visible, g.common.muzikler_acik == 0);
    }
};

}  // namespace

TEST_F(SwitchesTest, FirstStartHasBothOnAndTheMenuMusicPlaying) {
    start();
    EXPECT_EQ(game_state.common.sesler_acik, 1);
    EXPECT_EQ(game_state.common.muzikler_acik, 1);
    expect_icons_match_flags();
    EXPECT_TRUE(playing_channel(25));
}

TEST_F(SwitchesTest, MusicOffIsSavedAndNoTrackPlaysUntilSwitchedOn) {
    start();
    run(kMusicIcon);
    EXPECT_EQ(game_state.common.muzikler_acik, 0);
    EXPECT_FALSE(playing_channel(25)) << "the music stops at once";
    // Read right after the tap, with no restart between, so the switch itself has to write the
    // file.
    EXPECT_EQ(profile_line(27), "0");
    expect_icons_match_flags();

    start();
    EXPECT_EQ(game_state.common.muzikler_acik, 0);
    expect_icons_match_flags();
    EXPECT_EQ(game_state.sesler.ana_muzik, 0);
    EXPECT_TRUE(playing().empty());
    run("wait 1000\ntap 640 260\ntap 100 150\nwait 3000");  // into village 1
    // Stops here on failure, since silence says nothing about village music unless the game really
    // is in the village.
    ASSERT_EQ(game_state.common.nerdeyim, 3);
    EXPECT_TRUE(playing().empty()) << "no village music either";
    run("key back\nwait 100\ntap 540 380");  // leave by YES
    ASSERT_EQ(game_state.common.nerdeyim, 2);
    EXPECT_TRUE(playing().empty());

    run("key back");
    // Called for its effect alone: earlier sounds are taken off the list, leaving the one the next
    // tap starts.
    run("sounds");
    run(kMusicIcon);
    EXPECT_EQ(game_state.common.muzikler_acik, 1);
    EXPECT_TRUE(playing_channel(25));
    EXPECT_EQ(eng::mixer().volume(eng::fixed_channel(25)), 1);
    const nlohmann::json sounds = nlohmann::json::parse(run("sounds").substr(8));
    // Must hold before sounds[0] is read, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["file"], "Medieval-Halloween.ogg");
    EXPECT_EQ(sounds[0]["channel"], 25);
    EXPECT_EQ(sounds[0]["loops"], -1);
    EXPECT_EQ(profile_line(27), "1");
    expect_icons_match_flags();
}

TEST_F(SwitchesTest, SoundOffIsSavedAndAppliedAtTheNextStart) {
    start();
    run(kSoundIcon);
    EXPECT_EQ(game_state.common.sesler_acik, 0);
    EXPECT_EQ(profile_line(26), "0");
    expect_icons_match_flags();

    start();
    EXPECT_EQ(game_state.common.sesler_acik, 0);
    expect_icons_match_flags();
    EXPECT_TRUE(playing_channel(25)) << "the music switch is apart";

    run(kSoundIcon);  // the "off" icon now sits there
    EXPECT_EQ(game_state.common.sesler_acik, 1);
    EXPECT_EQ(profile_line(26), "1");
    expect_icons_match_flags();
}

TEST_F(SwitchesTest, OnlyATouchThatEndsOnASwitchChangesIt) {
    start();
    run("touch began 1230 50\ntouch cancelled 1230 50\ntouch began 50 50\ntouch cancelled 50 50");
    EXPECT_EQ(game_state.common.sesler_acik, 1);
    EXPECT_EQ(game_state.common.muzikler_acik, 1);
    run("touch began 1230 50\ntouch began 50 50");
    EXPECT_EQ(game_state.common.sesler_acik, 1);
    EXPECT_EQ(game_state.common.muzikler_acik, 1);
    // Where the touch began does not matter: it starts away from both icons and still flips the
    // sound by ending on its icon.
    run("touch began 600 100\ntouch ended 1230 50");
    EXPECT_EQ(game_state.common.sesler_acik, 0);
    expect_icons_match_flags();
}

TEST_F(SwitchesTest, CreditsOpenAndCloseLeavingTheMusicPlaying) {
    start();
    run("touch began 640 500");
    EXPECT_EQ(game_state.common.nerdeyim, 1) << "acts when the touch ends";
    run("touch ended 640 500");
    EXPECT_EQ(game_state.common.nerdeyim, 5);
    // Two plain strings make a JSON array, compared in order, so an extra visible group fails the
    // check as well as a missing one.
    EXPECT_EQ(state()["visible"], nlohmann::json({"creditsgrup", "textgrup"}));
    EXPECT_TRUE(playing_channel(25));
    EXPECT_EQ(game_state.aragui.credits_text->text(), strler[47]);

    run("tap 1250 690");
    EXPECT_EQ(game_state.common.nerdeyim, 1);
    EXPECT_EQ(state()["visible"], nlohmann::json({"ilkgrup", "textgrup"}));
}
