// Helpers the benchmarks share: launching a program and timing it, the paths of this
// build, a virtual X display of the benchmark's own, a fresh documents directory. Processes,
// displays and scratch directories are the tests' own helpers (tests/child_game.h,
// tests/test_io.h), so a benchmark starts and cleans up exactly as a test does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "test_io.h"

namespace bench {

// This benchmark program's own path and the directory it lives in (the build's).
std::string self_path();
std::string self_dir();

struct Launch {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=VALUE, replacing any NAME of this process
    std::string out;               // standard output goes here; empty: discarded
};

struct Exit {
    double wall_ms = -1;  // -1: it did not start or did not exit 0
    long max_rss_kb = 0;  // the child's peak resident memory
};

// Launches it (a ChildProcess), waits for its exit and times it from launch to exit.
Exit launch(const Launch& l);

// Where a benchmark's files live: on the disk, or in memory (/dev/shm where there is one)
// for a figure that measures the game's own work, not how busy the disk is.
using ::Storage;

// A documents directory whose profile has every village open.
std::string docs_with_all_open(const std::string& tag, Storage where = Storage::disk);
// The engine and a headless backend started, then the game (seed 1, documents from
// docs_with_all_open(tag)) with the built-in player set to play `village` alone; false
// when the game did not start. The caller advances the clock, and shuts both down.
bool start_headless_autoplay(const std::string& tag, int village);
// An empty directory under /tmp (or /dev/shm), made fresh; removed with everything in it
// when this process exits (made outside any test, see tests/test_io.h).
using ::temp_dir;

// A benchmark's ratio to its bare baseline, printed as "bench NAME ratio X" once every
// benchmark has finished (`make bench` shows those lines): the value from the run with the
// most iterations, the later of equal ones; nothing when no run offered one. One per
// benchmark, at namespace scope.
class FinalRatio {
public:
    explicit FinalRatio(const char* name) : name_(name) {}
    ~FinalRatio();
    FinalRatio(const FinalRatio&) = delete;
    FinalRatio& operator=(const FinalRatio&) = delete;
    void offer(int64_t iterations, double value);

private:
    const char* name_;
    double value_ = 0;
    int64_t iterations_ = 0;
};

// Xvfb on a display of the benchmarks' own (:260 to :269, the first one free), started on
// first use, 1280 x 720 x 24, stopped when the program ends. Empty when it cannot start.
std::string xvfb_display();

}  // namespace bench
