// Index of this file:
// [SECTION] ChildProcess
// [SECTION] The game
// [SECTION] VirtualDisplay

#include "child_game.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>

#include "test_io.h"

// Runs other programs as children of the test process and keeps their output, exit status, run
// time and peak memory. A ChildProcess starts its program in the constructor with the output going
// to unlinked temporary files; read_until and wait_exit then alternate between taking what those
// files have gained and polling for the end, and the destructor kills a child that still runs.
// ChildGame and run_game put the game's binary on top of that. VirtualDisplay keeps an Xvfb server
// alive, and its env() gives the changes that point a child at it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// This process's environment with the changes laid over it. An empty value removes the variable,
// so a change cannot set one to the empty string; when a name is changed twice, the later entry
// wins.
std::vector<std::string> environment_with(const EnvChanges& changes) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) vars[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : changes) {
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    std::vector<std::string> out;
    for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
    return out;
}

// The result points into `strings`, which must stay alive and unchanged until the child has been
// started. The closing null is how execve finds the end of the array.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

// ============================================================================================
// [SECTION] ChildProcess
// ============================================================================================

namespace {

double now_ms() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

// fork and exec, for a child that must drop its user or capabilities before exec.
pid_t fork_as(std::vector<char*>& argv, std::vector<char*>& envp, int in, int out, int err, int uid) {
    // The parent leaves here with the child's pid, or with -1 when fork failed; the rest runs in
    // the child.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (in >= 0) dup2(in, 0);
    // Root's capabilities are worked out again at exec within the bounding set, so the program
    // starts without these two and file permissions bind it even as root. Dropping them needs
    // privilege, so it comes before any change of user.
    if (uid == kRootBoundByPermissions && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                                           prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
        _exit(126);
    // Groups go first and the user last: after setuid to an ordinary user the process may no
    // longer change its groups.
    if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 ||
                     setuid(static_cast<uid_t>(uid)) != 0))
        _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    execve(argv[0], argv.data(), envp.data());
    // _exit, not exit: the child holds copies of the parent's stdio buffers and exit handlers,
    // which must not run twice.
    _exit(127);
}

// posix_spawn otherwise: no copy of a large parent's memory, so a timed launch is timed as
// a person's launch is.
pid_t spawn(std::vector<char*>& argv, std::vector<char*>& envp, int in, int out, int err) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (in >= 0) posix_spawn_file_actions_adddup2(&fa, in, 0);
    posix_spawn_file_actions_adddup2(&fa, out, 1);
    posix_spawn_file_actions_adddup2(&fa, err, 2);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// A file with no name: a descriptor the child writes to and one this process reads from,
// each with its own offset. Unlike a pipe it never fills, so a child never waits on a test
// that is busy elsewhere (a pipe holds 64 KB; a village's console is more).
bool unnamed_file(int& write_fd, int& read_fd) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/brimholt-output-XXXXXX";
    // mkostemp writes the chosen name over the X's in `path`, which the open and unlink below then
    // use.
    write_fd = mkostemp(path.data(), O_CLOEXEC | O_APPEND);
    if (write_fd < 0) return false;
    // Opened again by name because a dup would share the writer's offset. This has to come before
    // the unlink; after it the file lives until its last descriptor is closed.
    read_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::unlink(path.c_str());
    if (read_fd >= 0) return true;
    close(write_fd);
    return false;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildOptions& options) {
    if (g_started_process) g_started_process();
    std::vector<std::string> argv_s{program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<std::string> env_s = environment_with(options.env);
    std::vector<char*> argv = pointers(argv_s), envp = pointers(env_s);
    int out_w = -1, err_w = -1, feed[2] = {-1, -1};
    if (!unnamed_file(out_w, out_)) return;
    if (options.streams_apart && !unnamed_file(err_w, err_)) return;
    // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
    // open and never read end of file.
    if (options.input == "-" && pipe2(feed, O_CLOEXEC) != 0) return;
    // Three kinds of input: "-" is a pipe fed through send(), empty is /dev/null, and anything
    // else is the path of a file to read.
    const int in = options.input == "-" ? feed[0]
                                        : ::open(options.input.empty() ? "/dev/null" : options.input.c_str(),
                                                 O_RDONLY | O_CLOEXEC);
    // Unless the streams are kept apart, both go to one file, in the order they were written.
    const int to_err = options.streams_apart ? err_w : out_w;
    started_at_ = now_ms();
    pid_ = options.uid == -1 ? spawn(argv, envp, in, out_w, to_err)
                             : fork_as(argv, envp, in, out_w, to_err, options.uid);
    for (const int fd : {in, out_w, err_w})
        if (fd >= 0) close(fd);
    feed_ = feed[1];
    if (pid_ <= 0) {
        pid_ = -1;
        close_input();
        return;
    }
    // A pidfd turns readable when its process ends, which lets poll_end sleep until then. If the
    // kernel refuses one, this is -1 and poll_end takes short naps instead.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
    // Once a child has been reaped its pid may belong to another process, so the kill depends on
    // ended_. The wait leaves no zombie behind.
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {out_, err_, feed_, pidfd_})
        if (fd >= 0) close(fd);
}

// A pipe may take only part of the text, hence the loop. False means that there is no open input
// or that a write failed, possibly after some of the text went through.
bool ChildProcess::send(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = feed_ < 0 ? -1 : ::write(feed_, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The child reads end of file once this is closed. Resetting feed_ makes a second call harmless
// and a later send() return false.
void ChildProcess::close_input() {
    if (feed_ >= 0) close(feed_);
    feed_ = -1;
}

void ChildProcess::take_output() {
    char buf[65536];
    for (const auto& [fd, into] : {std::pair<int, std::string*>{out_, &output_}, {err_, &errors_}}) {
        if (fd < 0) continue;
        // At the end of a regular file read returns 0 rather than blocking, and the offset stays
        // there, so the next call takes only what was added since.
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
            into->append(buf, static_cast<std::size_t>(n));
    }
}

// Waits up to timeout_ms and returns true once the child is reaped, or at once if it never
// started. Reaping happens here a single time, and ended_ guards against another.
bool ChildProcess::poll_end(int timeout_ms) {
    if (ended_ || pid_ <= 0) return true;
    pollfd pfd{pidfd_, POLLIN, 0};
    if (pidfd_ < 0 || poll(&pfd, 1, timeout_ms) < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout_ms, 5)));
    int status = 0;
    struct rusage ru {};
    if (wait4(pid_, &status, WNOHANG, &ru) != pid_) return false;
    ended_ = true;
    // Measured up to the reaping, so an end that is noticed late counts as a longer run.
    run_ms_ = now_ms() - started_at_;
    max_rss_kb_ = ru.ru_maxrss;
    // The shell's convention: a child that exits with 3 gives 3, one killed by SIGKILL (9) gives
    // 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

// Searches everything collected so far in either stream, so text printed before the call matches
// immediately and is not used up by a match.
bool ChildProcess::read_until(const std::string& text, double seconds) {
    const Clock::time_point t0 = Clock::now();
    auto seen = [&] {
        take_output();
        return output_.find(text) != std::string::npos || errors_.find(text) != std::string::npos;
    };
    while (!seen()) {
        // ended_ is tested after seen() has read the files again, so the last words of a child
        // that ended during poll_end are still found.
        if (ended_ || seconds_since(t0) > seconds) return false;
        poll_end(20);
    }
    return true;
}

void ChildProcess::signal(int sig) const {
    if (pid_ > 0 && !ended_) ::kill(pid_, sig);
}

// Returns the child's status, or -1 when it never started or had to be killed after `seconds`.
int ChildProcess::wait_exit(double seconds) {
    if (pid_ <= 0) return -1;
    const Clock::time_point t0 = Clock::now();
    while (!poll_end(10)) {
        take_output();
        if (seconds_since(t0) > seconds) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            // Marks the child as reaped, so the next poll_end returns true and the loop ends.
            ended_ = true;
            status_ = -1;
        }
    }
    // Takes what the child wrote between the last read and its end.
    take_output();
    return status_;
}

// ============================================================================================
// [SECTION] The game
// ============================================================================================

namespace {

ChildOptions options_of(const EnvChanges& env, const std::string& input, int uid) {
    ChildOptions o;
    o.env = env;
    o.input = input;
    o.uid = uid;
    return o;
}

}  // namespace

ChildGame::ChildGame(const std::vector<std::string>& args, const EnvChanges& env, const std::string& input,
                     int uid)
    : ChildProcess(BRIMHOLT_BIN, args, options_of(env, input, uid)) {}

ChildGame::ChildGame(const std::vector<std::string>& args, const ChildOptions& options)
    : ChildProcess(BRIMHOLT_BIN, args, options) {}

HeadlessRun run_game(const std::vector<std::string>& args, const EnvChanges& env, double seconds) {
    ChildOptions o;
    o.env = env;
    o.streams_apart = true;
    ChildGame game(args, o);
    HeadlessRun r;
    r.status = game.wait_exit(seconds);
    r.out = game.output();
    r.err = game.errors();
    return r;
}

// Splits on whitespace alone; quotes mean nothing, so a word cannot contain a space.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Splits at the first '=': "A=b=c" sets A to "b=c", and "A=" gives an empty value, which removes A
// from the child's environment. Words without '=' are skipped.
EnvChanges env_words(const std::string& line) {
    EnvChanges out;
    for (const std::string& w : words(line)) {
        const std::size_t eq = w.find('=');
        if (eq != std::string::npos) out.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    }
    return out;
}

// ============================================================================================
// [SECTION] VirtualDisplay
// ============================================================================================

VirtualDisplay::VirtualDisplay(const std::string& screen, int first, int last) {
    if (g_started_process) g_started_process();
    // Tries one display number after another until a server reports itself ready on one.
    for (int n = first; n <= last && pid_ <= 0; ++n) {
        int p[2];
        if (pipe2(p, O_CLOEXEC) != 0) break;
        const std::string display = ":" + std::to_string(n), fd = "3";
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(p[1], 3);  // -displayfd: Xvfb writes the display number there once it is ready
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
                   "-displayfd", fd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // With the parent's write end closed, an Xvfb that exits early shows as end of file below
        // instead of a wait for the full timeout.
        close(p[1]);
        // Ready (it wrote its number) or gone (the display is taken, or no Xvfb).
        std::string said;
        char buf[16];
        pollfd pfd{p[0], POLLIN, 0};
        while (poll(&pfd, 1, 10000) > 0) {
            const ssize_t got = ::read(p[0], buf, sizeof buf);
            if (got <= 0) break;
            said.append(buf, static_cast<std::size_t>(got));
            // The number may arrive in pieces; the newline marks it complete.
            if (said.find('\n') != std::string::npos) break;
        }
        close(p[0]);
        if (std::atoi(said.c_str()) == n) {
            pid_ = pid;
            name_ = display;
            return;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // 127 comes from the failed exec, which another display number would not cure, so the
        // search stops. After any other ending the next number is tried.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            error_ = "Xvfb cannot be started (scripts/bootstrap installs it)";
            return;
        }
    }
    if (error_.empty())
        error_ = "no free display among :" + std::to_string(first) + " to :" + std::to_string(last);
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

// The empty values remove their variables: SDL then picks its own video driver and, with no
// Wayland display named, finds the X server in DISPLAY. The dummy audio driver needs no sound
// device.
EnvChanges VirtualDisplay::env() const {
    return {
        {"DISPLAY", name_}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"WAYLAND_DISPLAY", ""}};
}

bool have_xvfb() {
    // Only these three directories are looked in, not PATH.
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (access((std::string(dir) + "Xvfb").c_str(), X_OK) == 0) return true;
    return false;
}
