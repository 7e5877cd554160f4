// Every asset file the game names, and the start-up check that they all load.
#pragma once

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
