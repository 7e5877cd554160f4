#include "random.h"

#include <cassert>

#ifdef ENG_RANDOM_VECTOR_AHEAD
// GCC 12 warns of its own intrinsics' undefined start values when they are inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

namespace eng {

namespace {
// The stream every seed selects. Any odd increment would do; this one is the stream
// of the generator's published reference output, so the sequence can be checked.
constexpr uint64_t kStream = 54;
}  // namespace

void Random::seed(uint64_t s) {
    state_ = 0;
    inc_ = (kStream << 1) | 1;
    set_jumps();
    next32();
    state_ += s;
    next32();
    draws_ = 0;
}

void Random::set_jumps() {
    uint64_t sum = 0, power = 1;  // a^0 + ... + a^(k-1), a^k
    for (int k = 0; k <= kAhead; ++k) {
        jump_add_[k] = inc_ * sum;
        sum += power;
        power *= kMultiplier;
    }
}

// ============================================================================================
// [SECTION] Looking ahead
// ============================================================================================

Random::Ahead Random::ahead_portable(int n) const {
    if (n <= 1) return {0, ~uint64_t(0)};  // range(1) draws nothing: let it make every roll
    const uint32_t bound = static_cast<uint32_t>(n);
    Ahead bits;
    for (int j = 0; j < kAhead; ++j) {
        const uint64_t m =
            uint64_t(output(kJumpMul[static_cast<std::size_t>(j)] * state_ + jump_add_[j])) * bound;
        bits.gives_n |= uint64_t(static_cast<uint32_t>(m >> 32) == bound - 1) << j;
        bits.may_redraw |= uint64_t(static_cast<uint32_t>(m) < bound) << j;
    }
    return bits;
}

#ifdef ENG_RANDOM_VECTOR_AHEAD

const bool Random::kVectorAhead = [] {
    __builtin_cpu_init();  // may run before the compiler's own start-up code has asked
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}();

// The same bits as ahead_portable, eight draws to a register: the states by the jump
// table, PCG's output by shifts and a 32-bit rotate, the roll by a 32 x 32 product.
__attribute__((target("avx512f,avx512dq"))) Random::Ahead Random::ahead_vector(int n) const {
    if (n <= 1) return {0, ~uint64_t(0)};
    const uint32_t bound = static_cast<uint32_t>(n);
    const __m512i state = _mm512_set1_epi64(static_cast<long long>(state_));
    const __m512i nv = _mm512_set1_epi64(bound);
    const __m512i top = _mm512_set1_epi64(bound - 1);
    const __m512i low32 = _mm512_set1_epi64(0xffffffffLL);
    Ahead bits;
    for (int h = 0; h < kAhead / 8; ++h) {
        const __m512i mul = _mm512_loadu_si512(kJumpMul.data() + 8 * h);
        const __m512i add = _mm512_loadu_si512(jump_add_ + 8 * h);
        const __m512i old = _mm512_add_epi64(_mm512_mullo_epi64(state, mul), add);
        const __m512i xs = _mm512_srli_epi64(_mm512_xor_si512(_mm512_srli_epi64(old, 18), old), 27);
        const __m512i x = _mm512_rorv_epi32(xs, _mm512_srli_epi64(old, 59));  // the low half counts
        const __m512i m = _mm512_mul_epu32(x, nv);
        const __mmask8 gives_n = _mm512_cmpeq_epi64_mask(_mm512_srli_epi64(m, 32), top);
        const __mmask8 may_redraw = _mm512_cmplt_epu64_mask(_mm512_and_si512(m, low32), nv);
        bits.gives_n |= uint64_t(gives_n) << (8 * h);
        bits.may_redraw |= uint64_t(may_redraw) << (8 * h);
    }
    return bits;
}

#pragma GCC diagnostic pop
#endif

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
