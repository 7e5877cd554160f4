// The tunables: every figure of play (counts, money, chances, times, speeds, sizes of
// effects), one row each, read by every unit from here and written nowhere else.
//
// A row, as DOOM 3's console variables hold theirs: the type, the name (tun::name in code),
// the default, the unit, the range it must stay in (-inf, inf: none), where it applies (the
// unit that reads it) and one line of help. The values are constants of the build: nothing
// changes them while the game runs. tun::table lists every row with its text for tests and
// tools (tunables_test checks each default against its range).
//
// Where a thing is drawn (screen positions, picture and font sizes, colours) is not a
// tunable: it stays in the layout block of the file that draws it.
#pragma once

#include <limits>

namespace tun {

// Turns one list of rows into two things: a typed constant per row for the game's code, and an
// array describing the same rows for tests and tools. The list is a macro that takes another
// macro, T, and applies it to each row, so the constants and the array cannot drift apart. The
// order matters: inf stands first because the range columns name it, the constants come next, and
// the array comes last because it reads them. Section titles inside the list have to be block
// comments: lines are joined at their backslashes before comments are removed, so a // would
// swallow every row after it.
inline constexpr double inf = std::numeric_limits<double>::infinity();

// clang-format off
//  type    name                    default  unit       range            where         help
#define BRIMHOLT_TUNABLES(T) \
    /* ---- the game and its level -------------------------------------------------------- */ \
    T(int,    villages,               12,      "",        1, 12,           "level",      "villages of the game") \
    T(int,    attacks_per_village,    10,      "",        1, inf,          "saldirilar", "attacks of one village") \
    T(int,    attacks_total,          attacks_per_village * villages, "", 1, inf, "saldirilar", "records of the wave table") \
    T(int,    counter_max,            999999999, "",      0, 2147483647,   "depot",      "diamonds, money and scores stay in 0..this") \
    T(int,    start_diamonds,         5,       "",        0, counter_max,  "depot",      "diamonds of a new profile") \
    T(int,    start_money,            5000,    "$",       0, counter_max,  "level",      "money at a village's start") \
    T(int,    start_lives,            10,      "",        1, inf,          "level",      "lives at a village's start") \
    T(double, normal_speed,           1,       "factor",  0, inf,          "level",      "global_speed at normal speed: times of play are multiplied by it") \
    T(double, fast_speed,             0.5,     "factor",  0, inf,          "level",      "global_speed at double speed (firing chances halve too)") \
    T(int,    village_one_diamonds,   5,       "",        0, counter_max,  "level",      "village 1 tops the diamonds up to this until village 2 opens") \
    T(double, attack_delay_ms,        5000,    "ms",      0, inf,          "saldirilar", "from an attack's announcement to its actions (never sped up)") \
    T(double, village_change_ms,      1000,    "ms",      0, inf,          "level",      "from a village's last kill to the next village, times global_speed") \
    /* ---- enemies ------------------------------------------------------------------------ */ \
    T(double, spawn_x,                -100,    "units",   -inf, 0,         "enemy",      "enemies enter beyond the left edge") \
    T(double, exit_margin,            100,     "units",   0, inf,          "enemy",      "enemies leave this far beyond the right edge") \
    T(int,    leg_jitter_x,           20,      "units",   0, inf,          "enemy",      "a leg's target may be off its node by up to this, across") \
    T(int,    leg_jitter_y,           80,      "units",   0, inf,          "enemy",      "a leg's target may be off its node by up to this, down") \
    T(double, leg_base_ms,            1000,    "ms",      0, inf,          "enemy",      "fixed part of a leg's time, times global_speed") \
    T(int,    leg_random_ms,          3000,    "ms",      1, inf,          "enemy",      "random part of a slow enemy's leg (1..this)") \
    T(int,    leg_random_fast_ms,     1000,    "ms",      1, inf,          "enemy",      "random part of a fast enemy's leg (1..this)") \
    T(int,    dusman_oldurme_parasi,  50,      "$",       0, inf,          "enemy",      "money for a kill") \
    T(double, olu_boyutu,             50,      "units",   1, inf,          "enemy",      "side of a corpse") \
    T(int,    diamond_chance,         50,      "1 in N",  1, inf,          "enemy",      "a bullet or rocket kill drops a diamond with 1 in this") \
    T(double, diamond_flight_ms,      1000,    "ms",      0, inf,          "enemy",      "a dropped diamond's flight to the counter") \
    T(double, diamond_target_x,       1035,    "units",   0, 1280,         "enemy",      "where a diamond flies to, across") \
    T(double, diamond_target_y,       59,      "units",   0, 720,          "enemy",      "where a diamond flies to, down") \
    T(double, diamond_alpha,          0.8,     "",        0, 1,            "enemy",      "opacity of a diamond in flight") \
    T(double, diamond_size,           32,      "units",   1, inf,          "enemy",      "side of a diamond in flight") \
    T(double, tiredness_start,        0.1,     "scale",   0, inf,          "view",       "the tiredness gauge at a village's start") \
    T(double, enemies_per_tiredness,  100,     "enemies", 1, inf,          "view",       "spawned enemies per unit of the tiredness gauge") \
    T(double, tiredness_max,          3.5,     "scale",   0, inf,          "view",       "the tiredness gauge stops growing here") \
    /* ---- blood, remains and blasts ------------------------------------------------------- */ \
    T(double, pool_size,              32,      "units",   1, inf,          "enemy",      "side of a blood pool") \
    T(double, pool_start_scale,       0.1,     "scale",   0, inf,          "enemy",      "a blood pool's scale when it appears") \
    T(double, pool_end_scale,         2,       "scale",   0, inf,          "enemy",      "a blood pool's scale when grown") \
    T(double, pool_grow_ms,           3000,    "ms",      0, inf,          "enemy",      "a blood pool's growth, times global_speed") \
    T(int,    splash_odds,            10,      "",        1, inf,          "enemy",      "a hit bleeds when 1..this is above splash_odds_above") \
    T(int,    splash_odds_above,      5,       "",        0, inf,          "enemy",      "see splash_odds") \
    T(double, hit_splash,             4,       "units",   0, inf,          "enemy",      "size of a hit's splash") \
    T(double, hit_splash_scale,       1.1,     "scale",   0, inf,          "enemy",      "a hit splash's scale") \
    T(double, blast_splash,           5,       "units",   0, inf,          "enemy",      "size of a blast's splash") \
    T(int,    splash_jitter,          10,      "units",   0, inf,          "enemy",      "a splash lands at x - 5 + 1..this") \
    T(double, crater_w,               50,      "units",   1, inf,          "enemy",      "width of a crater") \
    T(double, crater_h,               35,      "units",   1, inf,          "enemy",      "height of a crater") \
    T(double, shot_crater_alpha,      0.5,     "",        0, 1,            "enemy",      "opacity of a shot's crater") \
    T(double, shot_crater_scale,      2,       "scale",   0, inf,          "enemy",      "scale of a shot's crater") \
    T(double, explosion_w,            50,      "units",   1, inf,          "enemy",      "width of an explosion") \
    T(double, explosion_h,            46,      "units",   1, inf,          "enemy",      "height of an explosion") \
    T(double, explosion_ms,           500,     "ms",      0, inf,          "enemy",      "an explosion's animation, times global_speed") \
    T(double, small_blast_scale,      1.3,     "scale",   0, inf,          "enemy",      "a grenade's blast at its start") \
    T(double, small_blast_end,        3,       "scale",   0, inf,          "enemy",      "a grenade's blast at its end") \
    T(double, small_blast_alpha,      0.1,     "",        0, 1,            "enemy",      "a grenade's blast's closing opacity") \
    T(double, mine_blast_scale,       1.5,     "scale",   0, inf,          "enemy",      "a mine's or bomb's blast at its start") \
    T(double, mine_blast_end,         5,       "scale",   0, inf,          "enemy",      "a mine's or bomb's blast at its end") \
    T(double, mine_blast_alpha,       1,       "",        0, 1,            "enemy",      "a mine's or bomb's blast's closing opacity") \
    /* ---- weapons ------------------------------------------------------------------------- */ \
    T(double, scan_ms,                100,     "ms",      1, inf,          "ic_gui",     "a weapon looks for an enemy in range this often") \
    T(double, bullet_flight_ms,       100,     "ms",      0, inf,          "enemy",      "a bullet's flight, times global_speed") \
    T(double, rocket_flight_ms,       1000,    "ms",      0, inf,          "enemy",      "a rocket's or grenade's flight, times global_speed") \
    T(double, bullet_w,               8,       "units",   1, inf,          "enemy",      "width of a bullet") \
    T(double, bullet_h,               4,       "units",   1, inf,          "enemy",      "height of a bullet") \
    T(double, rocket_size,            16,      "units",   1, inf,          "enemy",      "side of a rocket") \
    T(double, grenade_size,           16,      "units",   1, inf,          "enemy",      "side of a grenade") \
    T(double, rocket_end_scale,       0.5,     "scale",   0, inf,          "enemy",      "a rocket's scale on arrival") \
    T(double, gun_recoil,             1,       "units",   0, inf,          "enemy",      "a machine gun's shake around its home") \
    T(double, rpg_recoil,             2,       "units",   0, inf,          "enemy",      "an RPG launcher's shake around its home") \
    T(double, grenade_recoil,         2,       "units",   0, inf,          "enemy",      "a grenade launcher's shake around its home") \
    T(double, gun_volume,             0.5,     "",        0, 1,            "enemy",      "volume of a machine gun's shot") \
    T(double, rpg_volume,             0.25,    "",        0, 1,            "enemy",      "volume of a rocket's shot") \
    T(double, hit_volume,             0.25,    "",        0, 1,            "enemy",      "volume of a hit") \
    T(double, grenade_blast,          50,      "units",   0, inf,          "enemy",      "half the side of a grenade's blast square") \
    T(double, mine_blast,             100,     "units",   0, inf,          "enemy",      "half the side of a mine's blast square") \
    T(double, bomb_blast,             100,     "units",   0, inf,          "enemy",      "half the side of an air-strike bomb's blast square") \
    T(double, mine_fuse_ms,           1500,    "ms",      0, inf,          "enemy",      "from a mine's trigger to its blast, times global_speed") \
    T(double, bomb_first_ms,          100,     "ms",      0, inf,          "enemy",      "the air strike's first bomb, times global_speed") \
    T(double, bomb_step_ms,           200,     "ms",      0, inf,          "enemy",      "between the air strike's bombs") \
    T(int,    range_boost,            50,      "units",   0, inf,          "ic_gui",     "range added by one range boost") \
    T(double, circle_ms,              3000,    "ms",      0, inf,          "ic_gui",     "a range circle's fade and turn") \
    T(double, circle_turn,            80,      "degrees", -inf, inf,       "ic_gui",     "a range circle's turn while it fades") \
    T(double, circle_alpha,           0.5,     "",        0, 1,            "ic_gui",     "a range circle's opacity when shown") \
    T(int,    exchange_money,         2000,    "$",       0, counter_max,  "ic_gui",     "money for one diamond at the exchange") \
    T(double, burst_ms,               2000,    "ms",      0, inf,          "ic_gui",     "the exchange's particle burst lasts this") \
    T(double, burst_scale,            0.3,     "scale",   0, inf,          "ic_gui",     "the exchange's particle burst's scale") \
    /* ---- each weapon kind (depot/weapon_kinds.h puts them in its table) ------------------- */ \
    T(int,    tufek_price,            300,     "$",       0, counter_max,  "ic_gui",     "machine gun: price") \
    T(int,    tufek_power,            1,       "damage",  0, inf,          "enemy",      "machine gun: starting power") \
    T(int,    tufek_max_power,        50,      "damage",  0, inf,          "ic_gui",     "machine gun: power boosts stop here") \
    T(int,    tufek_artirma,          5,       "damage",  0, inf,          "ic_gui",     "machine gun: power added by one boost") \
    T(int,    tufek_menzil,           130,     "units",   0, inf,          "enemy",      "machine gun: starting range") \
    T(int,    tufek_menzil_price,     400,     "$",       0, counter_max,  "ic_gui",     "machine gun: price of a range boost") \
    T(int,    tufek_power_price,      600,     "$",       0, counter_max,  "ic_gui",     "machine gun: price of a power boost") \
    T(int,    tufek_chance,           10,      "1 in N",  0, inf,          "enemy",      "machine gun: fires with 1 in this every scan") \
    T(int,    rpg_price,              800,     "$",       0, counter_max,  "ic_gui",     "RPG launcher: price") \
    T(int,    rpg_power,              20,      "damage",  0, inf,          "enemy",      "RPG launcher: starting power") \
    T(int,    rpg_max_power,          100,     "damage",  0, inf,          "ic_gui",     "RPG launcher: power boosts stop here") \
    T(int,    rpg_artirma,            5,       "damage",  0, inf,          "ic_gui",     "RPG launcher: power added by one boost") \
    T(int,    rpg_menzil,             130,     "units",   0, inf,          "enemy",      "RPG launcher: starting range") \
    T(int,    rpg_menzil_price,       800,     "$",       0, counter_max,  "ic_gui",     "RPG launcher: price of a range boost") \
    T(int,    rpg_power_price,        800,     "$",       0, counter_max,  "ic_gui",     "RPG launcher: price of a power boost") \
    T(int,    rpg_chance,             20,      "1 in N",  0, inf,          "enemy",      "RPG launcher: fires with 1 in this every scan") \
    T(int,    bomba_price,            1200,    "$",       0, counter_max,  "ic_gui",     "grenade launcher: price") \
    T(int,    bomba_power,            20,      "damage",  0, inf,          "enemy",      "grenade launcher: starting power") \
    T(int,    bomba_max_power,        100,     "damage",  0, inf,          "ic_gui",     "grenade launcher: power boosts stop here") \
    T(int,    bomba_artirma,          5,       "damage",  0, inf,          "ic_gui",     "grenade launcher: power added by one boost") \
    T(int,    bomba_menzil,           130,     "units",   0, inf,          "enemy",      "grenade launcher: starting range") \
    T(int,    bomba_menzil_price,     1200,    "$",       0, counter_max,  "ic_gui",     "grenade launcher: price of a range boost") \
    T(int,    bomba_power_price,      1200,    "$",       0, counter_max,  "ic_gui",     "grenade launcher: price of a power boost") \
    T(int,    bomba_chance,           50,      "1 in N",  0, inf,          "enemy",      "grenade launcher: fires with 1 in this every scan") \
    T(int,    mayin_fiyati,           500,     "$",       0, counter_max,  "ic_gui",     "mine: price") \
    T(int,    mayin_power,            100,     "damage",  0, inf,          "enemy",      "mine: its blast's damage") \
    T(int,    mayin_max_power,        100,     "damage",  0, inf,          "ic_gui",     "mine: power boosts stop here") \
    T(int,    mayin_artirma,          5,       "damage",  0, inf,          "ic_gui",     "mine: power added by one boost") \
    T(int,    mayin_menzil,           25,      "units",   0, inf,          "enemy",      "mine: half the side of its trigger square") \
    T(int,    mayin_menzil_price,     1200,    "$",       0, counter_max,  "ic_gui",     "mine: price of a range boost") \
    T(int,    mayin_power_price,      1200,    "$",       0, counter_max,  "ic_gui",     "mine: price of a power boost") \
    /* ---- banners, hints and menus -------------------------------------------------------- */ \
    T(double, banner_in_ms,           2000,    "ms",      0, inf,          "view",       "a banner's fade-in (never sped up)") \
    T(double, banner_hold_ms,         5000,    "ms",      0, inf,          "view",       "from a banner's show to its fade-out") \
    T(double, banner_out_ms,          1000,    "ms",      0, inf,          "view",       "a banner's fade-out") \
    T(double, blink_ms,               1000,    "ms",      0, inf,          "ic_gui",     "one blink of START's caption") \
    T(double, blink_alpha,            0.1,     "",        0, 1,            "ic_gui",     "START's caption's faintest opacity while it blinks") \
    T(double, menu_music_fade_ms,     1000,    "ms",      0, inf,          "level",      "the menu music's fade-out when a village starts") \
    T(double, hint_ms,                2000,    "ms",      0, inf,          "editor",     "one slide or one blink of the tutorial hand") \
    T(int,    hint_repeats,           25,      "",        1, inf,          "editor",     "slides or blinks of one tutorial hint") \
    T(int,    menu_enemies,           5,       "",        0, inf,          "aragui",     "enemies wandering over the main menu") \
    T(int,    menu_walk_base_ms,      6000,    "ms",      0, inf,          "aragui",     "a menu enemy's walk lasts this + 1..random + 1..random") \
    T(int,    menu_walk_random_ms,    1000,    "ms",      1, inf,          "aragui",     "see menu_walk_base_ms") \
    /* ---- weather ------------------------------------------------------------------------- */ \
    T(int,    fog_images,             100,     "",        0, inf,          "fog",        "smoke images of the fog") \
    T(double, fog_side,               256,     "units",   1, inf,          "fog",        "side of one smoke image") \
    T(int,    fog_start_offset,       100,     "units",   0, inf,          "fog",        "smoke starts centred at this + 1..1280, this + 1..720") \
    T(int,    fog_turns,              360,     "degrees", 1, 360,          "fog",        "a smoke image starts turned by 1..this") \
    T(double, fog_opacity,            0.15,    "",        0, 1,            "fog",        "opacity of the smoke when faded in") \
    T(double, fog_fade_ms,            1000,    "ms",      0, inf,          "fog",        "the smoke's fade-in and fade-out") \
    T(double, fog_wobble,             3,       "",        0, inf,          "fog",        "strength of the smoke's wobble filter") \
    T(int,    fog_drift_base_ms,      15000,   "ms",      0, inf,          "fog",        "one drift step of the smoke lasts this + 1..random") \
    T(int,    fog_drift_random_ms,    9000,    "ms",      1, inf,          "fog",        "see fog_drift_base_ms") \
    T(int,    rain_first_sheet,       100,     "",        1, inf,          "rain",       "first slot of the rain sheets in their list") \
    T(int,    rain_last_sheet,        110,     "",        1, inf,          "rain",       "last slot of the rain sheets in their list") \
    T(double, rain_sheet_w,           256,     "units",   1, inf,          "rain",       "width of a rain sheet") \
    T(double, rain_sheet_h,           1024,    "units",   1, inf,          "rain",       "height of a rain sheet") \
    T(double, rain_tilt,              -10,     "degrees", -90, 90,         "rain",       "the rain's slant, anticlockwise") \
    T(double, rain_opacity,           0.3,     "",        0, 1,            "rain",       "opacity of a rain sheet") \
    T(int,    rain_left_offset,       100,     "units",   0, inf,          "rain",       "a sheet falls at x = -this + 1..rain_x_range") \
    T(int,    rain_x_range,           1380,    "units",   1, inf,          "rain",       "see rain_left_offset") \
    T(int,    rain_fall_base_ms,      1500,    "ms",      0, inf,          "rain",       "one fall of a sheet lasts this + 1..random") \
    T(int,    rain_fall_random_ms,    1000,    "ms",      1, inf,          "rain",       "see rain_fall_base_ms") \
    T(double, thunder1_ms,            3000,    "ms",      0, inf,          "rain",       "the first thunder's period") \
    T(double, thunder2_ms,            6000,    "ms",      0, inf,          "rain",       "the second thunder's period")
// clang-format on

#define BRIMHOLT_TUNABLE_VALUE(type, name, value, unit, lo, hi, where, help) \
    inline constexpr type name = value;
// Each row becomes an inline constexpr constant, one entity shared by all units that include this
// header. A default may name only rows above it: attacks_total works out as 10 * 12 = 120 because
// both factors are already declared. The range columns are dropped here, so they may name any row.
// An int row given a fractional default would be cut to a whole number by the plain
// initialisation, 0.5 becoming 0. The profile's layout relies on villages being 12: one diamond
// count, 12 open flags, 12 scores and 3 switches make the 28 slots of ProfileValues, and is_flag
// goes by those fixed positions.
BRIMHOLT_TUNABLES(BRIMHOLT_TUNABLE_VALUE)
#undef BRIMHOLT_TUNABLE_VALUE

// One row of the table with its text. Valid for the whole run (static storage).
struct Info {
    // The row's identifier turned into text by the # operator, so it matches the spelling used
    // after tun:: in code and changes with it when a row is renamed. It is unique in the table,
    // since two rows of one name would declare the same constant twice and not compile. Look a row
    // up by comparing characters, for instance through std::string_view: comparing the pointer
    // with another literal of the same spelling may fail.
    const char* name;
    // A double for int and double rows alike, so that one loop can check them all. Nothing is lost
    // on the way: a double holds every 32-bit int exactly, counter_max's 999999999 included. It is
    // read from the finished constant and not from the default's text, so attacks_total shows 120
    // and an int row shows the whole number the game really uses. The row's own type is not kept,
    // so a reader of the table cannot tell an int 1 from a double 1.
    double value;
    // Text for people only: no code here converts by it, and the value stays in the unit named, so
    // bullet_flight_ms is 100 and not 0.1. A row without a unit has an empty string, not a null
    // pointer, and can be printed without a test. For "1 in N" the value is N, so a larger figure
    // means a rarer event: 10 for tufek_chance is a chance of one in ten, 50 for bomba_chance one
    // in fifty.
    const char* unit;
    // Both ends belong to the range: villages is 12 with a maximum of 12, and mine_blast_alpha is
    // 1 in 0..1. One side alone may be open, as for spawn_x, which runs from -inf to 0. Infinities
    // need no special case, because value >= min and value <= max already hold for any finite
    // value against them. A bound may come from another row: start_money's maximum is counter_max,
    // so it moves when that row does. Nothing in this header compares value with these bounds, so
    // a default outside them still compiles, and finding it is left to whoever walks the table.
    double min, max;  // -inf, inf: no range
    // A plain label that the language does not check against real units, so it has to be edited by
    // hand when the reading code moves. It names one place and is no full list of readers:
    // villages is marked "level", yet the profile code also sizes its two lists by it, and
    // counter_max also caps what parse_value accepts. Before changing a figure, search for its
    // tun:: name instead of relying on this field.
    const char* where;
    // May contain commas, since those inside a string literal do not split a macro's arguments;
    // outside quotes a comma would shift every later column. Some lines make sense only beside a
    // second row, which they name with "see". By their text, splash_odds 10 with splash_odds_above
    // 5 lets rolls 6 to 10 bleed, half of the hits, and rain_left_offset 100 with rain_x_range
    // 1380 spreads the sheets over x = -99 to 1280. Change such rows as a pair.
    const char* help;
};

// Fills Info by position, so the order here must follow the order of its members: swapping unit,
// where and help would still compile, as all three are strings. The type and value columns are
// taken but not used, because the value comes from the constant called name. A bound such as -inf
// or counter_max is found without tun:: since the expansion happens inside the namespace. The
// comma at the end separates the entries, and the language allows it after the last. A new column
// means changing both helper macros and every row, and Info too if the table is to show it.
#define BRIMHOLT_TUNABLE_INFO(type, name, value, unit, lo, hi, where, help)                               \
    Info{#name, static_cast<double>(name), unit, static_cast<double>(lo), static_cast<double>(hi), where, \
         help},
// The second pass over the list, in the list's own order. The first row becomes {"villages", 12.0,
// "", 1.0, 12.0, "level", "villages of the game"}. The length is deduced from the rows and there
// is no closing empty entry, so walk it with a range-based for or std::size, not until a null
// name. A new row appears here without any edit to this line. Being constexpr, the entries can
// also be examined at compile time, and the pointers in them refer to string literals, so nobody
// has to free them.
inline constexpr Info table[] = {BRIMHOLT_TUNABLES(BRIMHOLT_TUNABLE_INFO)};
#undef BRIMHOLT_TUNABLE_INFO

}  // namespace tun
