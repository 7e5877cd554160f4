// A fresh game, started headless exactly as the program starts, for unit and
// end-to-end tests. Each test gets its own documents directory and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "child_game.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "level/level.h"
#include "main/main.h"

class GameTest : public ::testing::Test {
public:
    // A driver line that taps the middle of village n's tile on the village select (also
    // for scripts given to the game binary).
    static std::string tile_tap(int n);
    // A number as the driver reads it back unchanged.
    static std::string num(double v);

protected:
    // Starts the game; call again with other options to restart in the same docs dir.
    void start(const std::string& lang = "en", uint64_t seed = 1);
    void SetUp() override;
    void TearDown() override;

    // Runs driver lines ("wait 100", "tap 640 260", ...); fails the test on a bad line.
    // Returns what the lines printed.
    std::string run(const std::string& lines);
    // Advances the game clock.
    void wait(double ms);
    // Writes a file into the documents directory before start().
    void write_doc(const std::string& name, const std::string& text);
    std::string read_doc(const std::string& name);
    // Console lines written since the last call.
    std::string console_output();

    // Opens village n in the game state and walks into it from the menus as a player
    // does (START, then the tile); fails the test unless the level is village n.
    void enter_village(int n);

    std::string docs;  // this test's documents directory
    StartOptions options;
};

// Starts the engine and the SDL backend headless unless they are up already. Tests of
// the engine and the backend start and stop them as they need, so every test that
// wants them asks again.
bool headless_backend_up();

// Runs the game binary with `args` (split on spaces); returns its exit status, with what it
// wrote on both streams, in order, in `output`.
int run_brimholt(const std::string& args, std::string& output);

// Runs the program headless with `args` in a fresh documents directory (or `docs`); `env`
// ("NAME=value ...") is added to its environment.
HeadlessRun run_headless(const std::string& args, const std::string& env = "", std::string docs = "");

// A saved game: villages 1 to 3 open, village 2 won with 6200, `diamonds` diamonds.
ProfileValues saved_game(int diamonds);
