// main: start-up, the layers, navigation and the back key. Only the program's entry
// (brimholt.cpp, the tests and tools that start a game) includes it: no game unit calls main.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"

struct StartOptions {
    bool headless = false;
    bool seeded = false;
    uint64_t seed = 0;
    std::string lang;    // empty: from the environment
    std::string docs;    // empty: the user's data directory
    std::string assets;  // empty: the build's asset directory
    bool editor = false;
};

// The language the environment asks for among those the game has (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG as gettext reads them); what --lang takes when it is not given.
std::string environment_language();

// Runs the whole start-up sequence (the engine and backend must be initialised).
// Returns false when an asset cannot be loaded (the message names it) or when another
// copy of the game runs on the same documents directory (said on stderr).
bool main_startup(const StartOptions& opt);

// Undoes main_startup, also when it failed part-way: the units unloaded in the reverse order
// of their bring-up, the sounds released, the screen emptied and game_state back to its
// defaults, so nothing of the game outlives the engine. The engine and the backend are the
// caller's to shut down afterwards.
void main_shutdown();

// Every file and directory the game writes with these options: the documents directory
// itself (the game holds its lock) and every file the game writes in it. A recording is
// never made over one of them.
std::vector<std::string> game_file_paths(const StartOptions& opt);

// Back-key handler, installed at the end of start-up.
bool back_key_handler(const eng::KeyEvent& e);
