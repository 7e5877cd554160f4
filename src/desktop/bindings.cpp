// The desktop keys as the player bound them. Every action has a name of its own, the key the
// game knows it by (its first default, as the driver's `key` lines name it) and its default
// keys. The window's keys are translated before the game sees them: a key bound to an
// action arrives as that action's own key, a default key bound to nothing now arrives as
// nothing, any other key as itself. So the game, the recordings and the driver keep one
// vocabulary whatever the bindings are.
#include <algorithm>
#include <cctype>

#include "desktop/desktop_internal.h"
#include "platform/backend.h"
#include "stringler/stringler.h"

namespace desk {

namespace {

// In the order the settings screen and the help list them.
const std::vector<KeyAction>& table() {
    static const std::vector<KeyAction>* t = new std::vector<KeyAction>{
        {"pause", "space", {"space", "p"}, row::help_do_pause},
        {"speed", "f", {"f"}, row::help_do_speed},
        {"start", "return", {"return", "keypad enter"}, row::help_do_start},
        {"air", "a", {"a"}, row::help_do_air},
        {"exchange", "e", {"e"}, row::help_do_exchange},
        {"yes", "y", {"y"}, row::act_yes},
        {"no", "n", {"n"}, row::act_no},
        {"range", "r", {"r"}, row::act_range},
        {"power", "u", {"u"}, row::act_power},
        {"pick1", "1", {"1"}, row::act_pick1},
        {"pick2", "2", {"2"}, row::act_pick2},
        {"pick3", "3", {"3"}, row::act_pick3},
        {"pick4", "4", {"4"}, row::act_pick4},
        {"next", "tab", {"tab"}, row::help_do_next},
        {"help", "f1", {"f1"}, row::help_do_help},
        {"settings", "f2", {"f2"}, row::act_settings},
        {"back", "back", {"escape", "backspace", "ac back"}, row::help_do_back},
        {"fullscreen", "f11", {"f11"}, row::help_do_full},
    };
    return *t;
}

struct Capture {
    std::string action;      // waiting for a key for this action; empty when not
    std::string swallow_up;  // the key whose release goes with the captured press
    std::function<void(const std::string& key)> done;
};

Capture& capture() {
    static Capture* c = new Capture;
    return *c;
}

bool is_default_somewhere(const std::string& key) {
    for (const KeyAction& a : table()) {
        if (a.canonical == key) return true;
        for (const char* d : a.defaults)
            if (key == d) return true;
    }
    return false;
}

std::string upper_words(const std::string& s) {
    std::string out = s;
    bool start = true;
    for (char& c : out) {
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

}  // namespace

const std::vector<KeyAction>& actions() { return table(); }

const KeyAction* action(const std::string& id) {
    for (const KeyAction& a : table())
        if (id == a.id) return &a;
    return nullptr;
}

std::vector<std::string> keys_of(const std::string& id) {
    for (const auto& kv : player_settings().keys)
        if (kv.first == id) return kv.second;
    const KeyAction* a = action(id);
    return a ? std::vector<std::string>(a->defaults.begin(), a->defaults.end()) : std::vector<std::string>{};
}

std::string action_of_key(const std::string& key) {
    for (const KeyAction& a : table()) {
        const std::vector<std::string> ks = keys_of(a.id);
        if (std::find(ks.begin(), ks.end(), key) != ks.end()) return a.id;
    }
    return "";
}

std::string key_translate(const std::string& physical, bool down) {
    Capture& c = capture();
    if (!c.action.empty() && down) {
        c.swallow_up = physical;
        const auto done = c.done;
        const std::string key = physical;
        c.action.clear();
        if (done) done(key);
        return "";
    }
    if (!down && !c.swallow_up.empty() && physical == c.swallow_up) {
        c.swallow_up.clear();
        return "";
    }
    const std::string id = action_of_key(physical);
    if (!id.empty()) return action(id)->canonical;
    return is_default_somewhere(physical) ? "" : physical;
}

void capture_key(const std::string& action_id, std::function<void(const std::string& key)> done) {
    Capture& c = capture();
    c.action = action_id;
    c.done = std::move(done);
}

void capture_cancel() { capture().action.clear(); }

bool capturing() { return !capture().action.empty(); }

std::string rebind(const std::string& id, const std::string& key) {
    const std::string holder = action_of_key(key);
    if (!holder.empty() && holder != id) return holder;
    PlayerSettings s = player_settings();
    auto it = std::find_if(s.keys.begin(), s.keys.end(), [&](const auto& kv) { return kv.first == id; });
    if (it == s.keys.end())
        s.keys.push_back({id, {key}});
    else
        it->second = {key};
    player_settings_set(s);
    return "";
}

void bindings_restore() {
    PlayerSettings s = player_settings();
    s.keys.clear();
    player_settings_set(s);
}

std::string key_label(const std::string& key) {
    if (key == "space") return strler[row::key_space];
    if (key == "escape") return "Esc";
    if (key == "return") return "Enter";
    if (key.size() == 2 && key[0] == 'f') return upper_words(key);
    return upper_words(key);
}

std::string keys_label(const std::string& id) {
    std::string out;
    for (const std::string& k : keys_of(id)) {
        if (k == "ac back") continue;  // the phone's back key, not on a keyboard
        out += (out.empty() ? "" : ", ") + key_label(k);
    }
    return out.empty() ? strler[row::key_none] : out;
}

std::string action_name(const KeyAction& a) { return strler[a.does]; }

void bindings_install() {
    eng::backend_set_key_translate(
        [](const std::string& physical, bool down) { return key_translate(physical, down); });
}

void bindings_uninstall() {
    eng::backend_set_key_translate(nullptr);
    capture_cancel();
}

}  // namespace desk
