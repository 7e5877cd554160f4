// The player's settings: kept in "settings.txt" in the configuration directory (never in the
// profile), read once before start-up, written with the safe write at every change, and
// applied to the mixer's volumes, the flash dimming, the keys and the language.
//
// The file:
//   brimholt settings 1
//   music 80              volumes in percent, 0 to 100 in steps of 5
//   effects 100
//   language device       device, en or tr
//   hints 1
//   fewer_flashes 0
//   key pause space       one line per bound key: action, then the key's name (may hold
//   key pause p           blanks: "key start keypad enter"); an action without a line
//   ...                   keeps its default keys
// A line of another word is a newer game's and is written back as it was. Anything else
// (no header, a value out of its range, a key line naming no action) is a damaged or
// foreign file: one console line, the defaults, and the file is written afresh.
//
// Index of this file:
// [SECTION] The settings file
// [SECTION] Applying settings
// [SECTION] Interface
#include <cstdlib>
#include <sstream>

#include "desktop/desktop_internal.h"
#include "sesler/sesler.h"
#include "stringler/stringler.h"

namespace desk {

namespace {

constexpr const char* kHeader = "brimholt settings 1";
constexpr const char* kFile = "settings.txt";
constexpr double kLeftoverSeconds = 60;  // a temporary this old is a killed write's
constexpr std::size_t kMaxBytes = 64 * 1024;
constexpr double kFlashDimming = 1.0 / 3;
const char* const kFlashPictures[] = {"explosion.png"};

// ============================================================================================
// [SECTION] The settings file
// ============================================================================================

struct Store {
    PlayerSettings now;
    std::string dir;
    bool writable = false;
};

Store& store() {
    static Store* s = new Store;
    return *s;
}

bool percent(const std::string& v, int& out) {
    if (v.empty() || v.size() > 3) return false;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (*end != '\0' || n < 0 || n > 100 || n % 5 != 0) return false;
    out = static_cast<int>(n);
    return true;
}

bool flag(const std::string& v, bool& out) {
    if (v != "0" && v != "1") return false;
    out = v == "1";
    return true;
}

bool key_line(const std::string& v, PlayerSettings& out) {
    const std::size_t sp = v.find(' ');
    if (sp == std::string::npos || sp + 1 >= v.size()) return false;
    const std::string id = v.substr(0, sp), key = v.substr(sp + 1);
    if (!action(id)) return false;
    for (auto& kv : out.keys) {
        if (kv.first != id) continue;
        kv.second.push_back(key);
        return true;
    }
    out.keys.push_back({id, {key}});
    return true;
}

// One line "word value". False when the line is damaged.
bool line_read(const std::string& line, PlayerSettings& out) {
    if (line.empty()) return true;
    const std::size_t sp = line.find(' ');
    const std::string word = line.substr(0, sp);
    const std::string v = sp == std::string::npos ? "" : line.substr(sp + 1);
    if (word == "music") return percent(v, out.music);
    if (word == "effects") return percent(v, out.effects);
    if (word == "language") {
        if (v != "device" && v != "en" && v != "tr") return false;
        out.language = v == "device" ? "" : v;
        return true;
    }
    if (word == "hints") return flag(v, out.hints);
    if (word == "fewer_flashes") return flag(v, out.fewer_flashes);
    if (word == "key") return key_line(v, out);
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
    out.unknown.push_back(line);
    return true;
}

void save() {
    const Store& st = store();
    if (!st.writable || st.dir.empty()) return;
    if (!eng::Device::make_directories(st.dir)) return;
    eng::Device::write_file_atomic(st.dir + "/" + kFile, settings_format(st.now));
}

// ============================================================================================
// [SECTION] Applying settings
// ============================================================================================

// Every text on the stage that shows a row of the old table shows the same row of the new
// one; a text that begins with a row and goes on with a number ("LIFE: " and the count)
// keeps its number.
void retext(const GroupRef& group, const std::vector<std::string>& before) {
    static const int kLeading[] = {row::power,      row::range,      row::boost, row::mine_price,
                                   row::life,       row::attack,     row::money, row::last_score,
                                   row::next_title, row::next_health};
    for (const eng::Ref& c : group->children()) {
        if (c->kind() == eng::Kind::Group) {
            retext(std::static_pointer_cast<eng::Group>(c), before);
            continue;
        }
        if (c->kind() != eng::Kind::Text) continue;
        auto* t = static_cast<eng::Text*>(c.get());
        const std::string& s = t->text();
        bool done = false;
        for (std::size_t r = 0; r < before.size() && !done; ++r) {
            if (before[r].empty() || s != before[r]) continue;
            t->set_text(strler[r]);
            done = true;
        }
        for (const int r : kLeading) {
            if (done || before[r].empty() || s.compare(0, before[r].size(), before[r]) != 0) continue;
            t->set_text(strler[r] + s.substr(before[r].size()));
            done = true;
        }
    }
}

void language_apply(const std::string& lang) {
    GameState& g = game_state;
    if (lang == g.common.cihaz_dili || strler.empty()) return;
    const std::vector<std::string> before = strler;
    g.common.cihaz_dili = lang;
    eng::device().language = lang;
    stringler_build(lang);
    eng::Group& stage = eng::stage();
    for (const eng::Ref& c : stage.children())
        if (c->kind() == eng::Kind::Group) retext(std::static_pointer_cast<eng::Group>(c), before);
    if (g.aragui.anamenu_pic) g.aragui.anamenu_pic->file = lang == "tr" ? "anamenutr.jpg" : "anamenu.jpg";
    help_rebuild();
    layer().next_drawn = -1;
}

std::string& device_language() {
    static std::string* l = new std::string;
    return *l;
}

}  // namespace

void settings_apply(const PlayerSettings& before, const PlayerSettings& now) {
    eng::Mixer& m = eng::mixer();
    m.set_music_channels({kanal::bolum_muzik, kanal::ana_muzik});
    m.set_gains(now.music / 100.0, now.effects / 100.0);
    for (const char* p : kFlashPictures) eng::set_picture_dimming(p, now.fewer_flashes ? kFlashDimming : 1);
    if (before.language != now.language && !game_state.common.cihaz_dili.empty())
        language_apply(!now.language.empty() ? now.language
                       : device_language().empty()
                           ? eng::Device::language_from_environment(stringler_languages())
                           : device_language());
}

bool sound_unavailable() { return !eng::audio_available(); }

}  // namespace desk

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

std::string settings_format(const PlayerSettings& s) {
    std::string out = std::string(desk::kHeader) + "\nmusic " + std::to_string(s.music) + "\neffects " +
                      std::to_string(s.effects) + "\nlanguage " +
                      (s.language.empty() ? "device" : s.language) + "\nhints " + (s.hints ? "1" : "0") +
                      "\nfewer_flashes " + (s.fewer_flashes ? "1" : "0") + "\n";
    for (const auto& kv : s.keys)
        for (const std::string& k : kv.second) out += "key " + kv.first + " " + k + "\n";
    for (const std::string& u : s.unknown) out += u + "\n";
    return out;
}

bool settings_parse(const std::string& text, PlayerSettings& out) {
    out = PlayerSettings{};
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != desk::kHeader) return false;
    PlayerSettings s;
    while (std::getline(in, line))
        if (!desk::line_read(line, s)) return false;
    out = s;
    return true;
}

std::string settings_file_path() {
    const desk::Store& st = desk::store();
    return st.dir.empty() ? "" : st.dir + "/" + desk::kFile;
}

void settings_open(const std::string& dir, bool writable, const std::string& device_lang) {
    desk::Store& st = desk::store();
    st = desk::Store{};
    st.dir = dir;
    st.writable = writable && !dir.empty();
    desk::device_language() = device_lang;
    if (dir.empty()) return;
    // What a write killed before its rename left (no lock guards this directory: only old
    // ones, never the write of another copy under way).
    if (st.writable) eng::Device::remove_leftover_temporaries_in(dir, {desk::kFile}, desk::kLeftoverSeconds);
    const std::string file = dir + "/" + desk::kFile;
    std::string text;
    switch (eng::Device::read_file_bounded(file, text, desk::kMaxBytes)) {
        case eng::Device::Read::Missing: return;
        case eng::Device::Read::Unreadable:
            console("settings " + file + " cannot be read; the defaults are used");
            st.writable = false;  // never over a file we could not read
            return;
        case eng::Device::Read::TooLarge:
            console("settings " + file + " are damaged or not the game's; the defaults are used");
            return;
        case eng::Device::Read::Ok: break;
    }
    if (!settings_parse(text, st.now))
        console("settings " + file + " are damaged or not the game's; the defaults are used");
}

const PlayerSettings& player_settings() { return desk::store().now; }

void player_settings_set(const PlayerSettings& s, bool save) {
    const PlayerSettings before = desk::store().now;
    desk::store().now = s;
    desk::settings_apply(before, s);
    if (save) desk::save();
}

std::string settings_language() { return desk::store().now.language; }
