// The game's one random generator. Every random draw goes through it, so a seed
// replays a run exactly.
#pragma once

#include <cassert>
#include <cstdint>

namespace eng {

// PCG32. seed() follows the generator's standard seeding, so a seed gives the same
// sequence as the reference implementation with stream 54.
class Random {
public:
    void seed(uint64_t s);  // also sets draws() back to 0
    // A whole number from 1 to n, uniform (n >= 1). Inline: the fire ticks draw one for
    // every enemy slot of every weapon ten times a second.
    int range(int n) {
        assert(n >= 1 && "Random::range needs n >= 1");
        if (n <= 1) return 1;
        // Lemire's multiply-and-reject: unbiased, and almost always a single draw.
        const uint32_t bound = static_cast<uint32_t>(n);
        uint64_t m = uint64_t(next32()) * bound;
        if (static_cast<uint32_t>(m) < bound) m = reject(m, bound);
        return static_cast<int>(m >> 32) + 1;
    }
    // A whole number from lo to hi, uniform (lo <= hi).
    int range(int lo, int hi);
    // A real number in [0, 1): one 32-bit draw divided by 2^32.
    double real();
    // 32-bit outputs taken since the last seed (a range may take more than one).
    uint64_t draws() const { return draws_; }

private:
    // PCG32 (XSH RR): a 64-bit linear congruential state, output by xorshift and rotation.
    uint32_t next32() {
        const uint64_t old = state_;
        state_ = old * kMultiplier + inc_;
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        const uint32_t rot = static_cast<uint32_t>(old >> 59);
        ++draws_;
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    uint64_t reject(uint64_t m, uint32_t bound);  // the rare redraws of range()
    static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
    uint64_t state_ = 0x853c49e6748fea9bULL;
    uint64_t inc_ = 0xda3e39cb94b95bdbULL;
    uint64_t draws_ = 0;
};

}  // namespace eng
