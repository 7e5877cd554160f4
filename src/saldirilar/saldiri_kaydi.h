// The attack record: one entry of the wave table.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"

// What one action of an attack does.
enum class EylemTuru {
    Batch,      // immediate batch: saldiri_yap(fast, count, kind, path, health) at once
    Delayed,    // delayed batch: armed into slot 1..3, spawns after `delay` ms, then tamam = done
    FogOn,      // create_fog
    FogOff,     // fog_sil
    RainOn,     // create_rain
    RainOff,    // remove_rain
    AirStrike,  // air_strike_ac: the air strike is available again
};

struct Eylem {
    EylemTuru tur = EylemTuru::Batch;
    int hizli = 0;    // fast flag 0/1
    int sayi = 0;     // count
    int cins = 0;     // enemy kind 1..7
    int yol = 0;      // path 1 (red) or 2 (green)
    int can = 0;      // health of each enemy
    int slot = 0;     // delayed: 1..3
    int gecikme = 0;  // delayed: ms after the attack starts
    int bitti = 0;    // delayed: the value written into tamam after spawning
};

// Flags that the table leaves absent are -1 here (gecikmeli) or 0 (yukari).
struct SaldiriKaydi {
    std::vector<Eylem> eylemler;
    int toplam = 0;      // actions run when the attack starts, counted from the first
    int tamam = 1;       // 1 once every enemy of the attack has been sent
    int gecikmeli = 0;   // 1 when the attack has delayed batches; -1 = absent
    int yukari = 0;      // 1 on the last attack of a village; 0 = absent
    eng::TimerId timer1, timer2, timer3;  // pending delayed batches of slots 1..3
};

// The 120 records as the game ships them, index 0 = attack 1. Built once at start-up.
std::vector<SaldiriKaydi> saldiri_tablosu();

// The records as the JSON array that the wave checker reads: one object per attack
// {"n", "toplam", "tamam", "gecikmeli", "yukari", "actions": [...]}, absent flags null.
std::string saldirilar_json(const std::vector<SaldiriKaydi>& records);
