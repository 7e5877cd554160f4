// Enemy kinds, spawning batches and walking the paths.
//
// Index of this file:
// [SECTION] Kinds
// [SECTION] Spawning
// [SECTION] Walking
// [SECTION] Escapes
#include <cmath>
#include <set>

#include "enemy_fixture.h"
#include "ic_gui/ic_gui.h"

namespace {

using EnemyWalk = EnemyTest;

// ============================================================================================
// [SECTION] Kinds
// ============================================================================================

// What a player sees of each kind, watched on a spawned enemy rather than read from the
// fields the spawner fills: the frames its walk shows, how long one walk cycle takes (its
// base B plus 1 to B ms), how large it is drawn and the corpse it leaves.
TEST_F(EnemyWalk, EachKindShowsItsFramesAtItsPaceAndSizeAndLeavesItsCorpse) {
    struct Row {
        int tur;
        int frames_shown;
        double cycle_base;  // ms
        double drawn;       // side of the drawn square, canvas units
        const char* corpse;
    };
    const Row rows[] = {
        {GameState::kabak, 8, 1000, 20, "zomolu2.png"},  {GameState::dev, 7, 500, 40, "zomolu1.png"},
        {GameState::zombi, 12, 1000, 30, "zomolu2.png"}, {GameState::garg, 8, 500, 40, "zomolu2.png"},
        {GameState::demon, 8, 500, 40, "zomolu2.png"},   {GameState::basi, 8, 500, 80, "zomolu2.png"},
        {GameState::gozcu, 7, 500, 80, "zomolu2.png"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tur);
        EnemyRef e = spawn(1, r.tur).front();
        EXPECT_EQ(e->tur, r.tur);
        // Frame size times scale gives the size on the canvas, so the check holds whatever the
        // resolution of the kind's sheet.
        EXPECT_DOUBLE_EQ(e->sheet->frame_w * e->xScale, r.drawn);
        EXPECT_DOUBLE_EQ(e->sheet->frame_h * e->yScale, r.drawn);
        // The walk starts at frame 1, shows each of its frames in turn and comes back to
        // frame 1 after one cycle.
        EXPECT_EQ(e->frame(), 1);
        std::set<int> seen;
        double back_at = -1;
        int last = 1;
        // Steps of 1 ms cannot skip a frame: even the quickest walk shows each one for about 62 ms
        // (500 / 8). The limit lies just past the longest possible cycle.
        for (double t = 1; t <= 2 * r.cycle_base + 1 && back_at < 0; t += 1) {
            wait(1);
            const int f = e->frame();
            seen.insert(f);
            // Frame 1 is also what shows during the first steps, so only a return to it from
            // another frame ends the cycle.
            if (f == 1 && last != 1) back_at = t;
            last = f;
        }
        std::set<int> all;
        for (int f = 1; f <= r.frames_shown; ++f) all.insert(f);
        EXPECT_EQ(seen, all);
        // With a base of 1000 the random part of 1 to 1000 gives cycles from 1001 to 2000 ms,
        // hence above the base and up to twice the base.
        EXPECT_GT(back_at, r.cycle_base);
        EXPECT_LE(back_at, 2 * r.cycle_base);
        EXPECT_TRUE(e->playing());
        const int corpses = game_state.enemy.ceset_sayisi;
        dusman_oldur(e, true);
        ASSERT_EQ(game_state.enemy.ceset_sayisi, corpses + 1);
        EXPECT_EQ(game_state.enemy.cesetler[corpses + 1]->file, r.corpse);
    }
    // The kinds are numbered 1 to 7; the numbers on either side have no entry and give null.
    EXPECT_EQ(enemy_kind(0), nullptr);
    EXPECT_EQ(enemy_kind(8), nullptr);
}

TEST_F(EnemyWalk, DevNeverShowsItsEighthFrameAndZombiShowsAllTwelve) {
    EnemyRef dev = spawn(1, GameState::dev).front();
    EnemyRef zombi = spawn(1, GameState::zombi).front();
    // The sheet does hold eight frames, so the missing eighth is a matter of the walk sequence and
    // not of the picture.
    EXPECT_EQ(dev->sheet->frames, 8);
    std::set<int> dev_frames, zombi_frames;
    // A zombi cycle takes at most 2000 ms, so 4000 ms cover at least two full rounds of every
    // frame.
    for (int t = 0; t < 4000; t += 5) {
        dev_frames.insert(dev->frame());
        zombi_frames.insert(zombi->frame());
        wait(5);
    }
    EXPECT_EQ(dev_frames, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(zombi_frames.size(), 12u);
}

TEST_F(EnemyWalk, CycleIsDrawnAtSpawnAndKeepsItsPaceWhenTheSpeedChanges) {
    game_state.common.global_speed = 0.5;
    std::vector<EnemyRef> fast = spawn(20);
    game_state.common.global_speed = 1;
    for (const EnemyRef& e : fast) {
        // The speed is already back at 1 here, yet the times are those of 0.5: (1000 + 1..1000) x
        // 0.5 lies between 500.5 and 1000. The cycle is fixed at spawn.
        EXPECT_GT(e->loop_ms, 500);
        EXPECT_LE(e->loop_ms, 1000);
    }
    std::vector<EnemyRef> normal = spawn(20);
    game_state.common.global_speed = 0.5;
    for (const EnemyRef& e : normal) {
        EXPECT_GT(e->loop_ms, 1000);
        EXPECT_LE(e->loop_ms, 2000);
    }
}

// ============================================================================================
// [SECTION] Spawning
// ============================================================================================

TEST_F(EnemyWalk, BatchEntersAtTheLeftWithItsHealthTintAndCounters) {
    GameState& g = game_state;
    // Put at the very bottom of the layer to have a known object against which the places of the
    // spawned enemies can be checked.
    ImageRef bottom = pan_create("mayin.png", 36, 36);
    g.common.enemygrup->insert(1, bottom);
    std::vector<EnemyRef> batch = spawn(5, GameState::garg, GameState::yesil, 275, 1);
    ASSERT_EQ(batch.size(), 5u);
    EXPECT_EQ(g.enemy.total_enemy_for_count, 5);
    EXPECT_EQ(g.enemy.ti, 5);
    EXPECT_EQ(g.enemy.toplam_enemy, 5);
    EXPECT_EQ(console_output(), "toplam_enemy.. 5\n");
    // The gauge shows a hundredth of the enemies spawned so far: 5 / 100 = 0.05.
    EXPECT_DOUBLE_EQ(g.view.tirednes_pan->xScale, 0.05);
    for (const EnemyRef& e : batch) {
        EXPECT_EQ(e->health, 275);
        EXPECT_EQ(e->hizli, 1);
        EXPECT_EQ(e->node_num, 1);  // the first leg started at once
        EXPECT_TRUE(e->visible);
        EXPECT_GE(e->y, 1);
        EXPECT_LE(e->y, 720);
        // The start height is a whole number from 1 to 720.
        EXPECT_EQ(std::floor(e->y), e->y);
        for (double f : {e->xred, e->xgreen, e->xblue}) {
            EXPECT_GE(f, 0.5);
            EXPECT_LT(f, 1.5);
        }
        EXPECT_FLOAT_EQ(e->tint.r, static_cast<float>(e->xred));
        EXPECT_FLOAT_EQ(e->tint.b, static_cast<float>(e->xblue));
    }
    // Each enemy goes just above the bottom-most object of the layer.
    EXPECT_EQ(g.common.enemygrup->index_of(bottom.get()), 1);
    EXPECT_EQ(g.common.enemygrup->index_of(batch.back().get()), 2);
    // Every spawn goes in at place 2 and pushes the earlier ones up, so the first of the five ends
    // at 6 and the last stays at 2.
    EXPECT_EQ(g.common.enemygrup->index_of(batch.front().get()), 6);
    wait(1);
    EXPECT_GT(batch.front()->x, -100);
}

TEST_F(EnemyWalk, RefusedBatchesSpawnNothingAndSayWhy) {
    GameState& g = game_state;
    struct Case {
        int tur, yol;
        const char* line;
    };
    const Case cases[] = {{GameState::kabak, GameState::mavi, "saldiri_yap: no walker for path 3\n"},
                          {9, GameState::kirmizi, "saldiri_yap: unknown kind 9\n"},
                          {0, GameState::yesil, "saldiri_yap: unknown kind 0\n"}};
    // A refusal must come before any random number is drawn; otherwise a rejected batch would
    // shift every later draw of the game.
    const uint64_t draws = eng::rng().draws();
    for (const Case& c : cases) {
        saldiri_yap(0, 5, c.tur, c.yol, 100);
        EXPECT_EQ(console_output(), c.line);
    }
    EXPECT_EQ(g.enemy.total_enemy_for_count, 0);
    EXPECT_EQ(g.enemy.toplam_enemy, 0);
    EXPECT_EQ(eng::rng().draws(), draws);
}

TEST_F(EnemyWalk, EmptyBatchStillSetsTheGaugeAndWritesTheCount) {
    GameState& g = game_state;
    spawn(3);
    console_output();
    // Set to a wrong value on purpose. Getting 3 / 100 = 0.03 back shows that the gauge is written
    // even when no enemy is added.
    g.view.tirednes_pan->xScale = 0.1;
    saldiri_yap(0, 0, GameState::kabak, GameState::kirmizi, 100);
    EXPECT_EQ(g.enemy.total_enemy_for_count, 3);
    EXPECT_DOUBLE_EQ(g.view.tirednes_pan->xScale, 0.03);
    EXPECT_EQ(console_output(), "toplam_enemy.. 3\n");
}

TEST_F(EnemyWalk, GaugeStopsGrowingAt350Spawns) {
    spawn(360);
    // 360 spawns would give 3.6; the growth ends at 350 / 100 = 3.5.
    EXPECT_DOUBLE_EQ(game_state.view.tirednes_pan->xScale, 3.5);
}

// ============================================================================================
// [SECTION] Walking
// ============================================================================================

TEST_F(EnemyWalk, LegsHeadForJitteredNodesFacingTheirTarget) {
    set_red({{200, 300}, {600, 100}});
    EnemyRef e = spawn(1).front();
    const double start_y = e->y;
    // The target is the node shifted by a random whole step: -9 to +10 across and -39 to +40 down,
    // so node (200, 300) gives x 191 to 210 and y 261 to 340.
    EXPECT_GE(e->targetx, 191);
    EXPECT_LE(e->targetx, 210);
    EXPECT_GE(e->targety, 261);
    EXPECT_LE(e->targety, 340);
    EXPECT_NEAR(e->rotation, angleBetween(e->targetx, e->targety, -100, start_y), 1e-9);
    // Despite its name this field is a time in ms: the distance across plus the distance down plus
    // 1000. From (-100, 100) to (200, 300) it would be 300 + 200 + 1000 = 1500.
    EXPECT_DOUBLE_EQ(e->speed, std::fabs(-100 - e->targetx) + std::fabs(start_y - e->targety) + 1000);
    const double first_leg = e->speed;
    double t = 0;
    // node_num becomes 2 when the second leg starts, so the count of 1 ms steps is the length of
    // the first. The limit in the condition keeps the loop from running on if that never happens.
    for (; e->node_num == 1 && t <= first_leg + 3000; t += 1) wait(1);
    EXPECT_GT(t, first_leg);  // 1000 ms plus the length plus 1..3000
    EXPECT_LE(t, first_leg + 3000);
    ASSERT_EQ(e->node_num, 2);
    EXPECT_GE(e->targetx, 591);
    EXPECT_LE(e->targetx, 610);
}

TEST_F(EnemyWalk, PathWithoutNodesCrossesAtTheStartHeightAndCostsALife) {
    set_red({});
    EnemyRef e = spawn(1).front();
    // With no node left the walker heads straight for x 1380 at its own height, 1480 units from
    // its start at -100.
    EXPECT_DOUBLE_EQ(e->targetx, 1380);
    EXPECT_DOUBLE_EQ(e->targety, e->y);
    EXPECT_EQ(e->rotation, 0);
    // Length, fixed second and the largest random part together, so even the slowest walker has
    // left.
    wait(1480 + 1000 + 3000);
    EXPECT_FALSE(e->visible);
    EXPECT_EQ(e->health, 0);
    EXPECT_EQ(e->node_num, 2);
    EXPECT_EQ(game_state.common.total_life, 9);
    EXPECT_EQ(game_state.enemy.toplam_enemy, 0);
    EXPECT_EQ(game_state.view.lifetext2->text(), "9");
}

// A 500-unit exit leg for many enemies: each takes (1500 + r) x speed ms, r 1..3000 for
// normal walkers and 1..1000 for fast ones, read from how far the tween has gone.
TEST_F(EnemyWalk, LegTimeIsLengthPlusASecondPlusTheRandomPart) {
    struct Case {
        int hizli;
        double speed;
        double lo, hi;
    };
    const Case cases[] = {
        {0, 1, 1501, 4500}, {1, 1, 1501, 2500}, {0, 0.5, 750.5, 2250}, {1, 0.5, 750.5, 1250}};
    set_red({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hizli + 10 * c.speed);
        game_state.common.global_speed = c.speed;
        std::vector<EnemyRef> batch = spawn(200, GameState::kabak, GameState::kirmizi, 100, c.hizli);
        for (const EnemyRef& e : batch) {
            // The first leg must end before a new one starts, or two tweens would move the same
            // enemy and spoil the measurement.
            trans_stop(e->trans);
            // 500 units before the exit at 1380. With node_num back at 0 and no nodes, the next
            // call starts exactly this leg.
            e->x = 880;
            e->node_num = 0;
            go_to_node_red(e);
            // The stored time leaves out both the random part and the global speed, so it is 1500
            // in all four cases.
            EXPECT_DOUBLE_EQ(e->speed, 1500);
        }
        const double t = 500;
        // Shorter than the quickest leg of 750.5 ms, so every enemy is still walking when its
        // position is read.
        wait(t);
        double shortest = 1e9, longest = 0;
        for (const EnemyRef& e : batch) {
            // The walk is linear, so the part covered in 500 ms gives the whole time. An enemy
            // that moved 100 of its 500 units needs 2500 ms, which at speed 1 means a random part
            // of 1000.
            const double total = 500 * t / (e->x - 880);
            const double r = total / c.speed - 1500;
            // The random part must come out as a whole number, which also confirms that the speed
            // multiplies the complete sum and not only a part of it.
            EXPECT_NEAR(r, std::round(r), 1e-6);
            shortest = std::min(shortest, total);
            longest = std::max(longest, total);
        }
        EXPECT_GE(shortest, c.lo - 1e-6);
        EXPECT_LE(longest, c.hi + 1e-6);
        // 200 draws spread over the range reach near both ends.
        EXPECT_LT(shortest, c.lo + (c.hi - c.lo) * 0.1);
        EXPECT_GT(longest, c.hi - (c.hi - c.lo) * 0.1);
        dusmanlari_sil();
    }
}

TEST_F(EnemyWalk, SpeedChangeActsFromTheNextLeg) {
    set_red({{400, 360}});
    EnemyRef e = spawn(1).front();
    const double first_leg_end_x = e->targetx;
    wait(100);
    const double x_at_100 = e->x;
    // Changed in the middle of a leg, whose duration was settled when it began.
    game_state.common.global_speed = 0.5;
    wait(100);
    // Still the same linear leg: another 100 ms covers the same distance.
    EXPECT_NEAR(e->x - x_at_100, x_at_100 - -100, 1e-6);
    EXPECT_DOUBLE_EQ(e->targetx, first_leg_end_x);
}

TEST_F(EnemyWalk, StoppedWalkersStandWhereTheyAre) {
    set_red({{400, 360}, {800, 360}});
    EnemyRef e = spawn(1).front();
    while (e->node_num == 1) wait(10);  // heading for node 2 now
    ASSERT_EQ(e->node_num, 2);
    game_state.common.oyun_bitti = 1;
    // oyun_bitti does not stop the leg under way, only the start of the next. This leg takes less
    // than 5000 ms (at most about 500 + 1000 + 3000), so the enemy has come to rest when its place
    // is noted.
    wait(5000);
    const double x = e->x, y = e->y;
    EXPECT_EQ(e->node_num, 2);
    wait(5000);
    EXPECT_EQ(e->x, x);
    EXPECT_EQ(e->y, y);
    EXPECT_TRUE(e->visible);
    EXPECT_EQ(game_state.common.total_life, 10);
}

TEST_F(EnemyWalk, WalkerWithoutAnEnemyAndLateLegsAreHarmless) {
    // Both walkers accept null and do nothing.
    go_to_node_red(nullptr);
    go_to_node_green(nullptr);
    set_red({});
    EnemyRef e = spawn(1).front();
    e->visible = false;  // died on the way; its last leg still completes
    e->health = 0;
    wait(6000);
    EXPECT_EQ(game_state.common.total_life, 10);
    // The enemy was only marked as dead by hand, without the kill operation. Its finished leg must
    // neither cost a life nor count it out.
    EXPECT_EQ(game_state.enemy.toplam_enemy, 1);
}

TEST_F(EnemyWalk, GreenWalkerUsesTheGreenNodes) {
    // A red node far from the green one: had the walker taken the wrong path, its target would lie
    // near x 100 instead of 700.
    set_red({{100, 100}});
    set_green({{700, 600}});
    EnemyRef e = spawn(1, GameState::kabak, GameState::yesil).front();
    EXPECT_EQ(e->yol, GameState::yesil);
    EXPECT_GE(e->targetx, 691);
    EXPECT_LE(e->targetx, 710);
    EXPECT_GE(e->targety, 561);
}

TEST_F(EnemyWalk, PauseFreezesWalksAndPlayContinuesThem) {
    set_red({});
    EnemyRef e = spawn(1).front();
    wait(300);
    game_pause();
    const double x = e->x;
    // Far longer than any walk along an empty path, so an unfrozen enemy would be gone.
    wait(20000);
    EXPECT_EQ(e->x, x);
    EXPECT_TRUE(e->visible);
    game_pause();
    wait(5000);
    EXPECT_FALSE(e->visible);
    EXPECT_EQ(game_state.common.total_life, 9);
}

// ============================================================================================
// [SECTION] Escapes
// ============================================================================================

TEST_F(EnemyWalk, TenthEscapeTakesTheLastLifeAndEndsTheGame) {
    GameState& g = game_state;
    set_red({});
    g.common.saldirino = 2;
    std::vector<EnemyRef> batch = spawn(10);
    for (int i = 0; i < 10; ++i) {
        // Each enemy's own leg is replaced by one from a chosen place near the exit, which
        // shortens the walk.
        trans_stop(batch[i]->trans);
        batch[i]->x = 1000 + 30 * i;  // they leave one after another
        batch[i]->node_num = 0;
        go_to_node_red(batch[i]);
    }
    // Walk until the ninth has gone.
    while (g.common.total_life > 1) wait(10);
    EXPECT_EQ(g.common.nerdeyim, 3);
    // Nine of ten lives and nine of ten enemies are gone, and the level is still being played.
    EXPECT_EQ(g.enemy.toplam_enemy, 1);
    // Drops the lines of the first nine escapes, so what is checked at the end was written for the
    // tenth.
    console_output();
    while (g.common.total_life > 0 && g.common.nerdeyim == 3) wait(10);
    EXPECT_EQ(g.common.total_life, 0);
    EXPECT_EQ(g.common.nerdeyim, 2);
    EXPECT_FALSE(g.common.icgruplar->visible);
    EXPECT_TRUE(g.common.aragrup->visible);
    EXPECT_EQ(g.enemy.total_enemy_for_count, 0);
    const std::string out = console_output();
    // Nobody is left in play, as the next check shows, but the level ended by loss and no cleared
    // attack may be reported.
    EXPECT_EQ(out.find("bolum_bitti"), std::string::npos);
    EXPECT_NE(out.find("kalan d\xC3\xBCsman 0\n"), std::string::npos);
}

}  // namespace
