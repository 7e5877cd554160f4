// Reading a recording back and playing it in the window.
//
// Index of this file:
// [SECTION] Reading
// [SECTION] Constants
// [SECTION] The file
// [SECTION] Leftovers
// [SECTION] Playing in the window
// [SECTION] Interface
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "driver/driver.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/pad.h"
#include "platform/stop.h"
#include "recorder/recorder.h"

namespace {

// ============================================================================================
// [SECTION] Reading
// ============================================================================================

// ============================================================================================
// [SECTION] Constants
// ============================================================================================

// What a real session can hold: a recording is some megabytes after hours of play, one
// wait never spans more than a day of game clock (the game is not left running for days
// between two inputs), and the recorder writes no drags at all.
constexpr std::size_t kMaxRecordingBytes = std::size_t(64) << 20;
constexpr double kMaxRecordedWaitMs = 24.0 * 3600 * 1000;
// A replay directory older than this and held by no game is a killed replay's leftover
// (a replay locks its own within milliseconds of making it).
constexpr double kReplayLeftoverSeconds = 60;

// "# brimholt recording --seed N --lang L --version V"
bool parse_header(const std::string& line, RecordingSetup& s) {
    const std::vector<std::string> w = driver_words(line);
    if (w.size() != 9 || w[0] != "#" || w[1] != "brimholt" || w[2] != "recording") return false;
    if (w[3] != "--seed" || w[5] != "--lang" || w[7] != "--version") return false;
    if (!parse_seed(w[4], s.seed)) return false;
    s.lang = w[6];
    s.version = w[8];
    return true;
}

// Turns two digits into one byte: "300a" gives '0' and a line feed. On failure `out` may hold the
// bytes decoded so far, so it counts only when the result is true.
bool unhex(const std::string& h, std::string& out) {
    if (h.size() % 2) return false;
    out.clear();
    for (std::size_t i = 0; i < h.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = h.substr(i, 2);
        const long v = std::strtol(pair.c_str(), &end, 16);
        // strtol alone would accept a leading space or sign, as in " a" or "+f"; testing both
        // characters leaves only real digit pairs.
        if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
            !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        out += static_cast<char>(v);
    }
    return true;
}

bool known_doc(const std::string& name) {
    for (const char* n : kRecordedDocs)
        if (name == n) return true;
    return false;
}

// "# docs NAME hex HEX" (a document's bytes, or the next part of them), "# docs NAME hex"
// (an empty document), "# docs NAME none", "# option NAME"; other comments are notes.
bool parse_comment(const std::vector<std::string>& w, Recording& r, std::string& error) {
    if (w.size() >= 3 && w[1] == "docs") {
        const std::string& name = w[2];
        const bool none = w.size() == 4 && w[3] == "none";
        std::string bytes;
        const bool hex =
            (w.size() == 4 && w[3] == "hex") || (w.size() == 5 && w[3] == "hex" && unhex(w[4], bytes));
        // Only the game's own documents: a recording never names where the replay writes.
        if (!known_doc(name) || (!none && !hex)) {
            error = "damaged documents line for " + name;
            return false;
        }
        // A long document comes as several lines with the same name, so a later line must find the
        // entry of the first. At the recorder's 2048 bytes per line, 5000 bytes arrive as 2048,
        // 2048 and 904, joined in file order.
        Recording::Doc* doc = nullptr;
        for (Recording::Doc& d : r.docs)
            if (d.name == name) doc = &d;
        if (!doc) {
            r.docs.push_back(Recording::Doc{name, false, ""});
            doc = &r.docs.back();
        }
        // An empty document has "hex" and no digits: it becomes present with no bytes, so the
        // replay gets an empty file. "none" leaves a new entry absent, and no file is made.
        if (hex) {
            doc->present = true;
            doc->bytes += bytes;
        }
    } else if (w.size() == 3 && w[1] == "option") {
        if (w[2] == "editor")
            r.setup.editor = true;
        else if (w[2] == "social-silent")
            r.setup.social_silent = true;
    }
    return true;
}

// The leading comment lines: documents and options.
bool parse_prologue(Recording& r, std::string& error) {
    for (std::size_t i = 1; i < r.lines.size(); ++i) {
        const std::vector<std::string> w = driver_words(r.lines[i]);
        if (w.empty()) continue;
        if (w[0] != "#") break;
        if (!parse_comment(w, r, error)) {
            error = "line " + std::to_string(i + 1) + ": " + error;
            return false;
        }
    }
    return true;
}

bool ends_with_state(const Recording& r) {
    // Walks back from the last line, past blank and comment lines, to the last command. The test
    // comes before the decrement, so with three lines `i` takes the values 2 and 1, and the header
    // is never looked at.
    for (std::size_t i = r.lines.size(); i-- > 1;) {
        const std::vector<std::string> w = driver_words(r.lines[i].substr(0, r.lines[i].find('#')));
        if (!w.empty()) return w.size() == 1 && w[0] == "state";
    }
    return false;
}

// ============================================================================================
// [SECTION] The file
// ============================================================================================

// The recording's descriptor, or -1 with `error` naming why not: only a regular file of at
// most kMaxRecordingBytes is read, and it is opened without waiting (a FIFO in its place
// cannot stop the game).
int open_recording_file(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st;
    std::string why;
    if (::fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        why = "a directory, not a recording";
    else if (S_ISFIFO(st.st_mode))
        why = "a FIFO, not a file";
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (static_cast<std::size_t>(st.st_size) > kMaxRecordingBytes)
        why = "too large (" + std::to_string(st.st_size) + " bytes; a recording is at most " +
              std::to_string(kMaxRecordingBytes) + ")";
    if (!why.empty()) {
        ::close(fd);
        error = "cannot read " + path + ": " + why;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Every line through the script reader, with its limits: a line it refuses (too long, a
// NUL byte) ends the lines there, kept as the damage the replay stops at; a last line
// without its line feed is cut.
void read_lines(int fd, Recording& r) {
    ScriptReader in(fd);
    std::string line, error;
    for (;;) {
        const ScriptReader::Next next = in.next(line, error);
        if (next == ScriptReader::Next::End) return;
        if (next == ScriptReader::Next::Failed) {
            r.damage_line = in.line_number();
            r.damage = error;
            return;
        }
        if (in.last_line_unterminated()) {
            r.cut = true;
            return;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        r.lines.push_back(line);
    }
}

bool finite_number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool pad_line_ok(const std::vector<std::string>& w) {
    eng::PadButton b;
    eng::PadAxis a;
    double v = 0;
    if (w.size() != 4) return false;
    if (w[1] == "button") return eng::parse_pad_button(w[2], b) && (w[3] == "down" || w[3] == "up");
    return w[1] == "axis" && eng::parse_pad_axis(w[2], a) && finite_number(w[3], v) && v >= -1 && v <= 1;
}

bool point(const std::vector<std::string>& w) {
    double v;
    return w.size() == 3 && finite_number(w[1], v) && finite_number(w[2], v);
}

// Empty when `line` is one the recorder writes, with values a real session holds;
// otherwise what is wrong with it. A recording carries input only: never a screenshot, a
// file, a drag or a quit.
std::string line_fault(const std::string& raw) {
    const std::vector<std::string> w = driver_words(raw.substr(0, raw.find('#')));
    if (w.empty()) return "";
    const std::string& c = w[0];
    double v = 0;
    eng::Phase phase;
    bool ok = false;
    if (c == "wait")
        ok = w.size() == 2 && finite_number(w[1], v) && v >= 0 && v <= kMaxRecordedWaitMs;
    else if (c == "touch")
        ok = w.size() == 4 && eng::parse_phase(w[1], phase) &&
             point(std::vector<std::string>(w.begin() + 1, w.end()));
    else if (c == "keydown" || c == "keyup")
        ok = w.size() >= 2;
    else if (c == "focus")
        ok = w.size() == 2 && (w[1] == "gained" || w[1] == "lost");
    else if (c == "hover" || c == "rightclick")
        ok = point(w);
    else if (c == "leave" || c == "state")
        ok = w.size() == 1;
    else if (c == "pad")  // a controller's button or stick, checked as the driver reads it
        ok = pad_line_ok(w);
    else
        return "'" + c + "' is not a line of a recording (a recording holds only the recorded input)";
    if (ok) return "";
    if (c == "wait") return "a wait of more than a day, or not a wait (wait MS)";
    return "a damaged '" + c + "' line";
}

// ============================================================================================
// [SECTION] Leftovers
// ============================================================================================

// Removes the directories of replays that were killed: ours (the same user), made over
// kReplayLeftoverSeconds ago and locked by no running game.
void sweep_replay_dirs(const std::string& tmp) {
    DIR* d = ::opendir(tmp.c_str());
    if (!d) return;
    std::vector<std::string> gone;
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.rfind("brimholt-replay-", 0) != 0 || name.size() != 22) continue;
        const std::string path = tmp + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
            std::difftime(now, st.st_mtime) < kReplayLeftoverSeconds)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) gone.push_back(path);  // no game holds it
        ::close(fd);
    }
    ::closedir(d);
    for (const std::string& path : gone) replay_docs_remove(path);
}

// ============================================================================================
// [SECTION] Playing in the window
// ============================================================================================

// The player's pointer follows the recorded touches and hovers: pressed from began to
// ended, hidden while it is out of the window.
void show_pointer(const std::string& line) {
    const std::vector<std::string> w = driver_words(line.substr(0, line.find('#')));
    if (w.size() == 1 && w[0] == "leave") eng::backend_show_pointer(false, 0, 0, false);
    const bool touch = w.size() == 4 && w[0] == "touch", hover = w.size() == 3 && w[0] == "hover";
    if (!touch && !hover) return;
    // Index of the x word: "touch ended 612.5 288" has a phase before it and "hover 612.5 288"
    // does not. The press shows for began and moved; any other phase, or a hover, shows the
    // pointer released.
    const std::size_t at = touch ? 2 : 1;
    const double x = std::strtod(w[at].c_str(), nullptr), y = std::strtod(w[at + 1].c_str(), nullptr);
    eng::backend_show_pointer(true, x, y, touch && (w[1] == "began" || w[1] == "moved"));
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

bool recording_read(const std::string& path, Recording& r, std::string& error) {
    r = Recording{};
    const int fd = open_recording_file(path, error);
    if (fd < 0) return false;
    read_lines(fd, r);
    ::close(fd);
    if (r.lines.empty() || !parse_header(r.lines[0], r.setup)) {
        error = path +
                " is not a brimholt recording (its first line is not \"# brimholt recording --seed N --lang "
                "L --version V\")";
        return false;
    }
    if (!parse_prologue(r, error)) {
        error = path + ": " + error;
        return false;
    }
    for (std::size_t i = 1; i < r.lines.size(); ++i) {
        const std::string fault = line_fault(r.lines[i]);
        if (!fault.empty()) {
            error = path + ": line " + std::to_string(i + 1) + ": " + fault + "; nothing of it is replayed";
            return false;
        }
    }
    r.finished = !r.cut && r.damage.empty() && ends_with_state(r);
    return true;
}

std::string replay_docs_make(const Recording& r, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    sweep_replay_dirs(tmp && *tmp ? tmp : "/tmp");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/brimholt-replay-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        error = "cannot make a directory for the replay in " +
                (tmp && *tmp ? std::string(tmp) : std::string("/tmp"));
        return "";
    }
    for (const Recording::Doc& d : r.docs) {
        if (!d.present) continue;
        if (!eng::Device::write_file_atomic(dir + "/" + d.name, d.bytes)) {
            error = "cannot write " + d.name + " into " + dir;
            replay_docs_remove(dir);
            return "";
        }
    }
    return dir;
}

void replay_docs_remove(const std::string& dir) {
    std::error_code ec;  // symbolic links inside are removed, never followed
    std::filesystem::remove_all(dir, ec);
}

int replay_run(const Recording& r, std::ostream& out) {
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        std::string error;
        bool quit = false;
        if (!driver_line(r.lines[i], out, error, quit)) {
            std::cerr << "driver: line " << i + 1 << ": " << error << '\n';
            return 2;
        }
        if (quit || eng::stop_signal() != 0) return 0;
    }
    return replay_damage_said(r) ? 2 : 0;
}

bool replay_damage_said(const Recording& r) {
    if (r.damage.empty()) return false;
    std::cerr << "driver: line " << r.damage_line << ": " << r.damage << '\n';
    return true;
}

std::string replay_end_note(const Recording& r, const std::string& path) {
    const std::size_t whole = r.lines.size();
    if (r.cut)
        return "replay: " + path + " is cut short in the middle of line " + std::to_string(whole + 1) +
               "; replayed up to line " + std::to_string(whole) + " and stopped there";
    if (!r.finished)
        return "replay: " + path +
               " has no final state (the recorded game did not exit normally); replayed to its last line";
    return "";
}

bool ReplayWindow::frame(double dt, int& status) {
    eng::Scheduler& c = eng::clock();
    const double frame_end = c.now() + dt;
    for (;;) {
        if (waiting_) {
            if (wait_until_ > frame_end) {
                c.advance_to(frame_end);
                return true;
            }
            // The driver's own arithmetic, so the clock lands where `wait` would put it.
            c.advance_to(wait_until_);
            waiting_ = false;
        }
        if (next_ >= rec_.lines.size()) {
            if (replay_damage_said(rec_)) status = 2;
            return false;
        }
        const std::string& line = rec_.lines[next_++];
        // A malformed wait goes on to the driver, which refuses it as it does headless.
        double ms = 0;
        std::string error;
        if (driver_wait(line, ms, error) == 1) {
            wait_until_ = c.now() + ms;
            waiting_ = true;
            continue;
        }
        if (!run_line(line, status)) return false;
    }
}

bool ReplayWindow::run_line(const std::string& line, int& status) {
    std::string error;
    bool quit = false;
    if (!driver_line(line, std::cout, error, quit)) {
        // frame() has already moved next_ past this line, so it equals the line's number counted
        // from 1.
        std::cerr << "driver: line " << next_ << ": " << error << '\n';
        status = 2;
        return false;
    }
    // Only a line the driver accepted moves the pointer. A quit also ends the replay, but leaves
    // `status` untouched, unlike a failed line.
    show_pointer(line);
    return !quit;
}
