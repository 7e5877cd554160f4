#include "random.h"

#include <cassert>

namespace eng {

namespace {
// The stream every seed selects. Any odd increment would do; this one is the stream
// of the generator's published reference output, so the sequence can be checked.
constexpr uint64_t kStream = 54;
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
}  // namespace

void Random::seed(uint64_t s) {
    state_ = 0;
    inc_ = (kStream << 1) | 1;
    next32();
    state_ += s;
    next32();
    draws_ = 0;
}

// PCG32 (XSH RR): a 64-bit linear congruential state, output by xorshift and rotation.
uint32_t Random::next32() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const uint32_t rot = static_cast<uint32_t>(old >> 59);
    ++draws_;
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::range(int n) {
    assert(n >= 1 && "Random::range needs n >= 1");
    if (n <= 1) return 1;
    // Lemire's multiply-and-reject: unbiased, and almost always a single draw.
    const uint32_t bound = static_cast<uint32_t>(n);
    uint64_t m = uint64_t(next32()) * bound;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < bound) {
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = uint64_t(next32()) * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(m >> 32) + 1;
}

int Random::range(int lo, int hi) {
    assert(lo <= hi && "Random::range needs lo <= hi");
    if (hi <= lo) return lo;
    const int64_t span = int64_t(hi) - lo + 1;
    if (span > INT32_MAX) {  // wider than range(n) takes: pick by rejection on 32 bits
        for (;;) {
            const uint64_t v = next32();
            if (v < uint64_t(span)) return static_cast<int>(lo + int64_t(v));
        }
    }
    return static_cast<int>(lo + int64_t(range(static_cast<int>(span))) - 1);
}

double Random::real() { return next32() * (1.0 / 4294967296.0); }

}  // namespace eng
