// Every asset file the game names, and the start-up check that they all load.
#pragma once

#include <functional>
#include <string>
#include <vector>

enum class AssetKind { Picture, Sound, Font, Emitter };

struct AssetFile {
    std::string name;
    AssetKind kind;
};

// Pictures, sheets, sounds, fonts and the emitter definition named anywhere in the game.
// The village path and placement files are read at each level start instead.
const std::vector<AssetFile>& asset_files();

// Loads every asset once. False, after a line naming the first file that failed, when
// one is missing or cannot be decoded: start-up then stops.
bool assets_check();

// ---- a village's own files, where they arrive after start-up --------------------------------
// In the browser each village's background and music are fetched when the village select
// screen or the village needs them (at start-up their headers stand in for them: all the
// start-up check reads). The program installs these hooks there; without them every
// village's files are there from the start.
struct VillageFilesHooks {
    // True once village n's whole files are in the resource directory.
    std::function<bool(int n)> present;
    // The player waits for village n (0: for none any more): fetched before any other, with
    // a progress line. The program calls village_files_arrived(n) once they are there.
    std::function<void(int n)> wait_for;
};
void village_files_install(VillageFilesHooks hooks);
bool village_files_present(int n);
void village_files_wait_for(int n);
