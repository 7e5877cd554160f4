// The attack record: one entry of the wave table.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"

// What one action of an attack does.
enum class ActionKind {
    Batch,      // immediate batch: saldiri_yap(hizli, count, tur, path, health) at once
    Delayed,    // delayed batch: armed into slot 1..3, spawns after delay_ms, then tamam = done
    FogOn,      // create_fog
    FogOff,     // fog_sil
    RainOn,     // create_rain
    RainOff,    // remove_rain
    AirStrike,  // air_strike_ac: the air strike is available again
};

// One action of an attack record: a call with fixed arguments.
struct Action {
    ActionKind kind = ActionKind::Batch;
    int hizli = 0;     // fast flag 0/1
    int count = 0;     // enemies in the batch
    int tur = 0;       // enemy kind 1..7
    int path = 0;      // 1 (red, kirmizi) or 2 (green, yesil)
    int health = 0;    // starting health of each enemy
    int slot = 0;      // delayed: 1..3, which of the record's timers holds it
    int delay_ms = 0;  // delayed: after the attack starts
    int done = 0;      // delayed: written into the record's tamam once it has spawned
};

// One attack as the wave table gives it; never changed while the game runs (what changes
// is its AttackState). Flags that the table leaves absent are -1 here (gecikmeli) or 0 (yukari).
struct AttackRecord {
    std::vector<Action> actions;
    int toplam = 0;     // actions run when the attack starts, counted from the first
    int tamam = 1;      // the attack's tamam when the game starts (1: no delayed batch)
    int gecikmeli = 0;  // 1 when the attack has delayed batches; -1 = absent
    int yukari = 0;     // 1 on the last attack of a village; 0 = absent
};

// What changes of attack n while the game runs, beside its record: made from the record at
// start-up, changed by its delayed batches and by saldiri_temizle.
struct AttackState {
    int tamam = 1;                        // 1 once every enemy of the attack has been sent
    eng::TimerId timer1, timer2, timer3;  // its pending delayed batches, slots 1..3
};

// The 120 records as the game ships them, index 0 = attack 1. Built once at start-up.
std::vector<AttackRecord> attack_table();

// The records as the JSON array that the wave checker reads: one object per attack
// {"n", "toplam", "tamam", "gecikmeli", "yukari", "actions": [...]}, absent flags null.
std::string saldirilar_json(const std::vector<AttackRecord>& records);
