// The Debian packages, built as a packager builds them: scripts/build-deb copies the tree
// and runs `dpkg-buildpackage -us -uc -b` in it, twice, in two directories, with the same
// SOURCE_DATE_EPOCH. The two builds give byte-identical .deb files; the program carries
// Debian's hardening (stack protector, _FORTIFY_SOURCE, full RELRO, BIND_NOW, PIE) and no
// path of either build; lintian --pedantic -I says nothing on the source and binary
// packages; and the two packages install into a scratch root, play, and purge to nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "child_game.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

const char* const kDebs[] = {"brimholt_1.0-1_amd64.deb", "brimholt-data_1.0-1_all.deb",
                             "brimholt-dbgsym_1.0-1_amd64.deb"};

// What dpkg-deb says of a package's control fields.
std::string fields(const std::string& deb) {
    std::string out;
    EXPECT_EQ(run_command("dpkg-deb -f " + quoted(deb), out), 0) << out;
    return out;
}

// Every path under `root` but the dpkg database, relative to it.
std::set<std::string> paths_under(const std::string& root) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), root).string();
        if (rel == "var" || rel == "var/lib" || rel.rfind("var/lib/dpkg", 0) == 0) continue;
        out.insert(rel);
    }
    return out;
}

}  // namespace

TEST(Package, TwoBuildsInTwoPlacesGiveTheSameHardenedPackagesThatLintianPassesAndThatPurgeCleanly) {
    const std::string dir = temp_dir("package");
    const std::string a = dir + "/first", b = dir + "/second/deeper";
    const std::string build = quoted(std::string(BRIMHOLT_SOURCE_DIR) + "/scripts/build-deb");
    // Both at once, each with a share of the machine; the same date, as two packagers would
    // have from the same commit.
    std::string out;
    ASSERT_EQ(
        run_command("export SOURCE_DATE_EPOCH=1767225600; " + build + " " + quoted(a) + " 4 --source & " +
                        build + " " + quoted(b) + " 4; second=$?; wait $! && exit $second",
                    out),
        0)
        << out;

    // Reproducible: the same bytes from both directories.
    for (const char* deb : kDebs) {
        ASSERT_TRUE(fs::exists(a + "/" + deb)) << deb << "\n" << out;
        std::string cmp;
        EXPECT_EQ(run_command("cmp " + quoted(a + "/" + deb) + " " + quoted(b + "/" + deb), cmp), 0)
            << deb << " differs between the two builds: " << cmp;
    }

    // The split, as Debian's games are split.
    const std::string program = fields(a + "/" + kDebs[0]), data = fields(a + "/" + kDebs[1]),
                      dbgsym = fields(a + "/" + kDebs[2]);
    for (const char* want :
         {"Package: brimholt\n", "Architecture: amd64\n", "Version: 1.0-1\n", "brimholt-data (= 1.0-1)",
          "libsdl2-2.0-0", "libsdl2-mixer-2.0-0", "Section: games\n"})
        EXPECT_NE(program.find(want), std::string::npos) << want << "\n" << program;
    for (const char* want : {"Package: brimholt-data\n", "Architecture: all\n", "Multi-Arch: foreign\n",
                             "fonts-lobster", "fonts-league-spartan", "fonts-dejavu-core"})
        EXPECT_NE(data.find(want), std::string::npos) << want << "\n" << data;
    EXPECT_NE(dbgsym.find("Package: brimholt-dbgsym\n"), std::string::npos) << dbgsym;

    // Lintian, pedantic and with the info tags: not one line on the source or the binaries.
    std::string lint;
    run_command("lintian --pedantic -I --tag-display-limit 0 " + quoted(a + "/brimholt_1.0-1_amd64.changes") +
                    " " + quoted(a + "/brimholt_1.0-1.dsc") + " | grep -v 'running with root privileges'",
                lint);
    EXPECT_EQ(lint, "");

    // The program: Debian's hardening, and no path of the build in it.
    const std::string root = dir + "/root";
    fs::create_directories(root + "/var/lib/dpkg/updates");
    fs::create_directories(root + "/var/lib/dpkg/info");
    std::ofstream(root + "/var/lib/dpkg/status");
    const std::string unpacked = dir + "/unpacked";
    out.clear();
    ASSERT_EQ(run_command("dpkg-deb -x " + quoted(a + "/" + kDebs[0]) + " " + quoted(unpacked), out), 0)
        << out;
    const std::string game = unpacked + "/usr/games/brimholt";
    std::string hardening;
    EXPECT_EQ(run_command("hardening-check --nocfprotection " + quoted(game), hardening), 0) << hardening;
    for (const char* want :
         {"Position Independent Executable: yes", "Stack protected: yes", "Fortify Source functions: yes",
          "Read-only relocations: yes", "Immediate binding: yes"})
        EXPECT_NE(hardening.find(want), std::string::npos) << want << "\n" << hardening;
    std::string elf;
    run_command("readelf -h -l -d " + quoted(game), elf);
    for (const char* want : {"DYN (Position-Independent Executable file)", "GNU_RELRO", "BIND_NOW", "PIE"})
        EXPECT_NE(elf.find(want), std::string::npos) << want;
    const std::string bytes = read_text(game);
    for (const std::string& path :
         {dir, std::string(BRIMHOLT_SOURCE_DIR), std::string("obj-x86_64"), std::string("/build/assets")})
        EXPECT_EQ(bytes.find(path), std::string::npos) << "the program holds a build path: " << path;

    // Installed into a scratch root as dpkg installs it (its dependencies are the machine's),
    // played there, and purged to nothing.
    out.clear();
    ASSERT_EQ(
        run_command("dpkg --root=" + quoted(root) + " --log=/dev/null --force-depends --force-not-root -i " +
                        quoted(a + "/" + kDebs[1]) + " " + quoted(a + "/" + kDebs[0]),
                    out),
        0)
        << out;
    ASSERT_TRUE(fs::exists(root + "/usr/games/brimholt"));
    ASSERT_TRUE(fs::exists(root + "/usr/share/games/brimholt/map1.txt"));
    // The faces are relative links into the font packages; in the scratch root their files
    // are linked from the machine's, for the run, and taken away before the purge.
    std::vector<fs::path> faces;
    for (const char* face : {"font_display.otf", "font_bold.otf", "font_system.ttf"}) {
        const fs::path link = root + "/usr/share/games/brimholt/" + face;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        const fs::path target = fs::read_symlink(link);
        EXPECT_TRUE(target.is_relative()) << target;
        const fs::path system = fs::weakly_canonical(fs::path("/usr/share/games/brimholt") / target);
        ASSERT_TRUE(fs::exists(system)) << system;
        const fs::path inside = root + system.string();
        fs::create_directories(inside.parent_path());
        fs::create_symlink(system, inside);
        faces.push_back(inside);
    }
    const std::string script = dir + "/play.txt";
    std::ofstream(script) << "wait 1000\ntap 640 260\nwait 300\ntap 185 160\nwait 1500\nstate\n";
    ChildProcess play(root + "/usr/games/brimholt",
                      {"--headless", "--seed", "1", "--docs", dir + "/docs", "--script", script});
    EXPECT_EQ(play.wait_exit(60), 0) << play.output();
    EXPECT_NE(play.output().find("\"mapno\":1,"), std::string::npos) << play.output();
    EXPECT_NE(play.output().find("\"nerdeyim\":3"), std::string::npos) << play.output();
    for (const fs::path& face : faces) fs::remove(face);
    fs::remove_all(root + "/usr/share/fonts");

    out.clear();
    ASSERT_EQ(run_command("dpkg --root=" + quoted(root) +
                              " --log=/dev/null --force-depends --force-not-root --purge "
                              "brimholt brimholt-data",
                          out),
              0)
        << out;
    EXPECT_EQ(paths_under(root), std::set<std::string>{}) << "the purge left files behind";
    std::set<std::string> info = names_in(root + "/var/lib/dpkg/info");
    for (const std::string& f : info) EXPECT_EQ(f.rfind("brimholt", 0), std::string::npos) << f;
    fs::remove_all(dir);
}
