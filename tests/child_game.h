// The game binary as a child process: its output read as it comes, signals sent to it,
// and a virtual X display (Xvfb) for the windowed game.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// One run of the game binary. Standard output and standard error come through one pipe;
// standard input is `input` (a file path; empty: /dev/null; "-": a pipe fed by send()).
// `uid` 0 or more runs it as that user (and group); kRootBoundByPermissions keeps root but
// without the capabilities that bypass file permissions (so a file of mode 000 cannot be
// read, while the binary and assets stay reachable wherever the build lies). Killed at
// destruction if still running.
constexpr int kRootBoundByPermissions = -2;
class ChildGame {
public:
    // `env` adds or replaces variables; a pair with an empty value removes one.
    ChildGame(const std::vector<std::string>& args,
              const std::vector<std::pair<std::string, std::string>>& env = {}, const std::string& input = "",
              int uid = -1);
    ~ChildGame();
    ChildGame(const ChildGame&) = delete;
    ChildGame& operator=(const ChildGame&) = delete;

    bool started() const { return pid_ > 0; }
    // Reads until `text` has appeared in the output; false when the game ended or
    // `seconds` passed first.
    bool read_until(const std::string& text, double seconds);
    void signal(int sig) const;
    // Writes to the game's standard input (input "-"); false once the game is gone.
    bool send(const std::string& text);
    // Waits for the end; the exit status, 128 + N when killed by signal N, or -1 when
    // it had not ended after `seconds` (it is then killed).
    int wait_exit(double seconds);
    const std::string& output() const { return output_; }
    pid_t pid() const { return pid_; }

private:
    bool read_some(int timeout_ms);
    pid_t pid_ = -1;
    int out_ = -1;
    int feed_ = -1;
    bool ended_ = false;
    int status_ = -1;
    std::string output_;
};

// A virtual X display for this test process: Xvfb on the first free display of
// 230..259, listening on no TCP port. Stopped at destruction.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool ok() const { return pid_ > 0; }
    const std::string& name() const { return name_; }  // ":231"
    const std::string& error() const { return error_; }
    // The environment of a windowed game on this display (SDL's dummy video driver off,
    // the dummy audio driver on: a test machine has no sound card).
    std::vector<std::pair<std::string, std::string>> env() const;

private:
    pid_t pid_ = -1;
    std::string name_, error_;
};
