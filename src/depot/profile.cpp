// The player profile "profil.txt" and the first-run marker "build34txt".
#include <algorithm>
#include <cctype>
#include <climits>
#include <sstream>
#include <vector>

#include "depot/depot.h"
#include "depot/profile.h"

namespace {

constexpr const char* kProfile = "profil.txt";
constexpr const char* kMarker = "build34txt";
constexpr std::size_t kMaxProfileBytes = 64 * 1024;  // a real profile is under 200 bytes

// Each notice is said once per run.
bool g_write_failure_said = false;
bool g_damage_said = false;
bool g_unreadable_said = false;

// The profile as this run last read or wrote it: the file is read once per run, and
// every later read sees what a read of the file would (only this process writes it).
struct ProfileFile {
    bool read = false;
    eng::Device::Read status = eng::Device::Read::Missing;
    std::string text;
};
ProfileFile g_file;

// A profile that exists but cannot be read is never overwritten: progress stays in
// memory for this run, as with an unwritable documents directory.
bool profile_unreadable() { return g_file.read && g_file.status == eng::Device::Read::Unreadable; }

// The profile's fields in file order.
std::vector<int*> profile_fields() {
    GameState& g = game_state;
    // Grow both lists to their full size first: the addresses taken below must stay valid.
    g.common.acilanbolumler[tun::villages];
    g.common.map_score[tun::villages];
    std::vector<int*> f;
    f.push_back(&g.common.toplam_elmas);
    for (int i = 1; i <= tun::villages; ++i) f.push_back(&g.common.acilanbolumler[i]);
    for (int i = 1; i <= tun::villages; ++i) f.push_back(&g.common.map_score[i]);
    f.push_back(&g.common.sesler_acik);
    f.push_back(&g.common.muzikler_acik);
    f.push_back(&g.common.face_publish_edildi);
    return f;
}

// Values 2 to 13 (the open villages) and 26 to 28 (the switches) are 0/1 flags.
bool is_flag(std::size_t i) { return (i >= 1 && i <= 12) || i >= 25; }

// A plain decimal whole number that fits an int; a flag is 0 or 1. A count above
// tun::counter_max (an earlier build could save up to the int limit) is taken as
// tun::counter_max. False for anything else.
bool parse_value(const std::string& token, bool flag, int& out) {
    if (token.empty() || token.size() > 10) return false;
    long long v = 0;
    for (char c : token) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    if (v > INT_MAX) return false;
    if (flag && v > 1) return false;
    out = static_cast<int>(std::min<long long>(v, tun::counter_max));
    return true;
}

std::vector<std::string> tokens_of(const std::string& text) {
    std::vector<std::string> t;
    std::string cur;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!cur.empty()) t.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) t.push_back(cur);
    return t;
}

ProfileValues current_values() {
    const std::vector<int*> fields = profile_fields();
    ProfileValues v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = *fields[i];
    return v;
}

const std::string& profile_read() {
    if (!g_file.read) {
        g_file.status =
            eng::Device::read_file_bounded(eng::device().docs_path(kProfile), g_file.text, kMaxProfileBytes);
        g_file.read = true;
    }
    if (g_file.status != eng::Device::Read::Ok) g_file.text.clear();
    return g_file.text;
}

bool write_profile(bool say) {
    if (profile_unreadable()) return false;  // said once when it was read
    const std::string path = eng::device().docs_path(kProfile);
    const std::string text = profile_text();
    if (!eng::Device::write_file_atomic(path, text)) {
        if (!g_write_failure_said) {
            console("profil.txt cannot be written in " + eng::device().docs_dir +
                    "; progress is kept until the game closes");
            g_write_failure_said = true;
        }
        return false;
    }
    g_file = ProfileFile{true, eng::Device::Read::Ok, text};
    if (say) console("dosya yazildi");
    return true;
}

}  // namespace

void profile_reset_notices() {
    g_write_failure_said = false;
    g_damage_said = false;
    g_unreadable_said = false;
    g_file = ProfileFile{};
}

std::string profile_format(const ProfileValues& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += std::to_string(values[i]);
        if (i + 1 < values.size()) out += '\n';
    }
    return out;
}

bool profile_parse(const std::string& text, ProfileValues& values) {
    const std::vector<std::string> tokens = tokens_of(text);
    bool damaged = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i >= tokens.size()) {
            // A profile of an earlier build lacks only the last value: not damage.
            if (i + 1 < values.size()) damaged = true;
            break;
        }
        int v;
        if (parse_value(tokens[i], is_flag(i), v))
            values[i] = v;
        else
            damaged = true;
    }
    return !damaged;
}

std::string profile_text() { return profile_format(current_values()); }

void dosya_oku() {
    const std::string& text = profile_read();
    switch (g_file.status) {
        case eng::Device::Read::Missing: return;
        case eng::Device::Read::Unreadable:
            if (!g_unreadable_said)
                console("profil.txt cannot be read in " + eng::device().docs_dir +
                        "; it is left as it is and progress is kept until the game closes");
            g_unreadable_said = true;
            return;
        case eng::Device::Read::TooLarge:  // damaged: every value stays as it is
        case eng::Device::Read::Ok: break;
    }
    ProfileValues values = current_values();
    const bool intact = g_file.status == eng::Device::Read::Ok && profile_parse(text, values);
    const std::vector<int*> fields = profile_fields();
    for (std::size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
    game_state.common.acilanbolumler[1] = 1;
    if (!intact && !g_damage_said) {
        console("profil.txt is damaged: its unreadable values were left as they were");
        g_damage_said = true;
    }
}

void dosyaya_yaz() { write_profile(true); }

void ilk_dosya_olustur() {
    eng::Device& d = eng::device();
    if (eng::Device::file_exists(d.docs_path(kMarker))) {
        console("Build exist");
        console("File exists");
        return;
    }
    dosya_oku();
    // An unreadable profile is not taken over: the first-run step waits for a start
    // that can read it.
    if (profile_unreadable()) return;
    write_profile(false);
    eng::Device::write_file_atomic(d.docs_path(kMarker), "0");
}
