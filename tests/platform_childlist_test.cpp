// A group's child list keeps the order of a plain list under any mix of inserts and
// removals at any position (it keeps slack at its front to make the ends cheap).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/engine.h"

TEST(ChildList, MatchesAPlainListUnderRandomEdits) {
    eng::engine_init();
    auto g = eng::new_group();
    std::vector<eng::DisplayObject*> model;
    std::vector<eng::Ref> keep;
    std::mt19937 gen(7);
    for (int step = 0; step < 4000; ++step) {
        const int n = static_cast<int>(model.size());
        const int roll = static_cast<int>(gen() % 10);
        if (roll < 6 || n == 0) {
            // Mostly second from the bottom and on top, as the game does; sometimes anywhere.
            const int pos = roll < 3 ? 2 : roll < 5 ? n + 1 : static_cast<int>(gen() % (n + 2));
            auto o = eng::new_circle(0, 0, 1);
            keep.push_back(o);
            g->insert(pos, o);
            const int at = std::max(0, std::min(pos - 1, n));
            model.insert(model.begin() + at, o.get());
        } else {
            const int at = roll < 8 ? static_cast<int>(gen() % std::min(n, 3)) : static_cast<int>(gen() % n);
            model[static_cast<std::size_t>(at)]->remove_self();
            model.erase(model.begin() + at);
        }
        ASSERT_EQ(g->children().size(), model.size()) << "step " << step;
        if (step % 97 == 0 || g->children().size() < 5) {
            for (std::size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(g->children()[i].get(), model[i]) << "step " << step;
            }
            if (!model.empty()) {
                EXPECT_EQ(g->index_of(model.back()), static_cast<int>(model.size()));
            }
        }
    }
    for (eng::DisplayObject* o : model) o->remove_self();
    EXPECT_TRUE(g->children().empty());
    g->add(eng::new_circle(0, 0, 1));  // an emptied list takes objects again
    EXPECT_EQ(g->num_children(), 1);
}
