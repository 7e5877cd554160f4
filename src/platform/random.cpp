#include "random.h"

#include <cassert>

namespace eng {

namespace {
// The stream every seed selects. Any odd increment would do; this one is the stream
// of the generator's published reference output, so the sequence can be checked.
constexpr uint64_t kStream = 54;
}  // namespace

void Random::seed(uint64_t s) {
    state_ = 0;
    inc_ = (kStream << 1) | 1;
    next32();
    state_ += s;
    next32();
    draws_ = 0;
}

uint64_t Random::reject(uint64_t m, uint32_t bound) {
    const uint32_t threshold = (0u - bound) % bound;
    while (static_cast<uint32_t>(m) < threshold) m = uint64_t(next32()) * bound;
    return m;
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
