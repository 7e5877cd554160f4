// A fresh game, started headless exactly as the program starts, for unit and
// end-to-end tests. Each test gets its own documents directory and a fixed seed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "depot/depot.h"
#include "main/main.h"

class GameTest : public ::testing::Test {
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

    std::string docs;  // this test's documents directory
    StartOptions options;
};
