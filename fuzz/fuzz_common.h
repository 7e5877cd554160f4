// Small helpers shared by the fuzz targets.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken promise of the code under test: says which and stops, so libFuzzer keeps the input.
#define FUZZ_REQUIRE(cond, what)                                                      \
    do {                                                                              \
        if (!(cond)) {                                                                \
            std::fprintf(stderr, "fuzz: %s failed: %s\n", #cond, std::string(what).c_str()); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)
