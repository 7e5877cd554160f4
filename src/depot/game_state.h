// game_state: the one record of every run-wide variable of the game, one sub-record per
// owning unit (game_state.enemy.enemys) and the shared fields in game_state.common.
//
// Created once at start-up with the defaults below, before the
// profile is read (whose values then overwrite the progress fields). Flags are whole
// numbers 0 or 1; lists are indexed from 1; a timer or tween handle that is default
// means "none".
//
// Index of this file:
// [SECTION] Screens and handles
// [SECTION] The record
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "depot/attack_record.h"
#include "depot/list1.h"
#include "depot/records.h"
#include "depot/tunables.h"
#include "platform/engine.h"

// ============================================================================================
// [SECTION] Screens and handles
// ============================================================================================

// The navigation state `nerdeyim`: which screen the player is on. The numbers are the ones
// the driver reports and the profile-free tests read; they never change.
namespace screen {
enum Id : int {
    main_menu = 1,
    village_select = 2,
    level = 3,  // in a village: the in-level layers
    credits = 5,
};
}  // namespace screen

using TextRef = std::shared_ptr<eng::Text>;
using ImageRef = std::shared_ptr<eng::Image>;
using CircleRef = std::shared_ptr<eng::Circle>;
using eng::GroupRef;

// ============================================================================================
// [SECTION] The record
// ============================================================================================

// The fields of one record belong to the unit it is named after: that unit sets their
// meaning and keeps them; units above it may read and change them, units beneath it never
// do. `common` holds what many units share (navigation, the screen and its layers, the
// saved progress, the current level's counters).
struct GameState {
    // ---- common: shared by many units ---------------------------------------------------------
    struct CommonState {
        CommonState() {
            for (int i = 1; i <= tun::villages; ++i) {
                acilanbolumler[i] = i == 1 ? 1 : 0;  // only village 1 is open at first
                map_score[i] = 0;
            }
        }
        // navigation and screen
        screen::Id nerdeyim = screen::main_menu;  // which screen; show_screen() changes it
        int pause = 0;
        double global_speed = tun::normal_speed;  // tun::normal_speed or tun::fast_speed
        double screen_sizex = 1280, screen_sizey = 720, screen_centerx = 640, screen_centery = 360;
        std::string cihaz_dili = "en";
        GroupRef icgruplar, arkagrup, enemygrup, silahgrup, nodegrup, foggrup, icguigrup, yazigrup;
        GroupRef aragrup, suregrup, ilkgrup, creditsgrup, textgrup;
        // progress (saved in the profile)
        int toplam_elmas = tun::start_diamonds;
        List1<int> acilanbolumler;  // 1..12
        List1<int> map_score;       // 1..12
        int sesler_acik = 1;
        int muzikler_acik = 1;
        int face_publish_edildi = 0;
        // current level
        int mapno = 1;
        int saldirino = 0;
        int attack_no = 0;
        int saldiri_basladi = 0;
        int bolum_tamamlandi = 0;
        int oyun_bitti = 0;
        int total_money = tun::start_money;
        int total_life = tun::start_lives;
    } common;

    // ---- sesler: the sound catalogue and the music channels -----------------------------------
    struct SeslerState {
        int ana_muzik = 0;    // channel of the playing main-menu music; 0 = none yet
        int bolum_muzik = 0;  // channel of the playing village music; 0 = none yet
        eng::SoundId tufek_snd, rpg_snd, missile_snd, patlama_snd, patlama2_snd, ah_snd, kasa_snd, alkis_snd,
            boo_snd, jet_snd, anamuzik_snd;
        List1<eng::SoundId> map_muzik_snd;  // 1..12
    } sesler;

    // ---- view: what the HUD's view rewrites (ic_gui and aragui make these objects) ------------
    struct ViewState {
        TextRef ataktext, bravotext, overtext, mapbittitext;  // banners
        TextRef lifetext2, attack_text, moneytext2;
        TextRef elmas_text;  // diamond counter
        ImageRef tirednes_pan;
        TextRef airtext1;
        List1<TileRef> maplar_onizleme;
    } view;

    // ---- editor: village files, tutorial, developer path editor -------------------------------
    struct EditorState {
        int editor_ac = 0;
        int tuto_silah_yerlestirildi = 0;
        int tuto_elmasa_dokundu = 0;
        int tuto_menzil_artirildi = 0;
        int tuto_power_artirildi = 0;
        int tutorial_tamamlandi = 0;
        ImageRef hand_icon;
        List1<CircleRef> node_red, node_green, node_blue;
        int total_node_red = 0, total_node_green = 0, total_node_blue = 0;
        List1<ImageRef> place_red, place_green;
        int total_place_red = 0, total_place_green = 0;
        double test_alpha = 0;            // opacity of path-node markers
        double place_alpha = 0.5;         // opacity of placement areas
        List1<CircleRef> editor_palette;  // the three colour circles and the save circle
        std::shared_ptr<eng::DisplayObject> editor_slider1, editor_slider2;
        ImageRef current_area;
    } editor;

    // ---- fog and rain ---------------------------------------------------------------------------
    struct FogState {
        int fog_acik = 0;
        List1<ImageRef> fogs;  // 1..100
    } fog;
    struct RainState {
        int rain_acik = 0;
        List1<ImageRef> rains;  // 100..110
        eng::TimerId rain_timer1, rain_timer2;
        int rainhandle1 = 0, rainhandle2 = 0, rainhandle3 = 0;
        eng::SoundId rain1_snd, thunder1_snd, thunder2_snd;
    } rain;

    // ---- enemy: enemies, remains, diamonds, the air strike, the animation sheets ---------------
    struct EnemyState {
        std::array<int, 13> air_call{};         // 0..12; entries 1..12 used
        std::vector<eng::TimerId> bomb_timers;  // bombs of the runs under way, called off when the level ends
        List1<EnemyRef> enemys;
        int total_enemy_for_count = 0;
        int ti = 0;
        int toplam_enemy = 0;
        List1<ImageRef> kan_sicrama;  // splashes and craters
        int kan_sicrama_sayisi = 0;
        List1<ImageRef> kanlar;  // blood pools
        int kan_sayisi = 0;
        List1<ImageRef> cesetler;  // corpses
        int ceset_sayisi = 0;
        List1<ImageRef> yarailtan_elmas;  // diamonds in flight
        int total_yaratilan_elmas = 0;
        eng::SheetRef kabak_sheet, dev_sheet, zombi_sheet1, garg_sheet1, demon_sheet1, basi_sheet1,
            gozcu_sheet1;
    } enemy;

    // ---- saldirilar: the wave table and its timers ---------------------------------------------
    struct SaldirilarState {
        eng::TimerId attack_timer;
        eng::TimerId digermap_timer;
        List1<AttackRecord> saldirilar;    // 1..120, the wave table's records, never changed
        List1<AttackState> attack_states;  // 1..120, what changes of each attack while it runs
    } saldirilar;

    // ---- ic_gui: the HUD's controls and the weapons ------------------------------------------
    struct IcGuiState {
        int ses_kanali = 0;
        List1<WeaponRef> silahlar;
        int toplam_silah = 0;
        UpgradePanel temp_gun;
        int temp_gun_exist = 0;
        WeaponRef last_gun;
        ImageRef text_arka;  // the placement legend
        TextRef redtext, greentext;
        ImageRef kont_anapan;
        ShopButtonRef add_tufek, add_rpg, add_bomba, add_mayin;
        TextRef add_tufek_name, add_tufek_price, add_rpg_name, add_rpg_price, add_bomba_name, add_bomba_price,
            add_mayin_name, add_mayin_price;
        double shop_homex = 0, shop_homey = 0;  // home position of the dragged shop button
        int yerlestirebilir = 0;
        ImageRef icayar_anapan, icayar_anapan2, icayar_anapan3, icayar_anapan4, icayar_anapan5,
            icayar_anapan6;
        TextRef lifetext1, moneytext1;
        ImageRef elmas;  // diamond icon
        ImageRef add_money_but;
        TextRef add_money_text;
        std::shared_ptr<eng::DisplayObject> partikul;  // the exchange's running burst
        eng::TimerId partikul_timer1;                  // its removal timer
        ImageRef basla_buton2;
        TextRef basla_text;
        TextRef calltext1;
    } ic_gui;

    // ---- aragui: the menus ----------------------------------------------------------------------
    struct AraguiState {
        ImageRef anamenu_pic, arapan_pic;
        List1<MenuEnemyRef> anaenemy;
        ButtonRef basla_buton, credits_buton, oyver_buton, face_buton, gozat_buton;
        ImageRef ses_kapat, ses_ac, muzik_kapat, muzik_ac;
        TextRef credits_text;
        ImageRef node_back2, node_back4;
        std::string store_url;      // the game's store page
        std::string developer_url;  // the maker's developer listing
    } aragui;

    // ---- level: the village's picture, the bottom buttons, the exit panel --------------------
    struct LevelState {
        int areyousurepan_acik = 0;  // exit panel open
        ImageRef anamap;
        ImageRef node_pause, node_play, node_speed1, node_speed2, node_back;
        ImageRef sure_arka_pan, yes_button, no_button;
        TextRef yes_text, no_text, sure_text;
    } level;

    // ---- constants --------------------------------------------------------------------------
    static constexpr int kabak = 1, dev = 2, zombi = 3, garg = 4, demon = 5, basi = 6, gozcu = 7;
    static constexpr int kirmizi = 1, yesil = 2, mavi = 3;
    static constexpr float textred = 1, textgreen = 1, textblue = 1;
    static inline const std::string myfont = "font_display.otf";                  // decorative display font
    static inline const std::string myfont2 = "font_system.ttf";                  // the system font
    static inline const std::string myfont3 = "font_bold.otf";                    // bold display font
    static constexpr int tufek = 1, rpg = 2, bomba = 3, mayin = 4;                // weapon kinds
    static constexpr float silahlarred = 0, silahlargreen = 1, silahlarblue = 0;  // firing tint
};

// The one record. Valid from start-up (depot_create) for the rest of the run.
extern GameState game_state;
