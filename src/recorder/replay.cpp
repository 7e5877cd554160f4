// Reading a recording back and playing it in the window.
#include <stdlib.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "driver/driver.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "recorder/recorder.h"

namespace {

// ============================================================================================
// Reading
// ============================================================================================

// Splits the file into whole lines; a last line without its line feed is cut.
void split_lines(const std::string& text, Recording& r) {
    // Text that ends in a line feed leaves `at` at the text's size and is not cut; "a\nb" gives
    // the one line "a" and sets cut. The partial line is dropped because it could still read as a
    // valid command: "wait 18" may be the start of "wait 1843.25".
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            r.cut = true;
            return;
        }
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        r.lines.push_back(std::move(line));
        at = end + 1;
    }
}

// "# brimholt recording --seed N --lang L --version V"
bool parse_header(const std::string& line, RecordingSetup& s) {
    // The header must have exactly nine words in this order, so a language or version that is
    // empty or holds a space is refused.
    const std::vector<std::string> w = driver_words(line);
    if (w.size() != 9 || w[0] != "#" || w[1] != "brimholt" || w[2] != "recording") return false;
    if (w[3] != "--seed" || w[5] != "--lang" || w[7] != "--version") return false;
    char* end = nullptr;
    s.seed = std::strtoull(w[4].c_str(), &end, 10);
    // strtoull stops at the first character it cannot use, so `*end` refuses "12x". It also
    // accepts a minus sign and wraps the value round, hence the separate test for '-'.
    if (w[4].empty() || *end || w[4][0] == '-') return false;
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
// Playing in the window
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
// Interface
// ============================================================================================

bool recording_read(const std::string& path, Recording& r, std::string& error) {
    r = Recording{};
    std::string text;
    if (!eng::Device::read_file(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    split_lines(text, r);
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
    // A cut file is never finished, even when its last whole line is `state`, because something
    // was still being written after it.
    r.finished = !r.cut && ends_with_state(r);
    return true;
}

std::string replay_docs_make(const Recording& r, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/brimholt-replay-XXXXXX";
    // mkdtemp replaces the six X in place, so `dir` holds the real name afterwards and must be a
    // writable buffer.
    if (!::mkdtemp(dir.data())) {
        error = "cannot make a directory for the replay in " +
                (tmp && *tmp ? std::string(tmp) : std::string("/tmp"));
        return "";
    }
    for (const Recording::Doc& d : r.docs) {
        // A document the recorded game did not find is not created, so the replayed game finds it
        // missing too.
        if (!d.present) continue;
        if (!eng::Device::write_file_atomic(dir + "/" + d.name, d.bytes)) {
            error = "cannot write " + d.name + " into " + dir;
            // The caller gets an empty name and could not remove the half-filled directory itself.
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

std::string replay_script(const Recording& r) {
    std::string s;
    for (const std::string& line : r.lines) s += line + '\n';
    return s;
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
    // One frame may run many lines, or none. From clock 100 with dt 16 the frame ends at 116:
    // after `wait 10` a line runs at 110, and another `wait 10` is due at 120, so the clock stops
    // at 116 and the next frame goes on from there. wait_until_ is an absolute time, so splitting
    // a wait over frames adds no rounding error.
    const double frame_end = c.now() + dt;
    for (;;) {
        if (waiting_) {
            // A wait that ends exactly at the frame's end is not held back: its lines still run in
            // this frame.
            if (wait_until_ > frame_end) {
                c.advance_to(frame_end);
                return true;
            }
            // The driver's own arithmetic, so the clock lands where `wait` would put it.
            c.advance_to(wait_until_);
            waiting_ = false;
        }
        // Reached without advancing to frame_end, so the clock stays at the last recorded time.
        // `status` is left as the caller set it.
        if (next_ >= rec_.lines.size()) return false;
        const std::string& line = rec_.lines[next_++];
        // A malformed wait goes on to the driver, which refuses it as it does headless.
        double ms = 0;
        std::string error;
        if (driver_wait(line, ms, error) == 1) {
            // A `wait 0` takes this path too: it is due at once, and advance_to is called with the
            // current time before the next line runs.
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
