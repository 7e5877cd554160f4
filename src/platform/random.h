// The game's one random generator. Every random draw goes through it, so a seed
// replays a run exactly.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

// The vector look-ahead needs x86-64 and a compiler that builds single functions for AVX-512.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__EMSCRIPTEN__)
#define ENG_RANDOM_VECTOR_AHEAD 1
#endif

namespace eng {

namespace random_detail {
// a^0 .. a^(N-1) for PCG32's multiplier a: k steps of the generator multiply its state by a^k.
template <std::size_t N>
constexpr std::array<uint64_t, N> jump_muls() {
    std::array<uint64_t, N> m{};
    uint64_t power = 1;
    for (std::size_t k = 0; k < N; ++k) {
        m[k] = power;
        power *= 6364136223846793005ULL;
    }
    return m;
}
}  // namespace random_detail

// PCG32. seed() follows the generator's standard seeding, so a seed gives the same
// sequence as the reference implementation with stream 54.
class Random {
public:
    Random() { set_jumps(); }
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

    // ---- looking ahead, for loops of many rolls that act on few ----
    // The next kAhead draws, each read as range(n) (n >= 2), without moving the generator:
    // bit j of gives_n is set when draw j + 1 would give n, bit j of may_redraw when it might
    // need a redraw (the rare case range() draws again, after which the later bits no longer
    // hold). skip(k) moves past k draws without a redraw bit exactly as k calls of
    // range(n) would; a draw with its redraw bit set is taken with range(n) itself.
    static constexpr int kAhead = 64;
    struct Ahead {
        uint64_t gives_n = 0, may_redraw = 0;
        bool operator==(const Ahead& o) const { return gives_n == o.gives_n && may_redraw == o.may_redraw; }
    };
    Ahead ahead(int n) const {
        assert(n >= 2 && "Random::ahead needs n >= 2 (range(1) draws nothing)");
#ifdef ENG_RANDOM_VECTOR_AHEAD
        if (kVectorAhead) return ahead_vector(n);
#endif
        return ahead_portable(n);
    }
    void skip(int k) {
        assert(k >= 0 && k <= kAhead && "Random::skip takes 0 to kAhead draws");
        state_ = kJumpMul[static_cast<std::size_t>(k)] * state_ + jump_add_[k];
        draws_ += static_cast<uint64_t>(k);
    }
    // Whether ahead() runs on vector instructions on this machine (AVX-512); when not, it
    // costs more than rolling one by one and a loop should not use it.
    static bool ahead_is_cheap() {
#ifdef ENG_RANDOM_VECTOR_AHEAD
        return kVectorAhead;
#else
        return false;
#endif
    }
    // ahead() one draw at a time, on any machine (the vector version gives the same bits).
    Ahead ahead_portable(int n) const;

private:
    // PCG32 (XSH RR): a 64-bit linear congruential state, output by xorshift and rotation.
    uint32_t next32() {
        const uint64_t old = state_;
        state_ = old * kMultiplier + inc_;
        ++draws_;
        return output(old);
    }
    static uint32_t output(uint64_t old) {
        const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        const uint32_t rot = static_cast<uint32_t>(old >> 59);
        return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
    }
    uint64_t reject(uint64_t m, uint32_t bound);  // the rare redraws of range()
    void set_jumps();                             // jump_add_ for inc_
    static constexpr uint64_t kMultiplier = 6364136223846793005ULL;
    // k steps of the generator at once: state -> kJumpMul[k] * state + jump_add_[k], where
    // kJumpMul[k] = a^k and jump_add_[k] = inc * (a^(k-1) + ... + a + 1), k = 0 .. kAhead.
    static constexpr std::array<uint64_t, kAhead + 1> kJumpMul = random_detail::jump_muls<kAhead + 1>();
#ifdef ENG_RANDOM_VECTOR_AHEAD
    static const bool kVectorAhead;  // the processor runs AVX-512 (asked once, at start)
    Ahead ahead_vector(int n) const;
#endif
    uint64_t state_ = 0x853c49e6748fea9bULL;
    uint64_t inc_ = 0xda3e39cb94b95bdbULL;
    uint64_t draws_ = 0;
    uint64_t jump_add_[kAhead + 1] = {};
};

}  // namespace eng
