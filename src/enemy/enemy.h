// enemy: the seven kinds, spawning and walking, death and remains, the fire routines and
// the air strike. The level's outcome check above it is reached only through the hook
// below, which the level installs at start-up: enemy never includes the level.
//
// Index of this file:
// [SECTION] The outcome hook
// [SECTION] Kinds and sheets
// [SECTION] Spawning and walking
// [SECTION] Death and remains
// [SECTION] Fire routines
// [SECTION] Air strike
#pragma once

#include "depot/game_state.h"

// ============================================================================================
// [SECTION] The outcome hook
// ============================================================================================
// What runs after every enemy that leaves play (a kill or an escape), once its counters have
// changed: the level's outcome check (bolum_bitti). Installed by level_load at start-up and
// removed (nullptr) by level_unload; with none installed nothing runs.
using OutcomeHook = void (*)();
void enemy_outcome_hook(OutcomeHook check);
// Runs the installed outcome hook (the kill and the escape call it).
void enemy_left_play();

// ============================================================================================
// [SECTION] Kinds and sheets
// ============================================================================================
// Makes the seven animation sheets into game_state (start-up, with the game state).
void enemy_sheets_create();
struct EnemyKind {
    eng::SheetRef sheet;
    int frames;         // frames played, from 1
    double cycle_base;  // ms; a cycle lasts base + 1..base ms, times global_speed
    double scale;
    const char* ceset;  // corpse picture
};
// Appearance of kind 1..7; nullptr for any other value.
const EnemyKind* enemy_kind(int tur);

// Brought up at start-up (step 16).
void enemy_load();
// At the end of the run: enemies and remains removed, the lists empty, the sheets let go.
void enemy_unload();

// ============================================================================================
// [SECTION] Spawning and walking
// ============================================================================================
// Spawns a batch: `count` enemies of kind `tur` (1..7) on path `yol` (1 red, 2 green), each
// with `health` and the fast flag, left of the canvas, and starts each on its first leg.
// Raises toplam_enemy and the tiredness bar. A kind or path the village cannot take is
// refused with a console line and spawns nothing. Called by attack actions only.
void saldiri_yap(int hizli, int count, int tur, int yol, int health);
// One leg of e's walk along its path (its walk tween, times global_speed); at the path's
// end it walks off the right edge, costs a life and runs the outcome check (bolum_bitti).
// The tween's completion calls it again; an enemy already dead or hidden is left alone.
void go_to_node_red(const EnemyRef& e);
void go_to_node_green(const EnemyRef& e);
// Takes n lives and rewrites the lives counter (the outcome check decides what follows).
void life_indir(int n);

// ============================================================================================
// [SECTION] Death and remains
// ============================================================================================
// The kill of e (present, in play: the caller has checked it is visible with health left):
// hidden at once, the kill's money paid, a corpse (and for a dev a pool) left, toplam_enemy
// lowered, then the outcome check. A bullet or rocket kill also splashes and may drop a
// diamond (1 in tun::diamond_chance).
void dusman_oldur(const EnemyRef& e, bool bullet_or_rocket);
// A diamond at (x, y) that flies to the HUD's counter and is counted when it arrives.
void elmas_yarat(double x, double y);
// A diamond in flight at slot `index` arrived: removed, toplam_elmas raised, the counter
// rewritten and the profile saved.
void yar_elmas_sil(int index);
// Removes every blood pool, corpse, splash and crater (an attack cleared).
void kan_ve_ceset_sil();
// Removes every enemy with its walk and all remains; the enemy counters go to 0.
void dusmanlari_sil();
// Inserts a remains image into the background layer at the second position.
void arka_ekle(const ImageRef& img);
// pan_create(file, w, h) then arka_ekle, made straight in the back layer (the shots and
// remains come by the thousand: no stop on the stage).
ImageRef back_create(const std::string& file, double w, double h);
// Puts a splash or crater into the background layer and appends it to kan_sicrama.
void kan_sicrama_ekle(const ImageRef& img);
// A blood splash of size x size, scaled, tinted, at e's position jittered by -4..+5 on
// each axis (x drawn first).
void kan_sicrat(const Enemy& e, double size, double scale, eng::Color tint);
// A crater "hole.png" at (x, y) with a drawn rotation; scale s, or 1 + 1..3 drawn after
// the rotation when `random_scale`. Goes onto the splash list.
void krater_ekle(double x, double y, double alpha, double scale, bool random_scale);

// ============================================================================================
// [SECTION] Fire routines
// ============================================================================================
// One scan of weapon w (present), run by its 100 ms scan timer: for every enemy in play
// inside its range square, a roll of 1 in the kind's chance (weapon_kind(tur).chance, halved
// at double speed) fires one shot at where the enemy stands now. The gun and the RPG fire
// bullets and rockets that hit that one enemy; the grenade's blast hits every enemy near
// where it lands.
void tufek_kur(const WeaponRef& w);
void rpg_kur(const WeaponRef& w);
void bomba_kur(const WeaponRef& w);
// A bullet or rocket p has landed: e (when still in play) takes p's power and dies at 0 or
// below; p goes. The grenade's landing blasts everyone within tun::grenade_blast instead.
void mermi_sil(const ProjectileRef& p, const EnemyRef& e);
void mermi_sil_bomba(const ProjectileRef& p, const EnemyRef& e);
// The small explosion picture at (x, y), fading on its own.
void patlamayap(double x, double y);
// Keeps o's x (y) within lo..hi: the firing jitter never walks a weapon off its home.
void xset_minmax(eng::DisplayObject& o, double lo, double hi);
void yset_minmax(eng::DisplayObject& o, double lo, double hi);
// One scan of mine m: an enemy in play within its trigger square arms its one fuse
// (tun::mine_fuse_ms, times global_speed), after which mayin_patla runs.
void mayin_kur(const WeaponRef& m);
// Mine m blows (when still standing): crater, sound, explosion, every enemy within
// tun::mine_blast takes its power; the mine is used up (hidden, its timers cancelled).
void mayin_patla(const WeaponRef& m);
// The mine's larger explosion picture at (x, y).
void patlamayap_mayin(double x, double y);

// ============================================================================================
// [SECTION] Air strike
// ============================================================================================
// The air strike available again in every village (air_call 0, its caption green); an
// attack action (the sixth attack of each village).
void air_strike_ac();
// The called strike: the jet plays on its channel; its end starts the bombing run.
void hava_saldirisi();
// The bombing run: bombs timed along every second node of both paths.
void hava_saldirisi2();
// One bomb falls at (x, y): sound, explosion, crater, and every enemy in play within
// tun::bomb_blast dies (none while the game is paused).
void hava_saldirisi3(double x, double y);
// Ends every bombing run under way: a jet still sounding falls silent without starting
// one, and the bombs not yet fallen are called off. Run when the level is left, lost or
// moved on from: a run belongs to its level.
void hava_saldirisi_bitir();
