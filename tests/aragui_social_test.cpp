// The social-network service (the install reported once per profile) and the three
// buttons that lead out of the game.
#include <cstdlib>
#include <string>

#include "aragui/aragui.h"
#include "game_fixture.h"

namespace {

// Plays scripted touches and checks what leaves the game: the install report, the share dialog and
// the pages opened outside it. Results come from the engine's social counters, the game state, the
// saved profile and the captured log text. BRIMHOLT_SOCIAL sets how the service behaves, so it has
// to be in place before start(), and TearDown clears it because it would otherwise outlive the
// test in the same process.
class SocialTest : public GameTest {
protected:
    void TearDown() override {
        unsetenv("BRIMHOLT_SOCIAL");
        GameTest::TearDown();
    }
    std::string profile_last_line() {
        const std::string p = read_doc("profil.txt");
        // With no line feed, rfind gives npos and npos + 1 wraps to 0, so the whole text comes
        // back. A text ending in a line feed would give an empty string.
        return p.substr(p.rfind('\n') + 1);
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        // Moving on by one character counts overlapping matches too: "aa" is found twice in "aaa".
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // What a tap sequence wrote on standard error (the platform's own log lines).
    std::string stderr_of(const std::string& lines) {
        testing::internal::CaptureStderr();
        run(lines);
        return testing::internal::GetCapturedStderr();
    }
};

}  // namespace

TEST_F(SocialTest, InstallIsReportedOnceAcrossTwoStarts) {
    start();
    EXPECT_EQ(eng::engine().social.installs_reported(), 0) << "the service answers once the loop runs";
    wait(1);
    EXPECT_EQ(eng::engine().social.installs_reported(), 1);
    EXPECT_EQ(game_state.common.face_publish_edildi, 1);
    EXPECT_EQ(profile_last_line(), "1");
    EXPECT_EQ(count(console_output(), "social network initialised"), 1);

    start();
    wait(1000);
    // The counter is back at 0 after the second start, so still reading 0 after a long wait shows
    // that no second report went out.
    EXPECT_EQ(eng::engine().social.installs_reported(), 0);
    EXPECT_EQ(game_state.common.face_publish_edildi, 1);
    EXPECT_EQ(count(console_output(), "social network initialised"), 1);
}

TEST_F(SocialTest, ASilentServiceLeavesTheInstallForALaterStart) {
    setenv("BRIMHOLT_SOCIAL", "silent", 1);
    start();
    wait(5000);
    EXPECT_EQ(eng::engine().social.installs_reported(), 0);
    EXPECT_EQ(game_state.common.face_publish_edildi, 0);
    EXPECT_EQ(profile_last_line(), "0");
    EXPECT_EQ(count(console_output(), "social network initialised"), 0);

    unsetenv("BRIMHOLT_SOCIAL");
    start();
    wait(1);
    EXPECT_EQ(eng::engine().social.installs_reported(), 1);
    EXPECT_EQ(profile_last_line(), "1");
}

TEST_F(SocialTest, ShareShowsTheDialogForTheStorePageAndChangesNothing) {
    start();
    wait(1);
    const std::string err = stderr_of("touch began 1180 675");
    EXPECT_EQ(eng::engine().social.dialogs_shown(), 1) << "acts when the touch begins";
    EXPECT_NE(err.find("link=" + game_state.aragui.store_url), std::string::npos) << err;
    EXPECT_NE(err.find("title=Brimholt"), std::string::npos) << err;
    run("touch ended 1180 675");
    // Lifting the finger on the same button must not bring up a second dialog.
    EXPECT_EQ(eng::engine().social.dialogs_shown(), 1);
    EXPECT_EQ(game_state.common.nerdeyim, 1);
    EXPECT_TRUE(game_state.common.ilkgrup->visible);
}

TEST_F(SocialTest, LinksOpenWhenATouchBeginsOnTheirButton) {
    struct Case {
        const char* name;
        const char* lines;
        // Holds which field to read, not its text, so the address is taken from the game state as
        // it stands after each start.
        const std::string GameState::AraguiState::*url;  // nullptr: nothing opens
    };
    const Case cases[] = {
        {"RATE IT! dragged off", "touch began 101 675\ntouch moved 400 400\ntouch ended 400 400",
         &GameState::AraguiState::store_url},
        {"RATE IT! through its caption", "tap 40 675", &GameState::AraguiState::store_url},
        {"other products", "tap 500 690", &GameState::AraguiState::developer_url},
        {"other products through its caption", "tap 710 680", &GameState::AraguiState::developer_url},
        {"a touch that only ends on RATE IT!", "touch began 400 400\ntouch ended 101 675", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const std::string err = stderr_of(c.lines);
        const GameState& g = game_state;
        // An empty address would reduce the search below to "open " alone, and equal ones could
        // not tell the two buttons apart.
        EXPECT_FALSE(g.aragui.store_url.empty());
        EXPECT_FALSE(g.aragui.developer_url.empty());
        EXPECT_NE(g.aragui.store_url, g.aragui.developer_url);
        if (c.url) {
            EXPECT_EQ(count(err, "open " + g.aragui.*c.url), 1) << err;
        } else {
            EXPECT_EQ(count(err, "open "), 0) << err;
        }
        EXPECT_EQ(g.common.nerdeyim, 1);
    }
}
