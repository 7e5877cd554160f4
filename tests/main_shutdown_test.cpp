// The end of a run: main_shutdown takes everything the game made away again, from the
// middle of play, so nothing of the game outlives the engine and a new start is clean.
#include "aragui/aragui.h"
#include "fog/fog.h"
#include "game_fixture.h"
#include "ic_gui/ic_gui.h"
#include "rain/rain.h"
#include "saldirilar/saldirilar.h"

using MainShutdownTest = GameTest;

TEST_F(MainShutdownTest, InTheMiddleOfAnAttackLeavesNothingBehind) {
    start();
    wait(0);
    enter_village(2);
    GameState& g = game_state;
    silah_yarat(GameState::tufek, 560, 376);
    create_fog();
    create_rain();
    g.common.saldirino = 11;
    saldiri_timer(11, 5000);
    wait(8000);
    ASSERT_GT(g.enemy.toplam_enemy, 0) << "the attack has not begun";
    ASSERT_GT(eng::clock().pending_count(), 0u);
    ASSERT_FALSE(eng::mixer().playing_fixed().empty());

    main_shutdown();
    EXPECT_EQ(eng::clock().pending_count(), 0u) << "a timer or tween of the game outlives it";
    EXPECT_TRUE(eng::mixer().playing_fixed().empty());
    EXPECT_EQ(eng::stage().num_children(), 0);
    EXPECT_FALSE(g.common.icgruplar);
    EXPECT_EQ(g.enemy.toplam_enemy, 0);
    EXPECT_EQ(g.saldirilar.saldirilar.last(), 0);

    // Nothing is left over for the next start to trip on.
    start();
    wait(0);
    enter_village(2);
    EXPECT_EQ(game_state.common.mapno, 2);
    EXPECT_EQ(game_state.ic_gui.toplam_silah, 0);
}
