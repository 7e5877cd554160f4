// What must hold in every `@state` the driver prints, whatever the player did: shared by
// the driver fuzz target, the storm test, the fault tests and the seeded-game record.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace state_checks {

// The fields of `@state` the rules below hold to a range. The seeded-game record
// (tests/seeded_game_test.cpp) keeps the counters and the flags of play too: a field added
// to those two lists joins the record, which is then recorded again.
//
// Counters: whole numbers from 0.
inline constexpr const char* kCounterFields[] = {
    "total_life",   "total_money", "toplam_elmas", "toplam_enemy", "total_enemy_for_count",
    "toplam_silah", "saldirino",   "attack_no"};
// Flags of play (the level, its attacks and weather, the tutorial's steps): 0 or 1.
inline constexpr const char* kPlayFlagFields[] = {"areyousurepan_acik",
                                                  "pause",
                                                  "saldiri_basladi",
                                                  "bolum_tamamlandi",
                                                  "oyun_bitti",
                                                  "fog_acik",
                                                  "rain_acik",
                                                  "tuto_silah_yerlestirildi",
                                                  "tuto_elmasa_dokundu",
                                                  "tuto_menzil_artirildi",
                                                  "tuto_power_artirildi",
                                                  "tutorial_tamamlandi",
                                                  "temp_gun_exist"};
// The player's switches: 0 or 1.
inline constexpr const char* kSettingFlagFields[] = {"sesler_acik", "muzikler_acik", "face_publish_edildi"};

// The visible top-level layers, bottom to top, that navigation state `nerdeyim` shows.
inline std::vector<std::string> layers_of(int nerdeyim, int exit_panel_open) {
    switch (nerdeyim) {
        case 1: return {"ilkgrup", "textgrup"};
        case 2: return {"aragrup", "textgrup"};
        case 3:
            if (exit_panel_open == 1) return {"icgruplar", "suregrup", "textgrup"};
            return {"icgruplar", "textgrup"};
        case 5: return {"creditsgrup", "textgrup"};
        default: return {};
    }
}

// The HUD counters show their fields: every change of a field rewrites its counter at
// once. Lives, attack and money are checked while the level is on screen.
inline std::string counters_fault(const nlohmann::json& s, int nerdeyim) {
    if (!s.contains("texts")) return "";
    const nlohmann::json& t = s["texts"];
    auto shows = [&](const char* counter, const std::string& want) -> std::string {
        const std::string got = t.value(counter, std::string("(none)"));
        if (got == want) return "";
        return std::string("the counter ") + counter + " shows \"" + got + "\" for \"" + want + "\"";
    };
    if (std::string f = shows("elmas", "= " + std::to_string(s.value("toplam_elmas", -1))); !f.empty())
        return f;
    if (nerdeyim != 3) return "";
    if (std::string f = shows("lifetext2", std::to_string(s.value("total_life", -1))); !f.empty()) return f;
    if (std::string f = shows("moneytext2", std::to_string(s.value("total_money", -1)) + "$"); !f.empty())
        return f;
    const std::string attack = t.value("attack_text", std::string());
    const std::string tail = std::to_string(s.value("attack_no", -1)) + "/10";
    if (attack.size() < tail.size() || attack.compare(attack.size() - tail.size(), tail.size(), tail) != 0)
        return "the attack counter shows \"" + attack + "\" for attack " +
               std::to_string(s.value("attack_no", -1));
    return "";
}

// The first rule the state breaks, or "" when it keeps them all.
inline std::string fault(const nlohmann::json& s) {
    auto whole = [&](const char* key, long long lo, long long hi) -> std::string {
        if (!s.contains(key) || !s[key].is_number_integer()) return std::string(key) + " is missing";
        const long long v = s[key].get<long long>();
        if (v < lo || v > hi)
            return std::string(key) + " is " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." +
                   std::to_string(hi);
        return "";
    };
    auto flags = [&](const char* key) -> std::string {
        if (!s.contains(key) || !s[key].is_array() || s[key].size() != 12)
            return std::string(key) + " is not 12 flags";
        for (const auto& v : s[key])
            if (!v.is_number_integer() || (v.get<long long>() != 0 && v.get<long long>() != 1))
                return std::string(key) + " holds " + v.dump();
        return "";
    };
    constexpr long long kBig = 1LL << 40;
    for (const char* key : kCounterFields)
        if (std::string f = whole(key, 0, kBig); !f.empty()) return f;
    for (const char* key : kPlayFlagFields)
        if (std::string f = whole(key, 0, 1); !f.empty()) return f;
    for (const char* key : kSettingFlagFields)
        if (std::string f = whole(key, 0, 1); !f.empty()) return f;
    // 0 after the clean-up of a level, 13 once the last village is won.
    if (std::string f = whole("mapno", 0, 13); !f.empty()) return f;
    if (std::string f = whole("saldirino", 0, 120); !f.empty()) return f;
    if (std::string f = flags("acilanbolumler"); !f.empty()) return f;
    if (std::string f = flags("air_call"); !f.empty()) return f;
    if (s["acilanbolumler"][0] != 1) return "village 1 is closed";

    const nlohmann::json speed = s.value("global_speed", nlohmann::json());
    if (speed != 1 && speed != 0.5) return "global_speed is " + speed.dump();

    const int where = s.value("nerdeyim", 0);
    const int panel = s.value("areyousurepan_acik", 0);
    if (where != 1 && where != 2 && where != 3 && where != 5) return "nerdeyim is " + std::to_string(where);
    if (panel == 1 && where != 3) return "the exit panel is open outside a level";
    if (std::string f = counters_fault(s, where); !f.empty()) return f;

    const nlohmann::json want = layers_of(where, panel);
    if (s.value("visible", nlohmann::json()) != want)
        return "visible layers " + s.value("visible", nlohmann::json()).dump() + " on screen " +
               std::to_string(where) + " (want " + want.dump() + ")";
    return "";
}

}  // namespace state_checks
