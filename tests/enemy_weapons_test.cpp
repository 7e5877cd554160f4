// The fire ticks and hits of the guns, the grenade blast, mines and the air strike.
//
// Index of this file:
// [SECTION] The fire tick
// [SECTION] Bullets and rockets
// [SECTION] Grenades
// [SECTION] Mines
// [SECTION] Air strike
#include <cmath>
#include <map>

#include "enemy_fixture.h"
#include "ic_gui/ic_gui.h"
#include "sesler/sesler.h"

namespace {

using EnemyWeapons = EnemyTest;

// The tests count shots by this file name in the sound log, so a shot fired with sounds switched
// off leaves nothing to count.
constexpr const char* kGunSound = "light_machine_gun_fire.ogg";

// Ticks w until it fires once (its shot sound is heard); false when it never does.
bool tick_until_shot(void (*routine)(const WeaponRef&), const WeaponRef& w, const char* sound,
                     int max_ticks = 2000) {
    // Reading the log also empties it, so plays left from earlier steps can't pass for this shot.
    EnemyTest::sounds();
    for (int i = 0; i < max_ticks; ++i) {
        routine(w);
        // The check comes before the clock advances, so on success no time has passed since the
        // shot. Callers rely on that when they time the flight to the millisecond.
        if (EnemyTest::plays_of(EnemyTest::sounds(), sound) > 0) return true;
        eng::clock().advance(tun::scan_ms);
    }
    return false;
}

// ============================================================================================
// [SECTION] The fire tick
// ============================================================================================

TEST_F(EnemyWeapons, GunFiresOnlyAtEnemiesStrictlyInsideItsSquare) {
    // The range test works per axis and is strict: 129 fires and 130 does not. The corner case
    // (129.5, 129.5) is about 183 away in a straight line and still fires, so a circular range of
    // 130 would fail here.
    struct Case {
        double dx, dy;
        bool fires;
    };
    const Case cases[] = {{129, 0, true},     {130, 0, false},   {0, 130, false},
                          {-129, -129, true}, {-130, 10, false}, {129.5, 129.5, true}};
    for (const Case& c : cases) {
        // Packs both offsets into one number for the failure message, e.g. (-130, 10) shows as
        // -129990.
        SCOPED_TRACE(c.dx * 1000 + c.dy);
        WeaponRef gun = weapon(GameState::tufek, 640, 360);
        EnemyRef e = standing(640 + c.dx, 360 + c.dy, 100000);
        sounds();
        // At normal speed the gun fires on about one tick in 10, so 200 ticks without any shot has
        // a chance of 0.9^200, below one in a billion. The clock stands still, so no bullet lands
        // during the loop.
        for (int i = 0; i < 200; ++i) tufek_kur(gun);
        const int shots = plays_of(sounds(), kGunSound);
        if (c.fires)
            EXPECT_GT(shots, 0);
        else
            EXPECT_EQ(shots, 0);
        // Both lists are emptied per case; a leftover enemy inside the square would make a "does
        // not fire" case fail.
        dusmanlari_sil();
        silahlari_sil();
    }
}

// Pins how many random draws a tick uses, which matters because one more or fewer shifts every
// later random result. All four enemies stand far outside the 130 square, so no shot is fired
// while draws are counted.
TEST_F(EnemyWeapons, TickRollsOnceForEveryEnemyPresentInRangeOrNot) {
    GameState& g = game_state;
    WeaponRef gun = weapon(GameState::tufek, 640, 360);
    standing(10, 10);
    standing(1200, 700);
    EnemyRef dead = standing(20, 20);
    dusman_oldur(dead, false);
    standing(30, 30);
    g.enemy.enemys[2] = nullptr;  // an emptied slot rolls nothing
    const uint64_t before = eng::rng().draws();
    for (int i = 0; i < 10; ++i) tufek_kur(gun);
    // Four enemies less the emptied slot leave three, one of them dead but still rolled for: 3
    // rolls x 10 ticks = 30.
    EXPECT_EQ(eng::rng().draws() - before, 30u);
}

// A global_speed of 0.5 is double speed. It halves the odds number, e.g. the gun goes from 1 in 10
// to 1 in 5 per tick, so the same number of calls gives twice the shots.
TEST_F(EnemyWeapons, ChanceDoublesAtDoubleSpeedButTheTickDoesNot) {
    struct Case {
        int tur;
        void (*routine)(const WeaponRef&);
        const char* sound;
        double speed;
        // A tick fires with a chance of 1 in base, already adjusted for the speed of the case.
        int base;
    };
    const Case cases[] = {
        {GameState::tufek, tufek_kur, kGunSound, 1, 10}, {GameState::tufek, tufek_kur, kGunSound, 0.5, 5},
        {GameState::rpg, rpg_kur, "rpg.ogg", 1, 20},     {GameState::rpg, rpg_kur, "rpg.ogg", 0.5, 10},
        {GameState::bomba, bomba_kur, "rpg.ogg", 1, 50}, {GameState::bomba, bomba_kur, "rpg.ogg", 0.5, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        game_state.common.global_speed = c.speed;
        WeaponRef w = weapon(c.tur, 640, 360);
        // The huge health keeps the target alive however many shots are aimed at it.
        standing(660, 360, 1000000000);
        sounds();
        // Scaling by base gives each case the same expectation, e.g. 50 x 200 = 10000 grenade
        // ticks. The spread is about 14 shots, so the 150 to 250 window is over three deviations
        // wide on each side.
        const int ticks = 200 * c.base;  // 200 shots expected
        for (int i = 0; i < ticks; ++i) c.routine(w);
        const int shots = plays_of(sounds(), c.sound);
        EXPECT_GT(shots, 150);
        EXPECT_LT(shots, 250);
        dusmanlari_sil();
        silahlari_sil();
    }
}

// Each axis is checked separately against the limit, measured from the rest position in selfx and
// selfy. The test needs both halves: never beyond the limit, and the limit really reached.
TEST_F(EnemyWeapons, RecoilNeverCarriesAWeaponPastItsLimit) {
    struct Case {
        int tur;
        void (*routine)(const WeaponRef&);
        double limit;
    };
    const Case cases[] = {
        {GameState::tufek, tufek_kur, 1}, {GameState::rpg, rpg_kur, 2}, {GameState::bomba, bomba_kur, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tur);
        WeaponRef w = weapon(c.tur, 640, 360);
        // Targets run from x = 600 to 676 at y = 380, so they lie on both sides of the weapon at
        // 640 and the recoil is tried in varied directions.
        for (int i = 0; i < 20; ++i) standing(600 + 4 * i, 380, 1000000000);
        double far_x = 0, far_y = 0;
        for (int i = 0; i < 1000; ++i) {
            c.routine(w);
            far_x = std::max(far_x, std::fabs(w->x - w->selfx));
            far_y = std::max(far_y, std::fabs(w->y - w->selfy));
            // ASSERT stops at the first tick that oversteps, instead of repeating the failure up
            // to 1000 times.
            ASSERT_LE(std::fabs(w->x - w->selfx), c.limit);
            ASSERT_LE(std::fabs(w->y - w->selfy), c.limit);
        }
        // An exact comparison: a weapon that never recoiled would pass the upper bound above but
        // fail here.
        EXPECT_EQ(far_x, c.limit);
        EXPECT_EQ(far_y, c.limit);
        dusmanlari_sil();
        silahlari_sil();
    }
}

// The green tint goes with an audible shot. With sounds off the gun still fires but must stay
// untinted, so the last part proves firing by lost health instead.
TEST_F(EnemyWeapons, FiringWeaponIsGreenOnlyWhileItsSoundPlays) {
    WeaponRef gun = weapon(GameState::tufek, 640, 360);
    EnemyRef e = standing(650, 360, 100000);
    ASSERT_TRUE(tick_until_shot(tufek_kur, gun, kGunSound));
    EXPECT_FLOAT_EQ(gun->tint.r, 0);
    EXPECT_FLOAT_EQ(gun->tint.g, 1);
    EXPECT_TRUE(eng::mixer().playing(eng::weapon_channel(gun->kanal)));
    e->visible = false;  // nothing more to shoot at
    // One millisecond past the sound's length, so the following tick finds the channel silent.
    wait(eng::mixer().length(game_state.sesler.tufek_snd) + 1);
    tufek_kur(gun);
    EXPECT_FLOAT_EQ(gun->tint.r, 1);

    game_state.common.sesler_acik = 0;
    e->visible = true;
    const int health = e->health;
    // 100 ticks at 1 in 10 leave a chance of about 0.00003 that no shot is fired.
    for (int i = 0; i < 100; ++i) {
        tufek_kur(gun);
        ASSERT_FLOAT_EQ(gun->tint.r, 1);
    }
    // Bullets need 100 ms to land, so health can't be compared straight after the ticks.
    wait(200);
    EXPECT_LT(e->health, health);  // it did fire, unseen
}

// Weapons and fixed sounds use separate banks, so equal channel numbers must not collide. If the
// gun cut the jet off, the bombing run that waits for the jet's end would be disturbed too.
TEST_F(EnemyWeapons, WeaponSoundsNeverCutTheJetOrTheFixedChannels) {
    GameState& g = game_state;
    g.ic_gui.ses_kanali = kanal::jet - 1;  // this gun gets channel number 12 of its own bank
    WeaponRef gun = weapon(GameState::tufek, 640, 360);
    // Guards the setup: with any other number the two sounds could not clash and the test would
    // prove nothing.
    ASSERT_EQ(gun->kanal, kanal::jet);
    standing(650, 360, 100000);
    // One red node and no green ones means a single bomb, hence the one extra crater expected at
    // the end.
    set_red({{100, 100}});
    set_green({});
    hava_saldirisi();
    ASSERT_TRUE(eng::mixer().playing(eng::fixed_channel(kanal::jet)));
    sounds();
    // The clock isn't advanced here, so the jet is still sounding when the gun fires.
    for (int i = 0; i < 1000 && plays_of(sounds(), kGunSound) == 0; ++i) tufek_kur(gun);
    ASSERT_TRUE(eng::mixer().playing(eng::weapon_channel(kanal::jet)));
    EXPECT_TRUE(eng::mixer().playing(eng::fixed_channel(kanal::jet)));
    const int craters = g.enemy.kan_sicrama_sayisi;
    // The first bomb falls 300 ms after the jet ends at normal speed; 400 leaves a margin.
    wait(eng::mixer().length(g.sesler.jet_snd) + 400);
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, craters + 1);  // the run followed the jet
}

// ============================================================================================
// [SECTION] Bullets and rockets
// ============================================================================================

TEST_F(EnemyWeapons, BulletHitsItsTargetWhereverItHasGone) {
    WeaponRef gun = weapon(GameState::tufek, 640, 360);
    EnemyRef e = standing(700, 360, 100);
    ASSERT_TRUE(tick_until_shot(tufek_kur, gun, kGunSound));
    e->visible = false;  // no second shot
    e->x = 100;
    e->y = 100;
    wait(99);
    EXPECT_EQ(e->health, 100);
    wait(1);
    EXPECT_EQ(e->health, 99);
}

// A rocket does 20 damage, so a target with 15 health must end at 0 and not at -5. There is no
// blast: the neighbour two pixels away keeps its health.
TEST_F(EnemyWeapons, RocketKillsOnlyItsTargetAndLeavesItsDecoration) {
    GameState& g = game_state;
    WeaponRef rpg = weapon(GameState::rpg, 640, 360);
    EnemyRef target = standing(700, 360, 15);
    ASSERT_TRUE(tick_until_shot(rpg_kur, rpg, "rpg.ogg"));
    // Added only after the shot, so the rocket can't have been aimed at it.
    EnemyRef neighbour = standing(702, 362, 15);
    const int splashes = g.enemy.kan_sicrama_sayisi;
    const int money = g.common.total_money;
    sounds();
    wait(1000);
    EXPECT_FALSE(target->visible);
    EXPECT_EQ(target->health, 0);
    EXPECT_EQ(neighbour->health, 15);
    EXPECT_EQ(g.common.total_money, money + 50);
    // Three splashes and a crater, and maybe the ordinary hit splash.
    const int added = g.enemy.kan_sicrama_sayisi - splashes;
    EXPECT_TRUE(added == 4 || added == 5) << added;
    // The list counts from 1, so the count is also the index of the newest entry, here the crater.
    const ImageRef crater = g.enemy.kan_sicrama.get(g.enemy.kan_sicrama_sayisi);
    EXPECT_EQ(crater->file, "hole.png");
    EXPECT_DOUBLE_EQ(crater->alpha, 0.5);
    EXPECT_DOUBLE_EQ(crater->xScale, 2);
    const auto log = sounds();
    EXPECT_EQ(plays_of(log, "patlama1.ogg"), 1);
    EXPECT_EQ(plays_of(log, "ah.ogg"), 1);
}

// Pause stops new shots but not the flight timers. The rocket already launched takes its 20
// health, 1000 to 980, and a second hit would show as 960.
TEST_F(EnemyWeapons, PauseHoldsFireWhileShotsInTheAirStillLand) {
    GameState& g = game_state;
    WeaponRef rpg = weapon(GameState::rpg, 640, 360);
    EnemyRef e = standing(700, 360, 1000);
    ASSERT_TRUE(tick_until_shot(rpg_kur, rpg, "rpg.ogg"));
    game_pause();
    ASSERT_EQ(g.common.pause, 1);
    sounds();
    // At 1 in 20 per tick, 400 silent ticks would be a one in a billion accident if pause did not
    // hold fire.
    for (int i = 0; i < 400; ++i) {
        rpg_kur(rpg);
        wait(tun::scan_ms);
    }
    EXPECT_EQ(plays_of(sounds(), "rpg.ogg"), 0);
    EXPECT_EQ(e->health, 980);
}

// Deleting the enemies while a bullet flies must not pay out money when it lands. The direct call
// then checks that a projectile with no target at all is still removed.
TEST_F(EnemyWeapons, ShotWhoseSlotWasClearedVanishesHarmlessly) {
    WeaponRef gun = weapon(GameState::tufek, 640, 360);
    standing(700, 360);
    ASSERT_TRUE(tick_until_shot(tufek_kur, gun, kGunSound));
    dusmanlari_sil();
    const int money = game_state.common.total_money;
    wait(200);
    EXPECT_EQ(game_state.common.total_money, money);
    ProjectileRef stray = make_object<Projectile>("mermi.png", 8, 4);
    mermi_sil(stray, nullptr);
    EXPECT_TRUE(stray->removed());
}

// ============================================================================================
// [SECTION] Grenades
// ============================================================================================

TEST_F(EnemyWeapons, GrenadeBlastHurtsEveryoneInsideFiftyAndRunsEachKill) {
    GameState& g = game_state;
    WeaponRef launcher = weapon(GameState::bomba, 640, 360);
    EnemyRef target = standing(700, 360, 20);
    ASSERT_TRUE(tick_until_shot(bomba_kur, launcher, "rpg.ogg", 5000));
    // The others are placed once the grenade is in the air, so its target is certain.
    EnemyRef near1 = standing(740, 390, 20);
    EnemyRef near2 = standing(660, 311, 20);
    EnemyRef edge = standing(750, 360, 20);  // exactly 50 away
    EnemyRef tough = standing(700, 370, 300, GameState::dev);
    console_output();
    sounds();
    const int money = g.common.total_money;
    wait(1000);
    for (const EnemyRef& e : {target, near1, near2}) EXPECT_FALSE(e->visible);
    EXPECT_EQ(edge->health, 20);
    EXPECT_EQ(tough->health, 280);
    EXPECT_TRUE(tough->visible);
    // Three kills at 50 each; the tough one only drops from 300 to 280.
    EXPECT_EQ(g.common.total_money, money + 150);
    // The kill routine prints this line once per kill, so three lines show that it ran for each
    // victim and not once for the blast.
    EXPECT_EQ(count_lines(console_output(), "total_enemy_for_count 5"), 3);
    const auto log = sounds();
    EXPECT_EQ(plays_of(log, "patlama1.ogg"), 1);
    EXPECT_EQ(plays_of(log, "ah.ogg"), 0);
    EXPECT_EQ(g.enemy.total_yaratilan_elmas, 0);
}

// If the target is dead on landing there is no blast at all: no damage, no crater, no sound. The
// bystander stands 5 pixels away and would otherwise lose 20.
TEST_F(EnemyWeapons, GrenadeWhoseTargetDiedInFlightIsADud) {
    GameState& g = game_state;
    WeaponRef launcher = weapon(GameState::bomba, 640, 360);
    EnemyRef target = standing(700, 360, 100);
    ASSERT_TRUE(tick_until_shot(bomba_kur, launcher, "rpg.ogg", 5000));
    EnemyRef bystander = standing(705, 360, 100);
    dusman_oldur(target, true);
    // Counted after the kill, so any decoration the kill itself adds is left out.
    const int splashes = g.enemy.kan_sicrama_sayisi;
    sounds();
    wait(1000);
    EXPECT_EQ(bystander->health, 100);
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, splashes);
    EXPECT_EQ(plays_of(sounds(), "patlama1.ogg"), 0);
}

// The landing point is fixed at the shot. The target, moved 100 pixels on, is outside the 50
// square, while the enemy 10 pixels from the old spot drops from 100 to 80.
TEST_F(EnemyWeapons, GrenadeLandsWhereTheTargetStoodNotWhereItWent) {
    WeaponRef launcher = weapon(GameState::bomba, 640, 360);
    EnemyRef target = standing(700, 360, 100);
    ASSERT_TRUE(tick_until_shot(bomba_kur, launcher, "rpg.ogg", 5000));
    target->x = 800;  // walked on
    EnemyRef stayer = standing(710, 360, 100);
    wait(1000);
    EXPECT_EQ(target->health, 100);
    EXPECT_EQ(stayer->health, 80);
}

// ============================================================================================
// [SECTION] Mines
// ============================================================================================

TEST_F(EnemyWeapons, MineArmsInsideTwentyFiveOnly) {
    struct Case {
        double dx, dy;
        bool arms;
    };
    const Case cases[] = {
        {24, 24, true}, {-24, -24, true}, {25, 0, false}, {0, 25, false}, {24.9, -24.9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx * 1000 + c.dy);
        WeaponRef mine = weapon(GameState::mayin, 500, 500);
        standing(500 + c.dx, 500 + c.dy);
        mayin_kur(mine);
        EXPECT_EQ(mine->armed, c.arms);
        EXPECT_EQ(eng::clock().pending(mine->timer3), c.arms);
        EXPECT_FLOAT_EQ(mine->tint.g, c.arms ? 0 : 1);
        dusmanlari_sil();
        silahlari_sil();
    }
}

// The fuse scales with global_speed, 1500 x 0.5 = 750 ms. The blast takes 100 health inside a
// strict square of 100: the enemy at (90, -90) is about 127 away and still drops from 300 to 200.
TEST_F(EnemyWeapons, MineBlowsAfterItsFuseAndIsUsedUp) {
    GameState& g = game_state;
    struct Case {
        double speed, fuse;
    };
    for (const Case c : {Case{1, 1500}, Case{0.5, 750}}) {
        SCOPED_TRACE(c.speed);
        g.common.global_speed = c.speed;
        WeaponRef mine = weapon(GameState::mayin, 500, 500);
        EnemyRef kabak = standing(510, 500, 100);
        EnemyRef dev = standing(590, 410, 300, GameState::dev);
        EnemyRef outside = standing(600, 500, 100);  // exactly 100 away
        mayin_kur(mine);
        ASSERT_TRUE(mine->armed);
        sounds();
        // Stops one millisecond short, so the next wait(1) pins the fuse length exactly.
        wait(c.fuse - 1);
        EXPECT_EQ(kabak->health, 100);
        wait(1);
        EXPECT_FALSE(kabak->visible);
        EXPECT_EQ(dev->health, 200);
        EXPECT_EQ(outside->health, 100);
        EXPECT_FALSE(mine->visible);
        // A used mine must also have its timer1 stopped.
        EXPECT_FALSE(eng::clock().pending(mine->timer1));
        EXPECT_EQ(plays_of(sounds(), "patlama2.ogg"), 1);
        // Spent: walked over freely, never again.
        kabak = standing(500, 500, 100);
        mayin_kur(mine);
        wait(3000);
        EXPECT_EQ(kabak->health, 100);
        dusmanlari_sil();
        silahlari_sil();
    }
}

// Arming happens once per mine, not once per enemy: two enemies in the square add a single pending
// timer. Removing the weapons has to cancel it, which the wait of twice the fuse length confirms.
TEST_F(EnemyWeapons, TwoEnemiesInTheSquareArmOneFuseThatTheTeardownCancels) {
    GameState& g = game_state;
    WeaponRef mine = weapon(GameState::mayin, 500, 500);
    EnemyRef a = standing(505, 500, 1000);
    EnemyRef b = standing(495, 500, 1000);
    const std::size_t timers = eng::clock().pending_count();
    mayin_kur(mine);
    EXPECT_EQ(eng::clock().pending_count(), timers + 1);
    mayin_kur(mine);  // a later tick of the same mine does nothing more
    EXPECT_EQ(eng::clock().pending_count(), timers + 1);
    const int splashes = g.enemy.kan_sicrama_sayisi;
    sounds();
    silahlari_sil();
    wait(3000);
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, splashes);
    EXPECT_EQ(plays_of(sounds(), "patlama2.ogg"), 0);
    EXPECT_EQ(a->health, 1000);
    mayin_patla(mine);  // a fuse reaching a removed mine does nothing
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, splashes);
}

// Here the level is left without the test calling silahlari_sil itself, so level_leave has to see
// to the fuse. The splash count must be 0 afterwards, not merely unchanged.
TEST_F(EnemyWeapons, ArmedMineDoesNotBlowAfterTheLevelIsLeft) {
    GameState& g = game_state;
    WeaponRef mine = weapon(GameState::mayin, 500, 500);
    standing(505, 500, 1000);
    mayin_kur(mine);
    ASSERT_TRUE(mine->armed);
    level_leave();
    sounds();
    wait(3000);
    EXPECT_EQ(plays_of(sounds(), "patlama2.ogg"), 0);
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, 0);
}

// Pause blocks arming but doesn't stop a fuse already burning. The mine then goes off with its
// sound and crater and is used up, yet the enemy 5 pixels away keeps its 100 health.
TEST_F(EnemyWeapons, PausedGameArmsNoMineButAnArmedOneBlowsHarmlessly) {
    GameState& g = game_state;
    WeaponRef idle = weapon(GameState::mayin, 200, 200);
    standing(200, 200, 100);
    WeaponRef armed = weapon(GameState::mayin, 500, 500);
    EnemyRef e = standing(505, 500, 100);
    mayin_kur(armed);
    game_pause();
    mayin_kur(idle);
    EXPECT_FALSE(idle->armed);
    sounds();
    wait(1500);
    EXPECT_FALSE(armed->visible);
    EXPECT_EQ(e->health, 100);
    EXPECT_EQ(plays_of(sounds(), "patlama2.ogg"), 1);
    EXPECT_EQ(g.enemy.kan_sicrama.get(g.enemy.kan_sicrama_sayisi)->file, "hole.png");
}

// ============================================================================================
// [SECTION] Air strike
// ============================================================================================

// Times after the jet's end at which craters appear, with their count.
std::map<int, int> bomb_times(double ms) {
    std::map<int, int> at;
    int seen = game_state.enemy.kan_sicrama_sayisi;
    for (int t = 1; t <= ms; ++t) {
        eng::clock().advance(1);
        if (game_state.enemy.kan_sicrama_sayisi != seen) {
            at[t] = game_state.enemy.kan_sicrama_sayisi - seen;
            seen = game_state.enemy.kan_sicrama_sayisi;
        }
    }
    return at;
}

// Nine red nodes give bombs on 1, 3, 5, 7 and 9, each paired with a green one. Green has twelve
// nodes, but its node 11 is never bombed, since the run ends with the red list. Speed moves only
// the first drop, from 300 to 250 ms; the 200 ms spacing stays.
TEST_F(EnemyWeapons, BombsFallInPairsOnTheOddRedNodesAtBothSpeeds) {
    std::vector<std::pair<double, double>> red, green;
    for (int i = 1; i <= 9; ++i) red.push_back({100.0 * i, 200});
    for (int i = 1; i <= 12; ++i) green.push_back({100.0 * i, 600});
    set_red(red);
    set_green(green);
    struct Case {
        double speed;
        std::map<int, int> at;
    };
    const Case cases[] = {{1, {{300, 2}, {500, 2}, {700, 2}, {900, 2}, {1100, 2}}},
                          {0.5, {{250, 2}, {450, 2}, {650, 2}, {850, 2}, {1050, 2}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        game_state.common.global_speed = c.speed;
        // Starts the run directly, without the jet, so the times count from here.
        hava_saldirisi2();
        EXPECT_EQ(bomb_times(2000), c.at);
    }
}

// The bomb ignores health and uses a strict square of 100. The first enemy is offset by (50, 90)
// from node 1, about 103 away, and dies with 1000 health; the one exactly 100 from node 3 lives.
TEST_F(EnemyWeapons, BombKillsOutrightInsideAHundredAndSparesTheRest) {
    GameState& g = game_state;
    set_red({{300, 300}, {500, 300}, {700, 300}});
    set_green({});
    EnemyRef on_node = standing(350, 390, 1000, GameState::gozcu);
    EnemyRef between = standing(500, 300, 1000);  // node 2 is never bombed
    EnemyRef edge = standing(600, 300, 1000);     // exactly 100 from node 3
    const int money = g.common.total_money;
    hava_saldirisi2();
    wait(1000);
    EXPECT_FALSE(on_node->visible);
    EXPECT_EQ(on_node->health, 0);
    EXPECT_TRUE(between->visible);
    EXPECT_TRUE(edge->visible);
    EXPECT_EQ(g.common.total_money, money + 50);
    EXPECT_EQ(g.enemy.total_yaratilan_elmas, 0);

    game_pause();
    // Stands right on node 1, so only the pause can spare it.
    EnemyRef paused = standing(300, 300, 1000);
    hava_saldirisi2();
    wait(1000);
    EXPECT_TRUE(paused->visible);
}

// The run is started by the end of the jet sound, so the jet must play even with sounds off; only
// the explosions go silent. Checking at 299 and again 1 ms later pins the first pair to 300 ms
// after the jet.
TEST_F(EnemyWeapons, JetSoundsAndBombsFallWithSoundsOff) {
    GameState& g = game_state;
    g.common.sesler_acik = 0;
    set_red({{300, 300}});
    set_green({{300, 600}});
    sounds();
    hava_saldirisi();
    const double jet = eng::mixer().length(g.sesler.jet_snd);
    ASSERT_GT(jet, 0);
    wait(jet + 299);
    const int before = g.enemy.kan_sicrama_sayisi;
    wait(1);
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, before + 2);
    const auto log = sounds();
    EXPECT_EQ(plays_of(log, "jet.ogg"), 1);
    EXPECT_EQ(plays_of(log, "patlama2.ogg"), 0);
}

TEST_F(EnemyWeapons, EachAcceptedCallGivesItsOwnBombingRun) {
    // A call just before an attack that makes the strike available again, and a second
    // right after: the second jet replaces the first on channel 12, and the first run
    // starts then instead of being lost.
    GameState& g = game_state;
    set_red({{300, 300}, {500, 300}, {700, 300}, {900, 300}, {1100, 300}});  // bombs on 1, 3, 5
    set_green({});
    sounds();
    const int before = g.enemy.kan_sicrama_sayisi;
    hava_saldirisi();
    // Shorter than the jet, so the second call meets the first jet still sounding.
    wait(1000);
    hava_saldirisi();
    const double jet = eng::mixer().length(g.sesler.jet_snd);
    // No green nodes, so one crater per drop. These belong to the first run, counted from the
    // second call; the second run can't start before its own jet has ended.
    EXPECT_EQ(bomb_times(1000), (std::map<int, int>{{300, 1}, {500, 1}, {700, 1}}));
    // Now jet + 1000 ms after the second call, past that run's last bomb at jet + 700. Three bombs
    // from each run make 6.
    wait(jet);
    EXPECT_EQ(g.enemy.kan_sicrama_sayisi, before + 6);
    EXPECT_EQ(plays_of(sounds(), "jet.ogg"), 2);
}

// Each way of ending a level must stop the jet, cancel the bombs still to fall and clear the
// craters already there.
TEST_F(EnemyWeapons, LeavingLosingOrMovingOnEndsTheBombingRun) {
    // No bombs over the village select screen, no craters carried into the next village.
    struct Case {
        const char* what;
        void (*end)();
        double after_jet;  // when the level ends, from the jet's end (< 0: while it sounds)
    };
    const Case cases[] = {
        {"left while bombs fall", level_leave, 350},
        {"lost while bombs fall", game_over_fnc, 350},
        {"moved on while bombs fall", diger_mapa_gec, 350},
        {"left while the jet sounds", level_leave, -1000},
    };
    GameState& g = game_state;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because moving on to the next village changes where the game
        // stands.
        g.common.mapno = 1;
        enter_village(1);
        std::vector<std::pair<double, double>> red;
        // Nineteen nodes mean ten drops, the last at 300 + 9 x 200 = 2100 ms after the jet. Ending
        // at 350 therefore cuts the run after its first pair.
        for (int i = 1; i <= 19; ++i) red.push_back({60.0 * i, 300});
        set_red(red);
        set_green(red);
        hava_saldirisi();
        wait(eng::mixer().length(g.sesler.jet_snd) + c.after_jet);
        const int fallen = g.enemy.kan_sicrama_sayisi;
        EXPECT_EQ(fallen, c.after_jet > 0 ? 2 : 0);
        c.end();
        // Empties the log after the level has ended, so the blasts of the first pair aren't
        // counted against it.
        sounds();
        wait(10000);
        EXPECT_EQ(g.enemy.kan_sicrama_sayisi, 0) << "craters after the level ended";
        EXPECT_EQ(plays_of(sounds(), "patlama2.ogg"), 0);
        EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(kanal::jet)));
    }
}

// One call resets the used flag of all 12 villages, not just the current one, and turns the
// strike's label from red to green. The array is used from index 1.
TEST_F(EnemyWeapons, StrikeAvailableAgainForEveryVillage) {
    GameState& g = game_state;
    for (int v = 1; v <= 12; ++v) g.enemy.air_call[v] = 1;
    g.view.airtext1->set_tint(1, 0, 0);
    air_strike_ac();
    for (int v = 1; v <= 12; ++v) EXPECT_EQ(g.enemy.air_call[v], 0);
    EXPECT_FLOAT_EQ(g.view.airtext1->tint.r, 0);
    EXPECT_FLOAT_EQ(g.view.airtext1->tint.g, 1);
}

}  // namespace
