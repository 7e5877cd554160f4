// The game's one random generator. Every random draw goes through it, so a seed
// replays a run exactly.
#pragma once

#include <cstdint>

namespace eng {

// PCG32. seed() follows the generator's standard seeding, so a seed gives the same
// sequence as the reference implementation with stream 54.
class Random {
public:
    void seed(uint64_t s);  // also sets draws() back to 0
    // A whole number from 1 to n, uniform (n >= 1).
    int range(int n);
    // A whole number from lo to hi, uniform (lo <= hi).
    int range(int lo, int hi);
    // A real number in [0, 1): one 32-bit draw divided by 2^32.
    double real();
    // 32-bit outputs taken since the last seed (a range may take more than one).
    uint64_t draws() const { return draws_; }

private:
    uint32_t next32();
    uint64_t state_ = 0x853c49e6748fea9bULL;
    uint64_t inc_ = 0xda3e39cb94b95bdbULL;
    uint64_t draws_ = 0;
};

}  // namespace eng
