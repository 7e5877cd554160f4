// enemy: the seven kinds, spawning and walking, death and remains, the fire routines,
// the air strike and the level outcome.
#pragma once

#include "depot/game_state.h"

// ---- the unit's numbers (beside those of depot/tunables.h), one line each --------------------
namespace dtun {
constexpr double pool_size = 32, pool_start_scale = 0.1, pool_end_scale = 2;
constexpr double pool_grow_ms = 3000;            // times global_speed
constexpr double diamond_alpha = 0.8, diamond_size = 32;
constexpr double bullet_w = 8, bullet_h = 4, rocket_size = 16, grenade_size = 16;
constexpr double gun_recoil = 1, rpg_recoil = 2, grenade_recoil = 2;  // units around home
constexpr double rocket_end_scale = 0.5;
constexpr double gun_volume = 0.5, rpg_volume = 0.25, hit_volume = 0.25;
constexpr int splash_odds = 10, splash_odds_above = 5;  // a hit bleeds when 1..10 > 5
constexpr double hit_splash = 4, hit_splash_scale = 1.1, blast_splash = 5;
constexpr int splash_jitter = 10;                 // x - 5 + 1..10
constexpr double crater_w = 50, crater_h = 35, shot_crater_alpha = 0.5, shot_crater_scale = 2;
constexpr double explosion_w = 50, explosion_h = 46, explosion_ms = 500;  // times global_speed
constexpr double small_blast_scale = 1.3, small_blast_end = 3, small_blast_alpha = 0.1;
constexpr double mine_blast_scale = 1.5, mine_blast_end = 5, mine_blast_alpha = 1;
constexpr double bomb_first_ms = 100;             // times global_speed
constexpr double bomb_step_ms = 200;
}  // namespace dtun

// ---- kinds and sheets -------------------------------------------------------------------------
// Makes the seven animation sheets into game_state (start-up, with the game state).
void enemy_sheets_create();
struct EnemyKind {
    eng::SheetRef sheet;
    int frames;          // frames played, from 1
    double cycle_base;   // ms; a cycle lasts base + 1..base ms, times global_speed
    double scale;
    const char* ceset;   // corpse picture
};
// Appearance of kind 1..7; nullptr for any other value.
const EnemyKind* enemy_kind(int tur);

// Brought up at start-up (step 16).
void enemy_load();
// At the end of the run: enemies and remains removed, the lists empty, the sheets let go.
void enemy_unload();

// ---- spawning and walking ---------------------------------------------------------------------
void saldiri_yap(int hizli, int count, int tur, int yol, int health);
void go_to_node_red(const EnemyRef& e);
void go_to_node_green(const EnemyRef& e);
void life_indir(int n);

// ---- death and remains ------------------------------------------------------------------------
void dusman_oldur(const EnemyRef& e, bool bullet_or_rocket);
void elmas_yarat(double x, double y);
void yar_elmas_sil(int index);
void kan_ve_ceset_sil();
void dusmanlari_sil();
// Inserts a remains image into the background layer at the second position.
void arka_ekle(const ImageRef& img);
// Puts a splash or crater into the background layer and appends it to kan_sicrama.
void kan_sicrama_ekle(const ImageRef& img);
// A blood splash of size x size, scaled, tinted, at e's position jittered by -4..+5 on
// each axis (x drawn first).
void kan_sicrat(const Enemy& e, double size, double scale, eng::Color tint);
// A crater "hole.png" at (x, y) with a drawn rotation; scale s, or 1 + 1..3 drawn after
// the rotation when `random_scale`. Goes onto the splash list.
void krater_ekle(double x, double y, double alpha, double scale, bool random_scale);

// ---- fire routines ----------------------------------------------------------------------------
void tufek_kur(const WeaponRef& w);
void rpg_kur(const WeaponRef& w);
void bomba_kur(const WeaponRef& w);
void mermi_sil(const ProjectileRef& p, const EnemyRef& e);
void mermi_sil_bomba(const ProjectileRef& p, const EnemyRef& e);
void patlamayap(double x, double y);
void xset_minmax(eng::DisplayObject& o, double lo, double hi);
void yset_minmax(eng::DisplayObject& o, double lo, double hi);
void mayin_kur(const WeaponRef& m);
void mayin_patla(const WeaponRef& m);
void patlamayap_mayin(double x, double y);

// ---- air strike -------------------------------------------------------------------------------
void air_strike_ac();
void hava_saldirisi();
void hava_saldirisi2();
void hava_saldirisi3(double x, double y);
// Ends every bombing run under way: a jet still sounding falls silent without starting
// one, and the bombs not yet fallen are called off. Run when the level is left, lost or
// moved on from: a run belongs to its level.
void hava_saldirisi_bitir();
