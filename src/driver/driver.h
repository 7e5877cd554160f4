// The headless driver: scripts of commands, the @ lines, screenshots.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// Runs one script line (comments and blank lines do nothing). Output lines (@state, ...)
// go to `out`. Returns false when the line cannot be understood (`error` says why).
// Sets `quit` on the quit command.
bool driver_line(const std::string& line, std::ostream& out, std::string& error, bool& quit);

// The words of a script line, split at white space as every command is read. A comment is
// not cut off: callers that want the command alone cut the line at its first '#'.
std::vector<std::string> driver_words(const std::string& line);

// When `line` is a `wait` command: 1 with `ms` set, -1 when it is malformed (`error`
// says why), 0 when it is another command. The window (a script or a replay) runs its waits
// in real time, so it asks this first; driver_line runs the same parse.
int driver_wait(const std::string& line, double& ms, std::string& error);

// The longest script line, in bytes.
constexpr std::size_t kMaxScriptLine = 8192;

// Reads a script line by line, the same way in the window and headless. A line ends at a
// line feed or at the end of the input. A NUL byte, a line longer than kMaxScriptLine and
// a read error are errors, never the end of the script. Waiting for more input on a pipe
// or a terminal ends (as End) once a stop signal has come (platform/stop.h).
class ScriptReader {
public:
    explicit ScriptReader(int fd);            // reads the file descriptor (not owned)
    explicit ScriptReader(std::istream& in);  // reads a stream (no stop while it blocks)
    enum class Next { Line, End, Failed };
    // Line: `line` holds the next line (without its line feed). Failed: `error` says why.
    Next next(std::string& line, std::string& error);
    int line_number() const { return number_; }
    // True when the last Line given had no line feed after it (the input ended there).
    bool last_line_unterminated() const { return unterminated_; }
    // False when the script surely never asks for `sounds` (a regular file with no such
    // line), so started sounds need not be kept for it.
    bool may_ask_for_sounds() const;

private:
    // Bytes read into buf_: > 0, 0 at the end, -1 on an error (error_ set).
    long fill();
    int fd_ = -1;
    std::istream* in_ = nullptr;
    char buf_[4096];
    std::size_t pos_ = 0, len_ = 0;
    int number_ = 0;
    bool ended_ = false;
    bool unterminated_ = false;
    std::string error_;
};

// Runs a whole script; on a bad line (or a line the reader refuses) reports
// "driver: line N: ..." on stderr and returns 2; otherwise 0, also when a stop signal
// ended it early.
int driver_run(ScriptReader& script, std::ostream& out);
int driver_run(std::istream& script, std::ostream& out);

// The JSON bodies of the @ lines (without the prefix).
std::string driver_state_json();
std::string driver_enemies_json();
std::string driver_weapons_json();
std::string driver_sounds_json();
