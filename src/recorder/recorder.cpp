// Writing a recording: the header and starting documents, then every input at its time.
//
// Index of this file:
// [SECTION] Constants
// [SECTION] The open recording
// [SECTION] The header
// [SECTION] Opening
// [SECTION] Interface
#include "recorder/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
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
// [SECTION] Constants
// ============================================================================================

// A document larger than this is not the game's (a profile is some hundred bytes, and the
// game reads no more of one than this): it is left out of the recording, which then replays
// from a fresh one.
constexpr std::size_t kMaxDocBytes = 64 * 1024;
// Bytes per documents line: its hex stays well inside the driver's longest script line.
constexpr std::size_t kDocBytesPerLine = 2048;

// ============================================================================================
// [SECTION] The open recording
// ============================================================================================

struct Recorder {
    int fd = -1;
    std::string path;
    bool begun = false;
    bool failed = false;     // a write failed: said once, nothing more is written
    double last_t = 0;       // clock value of the last line written
    uint64_t last_runs = 0;  // the scheduler's run count then
};

Recorder g_rec;

// One write per line, straight to the file (no buffer of ours), so a game that crashes or
// is killed leaves every line it played. The first failure (a full disk, a reader gone) is
// said once; the game plays on and the recording stays as far as it got.
void put(const std::string& line) {
    if (g_rec.fd < 0 || g_rec.failed) return;
    const std::string out = line + '\n';
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(g_rec.fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n == 0 ? EIO : errno;
            g_rec.failed = true;
            eng::log_error("recorder", "cannot write the recording " + g_rec.path + ": " +
                                           std::strerror(err) +
                                           "; the game plays on, and the recording ends here");
            return;
        }
        done += static_cast<std::size_t>(n);
    }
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

// A controller's buttons and stick, as the driver's pad lines (what they do is made again).
void on_pad_button(const std::string& name, bool down) {
    catch_up();
    put("pad button " + name + (down ? " down" : " up"));
}

void on_pad_axis(const std::string& name, double v) {
    catch_up();
    put("pad axis " + name + " " + recorder_number(v));
}

void on_pointer_gone() {
    catch_up();
    put("leave");
}

void on_secondary_click(double x, double y) {
    catch_up();
    put("rightclick " + recorder_number(x) + " " + recorder_number(y));
}

// ============================================================================================
// [SECTION] The header
// ============================================================================================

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
    const bool found =
        !docs_dir.empty() && eng::Device::file_exists(path) && eng::Device::read_file(path, bytes);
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

// ============================================================================================
// [SECTION] Opening
// ============================================================================================

std::string parent_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool same_inode(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether `path` names `own`: by device and inode, whatever the names (a link, another
// spelling, a hard link); a name that does not exist yet by its directory (device and inode)
// and its last part, since the game may make `own` there later.
bool same_file(const std::string& path, const std::string& own) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return same_inode(path, own);
    return base_of(path) == base_of(own) && same_inode(parent_of(path), parent_of(own));
}

// The recording's descriptor, or -1 with `error`. A file (or a name not there yet) is made
// as every file the game writes: a new file of an unguessable name (O_EXCL, so nothing
// planted is followed) renamed into place, never written through what stood at the name.
// Anything else that is there (a pipe of the shell's, a FIFO, /dev/full) is written as it
// is, opened without waiting: a FIFO with no reader is refused at once.
int open_recording(const std::string& path, std::string& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = "cannot record to " + path + ": a directory";
            return -1;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot record to " + path + ": " +
                    (errno == ENXIO ? std::string("a FIFO that nothing reads") : std::strerror(errno));
            return -1;
        }
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // a slow reader is waited for
        return fd;
    }
    std::string tmp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(&tmp[0], O_CLOEXEC);
    if (fd < 0) {
        error = "cannot record to " + path + ": " + std::strerror(errno);
        return -1;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        error = "cannot record to " + path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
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

bool parse_seed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (v > (UINT64_MAX - digit) / 10) return false;  // would wrap
        v = v * 10 + digit;
    }
    out = v;
    return true;
}

bool recorder_open(const std::string& path, const RecordingSetup& setup, const std::string& docs_dir,
                   const std::vector<std::string>& own_files, std::string& error) {
    assert(g_rec.fd < 0 && "one recording per run");
    for (const std::string& own : own_files)
        if (same_file(path, own)) {
            error =
                "--record " + path + " would write over the game's own " + own + "; record to another file";
            return false;
        }
    const int fd = open_recording(path, error);
    if (fd < 0) return false;
    g_rec = Recorder{};
    g_rec.fd = fd;
    g_rec.path = path;
    write_header(setup, docs_dir);
    return true;
}

void recorder_begin() {
    if (g_rec.fd < 0 || g_rec.begun) return;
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
    tap.pad_button = on_pad_button;
    tap.pad_axis = on_pad_axis;
    eng::engine().input.set_tap(std::move(tap));
}

bool recorder_active() { return g_rec.fd >= 0; }

bool recorder_failed() { return g_rec.failed; }

void recorder_finish(std::ostream& out) {
    if (g_rec.fd < 0) return;
    if (g_rec.begun) {
        eng::engine().input.set_tap({});
        catch_up();
        put("state");
        out << "@state " << driver_state_json() << '\n' << std::flush;
    }
    if (::close(g_rec.fd) != 0 && !g_rec.failed) {
        g_rec.failed = true;
        eng::log_error("recorder", "cannot finish the recording " + g_rec.path + ": " + std::strerror(errno));
    }
    const bool failed = g_rec.failed;
    g_rec = Recorder{};
    g_rec.failed = failed;  // the exit status says so
}
