// The bare baselines' own generator: SplitMix64, inlined, independent of the game's, so
// a faster game generator lowers a ratio instead of speeding its baseline alike.
#pragma once

#include <cstdint>

namespace bench {

class BareRng {
public:
    explicit BareRng(uint64_t seed) : s_(seed) {}
    uint32_t next() {
        s_ += 0x9E3779B97F4A7C15ULL;
        uint64_t z = s_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // A whole number from 1 to n, unbiased (multiply and reject, as the rules' "1 in N" asks).
    int range(int bound) {
        const uint32_t n = static_cast<uint32_t>(bound);
        uint64_t m = uint64_t(next()) * n;
        if (static_cast<uint32_t>(m) < n) {
            const uint32_t threshold = (0u - n) % n;
            while (static_cast<uint32_t>(m) < threshold) m = uint64_t(next()) * n;
        }
        return static_cast<int>(m >> 32) + 1;
    }

private:
    uint64_t s_;
};

}  // namespace bench
