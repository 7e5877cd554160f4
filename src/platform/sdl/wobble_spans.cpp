// The fog layer's inner loops: see wobble_spans.h.
//
// Index of this file:
// [SECTION] Spans
// [SECTION] Laying the layer over the target
// [SECTION] The forms
#include "platform/sdl/wobble_spans.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define WOBBLE_AVX2 1
#include <immintrin.h>
#endif

#include "platform/sdl/pixels.h"

namespace eng::sdl::spans {

namespace {

// ============================================================================================
// [SECTION] Spans
// ============================================================================================

void span_plain(uint32_t* out, int n, int32_t s, int32_t t, int32_t ds, int32_t dt, const uint32_t* texels,
                int tw, uint32_t alpha) {
    for (int i = 0; i < n; ++i, s += ds, t += dt) {
        const uint32_t texel = scaled(texels[(t >> kFrac) * tw + (s >> kFrac)], alpha);
        if ((texel >> 24) != 0) out[i] = over_premultiplied(texel, out[i]);
    }
}

}  // namespace

void span_clamped(uint32_t* out, int n, int64_t s, int64_t t, int32_t ds, int32_t dt, const uint32_t* texels,
                  int tw, int th, uint32_t alpha) {
    for (int i = 0; i < n; ++i, s += ds, t += dt) {
        const auto si = static_cast<int>(std::clamp<int64_t>(s >> kFrac, 0, tw - 1));
        const auto ti = static_cast<int>(std::clamp<int64_t>(t >> kFrac, 0, th - 1));
        const uint32_t texel = scaled(texels[ti * tw + si], alpha);
        if ((texel >> 24) != 0) out[i] = over_premultiplied(texel, out[i]);
    }
}

namespace {

#if defined(__SSE2__)
// x / 255 rounded down in each 16-bit lane, x at most 255 * 255: times_over_255's sum.
inline __m128i lanes_over_255(__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)), 8);
}

// Each channel of two pixels, a lane of 16 bits a channel, times alpha / 255 (scaled()'s
// products).
inline __m128i faded(__m128i v, __m128i alpha) { return lanes_over_255(_mm_mullo_epi16(v, alpha)); }

// Two premultiplied pixels a lane of 16 bits a channel: `top` laid over `below` (the same
// products as over_premultiplied(); a transparent top leaves below as it is).
inline __m128i over_two(__m128i top, __m128i below) {
    __m128i a =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(top, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(top, lanes_over_255(_mm_mullo_epi16(below, a)));
}

// Four pixels at a time; the lanes past the span's end take a transparent texel and so
// write back what they read (kPad pixels past the end are the caller's).
void span_sse2(uint32_t* out, int n, int32_t s, int32_t t, int32_t ds, int32_t dt, const uint32_t* texels,
               int tw, uint32_t alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_set1_epi16(static_cast<int16_t>(alpha));
    auto texel = [&](bool in) {
        const int at = in ? (t >> kFrac) * tw + (s >> kFrac) : 0;
        const uint32_t c = texels[at] & (0u - static_cast<uint32_t>(in));
        s += ds;
        t += dt;
        return _mm_cvtsi32_si128(static_cast<int>(c));
    };
    for (int i = 0; i < n; i += 4) {
        const __m128i c0 = texel(true), c1 = texel(i + 1 < n), c2 = texel(i + 2 < n), c3 = texel(i + 3 < n);
        const __m128i top = _mm_unpacklo_epi64(_mm_unpacklo_epi32(c0, c1), _mm_unpacklo_epi32(c2, c3));
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i lo = over_two(faded(_mm_unpacklo_epi8(top, zero), a), _mm_unpacklo_epi8(below, zero));
        const __m128i hi = over_two(faded(_mm_unpackhi_epi8(top, zero), a), _mm_unpackhi_epi8(below, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
}
#endif

#if defined(WOBBLE_AVX2)
#define WOBBLE_TARGET_AVX2 __attribute__((target("avx2")))

const bool kHasAvx2 = [] {
    __builtin_cpu_init();  // may run before the compiler's own start-up code has asked
    return __builtin_cpu_supports("avx2") != 0;
}();

WOBBLE_TARGET_AVX2 inline __m256i lanes_over_255(__m256i v) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(1)), _mm256_srli_epi16(v, 8)), 8);
}

// over_two and faded on four pixels.
WOBBLE_TARGET_AVX2 inline __m256i over_four(__m256i top, __m256i below, __m256i alpha) {
    top = lanes_over_255(_mm256_mullo_epi16(top, alpha));
    __m256i a =
        _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(top, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(top, lanes_over_255(_mm256_mullo_epi16(below, a)));
}

// Eight pixels at a time, the texels gathered; as span_sse2 past the span's end.
WOBBLE_TARGET_AVX2 void span_avx2(uint32_t* out, int n, int32_t s, int32_t t, int32_t ds, int32_t dt,
                                  const uint32_t* texels, int tw, uint32_t alpha) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i sv = _mm256_add_epi32(_mm256_set1_epi32(s), _mm256_mullo_epi32(lane, _mm256_set1_epi32(ds)));
    __m256i tv = _mm256_add_epi32(_mm256_set1_epi32(t), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dt)));
    const __m256i ds8 = _mm256_set1_epi32(ds * 8), dt8 = _mm256_set1_epi32(dt * 8),
                  twv = _mm256_set1_epi32(tw);
    const __m256i a = _mm256_set1_epi16(static_cast<int16_t>(alpha)), zero = _mm256_setzero_si256();
    for (int i = 0; i < n; i += 8) {
        const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(tv, kFrac), twv),
                                            _mm256_srai_epi32(sv, kFrac));
        const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
        const __m256i top =
            _mm256_mask_i32gather_epi32(zero, reinterpret_cast<const int*>(texels), at, in, 4);
        const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        const __m256i lo = over_four(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(below, zero), a);
        const __m256i hi = over_four(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(below, zero), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
        sv = _mm256_add_epi32(sv, ds8);
        tv = _mm256_add_epi32(tv, dt8);
    }
}
#endif

}  // namespace

void span(uint32_t* out, int n, int32_t s, int32_t t, int32_t ds, int32_t dt, const uint32_t* texels, int tw,
          uint32_t alpha) {
#if defined(WOBBLE_AVX2)
    if (kHasAvx2 && n > 4) return span_avx2(out, n, s, t, ds, dt, texels, tw, alpha);
#endif
#if defined(__SSE2__)
    span_sse2(out, n, s, t, ds, dt, texels, tw, alpha);
#else
    span_plain(out, n, s, t, ds, dt, texels, tw, alpha);
#endif
}

// ============================================================================================
// [SECTION] Laying the layer over the target
// ============================================================================================
// Blended as SDL blends a straight-alpha copy: out = layer + out * (1 - layer's alpha).

namespace {

void lay_row_plain(uint32_t* out, const uint32_t* in, int n, int f) {
    for (int x = 0; x < n; ++x) {
        const uint32_t c = in[x / f];
        if (c != 0) out[x] = over_premultiplied(c, out[x]);
    }
}

#if defined(__SSE2__)
// Two layer pixels, each over two target pixels side by side, at a time.
void lay_row_doubled_sse2(uint32_t* out, const uint32_t* in, int n) {
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x / 2));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(two, zero)) == 0xffff) continue;
        const __m128i top = _mm_unpacklo_epi32(two, two);
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
        const __m128i lo = over_two(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(below, zero));
        const __m128i hi = over_two(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(below, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
    lay_row_plain(out + x, in + x / 2, n - x, 2);
}
#endif

void lay_row_doubled_plain(uint32_t* out, const uint32_t* in, int n) { lay_row_plain(out, in, n, 2); }

}  // namespace

void lay_row_over(uint32_t* out, const uint32_t* in, int n, int f) {
#if defined(__SSE2__)
    if (f == 2) return lay_row_doubled_sse2(out, in, n);
#endif
    lay_row_plain(out, in, n, f);
}

// ============================================================================================
// [SECTION] The forms
// ============================================================================================

std::vector<Form> forms() {
    std::vector<Form> f{{"plain", span_plain, lay_row_doubled_plain}};
#if defined(__SSE2__)
    f.push_back({"sse2", span_sse2, lay_row_doubled_sse2});
#endif
#if defined(WOBBLE_AVX2)
    if (kHasAvx2) f.push_back({"avx2", span_avx2, lay_row_doubled_sse2});
#endif
    return f;
}

}  // namespace eng::sdl::spans
