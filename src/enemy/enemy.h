// enemy: the seven kinds, spawning and walking, death and remains, the fire routines,
// the air strike and the level outcome.
#pragma once

#include "depot/game_state.h"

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

// ---- level outcome ----------------------------------------------------------------------------
void bolum_bitti();
void game_over_fnc();
void diger_mapa_gec();
