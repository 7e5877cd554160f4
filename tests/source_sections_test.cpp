// The source's one section style: every long file is cut into `// [SECTION] Title` banners,
// and the index at the top of each file that has sections names exactly those, in order
// (the tree is read from BRIMHOLT_SOURCE_DIR). A long file without sections gets its banners
// by hand; scripts/sections writes the index from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kLongFileLines = 200;  // a file longer than this is cut into sections

struct Sections {
    std::size_t lines = 0;
    std::vector<std::string> index;    // the index's entries, in order
    std::vector<std::string> banners;  // the banners' titles, in order
};

Sections read_sections(const std::filesystem::path& p) {
    const std::string rule = "// " + std::string(92, '=');
    const std::string tag = "// [SECTION] ";
    Sections s;
    std::ifstream in(p);
    std::string line, previous;
    bool in_index = false;
    while (std::getline(in, line)) {
        ++s.lines;
        if (line == "// Index of this file:") {
            in_index = true;
        } else if (line.rfind(tag, 0) == 0) {
            (in_index ? s.index : s.banners).push_back(line.substr(tag.size()));
            if (!in_index) {
                EXPECT_EQ(previous, rule) << p << ": a banner is the rule, the tag, the rule";
            }
        } else {
            in_index = false;
        }
        previous = line;
    }
    return s;
}

}  // namespace

TEST(SourceSections, EveryLongFileHasSectionsAndItsIndexNamesThemInOrder) {
    const std::filesystem::path root = BRIMHOLT_SOURCE_DIR;
    for (const char* top : {"src", "tests", "bench"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            const Sections s = read_sections(entry.path());
            const std::string name = std::filesystem::relative(entry.path(), root).string();
            if (s.lines > kLongFileLines) {
                EXPECT_GE(s.banners.size(), 2u) << name << " has " << s.lines << " lines and no sections";
            }
            if (s.banners.size() >= 2) {
                EXPECT_EQ(s.index, s.banners) << name << ": the index does not match";
            }
        }
    }
}
