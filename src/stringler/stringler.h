// stringler: the text table `strler` in English and Turkish, and utf8_encode.
#pragma once

#include <string>
#include <vector>

// Every text the game shows, by row from 0. Built once by stringler_build; valid after it.
extern std::vector<std::string> strler;

// The rows by name: strler[row::yes]. The numbers are the table's own and never change
// (rows 19, 46, 104 and 105 are empty).
namespace row {
enum Id : int {
    first_attack_banner = 0,  // "GET READY TO\nATTACK 1!" (ataktext's text until it is shown)
    all_villages_saved = 1,   // bravotext
    game_over = 2,            // overtext
    village_saved = 3,        // mapbittitext
    power = 4,                // upgrade panel: "Power: " power/max
    range = 5,                // upgrade panel: "Range: " menzil
    boost = 6,                // upgrade panel buttons: "Boost\n (" price "$)"
    machine_gun = 7,
    machine_gun_price = 8,
    rpg = 9,
    rpg_price = 10,
    grenade = 11,
    grenade_price = 12,
    mine = 13,
    mine_price = 14,  // followed by the mine's price
    life = 15,
    attack = 16,  // followed by "n/10"
    money = 17,
    exchange = 18,
    air_strike = 20,
    tiredness = 21,
    start = 22,  // the HUD's START
    yes = 23,
    no = 24,
    exit_question = 25,
    weapon_area_legend = 26,
    mine_area_legend = 27,
    new_attack_banner = 28,
    last_score = 41,  // followed by the score
    menu_start = 42,  // the main menu's START
    rate = 43,
    other_products = 44,
    share = 45,
    credits_text = 47,
    credits = 48,  // the main menu's credits button
    // The desktop player's layer: tooltips, the key help, the next-attack panel.
    tip_price = 49,
    tip_damage = 50,
    tip_fires = 51,
    tip_fires_end = 52,
    tip_range = 53,
    tip_square = 54,
    tip_square_end = 55,
    tip_range_boost = 56,
    tip_for = 57,
    tip_power_boost = 58,
    tip_up_to = 59,
    tip_trigger = 60,
    tip_blast = 61,
    tip_power = 62,
    tip_no_upgrade = 63,
    tip_name_tufek = 64,
    tip_name_rpg = 65,
    tip_name_bomba = 66,
    tip_name_mayin = 67,
    help_title = 68,
    help_close = 69,
    help_hover = 70,
    help_key_pause = 71,
    help_key_speed = 72,
    help_key_start = 73,
    help_key_air = 74,
    help_key_exchange = 75,
    help_key_boost = 76,
    help_key_pick = 77,
    help_key_putback = 78,
    help_key_next = 79,
    help_key_help = 80,
    help_key_back = 81,
    help_key_full = 82,
    help_do_pause = 83,
    help_do_speed = 84,
    help_do_start = 85,
    help_do_air = 86,
    help_do_exchange = 87,
    help_do_boost = 88,
    help_do_pick = 89,
    help_do_putback = 90,
    help_do_next = 91,
    help_do_help = 92,
    help_do_back = 93,
    help_do_full = 94,
    next_title = 95,
    next_red = 96,
    next_green = 97,
    next_health = 98,
    next_fast = 99,
    next_after = 100,
    next_after_end = 101,
    next_none = 102,
    paused = 103,
    tip_exchange = 106,
    tip_range_boost_body = 107,
    tip_power_boost_body = 108,
    tip_power_boost_end = 109,
    tip_air = 110,
    tip_tiredness = 111,
    tip_pause = 112,
    tip_play = 113,
    tip_speed_fast = 114,
    tip_speed_normal = 115,
    tip_start = 116,
    tip_lives = 117,
    tip_money = 118,
    locked_before = 119,
    locked_after = 120,
    hint_title = 121,
    hint_body = 122,
    hint_close = 123,
    end_total = 124,
    end_leave = 125,
    // The settings screen, the keys as bound and the controller (rows of their own from 200).
    set_title = 200,
    set_music = 201,
    set_effects = 202,
    set_language = 203,
    set_lang_device = 204,
    set_lang_en = 205,
    set_lang_tr = 206,
    set_fullscreen = 207,
    set_hints = 208,
    set_flashes = 209,
    set_keys = 210,
    set_on = 211,
    set_off = 212,
    set_change = 213,
    set_restore = 214,
    set_press = 215,
    set_taken = 216,
    set_no_sound = 217,
    set_nav = 218,
    set_keys_nav = 219,
    act_range = 220,
    act_power = 221,
    act_pick1 = 222,
    act_pick2 = 223,
    act_pick3 = 224,
    act_pick4 = 225,
    act_settings = 226,
    key_space = 227,
    key_right_button = 228,
    key_none = 229,
    pad_title = 230,
    pad_move = 231,
    pad_move_do = 232,
    pad_a_do = 233,
    pad_shoulders = 234,
    pad_shoulders_do = 235,
    pad_select = 236,
    act_yes = 237,
    act_no = 238,
    tip_key = 239,  // a tooltip's last line: the keys of the control
    end = 240
};
// Village n's title (1..12): rows 29 to 40.
constexpr int village_title(int n) { return new_attack_banner + n; }
}  // namespace row

// The languages the table has, the default first.
inline const std::vector<std::string>& stringler_languages() {
    static const std::vector<std::string> languages{"en", "tr"};
    return languages;
}

// Fills the table in English; when `cihaz_dili` is "tr" replaces the rows that have a
// Turkish text with their code-page-1254 bytes and converts every row with utf8_encode.
void stringler_build(const std::string& cihaz_dili);

// Code page 1254 bytes to UTF-8 (the six Turkish letters mapped; other bytes as Latin-1).
std::string utf8_encode(const std::string& cp1254);

// The UTF-8 encoding of one code point, in the general form (up to six bytes).
std::string utf8_code_point(unsigned long c);
