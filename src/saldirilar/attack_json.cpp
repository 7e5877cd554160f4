// The wave table as JSON, for the wave checker and for anyone reading the table outside the game.
//
// One object per attack, in order: {"n", "toplam", "tamam", "gecikmeli", "yukari", "actions"}.
// A flag the record leaves out (gecikmeli -1, yukari 0) is written as null. Each action has "do"
// (batch, delayed, fog_on, fog_off, rain_on, rain_off, air_strike); batches add fast, count,
// kind, path and health, delayed batches also slot, delay and done.
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "depot/attack_record.h"

namespace {

using nlohmann::json;

const char* action_name(ActionKind t) {
    switch (t) {
        case ActionKind::Batch: return "batch";
        case ActionKind::Delayed: return "delayed";
        case ActionKind::FogOn: return "fog_on";
        case ActionKind::FogOff: return "fog_off";
        case ActionKind::RainOn: return "rain_on";
        case ActionKind::RainOff: return "rain_off";
        case ActionKind::AirStrike: return "air_strike";
    }
    return "unknown";
}

json action_json(const Action& e) {
    json a = {{"do", action_name(e.kind)}};
    if (e.kind != ActionKind::Batch && e.kind != ActionKind::Delayed) return a;
    a["fast"] = e.hizli;
    a["count"] = e.count;
    a["kind"] = e.tur;
    a["path"] = e.path;
    a["health"] = e.health;
    if (e.kind == ActionKind::Delayed) {
        a["slot"] = e.slot;
        a["delay"] = e.delay_ms;
        a["done"] = e.done;
    }
    return a;
}

json flag_or_null(int value, int absent_value) { return value == absent_value ? json(nullptr) : json(value); }

json record_json(int n, const AttackRecord& k) {
    json actions = json::array();
    for (const Action& e : k.actions) actions.push_back(action_json(e));
    return {{"n", n},
            {"toplam", k.toplam},
            {"tamam", k.tamam},
            {"gecikmeli", flag_or_null(k.gecikmeli, -1)},
            {"yukari", flag_or_null(k.yukari, 0)},
            {"actions", std::move(actions)}};
}

}  // namespace

std::string saldirilar_json(const std::vector<AttackRecord>& records) {
    json out = json::array();
    for (std::size_t i = 0; i < records.size(); ++i)
        out.push_back(record_json(static_cast<int>(i) + 1, records[i]));
    return out.dump();
}
