/*
 * Forks the game binary with both output streams on one pipe and drives it from the parent through
 * that pipe, an optional input pipe and signals. Output gathers in output_ through read_some,
 * which read_until and wait_exit call in short polls, because a game that fills the pipe blocks
 * until someone reads. out_ at -1 marks the end of output, and ended_ marks a reaped child, whose
 * pid must not be signalled or waited for again. VirtualDisplay forks Xvfb in the same way, and
 * its env() has the form the ChildGame constructor takes.
 */
#include "child_game.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Going through a map makes a change replace the inherited variable of that name, where appending
// would leave two entries for it.
std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& changes) {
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

// The result points into the strings themselves, so they must outlive it and stay unchanged;
// execve needs the null entry at the end.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

// ---- ChildGame -----------------------------------------------------------------------------

ChildGame::ChildGame(const std::vector<std::string>& args,
                     const std::vector<std::pair<std::string, std::string>>& env, const std::string& input,
                     int uid) {
    std::vector<std::string> argv_s{BRIMHOLT_BIN};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<std::string> env_s = environment_with(env);
    // All strings are built before the fork, which leaves the child nothing but system calls to
    // make until execve.
    std::vector<char*> argv = pointers(argv_s), envp = pointers(env_s);
    const std::string in_path = input.empty() ? "/dev/null" : input;
    int p[2], f[2] = {-1, -1};
    // O_CLOEXEC keeps the original pipe ends out of the game, while the dup2 copies at 0, 1 and 2
    // survive execve. A game holding the write end of its own input would never see that input
    // end.
    if (pipe2(p, O_CLOEXEC) != 0) return;
    if (input == "-" && pipe2(f, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        const int in = input == "-" ? f[0] : ::open(in_path.c_str(), O_RDONLY);
        if (in >= 0) dup2(in, 0);
        // The bounding set limits what root is given back at execve, so the drop has to come
        // before it.
        if (uid == kRootBoundByPermissions && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
                                               prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
            _exit(126);
        // Groups go first and the user last, since after setuid to an ordinary user the process
        // may no longer change its groups. The negative values of uid skip this step.
        if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(uid)) != 0 ||
                         setuid(static_cast<uid_t>(uid)) != 0))
            _exit(126);
        dup2(p[1], 1);
        dup2(p[1], 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // While the parent held this write end, read would never report the end of the output.
    close(p[1]);
    out_ = p[0];
    if (f[0] >= 0) close(f[0]);
    feed_ = f[1];
    if (pid_ < 0) {
        close(out_);
        out_ = -1;
    }
}

ChildGame::~ChildGame() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
    if (feed_ >= 0) close(feed_);
}

bool ChildGame::send(const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        // A pipe may accept only part of the text, so the loop goes on from what was taken.
        const ssize_t n = ::write(feed_, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ChildGame::read_some(int timeout_ms) {
    if (out_ < 0) return false;
    pollfd pfd{out_, POLLIN, 0};
    // A timeout also returns true: the result says that the pipe is still open, not that anything
    // arrived.
    if (poll(&pfd, 1, timeout_ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(out_, buf, sizeof buf);
    if (n <= 0) {
        close(out_);
        out_ = -1;
        return false;
    }
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
}

// Searches everything gathered since the start, so text read earlier matches at once and text
// split over two reads is still found.
bool ChildGame::read_until(const std::string& text, double seconds) {
    const Clock::time_point t0 = Clock::now();
    while (output_.find(text) == std::string::npos) {
        if (seconds_since(t0) > seconds || !read_some(50)) return output_.find(text) != std::string::npos;
    }
    return true;
}

void ChildGame::signal(int sig) const {
    if (pid_ > 0 && !ended_) ::kill(pid_, sig);
}

int ChildGame::wait_exit(double seconds) {
    if (pid_ <= 0) return -1;
    const Clock::time_point t0 = Clock::now();
    while (!ended_) {
        read_some(10);
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            ended_ = true;
            // An exit with 3 gives 3; death by SIGKILL, signal 9, gives 128 + 9 = 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (seconds_since(t0) > seconds) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            ended_ = true;
            status_ = -1;
            break;
        }
    }
    // The last lines may still be in the pipe after the game is reaped. read_some(0) returns true
    // on an empty pipe, so the loop ends only when every write end is closed.
    while (read_some(0) && out_ >= 0) {}
    return status_;
}

// ---- VirtualDisplay ------------------------------------------------------------------------

VirtualDisplay::VirtualDisplay() {
    for (int n = 230; n <= 259 && pid_ <= 0; ++n) {
        int p[2];
        if (pipe2(p, O_CLOEXEC) != 0) break;
        const std::string display = ":" + std::to_string(n), fd = "3";
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(p[1], 3);  // -displayfd: Xvfb writes the display number there once it is ready
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("Xvfb", "Xvfb", display.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x720x24",
                   "-displayfd", fd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(p[1]);
        // Ready (it wrote its number) or gone (the display is taken, or no Xvfb).
        std::string said;
        char buf[16];
        pollfd pfd{p[0], POLLIN, 0};
        while (poll(&pfd, 1, 10000) > 0) {
            const ssize_t got = ::read(p[0], buf, sizeof buf);
            if (got <= 0) break;
            said.append(buf, static_cast<std::size_t>(got));
            if (said.find('\n') != std::string::npos) break;
        }
        close(p[0]);
        // Only the number asked for counts as success; no answer at all reads as 0, which is below
        // 230 and never matches.
        if (std::atoi(said.c_str()) == n) {
            pid_ = pid;
            name_ = display;
            return;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // 127 is the child's own code for a failed execlp, which another display number would not
        // cure, so the search stops. After other failures it tries the next number.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
            error_ = "Xvfb cannot be started (scripts/bootstrap installs it)";
            return;
        }
    }
    if (error_.empty()) error_ = "no free display among :230 to :259";
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

std::vector<std::pair<std::string, std::string>> VirtualDisplay::env() const {
    // Empty values remove a variable in environment_with, so an inherited video driver or Wayland
    // session cannot keep the window off this display.
    return {
        {"DISPLAY", name_}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"WAYLAND_DISPLAY", ""}};
}
