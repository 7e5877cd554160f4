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

// ============================================================================================
// [SECTION] The vectorised least work
// ============================================================================================
// The fewest instructions "1 in n" rolls can take: a counter-based generator (SplitMix64's
// mix of counter x its constant), so rolls need no chain from one to the next, eight to a
// 512-bit register where the processor has AVX-512 (as the game's look-ahead uses), each
// read as the top word of a 32 x 32 product (no redraws: the least work, its bias of at
// most n / 2^32 let be).
// GCC 12 warns of its own intrinsics' undefined start values when they are inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

namespace bench {

inline uint32_t bare_mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

// Bit j set when roll `counter + j` (j < 64) gives n.
inline uint64_t bare_block_portable(uint64_t counter, uint32_t n) {
    uint64_t bits = 0;
    for (int j = 0; j < 64; ++j) {
        const uint64_t m = uint64_t(bare_mix((counter + uint64_t(j)) * 0x9E3779B97F4A7C15ULL)) * n;
        bits |= uint64_t((m >> 32) == n - 1) << j;
    }
    return bits;
}

__attribute__((target("avx512f,avx512dq"))) inline uint64_t bare_block_avx512(uint64_t counter, uint32_t n) {
    const __m512i lanes = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i gamma = _mm512_set1_epi64(static_cast<long long>(0x9E3779B97F4A7C15ULL));
    const __m512i c1 = _mm512_set1_epi64(static_cast<long long>(0xBF58476D1CE4E5B9ULL));
    const __m512i c2 = _mm512_set1_epi64(static_cast<long long>(0x94D049BB133111EBULL));
    const __m512i nv = _mm512_set1_epi64(n), top = _mm512_set1_epi64(n - 1);
    uint64_t bits = 0;
    for (int h = 0; h < 8; ++h) {
        const __m512i c = _mm512_add_epi64(_mm512_set1_epi64(static_cast<long long>(counter + 8 * h)), lanes);
        __m512i z = _mm512_mullo_epi64(c, gamma);
        z = _mm512_mullo_epi64(_mm512_xor_si512(z, _mm512_srli_epi64(z, 30)), c1);
        z = _mm512_mullo_epi64(_mm512_xor_si512(z, _mm512_srli_epi64(z, 27)), c2);
        z = _mm512_srli_epi64(_mm512_xor_si512(z, _mm512_srli_epi64(z, 31)), 32);
        const __m512i m = _mm512_mul_epu32(z, nv);
        bits |= uint64_t(_mm512_cmpeq_epi64_mask(_mm512_srli_epi64(m, 32), top)) << (8 * h);
    }
    return bits;
}

#pragma GCC diagnostic pop

inline bool bare_has_avx512() {
    static const bool yes = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    return yes;
}

// Calls hit(i) for each of `count` rolls, from `counter` on, that gives n; moves counter on.
template <class Hit>
void bare_rolls(uint64_t& counter, uint32_t n, int count, Hit hit) {
    const bool vector = bare_has_avx512();
    for (int base = 0; base < count; base += 64) {
        uint64_t bits = vector ? bare_block_avx512(counter, n) : bare_block_portable(counter, n);
        counter += 64;
        if (count - base < 64) bits &= (uint64_t(1) << (count - base)) - 1;
        while (bits) {
            hit(base + __builtin_ctzll(bits));
            bits &= bits - 1;
        }
    }
}

}  // namespace bench
