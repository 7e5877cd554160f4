// The tunables table: every row's default lies within its range, and every row says where
// it applies and what it does, so a figure changed by hand cannot leave its range unseen.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "depot/tunables.h"

TEST(Tunables, EveryDefaultLiesWithinItsRangeAndEveryRowIsDescribed) {
    std::set<std::string> names;
    for (const tun::Info& t : tun::table) {
        SCOPED_TRACE(t.name);
        EXPECT_LE(t.min, t.max);
        EXPECT_GE(t.value, t.min);
        EXPECT_LE(t.value, t.max);
        EXPECT_TRUE(names.insert(t.name).second) << "two rows named " << t.name;
        EXPECT_NE(std::string(t.where), "");
        EXPECT_NE(std::string(t.help), "");
    }
}
