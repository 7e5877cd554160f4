// Other processes for tests and benchmarks: the game binary (or any program) as a child, its
// output read as it comes, signals sent to it, timed and measured; and a virtual X display
// (Xvfb) for the windowed game. The one place a test or a benchmark starts a process.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// Environment changes for a child: each pair adds or replaces a variable; a pair with an
// empty value removes one.
using EnvChanges = std::vector<std::pair<std::string, std::string>>;

// How a child is started. (Not an aggregate, so a braced list of environment pairs never
// reads as one.)
struct ChildOptions {
    ChildOptions() {}
    EnvChanges env;
    // Standard input: a file path; empty: /dev/null; "-": a pipe fed by send().
    std::string input;
    // 0 or more runs it as that user (and group); kRootBoundByPermissions keeps root but
    // without the capabilities that bypass file permissions (so a file of mode 000 cannot be
    // read, while the binary and assets stay reachable wherever the build lies).
    int uid = -1;
    // Standard output and standard error through one pipe, in the order written (output()),
    // or apart (output() and errors()).
    bool streams_apart = false;
};
constexpr int kRootBoundByPermissions = -2;

// One run of a program. Its output goes to files with no name, read as the test asks
// (read_until, wait_exit), so a child never waits on a test that is busy elsewhere. Killed
// (SIGKILL) at destruction if still running.
class ChildProcess {
public:
    // `program` is a path; `args` follow it (argv[0] is the program).
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const ChildOptions& options = {});
    virtual ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Reads until `text` has appeared in the output (either stream); false when the child
    // ended or `seconds` passed first.
    bool read_until(const std::string& text, double seconds);
    void signal(int sig) const;
    // Writes to the child's standard input (input "-"); false once the child is gone.
    bool send(const std::string& text);
    // Closes the child's standard input (input "-"): the child reads its end.
    void close_input();
    // Waits for the end; the exit status, 128 + N when killed by signal N, or -1 when it had
    // not ended after `seconds` (it is then killed) or never started.
    int wait_exit(double seconds);
    // Standard output (and standard error, unless the streams are apart), as far as the last
    // read_until() or wait_exit() read it.
    const std::string& output() const { return output_; }
    // Standard error when the streams are apart; empty otherwise.
    const std::string& errors() const { return errors_; }
    pid_t pid() const { return pid_; }
    // Valid once wait_exit() has seen the end: milliseconds from the start to the exit, and
    // the child's peak resident memory.
    double run_ms() const { return run_ms_; }
    long max_rss_kb() const { return max_rss_kb_; }

private:
    void take_output();             // what the child wrote since the last look
    bool poll_end(int timeout_ms);  // waits up to `timeout_ms` for the end; true once ended
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1, feed_ = -1, pidfd_ = -1;
    bool ended_ = false;
    int status_ = -1;
    double started_at_ = 0, run_ms_ = -1;
    long max_rss_kb_ = 0;
    std::string output_, errors_;
};

// The game binary of this build as a child (see ChildProcess).
class ChildGame : public ChildProcess {
public:
    explicit ChildGame(const std::vector<std::string>& args, const EnvChanges& env = {},
                       const std::string& input = "", int uid = -1);
    ChildGame(const std::vector<std::string>& args, const ChildOptions& options);
};

// A whole run of the game binary: its exit status (as wait_exit) and its two streams apart.
struct HeadlessRun {
    int status = -1;
    std::string out, err;
};
// Runs the game with `args` to its end (killed after `seconds`).
HeadlessRun run_game(const std::vector<std::string>& args, const EnvChanges& env = {}, double seconds = 600);

// `line` split on spaces (no quoting: test paths have no spaces); "NAME=value NAME2=value"
// as environment changes.
std::vector<std::string> words(const std::string& line);
EnvChanges env_words(const std::string& line);

// A virtual X display of this process's own: Xvfb on the first free display of
// first..last, listening on no TCP port, with a screen of `screen` (WxHxDEPTH). Stopped at
// destruction. Tests take 230..259 (ctest runs the window tests side by side, and two games
// on one display would take each other's mouse and keys); the benchmarks take 260..269.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen = "1280x720x24", int first = 230, int last = 259);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    bool ok() const { return pid_ > 0; }
    const std::string& name() const { return name_; }  // ":231"; empty unless ok()
    const std::string& error() const { return error_; }
    // The environment of a windowed game on this display (SDL's dummy video driver off,
    // the dummy audio driver on: a test machine has no sound card).
    EnvChanges env() const;

private:
    pid_t pid_ = -1;
    std::string name_, error_;
};

// Whether Xvfb is installed (scripts/bootstrap installs it).
bool have_xvfb();
