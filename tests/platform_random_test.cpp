// The game's generator: the published PCG32 sequence for a seed, whole numbers in range
// and uniform, the draw count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/random.h"

namespace {

uint32_t raw(eng::Random& r) { return static_cast<uint32_t>(r.real() * 4294967296.0); }

TEST(Random, ASeedGivesTheReferenceSequence) {
    eng::Random r;
    r.seed(42);
    const std::vector<uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                            0x83d2f293, 0xbfa4784b, 0xcbed606e};
    std::vector<uint32_t> got;
    for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(raw(r));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(r.draws(), 6u);
}

TEST(Random, ReseedingReplaysAndRestartsTheCount) {
    eng::Random a, b;
    a.seed(7);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(a.range(50));
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.draws(), 0u);
    for (int i = 0; i < 100; ++i) {
        const int x = a.range(50);
        EXPECT_EQ(x, first[static_cast<std::size_t>(i)]);
        EXPECT_EQ(b.range(50), x);
    }
    b.seed(8);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += b.range(50) == first[static_cast<std::size_t>(i)];
    EXPECT_LT(same, 20);
}

TEST(Random, RangeCoversOneToNUniformly) {
    eng::Random r;
    r.seed(1);
    for (int n : {1, 2, 3, 6, 50}) {
        std::map<int, int> seen;
        const int draws = 600 * n;
        for (int i = 0; i < draws; ++i) ++seen[r.range(n)];
        ASSERT_EQ(seen.begin()->first, 1) << "n " << n;
        ASSERT_EQ(seen.rbegin()->first, n) << "n " << n;
        ASSERT_EQ(int(seen.size()), n) << "n " << n;
        // Chi-square against uniform; 3.5 sigma above the mean for n - 1 degrees of freedom.
        double chi = 0;
        for (const auto& kv : seen) chi += (kv.second - 600.0) * (kv.second - 600.0) / 600.0;
        EXPECT_LT(chi, (n - 1) + 3.5 * std::sqrt(2.0 * (n - 1)) + 1e-9) << "n " << n;
    }
}

TEST(Random, RangeStaysUnbiasedForLargeBounds) {
    // With n = 3 * 2^29, 2^32 draws do not split evenly: a plain modulo would give the
    // numbers up to 2^30 three chances against two (a share of 3/4 instead of 2/3).
    eng::Random r;
    r.seed(3);
    const int n = 3 << 29;
    int low = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const int v = r.range(n);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, n);
        low += v <= (1 << 30);
    }
    EXPECT_NEAR(low / double(draws), 2.0 / 3, 0.02);
}

TEST(Random, RangeBetweenBoundsIsInclusive) {
    eng::Random r;
    r.seed(5);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) ++seen[r.range(-2, 2)];
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.begin()->first, -2);
    EXPECT_EQ(seen.rbegin()->first, 2);
    EXPECT_EQ(r.range(4, 4), 4);
}

TEST(Random, RealIsInTheHalfOpenUnitInterval) {
    eng::Random r;
    r.seed(9);
    double lo = 1, hi = 0, sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const double v = r.real();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, 0.001);
    EXPECT_GT(hi, 0.999);
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

// ahead() tells each of the next draws as range(n) would take it: a roll of n exactly
// where range(n) gives n, a possible redraw wherever range(n) draws more than once; and
// skip() moves as those rolls would. For the fire ticks' chances and for a bound where
// range() often draws again (3 * 2^29 rejects a quarter of its draws).
TEST(Random, LookingAheadTellsTheRollsAndSkippingMakesThem) {
    for (int n : {2, 5, 10, 16, 25, 50, 3 << 29}) {
        eng::Random rolled, skipping;
        rolled.seed(11);
        skipping.seed(11);
        int hits = 0, redraws = 0;
        for (int slot = 0; slot < 20000;) {
            const eng::Random::Ahead ahead = skipping.ahead(n);
            ASSERT_TRUE(ahead == skipping.ahead_portable(n)) << "n " << n << " slot " << slot;
            int j = 0;
            for (; j < eng::Random::kAhead; ++j, ++slot) {
                const uint64_t before = rolled.draws();
                const int roll = rolled.range(n);
                const bool may_redraw = (ahead.may_redraw >> j) & 1;
                if (rolled.draws() - before > 1) {  // the bits after a redraw no longer hold
                    ASSERT_TRUE(may_redraw) << "n " << n << " slot " << slot;
                    ++redraws;
                    break;
                }
                ASSERT_EQ(roll == n, ((ahead.gives_n >> j) & 1) == 1) << "n " << n << " slot " << slot;
                hits += roll == n;
            }
            skipping.skip(j);
            if (j < eng::Random::kAhead) {
                skipping.range(n);  // the redrawn roll, made by range() itself
                ++slot;
            }
            ASSERT_EQ(skipping.draws(), rolled.draws()) << "n " << n;
        }
        EXPECT_EQ(skipping.range(1000), rolled.range(1000)) << "n " << n;
        if (n <= 50) {
            EXPECT_NEAR(hits / 20000.0, 1.0 / n, 4 * std::sqrt(1.0 / n / 20000)) << "n " << n;
        } else {
            EXPECT_GT(redraws, 1000);
        }
    }
}

}  // namespace
