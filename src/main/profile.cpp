// The player profile "profil.txt" and the first-run marker "build34txt".
#include <cctype>
#include <climits>
#include <sstream>
#include <vector>

#include "depot/depot.h"
#include "main/main.h"

namespace {

constexpr const char* kProfile = "profil.txt";
constexpr const char* kMarker = "build34txt";

// Each notice is said once per run.
bool g_write_failure_said = false;
bool g_damage_said = false;

// The profile's fields in file order.
std::vector<int*> profile_fields() {
    GameState& g = game_state;
    // Grow both lists to their full size first: the addresses taken below must stay valid.
    g.acilanbolumler[12];
    g.map_score[12];
    std::vector<int*> f;
    f.push_back(&g.toplam_elmas);
    // The loops start at 1 because village numbers do. Counting from 0, the flags take places 1 to
    // 12, the scores 13 to 24 and the switches 25 to 27, which is_flag relies on, so a new field
    // changes both.
    for (int i = 1; i <= 12; ++i) f.push_back(&g.acilanbolumler[i]);
    for (int i = 1; i <= 12; ++i) f.push_back(&g.map_score[i]);
    f.push_back(&g.sesler_acik);
    f.push_back(&g.muzikler_acik);
    f.push_back(&g.face_publish_edildi);
    return f;
}

// Values 2 to 13 (the open villages) and 26 to 28 (the switches) are 0/1 flags.
bool is_flag(std::size_t i) { return (i >= 1 && i <= 12) || i >= 25; }

// A plain decimal whole number that fits the field; false for anything else.
bool parse_value(const std::string& token, bool flag, int& out) {
    // Ten digits are enough for INT_MAX and keep the sum below far inside a long long. Leading
    // zeros count towards the ten.
    if (token.empty() || token.size() > 10) return false;
    long long v = 0;
    for (char c : token) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    // 2147483647 is taken, 2147483648 is refused.
    if (v > INT_MAX) return false;
    if (flag && v > 1) return false;
    out = static_cast<int>(v);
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
    // The last value has no separator after it, since profile_format writes none, so it is added
    // here.
    if (!cur.empty()) t.push_back(cur);
    return t;
}

ProfileValues current_values() {
    const std::vector<int*> fields = profile_fields();
    ProfileValues v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = *fields[i];
    return v;
}

// A failure is told once per run whatever say is; say only governs the success line.
bool write_profile(bool say) {
    const std::string path = eng::device().docs_path(kProfile);
    if (!eng::Device::write_file_atomic(path, profile_text())) {
        if (!g_write_failure_said) {
            console("profil.txt cannot be written in " + eng::device().docs_dir +
                    "; progress is kept until the game closes");
            g_write_failure_said = true;
        }
        return false;
    }
    if (say) console("dosya yazildi");
    return true;
}

}  // namespace

// main_startup calls this before anything can touch the profile, so a second start in the same
// process can give its notices again.
void profile_reset_notices() {
    g_write_failure_said = false;
    g_damage_said = false;
}

std::string profile_format(const ProfileValues& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += std::to_string(values[i]);
        if (i + 1 < values.size()) out += '\n';
    }
    return out;
}

// Values go by position, and one that is missing or unreadable keeps what the caller put in the
// array. With "50 1 x", the first two are set, the third and all later ones stay, and the result
// is false. Tokens past the last field are ignored.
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
    std::string text;
    if (!eng::Device::read_file(eng::device().docs_path(kProfile), text)) return;
    // Starting from the current state makes the copy back below harmless for places the parse did
    // not fill.
    ProfileValues values = current_values();
    const bool intact = profile_parse(text, values);
    const std::vector<int*> fields = profile_fields();
    for (std::size_t i = 0; i < values.size(); ++i) *fields[i] = values[i];
    // The first village is open even when the file holds 0 for it.
    game_state.acilanbolumler[1] = 1;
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
    // A profile may exist without the marker. Reading it first keeps the write below from
    // replacing its progress with the defaults.
    dosya_oku();
    write_profile(false);
    // The marker goes last: if the run ends before it, the next start repeats these steps.
    eng::Device::write_file_atomic(d.docs_path(kMarker), "0");
}
