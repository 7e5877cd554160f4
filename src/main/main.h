// main: start-up, the layers, navigation and the back key, the profile file.
#pragma once

#include <array>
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

// Back-key handler, installed at the end of start-up.
bool back_key_handler(const eng::KeyEvent& e);

// ---- profile ----------------------------------------------------------------------------------
void dosya_oku();
void dosyaya_yaz();
void ilk_dosya_olustur();
// The profile's bytes for the current game_state.
std::string profile_text();
// The profile's 28 values in file order: diamonds, villages 1 to 12 open, scores 1 to 12,
// sound, music, install reported.
using ProfileValues = std::array<int, 28>;
// Reads a profile's text over `values`, which holds the current values: each readable value
// replaces its slot, every other slot keeps its value. A count above tun::counter_max is
// read as tun::counter_max (the game never saves more). False when the text is damaged: a
// value that is not a plain whole number fitting an int (flags 0 or 1), or fewer than 27
// values (only the last may be missing: an earlier build's profile).
bool profile_parse(const std::string& text, ProfileValues& values);
// The bytes of a profile holding `values`: one per line, no line feed after the last.
std::string profile_format(const ProfileValues& values);
// A new run reads its profile afresh (once: later reads of the run see what it last read
// or wrote) and says its profile notices (damage, unreadable, write failure) afresh.
void profile_reset_notices();
