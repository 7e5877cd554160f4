/*
 * Starts child processes and times them, and keeps the files and the X server that the benchmarks
 * need until this process exits. A launch merges the caller's environment over this process's own,
 * redirects the child's output, waits for it, and reports figures only for a clean exit 0.
 * Directories and the display server are recorded in file-level objects whose destructors clean up
 * at normal exit. Ratios are likewise held back and printed by their own destructors.
 */
#include "bench_util.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/device.h"

extern char** environ;

namespace bench {

std::string self_path() {
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "brimholt_bench";
}

std::string self_dir() {
    const std::string p = self_path();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

namespace {

std::string env_name(const std::string& kv) { return kv.substr(0, kv.find('=')); }

}  // namespace

Exit launch(const Launch& l) {
    std::vector<char*> argv, envp;
    // These pointers borrow from the strings in l, which must stay unchanged until the spawn; the
    // cast only fits the C signature.
    for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Names the caller sets are left out here and appended below, so the child never sees two
    // values for one name.
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& kv : l.env) replaced |= env_name(kv) == env_name(*e);
        if (!replaced) envp.push_back(*e);
    }
    for (const std::string& kv : l.env) envp.push_back(const_cast<char*>(kv.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const char* out = l.out.empty() ? "/dev/null" : l.out.c_str();
    posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    Exit result;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a usable path to the program.
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return result;
    int status = 0;
    struct rusage ru {};
    // wait4 reaps the child and yields the resource usage of that child alone, not a total over
    // earlier launches.
    if (wait4(pid, &status, 0, &ru) != pid) return result;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // A non-zero exit or death by signal leaves wall_ms at -1, which callers test as failure.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        result.wall_ms = ms;
        result.max_rss_kb = ru.ru_maxrss;
    }
    return result;
}

namespace {

// The directories this process made, removed when it exits.
struct TempDirs {
    std::vector<std::string> made;
    ~TempDirs() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        for (const std::string& d : made) std::filesystem::remove_all(d, ignored);
    }
};
TempDirs g_temp_dirs;

}  // namespace

std::string temp_dir(const std::string& tag, Storage where) {
    struct stat st {};
    const std::string base =
        where == Storage::memory && stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/brimholt-bench-" + tag + "-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, zero-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* d = mkdtemp(buf.data());
    // The shared /tmp is not recorded in made, so the cleanup at exit never deletes it.
    if (!d) return "/tmp";
    g_temp_dirs.made.push_back(d);
    return d;
}

std::string docs_with_all_open(const std::string& tag, Storage where) {
    const std::string docs = temp_dir(tag, where) + "/docs";
    mkdir(docs.c_str(), 0700);
    // The profile is 28 values, one a line: 1 + 12 + 12 + 3, with no newline after the last.
    std::string profile = "5";
    for (int v = 1; v <= 12; ++v) profile += "\n1";
    for (int v = 1; v <= 12; ++v) profile += "\n0";
    profile += "\n1\n1\n0";
    eng::Device::write_file_atomic(docs + "/profil.txt", profile);
    return docs;
}

// ---- the virtual display ----------------------------------------------------------------------

namespace {

constexpr int kFirstDisplay = 260, kLastDisplay = 269;

struct Xvfb {
    pid_t pid = 0;
    std::string display;
    bool tried = false;
    ~Xvfb() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};
Xvfb g_xvfb;

bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool start_on(int n) {
    const std::string number = std::to_string(n);
    // Either file marks the number as taken, even if left behind by a server that has died.
    if (exists("/tmp/.X" + number + "-lock") || exists("/tmp/.X11-unix/X" + number)) return false;
    const std::string display = ":" + number;
    std::vector<std::string> args = {"/usr/bin/Xvfb", display, "-nolisten",  "tcp",
                                     "-screen",       "0",     "1280x720x24"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    // Ready once its socket is there; a server that exits has lost the number to another.
    for (int i = 0; i < 100; ++i) {
        // Polls without blocking, up to 100 times 50 ms, about 5 s; a server that has exited is
        // reaped here.
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        if (exists("/tmp/.X11-unix/X" + number)) {
            // Recorded only once the socket exists, so the destructor stops a server that became
            // ready and no other.
            g_xvfb.pid = pid;
            g_xvfb.display = display;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
}

}  // namespace

std::string xvfb_display() {
    if (!g_xvfb.tried) {
        // Set before trying, so a failure is remembered too and later calls return the empty
        // string at once.
        g_xvfb.tried = true;
        for (int n = kFirstDisplay; n <= kLastDisplay && !start_on(n); ++n) {}
    }
    return g_xvfb.display;
}

FinalRatio::~FinalRatio() {
    if (iterations_ > 0) std::printf("bench %s ratio %.3f\n", name_, value_);
}

void FinalRatio::offer(int64_t iterations, double value) {
    // Offers of 10, 100, 100 and 1 iterations leave the third one's value: the equal count
    // replaces, the smaller is ignored.
    if (iterations < iterations_) return;
    iterations_ = iterations;
    value_ = value;
}

}  // namespace bench
