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
#include "platform/engine.h"
#include "test_io.h"

namespace {

using eng::Device;

// ============================================================================================
// [SECTION] Fixtures
// ============================================================================================

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // A null value unsets the variable. The old state is recorded before the change, because it
    // cannot be read back afterwards.
    void set(const char* name, const char* value) {
        remember(name);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        // Undone newest first, so a variable set several times ends on its oldest saved value.
        // XDG_DATA_HOME, set three times in one test below, passes back through the empty string
        // and /data/me before it gets its original state.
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
        // Tells an unset variable from an empty one, since value is empty for both.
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

TEST(DeviceLanguage, ComesFromTheLocaleAsGettextReadsIt) {
    struct Case {
        const char *language, *lc_all, *lc_messages, *lang, *expected;
    };
    const Case cases[] = {
        {nullptr, "tr_TR.UTF-8", "de_DE", "fr_FR", "tr"},
        {nullptr, nullptr, "de_DE.UTF-8", "fr_FR", "de"},
        {nullptr, "", "", "TR_tr", "tr"},  // empty counts as unset; lower-cased
        {nullptr, nullptr, nullptr, "tr", "tr"},
        // LC_ALL overrides whatever its value: the C locale is English, whatever LANG says.
        {nullptr, "C", nullptr, "tr_TR.UTF-8", "en"},
        {nullptr, "POSIX", "tr_TR", "tr_TR", "en"},
        {nullptr, "C.UTF-8", nullptr, "tr_TR", "en"},
        {nullptr, nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, nullptr, "9x", "en"},  // not a language code
        // LANGUAGE comes first when it names a language the game has, in its own order.
        {"tr", nullptr, nullptr, "en_GB.UTF-8", "tr"},
        {"de_DE:fr:tr_TR:en", nullptr, nullptr, "en_US", "tr"},
        {"en:tr", "tr_TR.UTF-8", nullptr, nullptr, "en"},
        {"de:fr", nullptr, nullptr, "tr_TR", "tr"},     // none the game has: the locale's
        {"::", nullptr, nullptr, "tr_TR", "tr"},        // empty entries
        {"tr", "C", nullptr, "tr_TR", "en"},            // the C locale ignores LANGUAGE
        {"tr", nullptr, nullptr, nullptr, "en"},        // no locale is the C locale
        {"TR@latin", nullptr, nullptr, "de_DE", "tr"},  // lower-cased, modifier dropped
    };
    const std::vector<std::string> offered{"en", "tr"};
    for (const Case& c : cases) {
        EnvGuard env;
        env.set("LANGUAGE", c.language);
        env.set("LC_ALL", c.lc_all);
        env.set("LC_MESSAGES", c.lc_messages);
        env.set("LANG", c.lang);
        EXPECT_EQ(Device::language_from_environment(offered), c.expected)
            << (c.language ? c.language : "-") << " / " << (c.lc_all ? c.lc_all : "-") << " / "
            << (c.lc_messages ? c.lc_messages : "-") << " / " << (c.lang ? c.lang : "-");
    }
}

TEST(DeviceDirectories, DocumentsAndStateFollowXdgThenHome) {
    EnvGuard env;
    env.set("XDG_DATA_HOME", "/data/me");
    env.set("XDG_STATE_HOME", "/state/me");
    env.set("HOME", "/home/me");
    EXPECT_EQ(Device::default_docs_dir(), "/data/me/brimholt");
    EXPECT_EQ(Device::default_state_dir(), "/state/me/brimholt");
    env.set("XDG_DATA_HOME", "");
    env.set("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(Device::default_docs_dir(), "/home/me/.local/share/brimholt");
    EXPECT_EQ(Device::default_state_dir(), "/home/me/.local/state/brimholt");
    env.set("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
    env.set("XDG_STATE_HOME", "state");
    EXPECT_EQ(Device::default_docs_dir(), "/home/me/.local/share/brimholt");
    EXPECT_EQ(Device::default_state_dir(), "/home/me/.local/state/brimholt");
    // A relative HOME is no home: the password database's entry stands for it.
    env.set("HOME", "somewhere");
    EXPECT_EQ(Device::home_dir().rfind('/', 0), 0u) << Device::home_dir();

    Device d;
    d.docs_dir = "/docs";
    d.state_dir = "/state/";
    d.resource_dir = "/res/";
    EXPECT_EQ(d.docs_path("profil.txt"), "/docs/profil.txt");
    EXPECT_EQ(d.state_path("pencere.txt"), "/state/pencere.txt");
    EXPECT_EQ(d.resource_path("map1.txt"), "/res/map1.txt");
    d.docs_dir.clear();
    d.state_dir.clear();
    EXPECT_EQ(d.docs_path("profil.txt"), "") << "no documents directory is never the current one";
    EXPECT_EQ(d.state_path("pencere.txt"), "");
}

// A user with no home at all (no HOME, no entry in the password database): no directory is
// made up, least of all a relative one that would land in the current directory. Needs root
// to become such a user; the game's own run is tested the same way in DocumentsTest.
TEST(DeviceDirectories, NoHomeAtAllGivesNoDirectory) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a user without a password entry";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        ::setenv("XDG_STATE_HOME", "not/absolute", 1);
        if (::setgid(54321) != 0 || ::setuid(54321) != 0) ::_exit(3);
        const bool none = Device::home_dir().empty() && Device::default_docs_dir().empty() &&
                          Device::default_state_dir().empty();
        ::_exit(none ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DeviceTest, ResourceDirectoryIsTheFirstCandidateThatIsADirectory) {
    std::ofstream(dir + "/plain-file") << "x";
    ::mkdir((dir + "/second").c_str(), 0755);
    ::mkdir((dir + "/third").c_str(), 0755);
    // Both second and third exist, so the first row shows that order decides. Empty names are
    // passed over, and a list without a directory gives an empty string.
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
    // readlink does not terminate the buffer, so the string is built from the returned length.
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
    // The length is explicit because a plain C string would end at the NUL after four bytes. The
    // twelve bytes are those four, the NUL, the six letters of binary and the literal's own
    // terminator.
    put("profil.txt", std::string("1\n0\n\0binary", 12));
    EXPECT_EQ(read(dir + "/profil.txt"), std::string("1\n0\n\0binary", 12));
    put("empty.txt", "");
    EXPECT_EQ(read(dir + "/empty.txt"), "");

    ASSERT_EQ(::mkdir((dir + "/folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((dir + "/gone").c_str(), (dir + "/dangling").c_str()), 0);
    // A blocking open of a fifo for reading waits for a writer, and none ever comes here, so a
    // reader that simply opened it would hang the test.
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
    // Empty text is a valid content: it must replace the old text, not leave it in place.
    EXPECT_TRUE(Device::write_file_atomic(path, ""));
    EXPECT_EQ(read(path), "");
    EXPECT_EQ(listing(), (std::vector<std::string>{"profil.txt"}));
    EXPECT_TRUE(Device::file_exists(path));
    EXPECT_FALSE(Device::file_exists(dir + "/nothing"));
}

// The game's own files are never written over, whatever path a caller builds: the resource
// directory, anything under it, and a way into it through a link are all refused; so is an
// empty path (no documents directory), which would otherwise be the current directory's.
TEST_F(DeviceTest, AtomicWriteRefusesTheResourceDirectoryAndAnEmptyPath) {
    ASSERT_EQ(::mkdir((dir + "/res").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/res/sub").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir + "/docs").c_str(), 0755), 0);
    ASSERT_EQ(::symlink((dir + "/res").c_str(), (dir + "/docs/via").c_str()), 0);
    put("res/map2.txt", "173 bytes of nodes");
    const bool had_engine = eng::engine_running();
    if (!had_engine) eng::engine_init();
    const std::string saved = eng::device().resource_dir;
    eng::device().resource_dir = dir + "/res/";
    ::testing::internal::CaptureStderr();
    for (const std::string& path : {dir + "/res/map2.txt", dir + "/res/new.txt", dir + "/res/sub/x.txt",
                                    dir + "/docs/via/map2.txt", dir + "/docs/../res/map2.txt", std::string()})
        EXPECT_FALSE(Device::write_file_atomic(path, "4 by")) << path;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Device::write_file_atomic(dir + "/docs/map2.txt", "yours"));
    EXPECT_TRUE(Device::write_file_atomic(dir + "/resources-not.txt", "beside it, not in it"));
    eng::device().resource_dir = saved;
    if (!had_engine) eng::engine_shutdown();
    EXPECT_EQ(read(dir + "/res/map2.txt"), "173 bytes of nodes");
    EXPECT_FALSE(Device::file_exists(dir + "/res/new.txt"));
    EXPECT_NE(said.find("is in the game's resource directory"), std::string::npos) << said;
    EXPECT_NE(said.find("there is no documents directory"), std::string::npos) << said;
    EXPECT_EQ(read(dir + "/docs/map2.txt"), "yours");

    EXPECT_TRUE(Device::lies_in(dir + "/res", dir + "/res"));
    EXPECT_FALSE(Device::lies_in(dir + "/resources-not.txt", dir + "/res"));
    EXPECT_FALSE(Device::lies_in(dir + "/res/x", ""));
}

TEST_F(DeviceTest, AtomicWriteOverADirectoryFailsAndLeavesItAlone) {
    const std::string target = dir + "/map2.txt";
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    // Makes the target a directory with contents, so that a write which cleared it away first
    // would be noticed.
    put("map2.txt/inside", "kept");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Device::write_file_atomic(target, "data"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("device: cannot write " + target),
              std::string::npos);
    EXPECT_EQ(read(target + "/inside"), "kept");
    EXPECT_EQ(listing(), (std::vector<std::string>{"map2.txt"}));  // no temporary left
}

// The captured text is dropped, but the call that fetches it is still needed, since it also ends
// the capture.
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
    // The size limit holds for a whole process, so it is set in a child and later writes of the
    // test program are not affected. The child leaves through _exit, which skips the exit handlers
    // and stream flushing it inherited from the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // fail the write with EFBIG instead of a signal
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        // Only the soft limit is lowered. The new text of 4096 bytes crosses it after 16, so the
        // write starts well and fails partway.
        lim.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const bool ok = Device::write_file_atomic(path, std::string(4096, 'n'));
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so a child killed by a signal is
    // ruled out first. Status 0 stands for the failure that is wanted, as the child turns the
    // result round.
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
    // The script writes to a .part file and renames it when done, so the loop below cannot read
    // half the arguments. mv is called by its full path because PATH holds only the test
    // directory. Each argument gets its own line, so an address split at the blank would show as
    // several lines.
    put("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                        ".part'\n/bin/mv '" + out + ".part' '" + out + "'\n");
    ASSERT_EQ(::chmod((dir + "/xdg-open").c_str(), 0755), 0);
    EnvGuard env;
    env.set("PATH", dir.c_str());
    Device d;
    // The blank, semicolon, quotes, ampersand and $( ) all mean something to a shell. If one ever
    // interpreted the address, it would be split or the touch would create the file checked for at
    // the end.
    const std::string url = "https://example.org/a b;touch '" + dir + "/pwned'&x=$(id)";
    EXPECT_TRUE(d.open_url(url));
    std::string args = "<unread>";
    // open_url may return before the script has finished, so the result is polled for, up to 500
    // times 10 ms or about five seconds. If it never comes, args keeps its marker and the
    // comparison fails.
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
    // A failed start must come back to the caller as false, not just end a child process
    // unnoticed. The expected message stops before the reason, which is left open.
    EXPECT_FALSE(d.open_url("https://example.org/"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("device: cannot open https://example.org/: "),
              std::string::npos);
}

TEST(DeviceHeadless, OpenUrlOnlyLogs) {
    Device d;
    d.headless = true;
    EnvGuard env;
    // With no xdg-open to be found, an attempt to start it would fail. The exact match on the
    // output also rules out any further message.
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
    // The call made before the hook was set is not replayed, otherwise the list would begin with
    // two true values.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

}  // namespace
