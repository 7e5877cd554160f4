// The game's numbers that are not fields of game_state, one line each.
#pragma once

namespace tun {

// ---- level --------------------------------------------------------------------------------
constexpr int start_money = 5000;
constexpr int start_lives = 10;
constexpr double attack_delay_ms = 5000;    // announcement to the attack's actions
constexpr double village_change_ms = 1000;  // times global_speed
constexpr int attacks_per_village = 10;
constexpr int villages = 12;
constexpr int counter_max = 999999999;  // diamonds, money and scores stay in 0..this

// ---- enemies ------------------------------------------------------------------------------
constexpr double spawn_x = -100;     // enemies enter beyond the left edge
constexpr double exit_margin = 100;  // and leave beyond the right one
constexpr int leg_jitter_x = 20, leg_jitter_y = 80;
constexpr double leg_base_ms = 1000;
constexpr int leg_random_ms = 3000, leg_random_fast_ms = 1000;
constexpr int diamond_chance = 50;  // 1 in N for bullet and rocket kills
constexpr double diamond_flight_ms = 1000;
constexpr double diamond_target_x = 1035, diamond_target_y = 59;
constexpr double tiredness_per_enemy = 0.01, tiredness_max = 3.5, tiredness_start = 0.1;

// ---- weapons ------------------------------------------------------------------------------
constexpr double scan_ms = 100;
// each weapon kind's price, power, range, boosts and firing chance: depot/weapon_kinds.h
constexpr double bullet_flight_ms = 100, rocket_flight_ms = 1000;  // times global_speed
constexpr double grenade_blast = 50, mine_blast = 100, bomb_blast = 100;
constexpr double mine_fuse_ms = 1500;  // times global_speed
constexpr int exchange_money = 2000;
constexpr double burst_ms = 2000;
constexpr int range_boost = 50;

// ---- banners and menus --------------------------------------------------------------------
constexpr double banner_in_ms = 2000, banner_hold_ms = 5000, banner_out_ms = 1000;
constexpr double blink_ms = 1000;

}  // namespace tun
