// Writing a recording: the header and starting documents, then every input at its time.
#include "recorder/recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "driver/driver.h"
#include "platform/device.h"
#include "platform/engine.h"

const char* const kRecordedDocs[2] = {"profil.txt", "build34txt"};

namespace {

// ============================================================================================
// Tunables
// ============================================================================================

// A document larger than this is not the game's (a profile is some hundred bytes, and the
// game reads no more of one than this): it is left out of the recording, which then replays
// from a fresh one.
constexpr std::size_t kMaxDocBytes = 64 * 1024;
// Bytes per documents line: its hex stays well inside the driver's longest script line.
constexpr std::size_t kDocBytesPerLine = 2048;

// ============================================================================================
// The open recording
// ============================================================================================

struct Recorder {
    std::FILE* file = nullptr;
    bool begun = false;
    double last_t = 0;       // clock value of the last line written
    uint64_t last_runs = 0;  // the scheduler's run count then
};

Recorder g_rec;

void put(const std::string& line) {
    if (!g_rec.file) return;
    std::fputs(line.c_str(), g_rec.file);
    std::fputc('\n', g_rec.file);  // line-buffered: the line is on disk now
}

// Brings the recording's clock to the game's before a line: a wait to exactly the current
// value, or `wait 0` when timers ran since the last line at this same value.
void catch_up() {
    eng::Scheduler& c = eng::clock();
    const double now = c.now();
    if (now != g_rec.last_t)
        put("wait " + recorder_number(recorder_exact_wait(g_rec.last_t, now)));
    else if (c.runs() != g_rec.last_runs)
        put("wait 0");
    g_rec.last_t = now;
    g_rec.last_runs = c.runs();
}

void on_touch(eng::Phase p, double x, double y) {
    catch_up();
    put(std::string("touch ") + eng::phase_name(p) + " " + recorder_number(x) + " " + recorder_number(y));
}

// A key name the driver can read back: no comment sign, no line break.
bool writable_key(const std::string& name) {
    return !name.empty() && name.find_first_of("#\r\n") == std::string::npos;
}

void on_key(const std::string& name, eng::KeyPhase p) {
    if (!writable_key(name)) return;
    catch_up();
    put(std::string(p == eng::KeyPhase::Down ? "keydown " : "keyup ") + name);
}

// A focus loss pauses a level (the desktop layer), so it is part of the session.
void on_focus(bool gained) {
    catch_up();
    put(gained ? "focus gained" : "focus lost");
}

// The desktop pointer: what it rests on shows a tooltip, a picked weapon follows it.
void on_hover(double x, double y) {
    catch_up();
    put("hover " + recorder_number(x) + " " + recorder_number(y));
}

void on_pointer_gone() {
    catch_up();
    put("leave");
}

void on_secondary_click(double x, double y) {
    catch_up();
    put("rightclick " + recorder_number(x) + " " + recorder_number(y));
}

// ---- the header -------------------------------------------------------------------------------

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char ch : bytes) {
        out += digits[ch >> 4];
        out += digits[ch & 15];
    }
    return out;
}

// "# docs NAME hex ..." lines (as many as the bytes need), or one "# docs NAME none".
void put_doc(const std::string& docs_dir, const char* name) {
    const std::string path = docs_dir + "/" + name;
    std::string bytes;
    const bool found = eng::Device::file_exists(path) && eng::Device::read_file(path, bytes);
    if (found && bytes.size() > kMaxDocBytes)
        eng::log_error("recorder", path + " is too large to record; the replay starts without it");
    if (!found || bytes.size() > kMaxDocBytes || bytes.empty()) {
        put(std::string("# docs ") + name + (found && bytes.empty() ? " hex" : " none"));
        return;
    }
    for (std::size_t at = 0; at < bytes.size(); at += kDocBytesPerLine)
        put(std::string("# docs ") + name + " hex " + hex(bytes.substr(at, kDocBytesPerLine)));
}

void write_header(const RecordingSetup& s, const std::string& docs_dir) {
    put("# brimholt recording --seed " + std::to_string(s.seed) + " --lang " + s.lang + " --version " +
        s.version);
    for (const char* name : kRecordedDocs) put_doc(docs_dir, name);
    if (s.editor) put("# option editor");
    if (s.social_silent) put("# option social-silent");
}

}  // namespace

// ============================================================================================
// Interface
// ============================================================================================

double recorder_exact_wait(double from, double to) {
    assert(to >= from && "the game clock never goes back");
    double d = to - from;
    // The difference is rounded; step it by one unit at a time until the sum is exact
    // (a step or two at most: a suitable double always lies that close).
    for (int i = 0; i < 64 && from + d != to; ++i)
        d = std::nextafter(d, from + d < to ? HUGE_VAL : -HUGE_VAL);
    return d < 0 ? 0 : d;
}

std::string recorder_number(double v) {
    char buf[64];
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no to_chars for doubles: the shortest %g that
    // reads back as the same number.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
#else
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#endif
}

bool recorder_open(const std::string& path, const RecordingSetup& setup, const std::string& docs_dir,
                   std::string& error) {
    assert(!g_rec.file && "one recording per run");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::setvbuf(f, nullptr, _IOLBF, 0);
    g_rec = Recorder{};
    g_rec.file = f;
    write_header(setup, docs_dir);
    return true;
}

void recorder_begin() {
    if (!g_rec.file || g_rec.begun) return;
    g_rec.begun = true;
    g_rec.last_t = eng::clock().now();
    g_rec.last_runs = eng::clock().runs();
    eng::InputTap tap;
    tap.touch = on_touch;
    tap.key = on_key;
    tap.focus = on_focus;
    tap.hover = on_hover;
    tap.pointer_gone = on_pointer_gone;
    tap.secondary_click = on_secondary_click;
    eng::engine().input.set_tap(std::move(tap));
}

bool recorder_active() { return g_rec.file != nullptr; }

void recorder_finish(std::ostream& out) {
    if (!g_rec.file) return;
    if (g_rec.begun) {
        eng::engine().input.set_tap({});
        catch_up();
        put("state");
        out << "@state " << driver_state_json() << '\n' << std::flush;
    }
    if (std::fclose(g_rec.file) != 0)
        eng::log_error("recorder", std::string("cannot finish the recording: ") + std::strerror(errno));
    g_rec = Recorder{};
}
