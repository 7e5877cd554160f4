// The window remembered: its size, position and fullscreen in a settings file of its own in
// the state directory ($XDG_STATE_HOME/brimholt; --docs DIR when given: the profile's format
// is not touched), read before the window opens and written with the safe write once a
// change has settled and at exit (a window left as it opened writes nothing). Builds before
// 1.0-1 kept it in the documents directory: one found there is read once and moved.
//
// The file, "pencere.txt":
//   brimholt window 1
//   x 120
//   y 80
//   w 1280
//   h 720
//   fullscreen 0
// Every line must be there, once, in this order, with a whole number in its range; anything
// else is a damaged or foreign file: one console line, the window opens as usual, and the
// file is written afresh at the next change.
//
// Index of this file:
// [SECTION] The remembered window file
// [SECTION] Following the window
// [SECTION] Interface
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "desktop/desktop_internal.h"

namespace desk {

namespace {

constexpr const char* kHeader = "brimholt window 1";
constexpr int kMinSize = 200, kMaxSize = 16384, kMaxPos = 32768;

// ============================================================================================
// [SECTION] The remembered window file
// ============================================================================================

struct Settings {
    eng::WindowGeometry g;
    bool operator==(const Settings& o) const {
        return g.x == o.g.x && g.y == o.g.y && g.w == o.g.w && g.h == o.g.h && g.fullscreen == o.g.fullscreen;
    }
    bool operator!=(const Settings& o) const { return !(*this == o); }
};

struct Memory {
    bool applied = false;  // window_settings_apply ran for this start-up
    bool started = false;  // the first geometry has been seen
    Settings current;      // windowed size and place, and whether fullscreen
    Settings seen;         // as at the last tick
    Settings written;      // what the file holds
    bool dirty = false;
    bool changed = false;  // the window moved, resized or switched since it opened
    double changed_at = 0;
};

Memory& memory() {
    static Memory* m = new Memory;
    return *m;
}

bool whole(const std::string& s, long lo, long hi, int& out) {
    if (s.empty() || s.size() > 7) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse(const std::string& text, Settings& out) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return false;
    const struct {
        const char* key;
        long lo, hi;
        int* field;
    } fields[] = {
        {"x", -kMaxPos, kMaxPos, &out.g.x},
        {"y", -kMaxPos, kMaxPos, &out.g.y},
        {"w", kMinSize, kMaxSize, &out.g.w},
        {"h", kMinSize, kMaxSize, &out.g.h},
    };
    for (const auto& f : fields) {
        if (!std::getline(in, line) || line.rfind(std::string(f.key) + " ", 0) != 0) return false;
        if (!whole(line.substr(std::string(f.key).size() + 1), f.lo, f.hi, *f.field)) return false;
    }
    int full = 0;
    if (!std::getline(in, line) || line.rfind("fullscreen ", 0) != 0 || !whole(line.substr(11), 0, 1, full))
        return false;
    out.g.fullscreen = full == 1;
    return !std::getline(in, line) || (line.empty() && !std::getline(in, line));
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Always within the ranges the reader accepts, so a written file reads back.
std::string format(Settings s) {
    s.g.x = clamp(s.g.x, -kMaxPos, kMaxPos);
    s.g.y = clamp(s.g.y, -kMaxPos, kMaxPos);
    s.g.w = clamp(s.g.w, kMinSize, kMaxSize);
    s.g.h = clamp(s.g.h, kMinSize, kMaxSize);
    return std::string(kHeader) + "\nx " + std::to_string(s.g.x) + "\ny " + std::to_string(s.g.y) + "\nw " +
           std::to_string(s.g.w) + "\nh " + std::to_string(s.g.h) + "\nfullscreen " +
           (s.g.fullscreen ? "1" : "0") + "\n";
}

std::string path() { return eng::device().state_path(settings_file); }

void write_now() {
    Memory& m = memory();
    m.dirty = false;
    if (eng::device().state_dir.empty()) return;  // no home: kept in memory
    eng::Device::make_directories(eng::device().state_dir);
    if (eng::Device::write_file_atomic(path(), format(m.current))) m.written = m.current;
}

// Fullscreen reports the desktop's size and place: the windowed ones are kept for later.
void take(const eng::WindowGeometry& g) {
    Settings& c = memory().current;
    c.g.fullscreen = g.fullscreen;
    if (g.fullscreen) return;
    c.g.x = g.x;
    c.g.y = g.y;
    c.g.w = g.w;
    c.g.h = g.h;
}

}  // namespace

// ============================================================================================
// [SECTION] Following the window
// ============================================================================================

// Without a window file read for this start (headless, the tests) the defaults hold.
void window_settings_install() {
    Memory& m = memory();
    if (!m.applied) {
        m.current = Settings{};
        m.written = Settings{};
        m.written.g.w = 0;  // no file: anything differs from it
    }
    m.applied = false;
    m.started = false;
    m.dirty = false;
    m.changed = false;
}

// Once per frame in the window: a change is written when it has settled, so dragging the
// window about writes once.
void window_settings_tick() {
    Memory& m = memory();
    eng::WindowGeometry g;
    if (!eng::backend_window_geometry(g)) return;
    take(g);
    const double now = eng::backend_ticks_ms();
    if (!m.started) {
        m.started = true;
        m.seen = m.current;
        return;
    }
    if (m.current != m.seen) {
        m.seen = m.current;
        m.changed = true;
        m.dirty = m.current != m.written;
        m.changed_at = now;
    }
    if (m.dirty && now - m.changed_at >= settings_quiet_ms) write_now();
}

}  // namespace desk

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

// The file in `old_dir` moved to `state_dir` when only the old one exists: written anew
// there (the safe write), then the old one removed. Said on stderr when it cannot be.
void window_settings_move(const std::string& old_dir, const std::string& state_dir) {
    if (old_dir.empty() || state_dir.empty() || old_dir == state_dir) return;
    const std::string from = old_dir + "/" + desk::settings_file, to = state_dir + "/" + desk::settings_file;
    std::string text;
    if (eng::Device::file_exists(to) || !eng::Device::read_file(from, text)) return;
    if (eng::Device::make_directories(state_dir) && eng::Device::write_file_atomic(to, text))
        std::remove(from.c_str());
}

void window_settings_apply(const std::string& state_dir, eng::BackendOptions& opt,
                           const std::string& old_dir) {
    desk::Memory& m = desk::memory();
    window_settings_move(old_dir, state_dir);
    const std::string file = state_dir + "/" + desk::settings_file;
    std::string text;
    m.applied = true;
    m.current.g = eng::WindowGeometry{0, 0, opt.window_w, opt.window_h, opt.fullscreen};
    m.written = desk::Settings{};
    m.written.g.w = 0;  // no file: anything differs from it
    if (state_dir.empty() || !eng::Device::read_file(file, text)) return;
    desk::Settings s;
    if (!desk::parse(text, s)) {
        console("window settings " + file + " are damaged or not the game's; ignored");
        return;
    }
    m.current = m.written = s;
    opt.placed = true;
    opt.window_x = s.g.x;
    opt.window_y = s.g.y;
    opt.window_w = s.g.w;
    opt.window_h = s.g.h;
    opt.fullscreen = s.g.fullscreen;
}

const char* window_settings_file_name() { return desk::settings_file; }

void window_settings_flush() {
    desk::Memory& m = desk::memory();
    eng::WindowGeometry g;
    if (eng::backend_window_geometry(g)) desk::take(g);
    if (m.started && m.changed && m.current != m.written) desk::write_now();
}

void desktop_resize(int w, int h) {
    desk::Memory& m = desk::memory();
    if (!eng::device().headless) {
        eng::backend_set_window_size(w, h);
        return;
    }
    // Headless there is no window to wait for: the new size is the change, written at once.
    m.current.g.w = w;
    m.current.g.h = h;
    m.current.g.fullscreen = false;
    m.started = true;
    m.seen = m.current;
    if (m.current != m.written) desk::write_now();
}
