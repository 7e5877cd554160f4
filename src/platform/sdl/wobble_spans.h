// The inner loops of the canvas's own drawing of wobbling pictures (wobble_layer.cpp): a
// span of layer pixels sampled from a picture and laid over, and a row of the layer laid
// over the target. Each has a plain form and, where the processor has them, vector forms
// that give the same pixels bit for bit (tests compare them). Pure functions on pixels the
// caller owns: ARGB8888 words, premultiplied.
#pragma once

#include <cstdint>
#include <vector>

namespace eng::sdl::spans {

constexpr int kFrac = 16;  // fraction bits of the texel coordinates stepped along a span
constexpr int kPad = 7;    // a span may read, and write back unchanged, this many pixels past its end

// n pixels from `out` on: pixel i takes the texel at ((s + i ds) >> kFrac, (t + i dt) >>
// kFrac) of the tw-wide `texels`, every channel of it times alpha / 255 (scaled()), laid
// over what is there (over_premultiplied()). Every texel the span reads must lie inside the
// picture, and out[n .. n + kPad) must be pixels of the caller's (left as they are).
using SpanFn = void (*)(uint32_t* out, int n, int32_t s, int32_t t, int32_t ds, int32_t dt,
                        const uint32_t* texels, int tw, uint32_t alpha);
// n target pixels from `out` on, pixel x under layer pixel in[x / 2], laid over.
using DoubledRowFn = void (*)(uint32_t* out, const uint32_t* in, int n);

struct Form {
    const char* name;
    SpanFn span;
    DoubledRowFn doubled_row;
};
// Every form this processor runs, the plain one first.
std::vector<Form> forms();

// The fastest form for this processor (what the canvas uses).
void span(uint32_t* out, int n, int32_t s, int32_t t, int32_t ds, int32_t dt, const uint32_t* texels, int tw,
          uint32_t alpha);
// span() for a span that may reach past the picture's edge: each coordinate held inside
// the tw x th picture. Plain; reads and writes only its n pixels.
void span_clamped(uint32_t* out, int n, int64_t s, int64_t t, int32_t ds, int32_t dt, const uint32_t* texels,
                  int tw, int th, uint32_t alpha);
// n target pixels from `out` on, pixel x under layer pixel in[x / f], laid over; a
// transparent layer pixel leaves its target pixels as they are.
void lay_row_over(uint32_t* out, const uint32_t* in, int n, int f);

}  // namespace eng::sdl::spans
