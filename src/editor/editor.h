// editor: village files, tutorial hints and the developer path editor. The level start that
// reads the village files is the level unit's (level/level.h).
//
// Index of this file:
// [SECTION] Village files
// [SECTION] Tutorial
// [SECTION] Developer path editor (only when editor_ac is 1)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "depot/game_state.h"

// Brought up at start-up (step 16): the empty lists, the hand's default.
void editor_load();
// At the end of the run: the village's nodes and areas and the editor's controls removed.
void editor_unload();

// ============================================================================================
// [SECTION] Village files
// ============================================================================================
// Reads a path file from the resource directory into the node lists; sets the money.
// Returns false (nothing changed) when the file is missing or malformed.
bool map_yarat(const std::string& file);
// Replaces the placement areas from a placement file. False when missing or malformed.
bool place_yukle(const std::string& file);
void dosya_yaz();        // the three node lists to "map2.txt" in the documents directory
void dosya_yaz_place();  // the two area lists to "map1_place.txt" in the documents directory

// Parsed contents of the two formats (for the readers, the editor and the tests).
struct PathFile {
    std::vector<std::pair<double, double>> red, green, blue;
};
struct PlaceArea {
    double x, y, xs, ys;
};
struct PlaceFile {
    std::vector<PlaceArea> weapon, mine;
};
bool parse_path_file(const std::string& text, PathFile& out, std::string& error);
bool parse_place_file(const std::string& text, PlaceFile& out, std::string& error);
std::string format_number(double v);  // "%.14g"

// The readers' two halves, for the level start: reading and checking a file from the
// resource directory (false, with the reason in `error`, when it is missing or damaged;
// nothing changes), then building the node lists or the placement areas from what was read,
// so a damaged file never leaves half a village.
bool read_path_file(const std::string& file, PathFile& out, std::string& error);
bool read_place_file(const std::string& file, PlaceFile& out, std::string& error);
void map_yarat_from(const PathFile& p);
void place_yukle_from(const PlaceFile& p);

// ============================================================================================
// [SECTION] Tutorial
// ============================================================================================
// The tutorial of village 1 moves the pointing hand (game_state.editor.hand_icon) only; the HUD's
// controls decide when each step is done. Every hint lasts 25 repeats of 2000 ms, tagged
// tag::handTrans (the slide) or tag::handTrans2 (the blinks).
// The level start of village 1: every tutorial flag 0, the hand shown sliding from the
// machine-gun button onto the map.
void tutorial_basla_fnc();
void tutorial_devam1();  // a gun placed: the hand blinks at the diamond exchange
void tutorial_devam2();  // a diamond exchanged: at the upgrade panel's range boost
void tutorial_devam3();  // the range raised: at the power boost
void tutorial_devam4();  // the power raised: at START

// ============================================================================================
// [SECTION] Developer path editor (only when editor_ac is 1)
// ============================================================================================
void editor_controls_create();  // start-up step 18
bool editor_key_handler(const eng::KeyEvent& e);
