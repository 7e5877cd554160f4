// Pixel arithmetic shared by the canvas's own drawing (the layer cache, the CPU layer, the
// premodulated copies): ARGB8888 words, premultiplied where a function says so. Pure
// functions, no SDL calls.
#pragma once

#include <array>
#include <cstdint>

namespace eng::sdl {

// x * m / 255 rounded down, for bytes x and m, without a division.
inline uint32_t times_over_255(uint32_t x, uint32_t m) {
    const uint32_t v = x * m;
    return (v + 1 + (v >> 8)) >> 8;
}

// The same on the two channels of each 16-bit lane of v (bits 0-7 and 16-23), m a byte:
// both products fit their lanes.
inline uint32_t lanes_times_over_255(uint32_t v, uint32_t m) {
    const uint32_t p = v * m;
    return ((p + 0x00010001u + ((p >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// Every channel of p, alpha included, times m / 255.
inline uint32_t scaled(uint32_t p, uint32_t m) {
    return lanes_times_over_255(p & 0x00ff00ffu, m) | (lanes_times_over_255((p >> 8) & 0x00ff00ffu, m) << 8);
}

// Premultiplied `top` laid over premultiplied `below`.
inline uint32_t over_premultiplied(uint32_t top, uint32_t below) {
    const uint32_t a = top >> 24;
    if (a == 255 || below == 0) return top;
    return top + scaled(below, 255 - a);  // never carries: top + below * (1 - a) <= 255 a channel
}

// A premultiplied pixel in straight alpha.
inline uint32_t straight(uint32_t p) {
    static const std::array<uint32_t, 256> unmultiply = [] {
        std::array<uint32_t, 256> r{};
        for (uint32_t a = 1; a < 256; ++a) r[a] = (255u * 65536u + a / 2) / a;
        return r;
    }();
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    const uint32_t k = unmultiply[a];
    auto channel = [k](uint32_t c) { return c * k + 32768 >= (256u << 16) ? 255u : (c * k + 32768) >> 16; };
    return (a << 24) | (channel((p >> 16) & 0xff) << 16) | (channel((p >> 8) & 0xff) << 8) |
           channel(p & 0xff);
}

}  // namespace eng::sdl
