// The headless driver: one command per script line.
//
// Index of this file:
// [SECTION] JSON of the game state
// [SECTION] Commands
// [SECTION] Reading scripts
#include "driver/driver.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "depot/depot.h"
#include "desktop/desktop.h"
#include "platform/backend.h"
#include "platform/stop.h"

using nlohmann::json;

namespace {

// ============================================================================================
// [SECTION] JSON of the game state
// ============================================================================================

json number(double v) {
    // Whole values below 1e15 become integers, so 3.0 prints as 3 and not 3.0. The size test runs
    // before the cast, which keeps it within the range of long long; the bound also turns
    // infinities away.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return json(static_cast<long long>(v));
    // Fractions and large values stay floating point. A NaN also ends up here, since it equals
    // nothing, and the JSON library prints NaN and infinities as null.
    return json(v);
}

// Game lists count from 1 and JSON arrays from 0, so entry 0 of the result is slot 1 and entry 11
// is slot 12.
json list12(const List1<int>& l) {
    json a = json::array();
    for (int i = 1; i <= 12; ++i) a.push_back(l.get(i));
    return a;
}

json text_of(const TextRef& t) { return t ? json(t->text()) : json(nullptr); }
// Null means that the text object does not exist, which a reader can tell apart from 0, a text
// that exists with zero alpha.
json alpha_of(const TextRef& t) { return t ? number(t->alpha) : json(nullptr); }
json color_of(const eng::DisplayObject& o) {
    return json::array({number(o.tint.r), number(o.tint.g), number(o.tint.b)});
}

// Names come out in the order of the stage's children, not in the order of the list below. Only
// direct children of the stage are compared, so a layer nested in another group, or one taken off
// the stage, is not reported even if its visible flag is set.
json visible_layers() {
    const GameState& g = game_state;
    const std::vector<const eng::DisplayObject*> layers = {
        g.common.icgruplar.get(), g.common.aragrup.get(),     g.common.suregrup.get(),
        g.common.ilkgrup.get(),   g.common.creditsgrup.get(), g.common.textgrup.get()};
    json names = json::array();
    for (const eng::Ref& child : eng::stage().children()) {
        for (const eng::DisplayObject* l : layers)
            if (l && child.get() == l && l->visible) names.push_back(l->name);
    }
    return names;
}

json music_json() {
    json playing = json::array();
    for (int ch : eng::mixer().playing_fixed()) playing.push_back(ch);
    return json{{"ana_muzik", game_state.sesler.ana_muzik},
                {"bolum_muzik", game_state.sesler.bolum_muzik},
                {"playing", playing}};
}

// Gives null without a hand icon. state_json() tests for the icon first, so there the key is left
// out instead.
json hand_json() {
    const ImageRef& h = game_state.editor.hand_icon;
    if (!h) return nullptr;
    return json{{"visible", h->visible ? 1 : 0},
                {"x", number(h->x)},
                {"y", number(h->y)},
                {"alpha", number(h->alpha)}};
}

// The desktop layer's fields: the pointer, tooltip, preview, picked weapon, next attack.
void desktop_fields(json& s) {
    // The refresh comes before the desktop getters; a new field read from the desktop layer
    // belongs after it.
    desktop_refresh();
    const DesktopPointer p = desktop_pointer();
    s["pointer"] = json{{"x", p.known ? number(p.x) : json(nullptr)},
                        {"y", p.known ? number(p.y) : json(nullptr)},
                        {"hover", p.hover.empty() ? json(nullptr) : json(p.hover)}};
    const std::string tip = desktop_tooltip();
    s["tooltip"] = tip.empty() ? json(nullptr) : json(tip);
    const DesktopPreview v = desktop_preview();
    s["preview"] = v.shown ? json{{"kind", v.kind},
                                  {"x", number(v.x)},
                                  {"y", number(v.y)},
                                  {"half", v.half},
                                  {"ok", v.ok ? 1 : 0}}
                           : json(nullptr);
    // 0 stands for nothing picked and is printed as null.
    s["picked"] = desktop_picked() ? json(desktop_picked()) : json(nullptr);
    const NextAttack n = desktop_next_attack();
    json groups = json::array();
    for (const NextAttackGroup& gr : n.groups)
        groups.push_back(json{{"kind", gr.kind},
                              {"count", gr.count},
                              {"path", gr.path},
                              {"health", gr.health},
                              {"fast", gr.fast},
                              {"delay", gr.delay}});
    s["next_attack"] = n.shown
                           ? json{{"attack", n.attack ? json(n.attack) : json(nullptr)}, {"groups", groups}}
                           : json(nullptr);
}

// Some keys exist only while their object does: "texts", "hand", "tiredness" and "airtext1" are
// left out altogether, whereas the entries of "alpha" and the desktop fields are present with
// null. Code that reads the dump has to test the first group for presence.
json state_json() {
    const GameState& g = game_state;
    json s;
    s["nerdeyim"] = g.common.nerdeyim;
    s["areyousurepan_acik"] = g.level.areyousurepan_acik;
    s["pause"] = g.common.pause;
    s["global_speed"] = number(g.common.global_speed);
    s["cihaz_dili"] = g.common.cihaz_dili;
    s["mapno"] = g.common.mapno;
    s["saldirino"] = g.common.saldirino;
    s["attack_no"] = g.common.attack_no;
    s["saldiri_basladi"] = g.common.saldiri_basladi;
    s["bolum_tamamlandi"] = g.common.bolum_tamamlandi;
    s["oyun_bitti"] = g.common.oyun_bitti;
    s["total_money"] = g.common.total_money;
    s["total_life"] = g.common.total_life;
    s["toplam_elmas"] = g.common.toplam_elmas;
    s["acilanbolumler"] = list12(g.common.acilanbolumler);
    s["map_score"] = list12(g.common.map_score);
    s["sesler_acik"] = g.common.sesler_acik;
    s["muzikler_acik"] = g.common.muzikler_acik;
    s["face_publish_edildi"] = g.common.face_publish_edildi;
    json air = json::array();
    // air_call is indexed from 1 like the lists, so entry 0 of the JSON array is air_call[1].
    for (int i = 1; i <= 12; ++i) air.push_back(g.enemy.air_call[static_cast<std::size_t>(i)]);
    s["air_call"] = air;
    s["toplam_enemy"] = g.enemy.toplam_enemy;
    s["total_enemy_for_count"] = g.enemy.total_enemy_for_count;
    s["toplam_silah"] = g.ic_gui.toplam_silah;
    s["ses_kanali"] = g.ic_gui.ses_kanali;
    s["fog_acik"] = g.fog.fog_acik;
    s["rain_acik"] = g.rain.rain_acik;
    s["tuto_silah_yerlestirildi"] = g.editor.tuto_silah_yerlestirildi;
    s["tuto_elmasa_dokundu"] = g.editor.tuto_elmasa_dokundu;
    s["tuto_menzil_artirildi"] = g.editor.tuto_menzil_artirildi;
    s["tuto_power_artirildi"] = g.editor.tuto_power_artirildi;
    s["tutorial_tamamlandi"] = g.editor.tutorial_tamamlandi;
    s["temp_gun_exist"] = g.ic_gui.temp_gun_exist;
    s["clock"] = number(eng::clock().now());
    s["visible"] = visible_layers();
    // lifetext2 decides for the whole group; once it exists, each of the other three may still be
    // null on its own.
    if (g.view.lifetext2)
        s["texts"] = json{{"lifetext2", text_of(g.view.lifetext2)},
                          {"attack_text", text_of(g.view.attack_text)},
                          {"moneytext2", text_of(g.view.moneytext2)},
                          {"elmas", text_of(g.view.elmas_text)}};
    s["alpha"] = json{{"ataktext", alpha_of(g.view.ataktext)},
                      {"bravotext", alpha_of(g.view.bravotext)},
                      {"overtext", alpha_of(g.view.overtext)},
                      {"mapbittitext", alpha_of(g.view.mapbittitext)},
                      {"basla_text", alpha_of(g.ic_gui.basla_text)}};
    if (g.editor.hand_icon) s["hand"] = hand_json();
    if (g.view.tirednes_pan) s["tiredness"] = number(g.view.tirednes_pan->xScale);
    if (g.view.airtext1) s["airtext1"] = color_of(*g.view.airtext1);
    s["music"] = music_json();
    desktop_fields(s);
    return s;
}

// An empty slot is written as null rather than skipped, so entry i - 1 is always slot i. With
// total_enemy_for_count at 3 and slot 2 empty, the result is slot 1, null, slot 3.
json enemies_json() {
    json a = json::array();
    for (int i = 1; i <= game_state.enemy.total_enemy_for_count; ++i) {
        EnemyRef e = game_state.enemy.enemys.get(i);
        if (!e) {
            a.push_back(nullptr);
            continue;
        }
        a.push_back(json{{"slot", i},
                         {"tur", e->tur},
                         {"x", number(e->x)},
                         {"y", number(e->y)},
                         {"rotation", number(e->rotation)},
                         {"health", e->health},
                         {"visible", e->visible ? 1 : 0},
                         {"hizli", e->hizli},
                         {"node_num", e->node_num}});
    }
    return a;
}

// Same layout as enemies_json(): toplam_silah sets the length and an empty slot keeps its place as
// null.
json weapons_json() {
    json a = json::array();
    for (int i = 1; i <= game_state.ic_gui.toplam_silah; ++i) {
        WeaponRef w = game_state.ic_gui.silahlar.get(i);
        if (!w) {
            a.push_back(nullptr);
            continue;
        }
        a.push_back(json{{"slot", i},
                         {"tur", w->tur},
                         {"x", number(w->x)},
                         {"y", number(w->y)},
                         {"selfx", number(w->selfx)},
                         {"selfy", number(w->selfy)},
                         {"kanal", w->kanal},
                         {"power", w->power},
                         {"max_power", w->max_power},
                         {"menzil", w->menzil},
                         {"visible", w->visible ? 1 : 0},
                         {"tint", color_of(*w)}});
    }
    return a;
}

json sounds_json() {
    json a = json::array();
    for (const eng::SoundLogEntry& s : eng::mixer().take_log())
        a.push_back(json{{"t", number(s.t)}, {"file", s.file}, {"channel", s.channel}, {"loops", s.loops}});
    return a;
}

// ============================================================================================
// [SECTION] Commands
// ============================================================================================

// A finite number taking the whole word (strtod stops at a NUL byte, which is not the end).
bool to_number(const std::string& s, double& out) {
    // When strtod can convert nothing, it leaves end at the start of the text. For an empty string
    // that is also its end, hence the separate test for empty. "12x" stops after two of three
    // bytes and is refused, and "1e999" overflows to infinity and fails isfinite. out is written
    // even when the result is false.
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

// Reads n numbers starting at word `from` into out, which must have room for them. The size test
// guards the indexing. On a bad word the earlier entries of out are already overwritten, so use
// them only after true.
bool numbers(const std::vector<std::string>& w, std::size_t from, std::size_t n, double* out) {
    if (w.size() < from + n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!to_number(w[from + i], out[i])) return false;
    return true;
}

void touch(eng::Phase p, double x, double y) { eng::engine().input.touch(p, x, y); }

// v holds X1 Y1 X2 Y2 and steps must be at least 1. From (0, 0) to (100, 0) in 5 steps, the moves
// land at x 20, 40, 60, 80 and 100, then the touch ends at 100. The clock is not advanced in
// between.
void drag(const double* v, int steps) {
    touch(eng::Phase::Began, v[0], v[1]);
    for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        touch(eng::Phase::Moved, v[0] + (v[2] - v[0]) * f, v[1] + (v[3] - v[1]) * f);
    }
    touch(eng::Phase::Ended, v[2], v[3]);
}

// Returns false so that a caller can set the reason and leave in one statement.
bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// Text from outside (the language given on the command line, say) may hold bytes that
// are not UTF-8: they print as U+FFFD rather than abort the dump.
std::string dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string driver_state_json() { return dump(state_json()); }
std::string driver_enemies_json() { return dump(enemies_json()); }
std::string driver_weapons_json() { return dump(weapons_json()); }
std::string driver_sounds_json() { return dump(sounds_json()); }

// Extraction skips any run of white space, a carriage return included, so a script with CR LF line
// ends reads the same. A blank line gives an empty list.
std::vector<std::string> driver_words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

int driver_wait(const std::string& raw, double& ms, std::string& error) {
    // Without a '#', find gives npos and substr keeps the whole line. driver_line() passes a line
    // already cut, on which this changes nothing.
    const std::vector<std::string> w = driver_words(raw.substr(0, raw.find('#')));
    if (w.empty() || w[0] != "wait") return 0;
    // ms may already hold a refused value when this fails, as with "wait -5", so callers must look
    // at the result before using it.
    if (w.size() != 2 || !to_number(w[1], ms) || ms < 0) {
        error = "wait MS";
        return -1;
    }
    return 1;
}

// `pad button NAME down|up` and `pad axis NAME VALUE`: a controller's, as if one were
// plugged in.
static bool pad_line(const std::vector<std::string>& w, std::string& error) {
    // b and a start without a value. They are read only after their parse call has returned true,
    // which the order of the && chains ensures.
    eng::Pad& pad = eng::engine().pad;
    eng::PadButton b;
    eng::PadAxis a;
    double v = 0;
    if (w.size() == 4 && w[1] == "button" && eng::parse_pad_button(w[2], b) &&
        (w[3] == "down" || w[3] == "up")) {
        // The first pad command of a script plugs the controller in, ahead of the event itself. A
        // line that fails to parse leaves the connection alone.
        if (pad.connected() == 0) pad.set_connected(1);
        pad.button(b, w[3] == "down");
        return true;
    }
    // The range test relies on to_number() having filled v just before it, so the order of these
    // conditions matters.
    if (w.size() == 4 && w[1] == "axis" && eng::parse_pad_axis(w[2], a) && to_number(w[3], v) && v >= -1 &&
        v <= 1) {
        if (pad.connected() == 0) pad.set_connected(1);
        pad.axis(a, v);
        return true;
    }
    return fail(error, "pad button NAME down|up, or pad axis leftx|lefty VALUE (-1 to 1)");
}

bool driver_line(const std::string& raw, std::ostream& out, std::string& error, bool& quit) {
    // Tested on the raw line, before the comment is cut, so a NUL inside a comment is refused too.
    // ScriptReader already stops at such a byte; this covers callers that pass a line of their
    // own.
    if (raw.find('\0') != std::string::npos) return fail(error, "a NUL byte in the line");
    const std::string line = raw.substr(0, raw.find('#'));
    const std::vector<std::string> w = driver_words(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    // Four entries suit the longest list of coordinates, that of drag.
    double v[4];
    if (cmd == "wait") {
        // The first word is known to be "wait" here, so the result is 1 or -1 and never 0.
        if (driver_wait(line, v[0], error) < 0) return false;
        eng::clock().advance(v[0]);
    } else if (cmd == "touch") {
        eng::Phase p;
        if (w.size() != 4 || !eng::parse_phase(w[1], p) || !numbers(w, 2, 2, v))
            return fail(error, "touch PHASE X Y");
        touch(p, v[0], v[1]);
    } else if (cmd == "tap") {
        if (w.size() != 3 || !numbers(w, 1, 2, v)) return fail(error, "tap X Y");
        // Both phases are sent at the same point with no clock advance between them. A press that
        // has to last needs touch and wait commands.
        touch(eng::Phase::Began, v[0], v[1]);
        touch(eng::Phase::Ended, v[0], v[1]);
    } else if (cmd == "drag") {
        // A double because to_number() fills it. The limits are tested before the cast, which
        // drops any fraction: 2.7 gives 2 steps, and 0.5 is refused rather than becoming 0, by
        // which drag() would have nothing to divide.
        double steps = 5;
        if ((w.size() != 5 && w.size() != 6) || !numbers(w, 1, 4, v) ||
            (w.size() == 6 && (!to_number(w[5], steps) || steps < 1 || steps > 10000)))
            return fail(error, "drag X1 Y1 X2 Y2 [STEPS]");
        drag(v, static_cast<int>(steps));
    } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
        if (w.size() < 2) return fail(error, cmd + " NAME");
        // Words are joined again with single spaces, so extra blanks between them do not change
        // the name.
        std::string name = w[1];  // SDL's names of some keys have spaces ("left shift")
        for (std::size_t i = 2; i < w.size(); ++i) name += " " + w[i];
        // Plain "key" passes both tests and sends Down, then Up; "keydown" and "keyup" each send
        // one half.
        if (cmd != "keyup") eng::engine().input.key(name, eng::KeyPhase::Down);
        if (cmd != "keydown") eng::engine().input.key(name, eng::KeyPhase::Up);
    } else if (cmd == "state" && w.size() == 1) {
        // Flushed at once, so a program reading through a pipe can wait for the answer before it
        // sends its next command. With extra words the size test fails and the line ends up as an
        // unknown command.
        out << "@state " << driver_state_json() << '\n' << std::flush;
    } else if (cmd == "enemies" && w.size() == 1) {
        out << "@enemies " << driver_enemies_json() << '\n' << std::flush;
    } else if (cmd == "weapons" && w.size() == 1) {
        out << "@weapons " << driver_weapons_json() << '\n' << std::flush;
    } else if (cmd == "sounds" && w.size() == 1) {
        out << "@sounds " << driver_sounds_json() << '\n' << std::flush;
    } else if (cmd == "screenshot") {
        if (w.size() != 2) return fail(error, "screenshot FILE");
        // A failed screenshot is logged and the script goes on; only a malformed line returns
        // false.
        if (!eng::backend_screenshot(w[1])) eng::log_error("driver", "screenshot " + w[1] + " failed");
    } else if (cmd == "hover") {
        if (w.size() != 3 || !numbers(w, 1, 2, v)) return fail(error, "hover X Y");
        eng::engine().input.hover(v[0], v[1]);
    } else if (cmd == "leave" && w.size() == 1) {
        eng::engine().input.pointer_gone();
    } else if (cmd == "rightclick") {
        if (w.size() != 3 || !numbers(w, 1, 2, v)) return fail(error, "rightclick X Y");
        eng::engine().input.secondary_click(v[0], v[1]);
    } else if (cmd == "focus") {
        if (w.size() != 2 || (w[1] != "lost" && w[1] != "gained")) return fail(error, "focus lost|gained");
        eng::engine().input.window_focus(w[1] == "gained");
    } else if (cmd == "resize") {
        if (w.size() != 3 || !numbers(w, 1, 2, v) || v[0] < 1 || v[1] < 1 || v[0] > 16384 || v[1] > 16384 ||
            v[0] != std::floor(v[0]) || v[1] != std::floor(v[1]))
            return fail(error, "resize W H (whole numbers from 1 to 16384)");
        desktop_resize(static_cast<int>(v[0]), static_cast<int>(v[1]));
    } else if (cmd == "pad") {
        // pad_line() has set error itself.
        if (!pad_line(w, error)) return false;
    } else if (cmd == "quit" && w.size() == 1) {
        // Only raises the flag; the loop in driver_run() ends when it tests it.
        quit = true;
    } else {
        return fail(error, "unknown command '" + cmd + "'");
    }
    return true;
}

// ============================================================================================
// [SECTION] Reading scripts
// ============================================================================================

ScriptReader::ScriptReader(int fd) : fd_(fd) {}
// fd_ keeps its -1 here. A non-null in_ is what makes fill() take the stream path.
ScriptReader::ScriptReader(std::istream& in) : in_(&in) {}

long ScriptReader::fill() {
    if (in_) {
        // One byte at a time: a larger read could block on an interactive stream although a full
        // line is already there.
        char c;
        if (in_->get(c)) {
            buf_[0] = c;
            return 1;
        }
        // get() fails at the end of the input as well; only bad() marks a real read error.
        if (in_->bad()) {
            error_ = "cannot read the script";
            return -1;
        }
        return 0;
    }
    for (;;) {
        // Tested on every pass, before waiting, so a stop that interrupts or wakes the poll below
        // is seen on the next one. It is reported as 0, the same as the end of the input.
        if (eng::stop_signal() != 0) return 0;
        // Wait for input or a stop signal, whichever comes first.
        pollfd p[2] = {{fd_, POLLIN, 0}, {eng::stop_wake_fd(), POLLIN, 0}};
        // No timeout. Without a wake descriptor only the script is polled, and p[1].revents keeps
        // its initial 0 for the test further down.
        const int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR) {
            error_ = std::string("cannot read the script: ") + std::strerror(errno);
            return -1;
        }
        if (ready <= 0 || (p[0].revents == 0 && p[1].revents != 0)) continue;  // the stop is looked at above
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        // 0 is the end of the input and goes back to next() like any other count.
        if (n >= 0) return static_cast<long>(n);
        // EAGAIN can come from a non-blocking descriptor; going round again waits in poll instead
        // of failing.
        if (errno == EINTR || errno == EAGAIN) continue;
        error_ = std::string("cannot read the script: ") + std::strerror(errno);
        return -1;
    }
}

// The line is built up across calls of fill(), so it may span several buffers, and bytes left in
// buf_ serve the next call. After a failure or the end, ended_ makes every later call return End.
ScriptReader::Next ScriptReader::next(std::string& line, std::string& error) {
    line.clear();
    if (ended_) return Next::End;
    // Counted before reading, so line_number() names the line at fault when this call fails.
    ++number_;
    for (;;) {
        if (pos_ == len_) {
            const long n = fill();
            if (n < 0) {
                error = error_;
                ended_ = true;
                return Next::Failed;
            }
            pos_ = 0;
            len_ = static_cast<std::size_t>(n);
            if (n == 0) {
                ended_ = true;
                unterminated_ = !line.empty();
                return line.empty() ? Next::End : Next::Line;  // a last line without its line feed
            }
        }
        const char c = buf_[pos_++];
        // Tested before the length, so a line of exactly 8192 bytes followed by its line feed is
        // accepted; one more byte in place of the line feed is refused.
        if (c == '\n') return Next::Line;
        if (c == '\0') error = "a NUL byte in the line";
        if (line.size() >= kMaxScriptLine) error = "longer than " + std::to_string(kMaxScriptLine) + " bytes";
        if (c == '\0' || line.size() >= kMaxScriptLine) {
            ended_ = true;
            return Next::Failed;
        }
        line += c;
    }
}

bool ScriptReader::may_ask_for_sounds() const {
    struct stat st;
    // Answers true whenever the content cannot be looked at ahead of time: a stream, a pipe, a
    // terminal or a failed fstat.
    if (in_ || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    // Every line's first word, read without moving the reader.
    enum { Lead, Word, Rest } at_ = Lead;
    std::string word;  // up to 7 bytes: enough to tell "sounds" from anything longer
    char buf[16384];
    off_t at = 0;
    // pread takes its own offset, counted from the start of the file, so next() still reads from
    // where it was. State and word live outside the loop, so a word split between two buffers is
    // still recognised.
    for (ssize_t n; (n = ::pread(fd_, buf, sizeof buf, at)) > 0; at += n) {
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            const bool blank = c == ' ' || c == '\t' || c == '\r';
            // A first word ends at a blank, a '#' or the line feed. "  sounds # x" matches, while
            // in "key sounds" the word is "key" and the remainder of the line is passed over.
            if (c == '\n' || (at_ == Word && (blank || c == '#'))) {
                if (at_ == Word && word == "sounds") return true;
                at_ = c == '\n' ? Lead : Rest;
                word.clear();
            } else if (at_ == Lead && c == '#') {
                at_ = Rest;
            } else if ((at_ == Lead && !blank) || at_ == Word) {
                at_ = Word;
                if (word.size() < 7) word += c;
            }
        }
    }
    // Covers a last line that ends with the file, with no byte after the word to trigger the test
    // in the loop.
    return at_ == Word && word == "sounds";
}

int driver_run(ScriptReader& script, std::ostream& out) {
    std::string line, error;
    bool quit = false;
    while (!quit) {
        const ScriptReader::Next next = script.next(line, error);
        if (next == ScriptReader::Next::End) break;
        if (next == ScriptReader::Next::Failed || !driver_line(line, out, error, quit)) {
            std::cerr << "driver: line " << script.line_number() << ": " << error << '\n';
            return 2;
        }
        // Looked at after the line has run, so a command is never cut short, and a stop still
        // returns 0.
        if (eng::stop_signal() != 0) break;
    }
    return 0;
}

int driver_run(std::istream& script, std::ostream& out) {
    ScriptReader reader(script);
    return driver_run(reader, out);
}
