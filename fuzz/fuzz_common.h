// Small helpers shared by the fuzz targets.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken promise of the code under test: says which and stops, so libFuzzer keeps the input.
#define FUZZ_REQUIRE(cond, what)                                                             \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "fuzz: %s failed: %s\n", #cond, std::string(what).c_str()); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

// For the targets that run the game: a temporary directory removed at exit (its path
// returned, valid for the whole run), and the engine with its backend started headless.
// Start the game itself per input with main_startup.
#ifdef BRIMHOLT_FUZZ_GAME
#include <filesystem>

#include "platform/backend.h"
#include "platform/engine.h"

inline std::string fuzz_game_setup(const char* prefix) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static std::string dir;
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    const char* made = mkdtemp(tmpl.data());
    FUZZ_REQUIRE(made, "no temporary directory");
    dir = made;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    eng::engine_init();
    eng::BackendOptions bo;
    bo.headless = true;
    FUZZ_REQUIRE(eng::backend_init(bo), "the backend does not start headless");
    return dir;
}
#endif
