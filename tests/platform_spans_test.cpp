// The inner loops of the fog's layer: every vector form this processor runs lays exactly
// the pixels the plain loop lays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/pixels.h"
#include "platform/sdl/wobble_spans.h"

namespace {

namespace spans = eng::sdl::spans;

class Bits {
public:
    uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 32);
    }
    int in(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }

private:
    uint64_t state_ = 12345;
};

// A premultiplied pixel: alpha first, each colour channel at most alpha; some transparent.
uint32_t premultiplied(Bits& bits) {
    const uint32_t r = bits.next();
    if (r % 5 == 0) return 0;
    const uint32_t a = r % 3 == 0 ? 255 : (r >> 8) & 0xff;
    auto channel = [&](int shift) { return ((bits.next() >> shift) & 0xff) * a / 255; };
    return (a << 24) | (channel(3) << 16) | (channel(7) << 8) | channel(11);
}

// Spans of every length from one pixel (the vector forms' tails), stepping either way at
// any slope, every kind of opacity, onto layers of opaque, faint and empty pixels; the
// pixels past a span's end (the forms may read and write them back) must stay as they are.
TEST(WobbleSpans, EveryVectorFormLaysThePlainFormsPixels) {
    const std::vector<spans::Form> forms = spans::forms();
    ASSERT_FALSE(forms.empty());
    ASSERT_STREQ(forms.front().name, "plain");
    constexpr int kTw = 96, kTh = 80, kLayer = 300;
    Bits bits;
    std::vector<uint32_t> texels(kTw * kTh);
    for (uint32_t& t : texels) t = premultiplied(bits);
    std::vector<uint32_t> start(kLayer + spans::kPad);
    for (uint32_t& p : start) p = premultiplied(bits);
    const uint32_t alphas[] = {0, 1, 38, 127, 128, 254, 255};

    for (std::size_t f = 1; f < forms.size(); ++f) {
        SCOPED_TRACE(forms[f].name);
        std::vector<uint32_t> by_plain = start, by_form = start;
        for (int k = 0; k < 20000; ++k) {
            const int n = bits.in(1, 40), x = bits.in(0, kLayer - n);
            const int64_t one = int64_t{1} << spans::kFrac;
            const auto s0 = static_cast<int32_t>(bits.next() % (kTw * one)),
                       s1 = static_cast<int32_t>(bits.next() % (kTw * one));
            const auto t0 = static_cast<int32_t>(bits.next() % (kTh * one)),
                       t1 = static_cast<int32_t>(bits.next() % (kTh * one));
            const int32_t ds = n > 1 ? (s1 - s0) / (n - 1) : 0, dt = n > 1 ? (t1 - t0) / (n - 1) : 0;
            const uint32_t alpha = k % 2 ? alphas[k / 2 % 7] : bits.next() & 0xff;
            forms.front().span(by_plain.data() + x, n, s0, t0, ds, dt, texels.data(), kTw, alpha);
            forms[f].span(by_form.data() + x, n, s0, t0, ds, dt, texels.data(), kTw, alpha);
            if (k % 500 == 0)  // now and then a fresh layer, so faint pixels are met as well as full ones
                by_plain = by_form = start;
        }
        EXPECT_EQ(by_plain, by_form);

        // Rows of the layer, each pixel over two target pixels, of every length.
        std::vector<uint32_t> row(kLayer / 2 + 4);
        for (uint32_t& p : row) p = premultiplied(bits);
        for (int n = 1; n <= 64; ++n) {
            std::vector<uint32_t> plain_target = start, form_target = start;
            forms.front().doubled_row(plain_target.data() + 3, row.data() + n % 5, n);
            forms[f].doubled_row(form_target.data() + 3, row.data() + n % 5, n);
            EXPECT_EQ(plain_target, form_target) << n << " target pixels";
        }
    }
}

// The plain span is scaled() and over_premultiplied() pixel by pixel, and the clamped one
// holds coordinates beyond the picture at its edge texels.
TEST(WobbleSpans, PlainSpansSampleTheNearestTexelAndClampAtTheEdges) {
    const std::vector<uint32_t> texels = {0xff102030u, 0x80402010u, 0x00000000u,
                                          0xff0000ffu, 0x40101010u, 0xfffefdfcu};  // 3 x 2
    const int64_t one = int64_t{1} << spans::kFrac;
    std::vector<uint32_t> layer(6 + spans::kPad, 0x80200000u);
    // Half a texel a pixel along the top row: texels 0, 0, 1, 1, 2, 2.
    spans::forms().front().span(layer.data(), 6, 0, 0, static_cast<int32_t>(one / 2), 0, texels.data(), 3,
                                200);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(layer[static_cast<std::size_t>(i)],
                  texels[static_cast<std::size_t>(i / 2)] == 0
                      ? 0x80200000u
                      : eng::sdl::over_premultiplied(
                            eng::sdl::scaled(texels[static_cast<std::size_t>(i / 2)], 200), 0x80200000u))
            << i;
    EXPECT_EQ(layer[6], 0x80200000u) << "nothing past the span's end";

    std::vector<uint32_t> clamped(4, 0);
    // From a texel left of and above the picture to one right of and below it.
    spans::span_clamped(clamped.data(), 4, -one, -one, static_cast<int32_t>(one * 2),
                        static_cast<int32_t>(one), texels.data(), 3, 2, 255);
    EXPECT_EQ(clamped, (std::vector<uint32_t>{texels[0], texels[1], texels[5], texels[5]}));
}

}  // namespace
