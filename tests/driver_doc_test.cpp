// docs/driver.md is the driver's contract: every command and option it lists is one the game
// takes, and every option the game takes is listed there.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "driver/driver.h"
#include "game_fixture.h"
#include "test_io.h"

namespace {

// The first word of every `quoted` item in the first cell of each table row of the section
// headed `heading` (up to the next heading).
std::set<std::string> first_words(const std::string& doc, const std::string& heading) {
    std::set<std::string> out;
    const std::size_t at = doc.find("\n## " + heading);
    if (at == std::string::npos) return out;
    std::istringstream in(doc.substr(at + 1));
    std::string line;
    std::getline(in, line);  // the heading itself
    while (std::getline(in, line) && line.rfind("## ", 0) != 0) {
        if (line.rfind("| `", 0) != 0) continue;
        const std::string cell = line.substr(1, line.find(" |", 1));
        static const std::regex quoted("`([^` ]+)[^`]*`");
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator();
             ++it)
            out.insert((*it)[1]);
    }
    return out;
}

std::string doc() { return read_text(std::string(BRIMHOLT_SOURCE_DIR) + "/docs/driver.md"); }

using DriverDoc = GameTest;

TEST_F(DriverDoc, EveryCommandItListsIsOneTheDriverKnows) {
    start();
    const std::set<std::string> commands = first_words(doc(), "Script commands");
    ASSERT_GE(commands.size(), 15u) << "the command table was not found";
    for (const std::string& c : commands) {
        std::ostringstream out;
        std::string error;
        bool quit = false;
        testing::internal::CaptureStderr();
        driver_line(c, out, error, quit);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(error.find("unknown command"), std::string::npos) << c << ": " << error;
    }
}

TEST(DriverDocOptions, EveryOptionOfTheGameIsListedAndEveryListedOneIsTheGames) {
    const std::set<std::string> listed = first_words(doc(), "Command line");
    ASSERT_GE(listed.size(), 10u) << "the option table was not found";
    std::string help;
    ASSERT_EQ(run_brimholt("--help", help), 0) << help;
    std::set<std::string> taken;
    static const std::regex option("(^|[\\s,])(--?[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
        taken.insert((*it)[2]);
    ASSERT_GE(taken.size(), 10u) << help;
    for (const std::string& o : taken) EXPECT_EQ(listed.count(o), 1u) << o << " is not in docs/driver.md";
    for (const std::string& o : listed) EXPECT_EQ(taken.count(o), 1u) << o << " is not in --help";
}

}  // namespace
