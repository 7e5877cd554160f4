// main: start-up, the layers, navigation and the back key, the profile file.
#pragma once

#include <cstdint>
#include <string>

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

// Runs the whole start-up sequence (the engine and backend must be initialised).
// Returns false when an asset cannot be loaded (the message names it).
bool main_startup(const StartOptions& opt);

// Back-key handler, installed at the end of start-up.
bool back_key_handler(const eng::KeyEvent& e);

// Shows exactly the layers of navigation state `nerdeyim` (the exit panel stays as it is).
void show_screen(int nerdeyim);

// ---- profile ----------------------------------------------------------------------------------
void dosya_oku();
void dosyaya_yaz();
void ilk_dosya_olustur();
// The profile's bytes for the current game_state.
std::string profile_text();
// A new run says its profile notices (damage, write failure) afresh.
void profile_reset_notices();
