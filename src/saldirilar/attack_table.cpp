// The wave table: the 120 attack records, ten per village.
//
// One record per attack and one line per action, in the order the actions run:
//   t.rec(attack, toplam, tamam, gecikmeli, yukari, { actions })
//   batch(fast, count, kind, path)                          spawns at once
//   delayed(fast, slot, delay_ms, count, kind, path, done)  spawns delay_ms after the start
//   fog_on(), fog_off(), rain_on(), rain_off(), air_strike()
// gecikmeli is `absent` in the three records that leave the flag out; yukari 0 means absent.
//
// House rules the table keeps: a batch's enemies start with their kind's standard health
// (standard_health below), except the two kabak batches of attack 1, which say otherwise
// (with_health); a record with delayed batches has tamam 0 and gecikmeli 1, fills slots 1, 2, 3
// in order, and only its longest-delayed batch carries done 1, so the attack counts as fully
// sent exactly when that batch has spawned. A delayed pair usually sends its second batch
// 400 ms (or 100 ms) after the first, on the other path.
//
// Index of this file:
// [SECTION] Names the table uses
// [SECTION] Village 1
// [SECTION] Village 2
// [SECTION] Village 3
// [SECTION] Village 4
// [SECTION] Village 5
// [SECTION] Village 6
// [SECTION] Village 7
// [SECTION] Village 8
// [SECTION] Village 9
// [SECTION] Village 10
// [SECTION] Village 11
// [SECTION] Village 12
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

#include "depot/attack_record.h"

namespace {

// ============================================================================================
// [SECTION] Names the table uses
// ============================================================================================
// The game state has the same constants; these stay local so the table reads on its own.
constexpr int kabak = 1, dev = 2, zombi = 3, garg = 4, demon = 5, basi = 6, gozcu = 7;
constexpr int kirmizi = 1, yesil = 2;
constexpr int absent = -1;  // gecikmeli left out of the record

// The health a batch's enemies start with, by kind, unless the batch says otherwise.
constexpr int standard_health(int kind) {
    switch (kind) {
        case kabak: return 100;
        case dev: return 300;
        case zombi: return 400;
        case garg: return 275;
        case demon: return 700;
        case basi: return 500;
        case gozcu: return 1000;
        default: return 0;
    }
}

constexpr Action batch(int fast, int count, int kind, int path) {
    Action e{};
    e.kind = ActionKind::Batch;
    e.hizli = fast;
    e.count = count;
    e.tur = kind;
    e.path = path;
    e.health = standard_health(kind);
    return e;
}

constexpr Action delayed(int fast, int slot, int delay_ms, int count, int kind, int path, int done) {
    Action e = batch(fast, count, kind, path);
    e.kind = ActionKind::Delayed;
    e.slot = slot;
    e.delay_ms = delay_ms;
    e.done = done;
    return e;
}

// A batch whose enemies start with `health` instead of their kind's standard health.
constexpr Action with_health(int health, Action e) {
    e.health = health;
    return e;
}

constexpr Action only(ActionKind kind) {
    Action e{};
    e.kind = kind;
    return e;
}
constexpr Action fog_on() { return only(ActionKind::FogOn); }
constexpr Action fog_off() { return only(ActionKind::FogOff); }
constexpr Action rain_on() { return only(ActionKind::RainOn); }
constexpr Action rain_off() { return only(ActionKind::RainOff); }
constexpr Action air_strike() { return only(ActionKind::AirStrike); }

// Collects the records in attack order; `rec` insists on that order so a missing or doubled
// record shows at once instead of shifting every later attack.
struct Table {
    std::vector<AttackRecord> records;

    void rec([[maybe_unused]] int n, int toplam, int tamam, int gecikmeli, int yukari,
             std::vector<Action> actions) {
        assert(n == static_cast<int>(records.size()) + 1 && "wave table: records out of order");
        AttackRecord k;
        k.actions = std::move(actions);
        k.toplam = toplam;
        k.tamam = tamam;
        k.gecikmeli = gecikmeli;
        k.yukari = yukari;
        records.push_back(std::move(k));
    }
};

// The records keep their own layout, one line per action.
// clang-format off
// ============================================================================================
// [SECTION] Village 1
// ============================================================================================
// Kabak and dev to start; zombi from attack 7, garg from attack 9; fog from attack 5 until attack 9
// clears it.
void village_1(Table& t) {
    // attack 1
    t.rec(1, 3, 0, 1, 0, {
        with_health(30, batch(0, 5, kabak, kirmizi)),
        with_health(30, batch(0, 5, kabak, yesil)),
        delayed(0, 1, 10000, 1, dev, yesil, 1),
    });
    // attack 2
    t.rec(2, 3, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 2, dev, yesil),
    });
    // attack 3
    t.rec(3, 3, 0, 1, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, dev, yesil),
        delayed(0, 1, 5000, 10, kabak, yesil, 1),
    });
    // attack 4
    t.rec(4, 3, 1, 0, 0, {
        batch(0, 10, dev, kirmizi),
        batch(0, 10, dev, yesil),
        batch(0, 10, kabak, kirmizi),
    });
    // attack 5
    t.rec(5, 5, 1, absent, 0, {
        fog_on(),
        batch(0, 10, dev, kirmizi),
        batch(0, 10, dev, yesil),
        batch(0, 20, dev, kirmizi),
        batch(0, 10, dev, yesil),
    });
    // attack 6
    t.rec(6, 5, 0, 1, 0, {
        batch(0, 10, dev, kirmizi),
        delayed(0, 1, 5000, 10, dev, yesil, 0),
        delayed(0, 2, 10000, 10, dev, yesil, 0),
        delayed(0, 3, 15000, 10, kabak, yesil, 1),
        air_strike(),
    });
    // attack 7: first zombi
    t.rec(7, 4, 0, 1, 0, {
        batch(0, 10, dev, kirmizi),
        batch(0, 10, dev, yesil),
        delayed(0, 1, 5000, 10, zombi, kirmizi, 0),
        delayed(0, 2, 10000, 20, zombi, yesil, 1),
    });
    // attack 8
    t.rec(8, 4, 0, 1, 0, {
        batch(0, 30, dev, kirmizi),
        batch(0, 10, dev, yesil),
        delayed(0, 1, 5000, 10, zombi, kirmizi, 0),
        delayed(0, 2, 15000, 10, dev, yesil, 1),
    });
    // attack 9: first garg
    t.rec(9, 6, 1, 0, 0, {
        batch(0, 10, garg, kirmizi),
        batch(0, 10, garg, yesil),
        batch(0, 10, zombi, kirmizi),
        batch(0, 10, dev, yesil),
        batch(0, 10, dev, kirmizi),
        fog_off(),
    });
    // attack 10: the village's last attack; clearing it opens village 2
    t.rec(10, 4, 0, 1, 1, {
        batch(1, 50, garg, kirmizi),
        batch(1, 50, garg, yesil),
        delayed(0, 1, 5000, 25, zombi, kirmizi, 0),
        delayed(0, 2, 5400, 25, zombi, yesil, 1),
    });
}

// ============================================================================================
// [SECTION] Village 2
// ============================================================================================
// Demon from attack 12, basi from attack 19; rain from attack 16 until attack 19 stops it.
void village_2(Table& t) {
    // attack 11
    t.rec(11, 2, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, zombi, yesil),
    });
    // attack 12: first demon
    t.rec(12, 4, 1, 0, 0, {
        batch(0, 20, dev, kirmizi),
        batch(0, 10, dev, yesil),
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, demon, yesil),
    });
    // attack 13
    t.rec(13, 4, 1, 0, 0, {
        batch(0, 10, dev, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 10, zombi, kirmizi),
        batch(0, 10, zombi, yesil),
    });
    // attack 14
    t.rec(14, 3, 0, 1, 0, {
        batch(0, 50, dev, kirmizi),
        delayed(0, 1, 5000, 10, demon, yesil, 0),
        delayed(0, 2, 5400, 10, zombi, kirmizi, 1),
    });
    // attack 15
    t.rec(15, 3, 1, 0, 0, {
        batch(0, 20, zombi, kirmizi),
        batch(0, 20, garg, yesil),
        batch(0, 2, zombi, yesil),
    });
    // attack 16
    t.rec(16, 8, 1, 0, 0, {
        rain_on(),
        batch(0, 1, kabak, kirmizi),
        batch(0, 1, dev, kirmizi),
        batch(0, 1, zombi, kirmizi),
        batch(0, 1, zombi, yesil),
        batch(1, 10, garg, yesil),
        batch(0, 10, garg, yesil),
        air_strike(),
    });
    // attack 17
    t.rec(17, 5, 0, 1, 0, {
        batch(0, 50, dev, kirmizi),
        batch(0, 50, zombi, yesil),
        batch(0, 20, kabak, kirmizi),
        batch(1, 30, garg, yesil),
        delayed(0, 1, 5000, 50, dev, kirmizi, 1),
    });
    // attack 18
    t.rec(18, 3, 0, 1, 0, {
        batch(0, 50, zombi, kirmizi),
        delayed(0, 1, 5000, 10, garg, yesil, 0),
        delayed(0, 2, 10000, 20, garg, kirmizi, 1),
    });
    // attack 19: first basi
    t.rec(19, 5, 1, 0, 0, {
        batch(0, 10, basi, kirmizi),
        batch(0, 10, garg, yesil),
        batch(0, 25, kabak, kirmizi),
        batch(0, 25, kabak, yesil),
        rain_off(),
    });
    // attack 20: the village's last attack; clearing it opens village 3
    t.rec(20, 5, 0, 1, 1, {
        batch(0, 50, dev, kirmizi),
        batch(0, 10, zombi, yesil),
        batch(0, 30, zombi, kirmizi),
        delayed(0, 1, 10000, 25, demon, yesil, 0),
        delayed(0, 2, 10400, 25, demon, kirmizi, 1),
    });
}

// ============================================================================================
// [SECTION] Village 3
// ============================================================================================
// Basi in numbers and the first batches of 100; no weather.
void village_3(Table& t) {
    // attack 21
    t.rec(21, 3, 0, 1, 0, {
        batch(0, 50, kabak, kirmizi),
        batch(0, 50, garg, yesil),
        delayed(0, 1, 5000, 20, dev, kirmizi, 1),
    });
    // attack 22
    t.rec(22, 3, 0, 1, 0, {
        batch(0, 50, dev, kirmizi),
        delayed(0, 1, 5000, 10, basi, kirmizi, 0),
        delayed(0, 2, 10000, 10, basi, yesil, 1),
    });
    // attack 23
    t.rec(23, 4, 1, 0, 0, {
        batch(0, 10, zombi, kirmizi),
        batch(0, 10, zombi, yesil),
        batch(0, 20, kabak, kirmizi),
        batch(0, 1, basi, yesil),
    });
    // attack 24
    t.rec(24, 3, 0, 1, 0, {
        batch(0, 10, garg, kirmizi),
        batch(0, 10, garg, yesil),
        delayed(0, 1, 10000, 25, basi, yesil, 1),
    });
    // attack 25
    t.rec(25, 4, 0, 1, 0, {
        batch(0, 20, kabak, kirmizi),
        batch(0, 20, zombi, yesil),
        delayed(0, 1, 5000, 10, demon, kirmizi, 0),
        delayed(0, 2, 15000, 10, demon, yesil, 1),
    });
    // attack 26
    t.rec(26, 5, 0, 1, 0, {
        batch(0, 20, garg, kirmizi),
        batch(0, 20, garg, yesil),
        delayed(0, 1, 10000, 10, zombi, kirmizi, 0),
        delayed(0, 2, 15000, 10, zombi, yesil, 1),
        air_strike(),
    });
    // attack 27
    t.rec(27, 4, 0, 1, 0, {
        batch(1, 20, garg, kirmizi),
        batch(1, 20, garg, yesil),
        batch(0, 50, dev, kirmizi),
        delayed(0, 1, 20000, 30, zombi, yesil, 1),
    });
    // attack 28
    t.rec(28, 2, 1, 0, 0, {
        batch(1, 20, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
    });
    // attack 29
    t.rec(29, 6, 0, 1, 0, {
        batch(0, 50, garg, kirmizi),
        batch(1, 10, garg, yesil),
        batch(0, 10, garg, yesil),
        batch(0, 10, dev, kirmizi),
        delayed(0, 1, 5000, 20, zombi, yesil, 0),
        delayed(0, 2, 20000, 10, dev, kirmizi, 1),
    });
    // attack 30: the village's last attack; clearing it opens village 4
    t.rec(30, 5, 0, 1, 1, {
        batch(0, 100, basi, kirmizi),
        batch(0, 10, basi, yesil),
        batch(0, 10, basi, kirmizi),
        delayed(0, 1, 20000, 10, basi, yesil, 0),
        delayed(0, 2, 20400, 70, basi, kirmizi, 1),
    });
}

// ============================================================================================
// [SECTION] Village 4
// ============================================================================================
// The heaviest of the early villages: demon and zombi in fifties; fog from attack 32 until attack
// 38 clears it.
void village_4(Table& t) {
    // attack 31
    t.rec(31, 3, 0, 1, 0, {
        batch(0, 50, dev, kirmizi),
        batch(0, 50, dev, yesil),
        delayed(0, 1, 5000, 20, kabak, kirmizi, 1),
    });
    // attack 32
    t.rec(32, 3, 1, 0, 0, {
        fog_on(),
        batch(0, 20, zombi, kirmizi),
        batch(0, 20, zombi, yesil),
    });
    // attack 33
    t.rec(33, 3, 0, 1, 0, {
        batch(0, 50, garg, kirmizi),
        batch(0, 50, garg, yesil),
        delayed(0, 1, 10000, 20, garg, yesil, 1),
    });
    // attack 34
    t.rec(34, 2, 1, 0, 0, {
        batch(0, 100, zombi, kirmizi),
        batch(0, 35, dev, yesil),
    });
    // attack 35
    t.rec(35, 2, 0, 1, 0, {
        batch(1, 50, garg, kirmizi),
        delayed(0, 1, 5000, 50, demon, yesil, 1),
    });
    // attack 36
    t.rec(36, 5, 0, 1, 0, {
        batch(0, 50, dev, kirmizi),
        batch(0, 50, zombi, yesil),
        delayed(0, 1, 5000, 25, demon, kirmizi, 0),
        delayed(0, 2, 15000, 25, demon, yesil, 1),
        air_strike(),
    });
    // attack 37
    t.rec(37, 4, 0, 1, 0, {
        batch(0, 50, zombi, kirmizi),
        batch(1, 10, garg, yesil),
        batch(1, 10, garg, kirmizi),
        delayed(0, 1, 20000, 30, zombi, yesil, 1),
    });
    // attack 38
    t.rec(38, 7, 1, 0, 0, {
        batch(1, 10, kabak, kirmizi),
        batch(1, 10, kabak, yesil),
        batch(0, 10, dev, kirmizi),
        batch(0, 10, dev, yesil),
        batch(0, 10, demon, kirmizi),
        batch(0, 10, demon, yesil),
        fog_off(),
    });
    // attack 39
    t.rec(39, 2, 1, 0, 0, {
        batch(0, 30, kabak, kirmizi),
        batch(0, 20, demon, yesil),
    });
    // attack 40: the village's last attack; clearing it opens village 5
    t.rec(40, 7, 0, 1, 1, {
        batch(0, 100, demon, kirmizi),
        batch(1, 30, garg, yesil),
        batch(0, 50, zombi, yesil),
        batch(0, 20, zombi, kirmizi),
        batch(0, 50, dev, yesil),
        delayed(0, 1, 20000, 70, dev, kirmizi, 0),
        delayed(0, 2, 20400, 30, demon, yesil, 1),
    });
}

// ============================================================================================
// [SECTION] Village 5
// ============================================================================================
// Demon and basi lead; no weather.
void village_5(Table& t) {
    // attack 41
    t.rec(41, 4, 1, 0, 0, {
        batch(0, 50, kabak, kirmizi),
        batch(0, 50, dev, yesil),
        batch(0, 50, dev, kirmizi),
        batch(0, 50, garg, yesil),
    });
    // attack 42
    t.rec(42, 2, 1, 0, 0, {
        batch(0, 20, zombi, kirmizi),
        batch(0, 20, zombi, yesil),
    });
    // attack 43
    t.rec(43, 4, 0, 1, 0, {
        batch(0, 50, dev, kirmizi),
        batch(0, 50, basi, yesil),
        delayed(0, 1, 5000, 10, demon, kirmizi, 0),
        delayed(0, 2, 15000, 20, demon, yesil, 1),
    });
    // attack 44
    t.rec(44, 2, 1, 0, 0, {
        batch(1, 20, garg, kirmizi),
        batch(1, 20, garg, yesil),
    });
    // attack 45
    t.rec(45, 3, 1, 0, 0, {
        batch(0, 20, demon, kirmizi),
        batch(0, 20, zombi, yesil),
        batch(0, 2, zombi, kirmizi),
    });
    // attack 46
    t.rec(46, 6, 1, 0, 0, {
        batch(1, 1, kabak, kirmizi),
        batch(0, 1, dev, kirmizi),
        batch(1, 2, zombi, yesil),
        batch(0, 10, demon, yesil),
        batch(0, 10, demon, kirmizi),
        air_strike(),
    });
    // attack 47
    t.rec(47, 3, 0, 1, 0, {
        batch(0, 100, demon, kirmizi),
        batch(0, 50, basi, yesil),
        delayed(0, 1, 10000, 50, basi, kirmizi, 1),
    });
    // attack 48
    t.rec(48, 5, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(1, 10, zombi, kirmizi),
        batch(0, 20, zombi, yesil),
        batch(0, 30, dev, yesil),
    });
    // attack 49
    t.rec(49, 4, 0, 1, 0, {
        batch(0, 20, zombi, kirmizi),
        batch(0, 20, dev, yesil),
        delayed(0, 1, 5000, 10, basi, kirmizi, 0),
        delayed(0, 2, 15000, 20, demon, yesil, 1),
    });
    // attack 50: the village's last attack; clearing it opens village 6
    t.rec(50, 7, 0, 1, 1, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 10, basi, kirmizi),
        batch(0, 10, demon, kirmizi),
        batch(0, 10, demon, yesil),
        delayed(0, 1, 10000, 50, basi, yesil, 0),
        delayed(0, 2, 15000, 50, demon, kirmizi, 1),
    });
}

// ============================================================================================
// [SECTION] Village 6
// ============================================================================================
// A lighter village of garg and kabak that ends on basi alone; no weather.
void village_6(Table& t) {
    // attack 51
    t.rec(51, 2, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
    });
    // attack 52
    t.rec(52, 5, 0, 1, 0, {
        batch(0, 20, kabak, kirmizi),
        batch(0, 20, garg, yesil),
        batch(0, 10, garg, kirmizi),
        delayed(0, 1, 5000, 10, kabak, yesil, 0),
        delayed(0, 2, 15000, 10, garg, kirmizi, 1),
    });
    // attack 53
    t.rec(53, 4, 1, 0, 0, {
        batch(0, 10, garg, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 10, garg, yesil),
        batch(1, 1, zombi, kirmizi),
    });
    // attack 54
    t.rec(54, 2, 1, 0, 0, {
        batch(0, 25, zombi, yesil),
        batch(0, 2, basi, kirmizi),
    });
    // attack 55
    t.rec(55, 5, 0, 1, 0, {
        batch(0, 20, garg, kirmizi),
        batch(0, 10, dev, yesil),
        batch(0, 10, dev, kirmizi),
        delayed(0, 1, 10000, 10, basi, kirmizi, 0),
        delayed(0, 2, 15000, 10, basi, yesil, 1),
    });
    // attack 56
    t.rec(56, 5, 1, 0, 0, {
        batch(1, 20, garg, kirmizi),
        batch(1, 20, garg, yesil),
        batch(0, 10, dev, kirmizi),
        batch(0, 10, demon, yesil),
        air_strike(),
    });
    // attack 57
    t.rec(57, 3, 0, 1, 0, {
        batch(0, 100, garg, kirmizi),
        delayed(0, 1, 5000, 10, zombi, yesil, 0),
        delayed(0, 2, 20000, 10, basi, kirmizi, 1),
    });
    // attack 58
    t.rec(58, 3, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 10, dev, kirmizi),
    });
    // attack 59
    t.rec(59, 5, 0, 1, 0, {
        batch(0, 50, kabak, kirmizi),
        batch(0, 20, zombi, yesil),
        batch(0, 10, dev, kirmizi),
        delayed(0, 1, 10000, 20, basi, yesil, 0),
        delayed(0, 2, 20000, 10, basi, kirmizi, 1),
    });
    // attack 60: the village's last attack; clearing it opens village 7
    t.rec(60, 2, 1, 0, 1, {
        batch(0, 50, basi, kirmizi),
        batch(0, 50, basi, yesil),
    });
}

// ============================================================================================
// [SECTION] Village 7
// ============================================================================================
// Demon and garg; the first gozcu come in attack 70; fog from attack 62 until attack 70 clears it.
void village_7(Table& t) {
    // attack 61
    t.rec(61, 3, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 10, dev, kirmizi),
    });
    // attack 62
    t.rec(62, 3, 1, 0, 0, {
        fog_on(),
        batch(0, 20, garg, kirmizi),
        batch(0, 20, garg, yesil),
    });
    // attack 63
    t.rec(63, 3, 0, 1, 0, {
        batch(0, 30, zombi, kirmizi),
        batch(0, 10, zombi, yesil),
        delayed(0, 1, 5000, 10, demon, kirmizi, 1),
    });
    // attack 64
    t.rec(64, 2, 1, 0, 0, {
        batch(0, 25, demon, yesil),
        batch(0, 10, kabak, kirmizi),
    });
    // attack 65
    t.rec(65, 3, 1, absent, 0, {
        batch(0, 20, dev, kirmizi),
        batch(0, 10, dev, yesil),
        batch(0, 20, garg, yesil),
    });
    // attack 66
    t.rec(66, 5, 1, 0, 0, {
        batch(0, 50, demon, kirmizi),
        batch(1, 20, garg, yesil),
        batch(1, 20, garg, kirmizi),
        batch(0, 10, basi, yesil),
        air_strike(),
    });
    // attack 67
    t.rec(67, 5, 1, 0, 0, {
        batch(0, 50, demon, kirmizi),
        batch(0, 20, zombi, yesil),
        batch(0, 10, zombi, kirmizi),
        batch(0, 10, garg, yesil),
        batch(0, 10, garg, kirmizi),
    });
    // attack 68
    t.rec(68, 3, 0, 1, 0, {
        batch(0, 30, zombi, kirmizi),
        batch(0, 20, kabak, yesil),
        delayed(0, 1, 5000, 10, basi, yesil, 1),
    });
    // attack 69
    t.rec(69, 2, 1, 0, 0, {
        batch(0, 25, demon, kirmizi),
        batch(0, 25, demon, yesil),
    });
    // attack 70: first gozcu, the village's last attack; clearing it opens village 8
    t.rec(70, 4, 0, 1, 1, {
        batch(0, 100, demon, kirmizi),
        batch(0, 100, garg, yesil),
        delayed(0, 1, 10000, 10, gozcu, yesil, 1),
        fog_off(),
    });
}

// ============================================================================================
// [SECTION] Village 8
// ============================================================================================
// Demon, basi and gozcu; only short delays; no weather.
void village_8(Table& t) {
    // attack 71
    t.rec(71, 3, 0, 1, 0, {
        batch(0, 100, basi, kirmizi),
        batch(0, 50, basi, yesil),
        delayed(0, 1, 5000, 50, dev, yesil, 1),
    });
    // attack 72
    t.rec(72, 3, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 10, garg, kirmizi),
    });
    // attack 73
    t.rec(73, 3, 1, 0, 0, {
        batch(1, 10, garg, kirmizi),
        batch(1, 10, garg, yesil),
        batch(0, 10, kabak, yesil),
    });
    // attack 74
    t.rec(74, 2, 1, 0, 0, {
        batch(0, 20, zombi, kirmizi),
        batch(0, 20, zombi, yesil),
    });
    // attack 75
    t.rec(75, 3, 1, 0, 0, {
        batch(0, 50, demon, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 2, zombi, yesil),
    });
    // attack 76
    t.rec(76, 6, 1, 0, 0, {
        batch(0, 1, kabak, kirmizi),
        batch(0, 1, dev, kirmizi),
        batch(0, 2, zombi, yesil),
        batch(0, 10, garg, yesil),
        batch(0, 10, garg, kirmizi),
        air_strike(),
    });
    // attack 77
    t.rec(77, 4, 0, 1, 0, {
        batch(0, 100, demon, kirmizi),
        batch(0, 50, demon, yesil),
        delayed(0, 1, 5000, 10, gozcu, yesil, 0),
        delayed(0, 2, 5400, 20, zombi, kirmizi, 1),
    });
    // attack 78
    t.rec(78, 4, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 10, dev, kirmizi),
        batch(0, 50, demon, yesil),
    });
    // attack 79
    t.rec(79, 5, 1, 0, 0, {
        batch(0, 30, zombi, kirmizi),
        batch(1, 10, dev, yesil),
        batch(0, 10, garg, yesil),
        batch(1, 10, demon, kirmizi),
        batch(1, 10, basi, yesil),
    });
    // attack 80: the village's last attack; clearing it opens village 9
    t.rec(80, 6, 0, 1, 1, {
        batch(0, 50, demon, kirmizi),
        batch(0, 30, demon, yesil),
        batch(0, 30, basi, yesil),
        batch(0, 35, gozcu, kirmizi),
        delayed(1, 1, 5000, 35, gozcu, yesil, 0),
        delayed(0, 2, 5400, 20, gozcu, kirmizi, 1),
    });
}

// ============================================================================================
// [SECTION] Village 9
// ============================================================================================
// Basi and garg with fast groups; rain from attack 83 until attack 86 stops it.
void village_9(Table& t) {
    // attack 81
    t.rec(81, 4, 0, 1, 0, {
        batch(0, 20, kabak, kirmizi),
        batch(0, 20, kabak, yesil),
        delayed(1, 1, 5000, 10, dev, kirmizi, 0),
        delayed(0, 2, 10000, 20, garg, yesil, 1),
    });
    // attack 82
    t.rec(82, 2, 0, 1, 0, {
        batch(1, 20, garg, kirmizi),
        delayed(0, 1, 5000, 50, kabak, yesil, 1),
    });
    // attack 83
    t.rec(83, 4, 1, 0, 0, {
        rain_on(),
        batch(0, 20, garg, kirmizi),
        batch(1, 10, dev, yesil),
        batch(0, 1, zombi, kirmizi),
    });
    // attack 84
    t.rec(84, 2, 1, 0, 0, {
        batch(0, 25, zombi, yesil),
        batch(0, 2, basi, kirmizi),
    });
    // attack 85
    t.rec(85, 4, 0, 1, 0, {
        batch(0, 20, basi, kirmizi),
        batch(0, 20, basi, yesil),
        delayed(0, 1, 5000, 10, demon, kirmizi, 0),
        delayed(0, 2, 5400, 10, gozcu, yesil, 1),
    });
    // attack 86
    t.rec(86, 7, 1, 0, 0, {
        rain_off(),
        batch(0, 100, garg, kirmizi),
        batch(0, 10, basi, yesil),
        batch(1, 10, kabak, yesil),
        batch(1, 10, kabak, kirmizi),
        batch(0, 10, basi, kirmizi),
        air_strike(),
    });
    // attack 87
    t.rec(87, 4, 0, 1, 0, {
        batch(0, 50, basi, kirmizi),
        batch(0, 30, zombi, yesil),
        delayed(0, 1, 5000, 20, gozcu, kirmizi, 0),
        delayed(0, 2, 15000, 20, gozcu, yesil, 1),
    });
    // attack 88
    t.rec(88, 2, 1, 0, 0, {
        batch(1, 10, garg, kirmizi),
        batch(0, 20, garg, yesil),
    });
    // attack 89
    t.rec(89, 5, 0, 1, 0, {
        batch(0, 50, basi, kirmizi),
        batch(0, 20, dev, yesil),
        batch(0, 10, kabak, kirmizi),
        delayed(1, 1, 10000, 20, garg, yesil, 0),
        delayed(1, 2, 10400, 10, garg, kirmizi, 1),
    });
    // attack 90: the village's last attack; clearing it opens village 10
    t.rec(90, 7, 0, 1, 1, {
        batch(0, 100, basi, kirmizi),
        batch(0, 10, basi, yesil),
        batch(0, 30, basi, kirmizi),
        batch(1, 10, gozcu, yesil),
        batch(1, 10, gozcu, kirmizi),
        delayed(0, 1, 5000, 10, gozcu, kirmizi, 0),
        delayed(0, 2, 20000, 30, gozcu, yesil, 1),
    });
}

// ============================================================================================
// [SECTION] Village 10
// ============================================================================================
// Large kabak and garg openings, gozcu in the closing attack; fog from attack 92 until attack 93
// clears it.
void village_10(Table& t) {
    // attack 91
    t.rec(91, 3, 0, 1, 0, {
        batch(0, 100, kabak, kirmizi),
        batch(0, 100, garg, yesil),
        delayed(0, 1, 5000, 10, gozcu, kirmizi, 1),
    });
    // attack 92
    t.rec(92, 3, 1, 0, 0, {
        fog_on(),
        batch(0, 20, kabak, kirmizi),
        batch(0, 20, kabak, yesil),
    });
    // attack 93
    t.rec(93, 4, 1, 0, 0, {
        batch(0, 50, garg, kirmizi),
        batch(0, 50, dev, yesil),
        batch(0, 10, gozcu, kirmizi),
        fog_off(),
    });
    // attack 94
    t.rec(94, 2, 1, 0, 0, {
        batch(0, 25, dev, kirmizi),
        batch(0, 10, zombi, yesil),
    });
    // attack 95
    t.rec(95, 4, 1, absent, 0, {
        batch(0, 20, zombi, kirmizi),
        batch(0, 10, zombi, yesil),
        batch(0, 10, demon, kirmizi),
        batch(0, 10, kabak, yesil),
    });
    // attack 96
    t.rec(96, 3, 1, 0, 0, {
        batch(0, 50, gozcu, kirmizi),
        batch(0, 50, garg, yesil),
        air_strike(),
    });
    // attack 97
    t.rec(97, 4, 1, 0, 0, {
        batch(0, 50, dev, kirmizi),
        batch(1, 20, kabak, yesil),
        batch(1, 20, kabak, kirmizi),
        batch(1, 10, demon, yesil),
    });
    // attack 98
    t.rec(98, 4, 0, 1, 0, {
        batch(0, 50, basi, kirmizi),
        batch(0, 20, zombi, yesil),
        batch(0, 20, dev, kirmizi),
        delayed(0, 1, 5000, 20, garg, kirmizi, 1),
    });
    // attack 99
    t.rec(99, 2, 1, 0, 0, {
        batch(1, 30, kabak, yesil),
        batch(0, 20, zombi, kirmizi),
    });
    // attack 100: the village's last attack; clearing it opens village 11
    t.rec(100, 6, 0, 1, 1, {
        batch(0, 100, gozcu, kirmizi),
        batch(0, 50, basi, yesil),
        batch(0, 30, dev, kirmizi),
        batch(0, 30, zombi, yesil),
        delayed(0, 1, 10000, 70, gozcu, yesil, 0),
        delayed(0, 2, 10400, 20, gozcu, kirmizi, 1),
    });
}

// ============================================================================================
// [SECTION] Village 11
// ============================================================================================
// The fast village: garg, kabak and gozcu at speed; the longest wait of the game in attack 110.
void village_11(Table& t) {
    // attack 101
    t.rec(101, 4, 1, 0, 0, {
        batch(1, 50, garg, kirmizi),
        batch(1, 50, garg, yesil),
        batch(0, 50, dev, kirmizi),
        batch(0, 50, dev, yesil),
    });
    // attack 102
    t.rec(102, 3, 1, 0, 0, {
        batch(1, 10, kabak, kirmizi),
        batch(1, 10, kabak, yesil),
        batch(0, 10, zombi, kirmizi),
    });
    // attack 103
    t.rec(103, 2, 1, 0, 0, {
        batch(0, 10, dev, kirmizi),
        batch(0, 20, zombi, yesil),
    });
    // attack 104
    t.rec(104, 2, 1, 0, 0, {
        batch(0, 20, garg, kirmizi),
        batch(0, 20, garg, yesil),
    });
    // attack 105
    t.rec(105, 5, 1, 0, 0, {
        batch(1, 35, gozcu, kirmizi),
        batch(0, 10, zombi, yesil),
        batch(0, 10, zombi, kirmizi),
        batch(0, 10, demon, yesil),
        batch(0, 2, zombi, yesil),
    });
    // attack 106
    t.rec(106, 6, 1, 0, 0, {
        batch(0, 25, gozcu, yesil),
        batch(1, 10, kabak, kirmizi),
        batch(1, 10, kabak, yesil),
        batch(0, 2, zombi, kirmizi),
        batch(0, 1, dev, yesil),
        air_strike(),
    });
    // attack 107
    t.rec(107, 5, 0, 1, 0, {
        batch(0, 100, gozcu, kirmizi),
        batch(0, 50, zombi, yesil),
        batch(0, 50, garg, kirmizi),
        batch(0, 50, dev, yesil),
        delayed(0, 1, 10000, 50, gozcu, yesil, 1),
    });
    // attack 108
    t.rec(108, 4, 1, 0, 0, {
        batch(1, 10, kabak, kirmizi),
        batch(1, 10, kabak, yesil),
        batch(1, 30, kabak, kirmizi),
        batch(0, 30, dev, yesil),
    });
    // attack 109
    t.rec(109, 4, 1, 0, 0, {
        batch(0, 10, zombi, kirmizi),
        batch(0, 10, demon, yesil),
        batch(0, 20, demon, kirmizi),
        batch(0, 30, basi, yesil),
    });
    // attack 110: the village's last attack; clearing it opens village 12
    t.rec(110, 4, 0, 1, 1, {
        batch(0, 50, basi, kirmizi),
        batch(0, 50, basi, yesil),
        delayed(0, 1, 15000, 50, gozcu, yesil, 0),
        delayed(1, 2, 25000, 70, gozcu, yesil, 1),
    });
}

// ============================================================================================
// [SECTION] Village 12
// ============================================================================================
// Basi and gozcu in hundreds; the closing attack sends 200 fast gozcu.
void village_12(Table& t) {
    // attack 111
    t.rec(111, 2, 1, 0, 0, {
        batch(0, 50, kabak, kirmizi),
        batch(0, 50, gozcu, yesil),
    });
    // attack 112
    t.rec(112, 5, 0, 1, 0, {
        batch(0, 100, basi, kirmizi),
        batch(0, 100, garg, yesil),
        batch(0, 50, dev, kirmizi),
        delayed(0, 1, 10000, 10, zombi, kirmizi, 0),
        delayed(0, 2, 10100, 50, zombi, yesil, 1),
    });
    // attack 113
    t.rec(113, 4, 1, 0, 0, {
        batch(1, 50, garg, kirmizi),
        batch(1, 50, garg, yesil),
        batch(0, 20, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
    });
    // attack 114
    t.rec(114, 4, 0, 1, 0, {
        batch(0, 50, basi, kirmizi),
        batch(0, 20, zombi, yesil),
        delayed(0, 1, 5000, 10, gozcu, kirmizi, 0),
        delayed(0, 2, 15000, 10, gozcu, yesil, 1),
    });
    // attack 115
    t.rec(115, 4, 1, 0, 0, {
        batch(0, 20, demon, yesil),
        batch(0, 10, demon, kirmizi),
        batch(0, 50, zombi, kirmizi),
        batch(0, 10, garg, yesil),
    });
    // attack 116
    t.rec(116, 4, 1, 0, 0, {
        batch(0, 20, garg, kirmizi),
        batch(0, 10, gozcu, yesil),
        batch(0, 30, kabak, kirmizi),
        air_strike(),
    });
    // attack 117
    t.rec(117, 4, 0, 1, 0, {
        batch(0, 100, basi, kirmizi),
        batch(0, 70, gozcu, yesil),
        delayed(1, 1, 5000, 50, dev, yesil, 0),
        delayed(1, 2, 20000, 20, basi, kirmizi, 1),
    });
    // attack 118
    t.rec(118, 3, 1, 0, 0, {
        batch(0, 10, kabak, kirmizi),
        batch(0, 10, kabak, yesil),
        batch(0, 10, zombi, kirmizi),
    });
    // attack 119
    t.rec(119, 4, 0, 1, 0, {
        batch(0, 50, basi, yesil),
        batch(0, 20, garg, kirmizi),
        delayed(0, 1, 5000, 20, gozcu, kirmizi, 0),
        delayed(0, 2, 20000, 20, gozcu, yesil, 1),
    });
    // attack 120: the village's last attack
    t.rec(120, 4, 0, 1, 1, {
        batch(0, 50, basi, kirmizi),
        batch(0, 50, basi, yesil),
        delayed(1, 1, 5000, 100, gozcu, yesil, 0),
        delayed(1, 2, 20000, 100, gozcu, kirmizi, 1),
    });
}

// clang-format on

}  // namespace

std::vector<AttackRecord> attack_table() {
    Table t;
    t.records.reserve(120);
    village_1(t);
    village_2(t);
    village_3(t);
    village_4(t);
    village_5(t);
    village_6(t);
    village_7(t);
    village_8(t);
    village_9(t);
    village_10(t);
    village_11(t);
    village_12(t);
    assert(t.records.size() == 120 && "wave table: ten records per village");
    return std::move(t.records);
}
