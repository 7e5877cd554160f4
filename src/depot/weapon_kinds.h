// The weapon kinds: what each costs, looks like and does, one line per kind. The shop, the
// upgrade panel, the fire routines and the built-in player all read this table, so a
// balance change made here reaches every one of them.
#pragma once

#include <cassert>

#include "depot/game_state.h"
#include "depot/tunables.h"

struct WeaponKind {
    int tur;              // GameState::tufek, rpg, bomba, mayin
    int price;            // the shop's price; a weapon is bought when total_money exceeds it
    const char* button;   // the shop button's picture (also the upgrade panel's)
    const char* picture;  // the placed weapon's picture
    double w, h;          // its size
    double dx, dy;        // its home: the dropped button's top-left corner plus this
    int power;            // starting power: damage per hit
    int max_power;        // power boosts stop here
    int artirma;          // power added by one boost
    int menzil;           // starting range: half the side of the square it fires into
    int menzil_price;     // price of a range boost (tun::range_boost more)
    int power_price;      // price of a power boost
    int chance;           // fires at an enemy in range with 1 in N every scan (N halved at
                          // double speed); 0: never fires (a mine waits to be walked on)
};

// clang-format off
// Every figure of a kind is its row in depot/tunables.h; here they meet the kind's pictures.
// Columns: tur, the prefix of its rows, price, shop button, placed picture, w, h, dx, dy, chance.
#define BRIMHOLT_WEAPON_KIND(tur, kind, price, button, picture, w, h, dx, dy, chance) \
    WeaponKind{tur, price, button, picture, w, h, dx, dy, tun::kind##_power, tun::kind##_max_power, \
               tun::kind##_artirma, tun::kind##_menzil, tun::kind##_menzil_price, tun::kind##_power_price, chance}
inline constexpr WeaponKind kWeaponKinds[] = {
    BRIMHOLT_WEAPON_KIND(GameState::tufek, tufek, tun::tufek_price,  "machine.png",     "machine1.png",  84, 96, 40, 0,  tun::tufek_chance),
    BRIMHOLT_WEAPON_KIND(GameState::rpg,   rpg,   tun::rpg_price,    "rpg.png",         "top.png",       84, 96, 40, 0,  tun::rpg_chance),
    BRIMHOLT_WEAPON_KIND(GameState::bomba, bomba, tun::bomba_price,  "grenade.png",     "elbombasi.png", 84, 96, 40, 0,  tun::bomba_chance),
    BRIMHOLT_WEAPON_KIND(GameState::mayin, mayin, tun::mayin_fiyati, "mayin_panel.png", "mayin.png",     36, 36, 18, 18, 0),  // a mine never fires
};
#undef BRIMHOLT_WEAPON_KIND
// clang-format on

// The kind `tur` (1..4); a programmer's mistake for any other.
constexpr const WeaponKind& weapon_kind(int tur) {
    assert(tur >= GameState::tufek && tur <= GameState::mayin && "weapon_kind: kinds are 1 to 4");
    if (tur < GameState::tufek || tur > GameState::mayin) return kWeaponKinds[0];
    const WeaponKind& k = kWeaponKinds[tur - GameState::tufek];
    assert(k.tur == tur && "weapon_kind: the table is in kind order");
    return k;
}
