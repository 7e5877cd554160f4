// The test builds keep the asserts: a programmer's mistake in the game or the engine stops
// the run with its message instead of running on into undefined behaviour.
#include <gtest/gtest.h>

#include "platform/random.h"

TEST(AssertsDeathTest, AMistakeInTheEngineStopsTheProgramWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    eng::Random r;
    EXPECT_DEATH(r.range(0), "Random::range needs n >= 1");
    EXPECT_DEATH(r.range(5, 4), "Random::range needs lo <= hi");
}
