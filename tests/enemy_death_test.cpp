// The kill operation, diamonds and the remains.
#include <cmath>

#include "enemy_fixture.h"
#include "main/main.h"

namespace {

using EnemyDeath = EnemyTest;

// The four cases mix kinds with both values of the kill flag, and all go through the same checks,
// so the 50 coins, the corpse and the count must come out alike whichever way the enemy died.
TEST_F(EnemyDeath, KillPaysLeavesACorpseAndCountsTheEnemyOut) {
    GameState& g = game_state;
    struct Case {
        int tur;
        bool bullet;
    };
    const Case cases[] = {{GameState::kabak, true},
                          {GameState::basi, false},
                          {GameState::gozcu, true},
                          {GameState::zombi, false}};
    int corpses = g.enemy.ceset_sayisi;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tur);
        EnemyRef e = standing(300, 400, 100, c.tur);
        e->rotation = 37;
        // Read after the spawn, which itself raises toplam_enemy; the differences below then
        // measure the kill alone.
        const int money = g.common.total_money;
        const int in_play = g.enemy.toplam_enemy;
        e->health = 0;
        dusman_oldur(e, c.bullet);
        EXPECT_EQ(g.common.total_money, money + 50);
        EXPECT_NE(g.view.moneytext2->text().find(std::to_string(money + 50)), std::string::npos);
        EXPECT_EQ(g.enemy.toplam_enemy, in_play - 1);
        EXPECT_FALSE(e->visible);
        EXPECT_FALSE(e->playing());
        EXPECT_FALSE(eng::tweens().running(e->trans));
        // The running total carries over from case to case because earlier corpses stay. A wrong
        // count stops the test here, as the next line uses it as the slot of the newest corpse.
        ASSERT_EQ(g.enemy.ceset_sayisi, ++corpses);
        const ImageRef corpse = g.enemy.cesetler.get(g.enemy.ceset_sayisi);
        ASSERT_TRUE(corpse);
        EXPECT_EQ(corpse->file, e->ceset);
        EXPECT_EQ(corpse->w, 50);
        EXPECT_EQ(corpse->h, 50);
        EXPECT_EQ(corpse->rotation, 37);
        EXPECT_EQ(corpse->x, 300);
        EXPECT_FLOAT_EQ(corpse->tint.g, static_cast<float>(e->xgreen));
        EXPECT_EQ(corpse->parent(), g.common.arkagrup.get());
        // Each new corpse is found at place 2 of the layer although older ones are still there, so
        // a later corpse lies beneath the earlier ones.
        EXPECT_EQ(g.common.arkagrup->index_of(corpse.get()), 2);
    }
    EXPECT_EQ(g.enemy.kan_sayisi, 0);  // only a dev bleeds a pool
}

// A dev's pool grows evenly from scale 0.1 to 2 in 3000 ms times global_speed. With the flag set
// it takes half of each of the enemy's own colour factors, otherwise it stays untinted.
TEST_F(EnemyDeath, DevPoolIsTintedOnlyForBulletAndRocketKills) {
    GameState& g = game_state;
    EnemyRef shot = standing(300, 300, 300, GameState::dev);
    dusman_oldur(shot, true);
    ASSERT_EQ(g.enemy.kan_sayisi, 1);
    const ImageRef pool = g.enemy.kanlar.get(1);
    EXPECT_EQ(pool->file, "bloodpool.png");
    EXPECT_DOUBLE_EQ(pool->xScale, 0.1);
    EXPECT_FLOAT_EQ(pool->tint.r, static_cast<float>(shot->xred / 2));
    EXPECT_FLOAT_EQ(pool->tint.b, static_cast<float>(shot->xblue / 2));
    wait(1500);
    // Half of the 3000 ms gives half of the growth: 0.1 + 1.9 / 2 = 1.05. An eased tween or a
    // different start scale would miss this.
    EXPECT_NEAR(pool->xScale, 0.1 + (2 - 0.1) / 2, 1e-6);
    wait(1500);
    EXPECT_DOUBLE_EQ(pool->yScale, 2);

    // Set before the second kill, so its pool needs 3000 x 0.5 = 1500 ms, and one wait reaches
    // full size where the first pool needed two.
    game_state.common.global_speed = 0.5;
    EnemyRef blown = standing(500, 300, 300, GameState::dev);
    dusman_oldur(blown, false);
    const ImageRef plain = g.enemy.kanlar.get(2);
    EXPECT_FLOAT_EQ(plain->tint.r, 1);
    EXPECT_FLOAT_EQ(plain->tint.g, 1);
    wait(1500);
    EXPECT_DOUBLE_EQ(plain->xScale, 2);
}

TEST_F(EnemyDeath, OnlyBulletAndRocketKillsCryAndDropDiamonds) {
    GameState& g = game_state;
    // Takes what the sound log already holds, so that the counts below see only the plays of these
    // kills.
    sounds();
    for (int i = 0; i < 300; ++i) dusman_oldur(standing(100, 100), false);
    EXPECT_EQ(g.enemy.total_yaratilan_elmas, 0);
    EXPECT_EQ(plays_of(sounds(), "ah.ogg"), 0);
    // Each cry is over before the next kill: all sixteen free channels busy at once
    // would leave a cry unheard.
    const int owned = g.common.toplam_elmas;
    for (int i = 0; i < 300; ++i) {
        dusman_oldur(standing(100, 100), true);
        wait(eng::mixer().length(g.sesler.ah_snd));
    }
    EXPECT_EQ(plays_of(sounds(), "ah.ogg"), 300);
    wait(2000);  // the last diamonds land
    // One in fifty: 300 kills drop a handful, never most of them.
    EXPECT_GE(g.common.toplam_elmas - owned, 1);
    // At one in fifty, 300 kills give 6 diamonds on average. The bounds 1 and 20 leave room for
    // chance: no diamond at all would come up about twice in a thousand runs.
    EXPECT_LE(g.common.toplam_elmas - owned, 20);
}

TEST_F(EnemyDeath, CryIsSilentWithSoundsOff) {
    game_state.common.sesler_acik = 0;
    sounds();
    // Killed with the flag set, the kind of kill that does cry, so the silence can only come from
    // the setting.
    dusman_oldur(standing(100, 100), true);
    EXPECT_EQ(plays_of(sounds(), "ah.ogg"), 0);
}

// A flight lasts 1000 ms. The three diamonds start at 0, 500 and 1000 ms and land at 1000, 1500
// and 2000, so there is a moment when the counter and the occupied slots disagree.
TEST_F(EnemyDeath, DiamondsFlyToTheHudAndEachIsCountedAndSaved) {
    GameState& g = game_state;
    const int owned = g.common.toplam_elmas;
    elmas_yarat(200, 300);
    const ImageRef first = g.enemy.yarailtan_elmas.get(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->file, "elmas.png");
    EXPECT_DOUBLE_EQ(first->alpha, 0.8);
    EXPECT_FLOAT_EQ(first->tint.r, 0);
    EXPECT_EQ(first->parent(), &eng::stage());
    wait(500);
    elmas_yarat(400, 300);  // slot 2
    const ImageRef second = g.enemy.yarailtan_elmas.get(2);
    wait(500);  // the first lands; slot 1 is free again
    EXPECT_TRUE(first->removed());
    EXPECT_EQ(g.enemy.total_yaratilan_elmas, 1);
    elmas_yarat(600, 300);  // the counter says slot 2, which still flies: it takes slot 1
    const ImageRef third = g.enemy.yarailtan_elmas.get(1);
    ASSERT_TRUE(third);
    // Had the third diamond taken slot 2, it would have replaced the second in the list while that
    // one was still in the air.
    EXPECT_NE(third, second);
    // Drops the output of the first landing. The two "dosya yazildi" lines counted below are then
    // one save for each of the last two diamonds.
    console_output();
    wait(1000);
    EXPECT_TRUE(second->removed());
    EXPECT_TRUE(third->removed());
    EXPECT_EQ(g.enemy.total_yaratilan_elmas, 0);
    EXPECT_EQ(g.common.toplam_elmas, owned + 3);
    EXPECT_EQ(g.view.elmas_text->text(), "= " + std::to_string(owned + 3));
    EXPECT_EQ(count_lines(console_output(), "dosya yazildi"), 2);
    EXPECT_NE(read_doc("profil.txt").find(std::to_string(owned + 3)), std::string::npos);
}

TEST_F(EnemyDeath, DiamondInFlightWhenTheLevelIsLeftStillArrives) {
    GameState& g = game_state;
    const int owned = g.common.toplam_elmas;
    elmas_yarat(200, 300);
    // Leaving happens with the whole 1000 ms flight still ahead, so the diamond lands, is counted
    // and is saved while the level is no longer on screen.
    level_leave();
    EXPECT_EQ(g.common.nerdeyim, 2);
    wait(1000);
    EXPECT_EQ(g.common.toplam_elmas, owned + 1);
    EXPECT_EQ(g.enemy.total_yaratilan_elmas, 0);
    start();  // the saved profile holds the diamond
    EXPECT_EQ(game_state.common.toplam_elmas, owned + 1);
}

TEST_F(EnemyDeath, ClearingRemainsEmptiesTheListsButKeepsDiamonds) {
    GameState& g = game_state;
    dusman_oldur(standing(100, 100, 300, GameState::dev), false);
    kan_sicrat(*standing(200, 200), 5, 1, eng::Color{});
    krater_ekle(300, 300, 1, 0, true);
    elmas_yarat(100, 100);
    // Noted before the clearing to show that kan_ve_ceset_sil removes the pictures but leaves the
    // three counters as they were.
    const int pools = g.enemy.kan_sayisi, corpses = g.enemy.ceset_sayisi,
              splashes = g.enemy.kan_sicrama_sayisi;
    kan_ve_ceset_sil();
    EXPECT_EQ(live(g.enemy.kanlar), 0);
    EXPECT_EQ(live(g.enemy.cesetler), 0);
    EXPECT_EQ(live(g.enemy.kan_sicrama), 0);
    EXPECT_EQ(g.enemy.kan_sayisi, pools);
    EXPECT_EQ(g.enemy.ceset_sayisi, corpses);
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, splashes);
    // No game time has passed since elmas_yarat, so the diamond is still flying and must survive
    // both ways of clearing.
    EXPECT_EQ(live(g.enemy.yarailtan_elmas), 1);

    dusman_oldur(standing(100, 100, 300, GameState::dev), false);
    dusmanlari_sil();
    EXPECT_EQ(g.enemy.total_enemy_for_count, 0);
    EXPECT_EQ(g.enemy.ti, 0);
    EXPECT_EQ(g.enemy.toplam_enemy, 0);
    // dusmanlari_sil sets the splash counter back to 0, unlike kan_ve_ceset_sil, while pools and
    // corpses go on from their old numbers.
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, 0);
    EXPECT_EQ(g.enemy.kan_sayisi, pools + 1);  // these two keep counting
    EXPECT_EQ(g.enemy.ceset_sayisi, corpses + 1);
    EXPECT_EQ(live(g.enemy.kanlar) + live(g.enemy.cesetler), 0);
    EXPECT_EQ(live(g.enemy.yarailtan_elmas), 1);
    EXPECT_EQ(g.enemy.enemys.get(1), nullptr);
}

TEST_F(EnemyDeath, RemovedEnemiesStopWalkingAndLeaveTheLayer) {
    GameState& g = game_state;
    // The batch holds its own references, so the enemies can still be examined after the game's
    // list has let go of them.
    std::vector<EnemyRef> batch = spawn(4);
    dusmanlari_sil();
    for (const EnemyRef& e : batch) {
        EXPECT_TRUE(e->removed());
        EXPECT_EQ(e->parent(), nullptr);
    }
    // Longer than a walk needs to cross a short path; a leg that still ran to its end could cost
    // one of the 10 lives.
    wait(10000);
    EXPECT_EQ(g.common.total_life, 10);
}

}  // namespace
