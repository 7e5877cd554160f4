// Device services: the language and directories from the environment, whole-file reads,
// atomic writes that fail cleanly, opening an address without a shell.
//
// Index of this file:
// [SECTION] Fixtures
// [SECTION] Language and directories
// [SECTION] Files
// [SECTION] Links and the screen
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "test_io.h"

namespace {

using eng::Device;

// ============================================================================================
// [SECTION] Fixtures
// ============================================================================================

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    void set(const char* name, const char* value) {
        remember(name);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->had)
                ::setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                ::unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    void remember(const char* name) {
        const char* v = std::getenv(name);
        saved_.push_back(Saved{name, v ? v : "", v != nullptr});
    }
    std::vector<Saved> saved_;
};

// A fresh directory of this test's own, removed with everything in it afterwards.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { dir = temp_dir("device"); }
    void put(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        const std::string cmd = "ls -A '" + dir + "'";
        FILE* p = ::popen(cmd.c_str(), "r");
        char line[512];
        while (p && std::fgets(line, sizeof line, p)) {
            std::string s = line;
            if (!s.empty() && s.back() == '\n') s.pop_back();
            names.push_back(s);
        }
        if (p) ::pclose(p);
        return names;
    }
    static std::string read(const std::string& path) {
        std::string out = "<unread>";
        Device::read_file(path, out);
        return out;
    }

    std::string dir;
};

// ============================================================================================
// [SECTION] Language and directories
// ============================================================================================

TEST(DeviceLanguage, ComesFromTheFirstMeaningfulLocaleVariable) {
    struct Case {
        const char *lc_all, *lc_messages, *lang, *expected;
    };
    const Case cases[] = {
        {"tr_TR.UTF-8", "de_DE", "fr_FR", "tr"},
        {nullptr, "de_DE.UTF-8", "fr_FR", "de"},
        {"", "", "TR_tr", "tr"},              // empty counts as unset; lower-cased
        {"C", nullptr, "tr_TR.UTF-8", "tr"},  // the C locale says nothing
        {"POSIX", "C.UTF-8", "en_GB", "en"},
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "tr", "tr"},
    };
    for (const Case& c : cases) {
        EnvGuard env;
        env.set("LC_ALL", c.lc_all);
        env.set("LC_MESSAGES", c.lc_messages);
        env.set("LANG", c.lang);
        EXPECT_EQ(Device::language_from_environment(), c.expected)
            << (c.lc_all ? c.lc_all : "-") << " / " << (c.lc_messages ? c.lc_messages : "-") << " / "
            << (c.lang ? c.lang : "-");
    }
}

TEST(DeviceDirectories, DefaultDocumentsFollowXdgThenHome) {
    EnvGuard env;
    env.set("XDG_DATA_HOME", "/data/me");
    env.set("HOME", "/home/me");
    EXPECT_EQ(Device::default_docs_dir(), "/data/me/brimholt");
    env.set("XDG_DATA_HOME", "");
    EXPECT_EQ(Device::default_docs_dir(), "/home/me/.local/share/brimholt");
    env.set("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
    EXPECT_EQ(Device::default_docs_dir(), "/home/me/.local/share/brimholt");

    Device d;
    d.docs_dir = "/docs";
    d.resource_dir = "/res/";
    EXPECT_EQ(d.docs_path("profil.txt"), "/docs/profil.txt");
    EXPECT_EQ(d.resource_path("map1.txt"), "/res/map1.txt");
}

TEST_F(DeviceTest, ResourceDirectoryIsTheFirstCandidateThatIsADirectory) {
    std::ofstream(dir + "/plain-file") << "x";
    ::mkdir((dir + "/second").c_str(), 0755);
    ::mkdir((dir + "/third").c_str(), 0755);
    const struct {
        std::vector<std::string> candidates;
        std::string found;
    } cases[] = {
        {{dir + "/missing", dir + "/second", dir + "/third"}, dir + "/second"},
        {{dir + "/plain-file", dir + "/third"}, dir + "/third"},  // a file is not a directory
        {{"", dir + "/second"}, dir + "/second"},
        {{dir + "/missing", dir + "/plain-file"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Device::first_directory(c.candidates), c.found);
    // The program's own directory: where this test binary lies.
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(n, 0);
    const std::string exe(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(Device::executable_dir(), exe.substr(0, exe.rfind('/')));
}

TEST_F(DeviceTest, EnsureDocsDirMakesEveryMissingParent) {
    Device d;
    d.docs_dir = dir + "/a/b/c";
    EXPECT_TRUE(d.ensure_docs_dir());
    EXPECT_TRUE(d.ensure_docs_dir());  // already there
    struct stat st;
    ASSERT_EQ(::stat(d.docs_dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    put("file", "x");
    d.docs_dir = dir + "/file/below";  // a file stands in the way
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(d.ensure_docs_dir());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("device: cannot create"), std::string::npos);
}

// ============================================================================================
// [SECTION] Files
// ============================================================================================

TEST_F(DeviceTest, ReadFileReadsOnlyRegularFiles) {
    put("profil.txt", std::string("1\n0\n\0binary", 12));
    EXPECT_EQ(read(dir + "/profil.txt"), std::string("1\n0\n\0binary", 12));
    put("empty.txt", "");
    EXPECT_EQ(read(dir + "/empty.txt"), "");

    ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((dir + "/gone").c_str(), (dir + "/dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
    for (const char* name : {"folder", "dangling", "fifo", "missing"})
        EXPECT_EQ(read(dir + "/" + name), "<unread>") << name;  // false, out untouched

    ASSERT_EQ(::symlink((dir + "/profil.txt").c_str(), (dir + "/link").c_str()), 0);
    EXPECT_EQ(read(dir + "/link").size(), 12u);  // a link to a file is read through
}

TEST_F(DeviceTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    const std::string path = dir + "/profil.txt";
    EXPECT_TRUE(Device::write_file_atomic(path, "first"));
    EXPECT_TRUE(Device::write_file_atomic(path, "second, longer"));
    EXPECT_EQ(read(path), "second, longer");
    EXPECT_TRUE(Device::write_file_atomic(path, ""));
    EXPECT_EQ(read(path), "");
    EXPECT_EQ(listing(), (std::vector<std::string>{"profil.txt"}));
    EXPECT_TRUE(Device::file_exists(path));
    EXPECT_FALSE(Device::file_exists(dir + "/nothing"));
}

TEST_F(DeviceTest, AtomicWriteOverADirectoryFailsAndLeavesItAlone) {
    const std::string target = dir + "/map2.txt";
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    put("map2.txt/inside", "kept");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Device::write_file_atomic(target, "data"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("device: cannot write " + target),
              std::string::npos);
    EXPECT_EQ(read(target + "/inside"), "kept");
    EXPECT_EQ(listing(), (std::vector<std::string>{"map2.txt"}));  // no temporary left
}

TEST_F(DeviceTest, AtomicWriteIntoAMissingDirectoryFails) {
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Device::write_file_atomic(dir + "/no/such/file.txt", "data"));
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(listing().empty());
}

// A write that fails halfway (here the file size limit stands in for a full disk) must
// leave the old file as it was and take its temporary file away.
TEST_F(DeviceTest, AFailureHalfwayKeepsTheOldFileAndRemovesTheTemporary) {
    const std::string path = dir + "/profil.txt";
    ASSERT_TRUE(Device::write_file_atomic(path, "old profile"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // fail the write with EFBIG instead of a signal
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const bool ok = Device::write_file_atomic(path, std::string(4096, 'n'));
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
    EXPECT_EQ(read(path), "old profile");
    EXPECT_EQ(listing(), (std::vector<std::string>{"profil.txt"}));
}

// ============================================================================================
// [SECTION] Links and the screen
// ============================================================================================

TEST_F(DeviceTest, OpenUrlStartsXdgOpenWithTheAddressAsOneArgument) {
    // A stand-in xdg-open on PATH writes down the arguments it was given.
    const std::string out = dir + "/args";
    put("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                        ".part'\n/bin/mv '" + out + ".part' '" + out + "'\n");
    ASSERT_EQ(::chmod((dir + "/xdg-open").c_str(), 0755), 0);
    EnvGuard env;
    env.set("PATH", dir.c_str());
    Device d;
    const std::string url = "https://example.org/a b;touch '" + dir + "/pwned'&x=$(id)";
    EXPECT_TRUE(d.open_url(url));
    std::string args = "<unread>";
    for (int i = 0; i < 500 && !Device::read_file(out, args); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(args, url + "\n");
    EXPECT_FALSE(Device::file_exists(dir + "/pwned"));
}

TEST_F(DeviceTest, OpenUrlReportsWhenXdgOpenCannotBeStarted) {
    EnvGuard env;
    env.set("PATH", dir.c_str());  // holds no xdg-open
    Device d;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(d.open_url("https://example.org/"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("device: cannot open https://example.org/: "),
              std::string::npos);
}

TEST(DeviceHeadless, OpenUrlOnlyLogs) {
    Device d;
    d.headless = true;
    EnvGuard env;
    env.set("PATH", "/nonexistent");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(d.open_url("https://example.org/store"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "device: open https://example.org/store\n");
}

TEST(DeviceAwake, KeepAwakeGoesThroughTheBackendsHook) {
    Device d;
    d.keep_awake(true);  // no hook: nothing happens
    std::vector<bool> calls;
    d.keep_awake_hook = [&](bool on) { calls.push_back(on); };
    d.keep_awake(true);
    d.keep_awake(false);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
