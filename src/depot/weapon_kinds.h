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
//                      tur               price                  button             picture          w   h   dx  dy  pow  max step menzil price price chance
inline constexpr WeaponKind kWeaponKinds[] = {
    {GameState::tufek, 300,                   "machine.png",     "machine1.png",  84, 96, 40, 0,  1,   50, 5,   130,  400,  600,  10},
    {GameState::rpg,   800,                   "rpg.png",         "top.png",       84, 96, 40, 0,  20, 100, 5,   130,  800,  800,  20},
    {GameState::bomba, 1200,                  "grenade.png",     "elbombasi.png", 84, 96, 40, 0,  20, 100, 5,   130, 1200, 1200,  50},
    {GameState::mayin, GameState::mayin_fiyati, "mayin_panel.png", "mayin.png",   36, 36, 18, 18, 100, 100, 5,   25, 1200, 1200,   0},
};
// clang-format on

// The kind `tur` (1..4); a programmer's mistake for any other.
constexpr const WeaponKind& weapon_kind(int tur) {
    assert(tur >= GameState::tufek && tur <= GameState::mayin && "weapon_kind: kinds are 1 to 4");
    if (tur < GameState::tufek || tur > GameState::mayin) return kWeaponKinds[0];
    const WeaponKind& k = kWeaponKinds[tur - GameState::tufek];
    assert(k.tur == tur && "weapon_kind: the table is in kind order");
    return k;
}
