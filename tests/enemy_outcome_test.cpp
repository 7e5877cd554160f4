// The level outcome: attacks cleared and announced, lost levels, village changes, and
// how attacks' timelines meet the spawner.
//
// Index of this file:
// [SECTION] Attacks
// [SECTION] Losing
// [SECTION] Winning a village
// [SECTION] Pause
#include <nlohmann/json.hpp>
#include <sstream>

#include "enemy_fixture.h"
#include "ic_gui/ic_gui.h"
#include "view/view.h"

namespace {

using nlohmann::json;
using EnemyOutcome = EnemyTest;

// A driver line touching an object at its centre.
std::string tap_on(const eng::DisplayObject& o) {
    // The centre is worked out from the bounds, not from the object's position, so the touch lands
    // in the middle wherever its anchor is. Bounds from 10 to 50 give 30.
    const eng::Rect b = o.bounds();
    return "tap " + std::to_string((b.x0 + b.x1) / 2) + " " + std::to_string((b.y0 + b.y1) / 2);
}

// The arrays of the @enemies lines of a driver run, in order.
std::vector<json> enemies_lines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    std::string line;
    const std::string prefix = "@enemies ";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) lines.push_back(json::parse(line.substr(prefix.size())));
    return lines;
}

eng::TouchEvent ended() {
    eng::TouchEvent e;
    e.phase = eng::Phase::Ended;
    return e;
}

// The current attack with its tamam set as a test needs it.
AttackState& current_attack(int n, int tamam) {
    game_state.common.saldirino = n;
    AttackState* k = attack_state(n);
    EXPECT_NE(k, nullptr);
    // With tamam at 1 the attack has no more batches to send and may be cleared by its last kill;
    // at 0 it stays open even when nobody is left.
    k->tamam = tamam;
    return *k;
}

// Goes through every slot used so far, dead enemies included, so the visible and health checks
// keep an enemy from being killed and paid for twice. The false flag keeps the kills free of cries
// and diamonds.
void kill_all() {
    for (int i = 1; i <= game_state.enemy.total_enemy_for_count; ++i) {
        EnemyRef e = game_state.enemy.enemys.get(i);
        if (e && e->visible && e->health > 0) {
            e->health = 0;
            dusman_oldur(e, false);
        }
    }
}

// ============================================================================================
// [SECTION] Attacks
// ============================================================================================

TEST_F(EnemyOutcome, FirstAttackWaitsForItsDevAfterTheTenKabak) {
    GameState& g = game_state;
    g.editor.tutorial_tamamlandi = 1;
    run(tap_on(*g.ic_gui.basla_buton2));
    ASSERT_EQ(g.common.saldirino, 1);
    // Asking at 4999 and again at 5000 ms pins the first batch to the exact millisecond: an empty
    // list, then ten enemies.
    std::vector<json> seen = enemies_lines(run("wait 4999\nenemies\nwait 1\nenemies"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].empty());
    ASSERT_EQ(seen[1].size(), 10u);
    int red = 0;
    for (int i = 1; i <= 10; ++i) {
        // The parsed array counts from 0 and the enemy list from 1, hence i - 1 on one side and i
        // on the other.
        EXPECT_EQ(seen[1][i - 1]["tur"], GameState::kabak);
        EXPECT_EQ(seen[1][i - 1]["health"], 30);
        red += g.enemy.enemys.get(i)->yol == GameState::kirmizi;
    }
    EXPECT_EQ(red, 5);
    kill_all();  // all ten gone long before the dev
    EXPECT_EQ(g.enemy.toplam_enemy, 0);
    // An empty field is not a cleared attack while the dev is still to come, so neither the flag
    // nor the "bolum_bitti" line may appear yet.
    EXPECT_EQ(g.common.oyun_bitti, 0);
    EXPECT_EQ(console_output().find("bolum_bitti"), std::string::npos);
    // The dev follows 10000 ms after the ten kabak, again checked one millisecond before and on
    // time.
    seen = enemies_lines(run("wait 9999\nenemies\nwait 1\nenemies"));
    ASSERT_EQ(seen.size(), 2u);
    // Killed enemies stay in the listing. Ten entries here mean that nobody new has come, not that
    // the ten are alive.
    EXPECT_EQ(seen[0].size(), 10u);
    ASSERT_EQ(seen[1].size(), 11u);
    EXPECT_EQ(seen[1][10]["tur"], GameState::dev);
    EXPECT_EQ(seen[1][10]["health"], 300);
    EXPECT_EQ(g.enemy.enemys.get(11)->yol, GameState::yesil);
    kill_all();
    EXPECT_NE(console_output().find("bolum_bitti\n"), std::string::npos);
    EXPECT_EQ(g.common.saldirino, 2);
    EXPECT_EQ(g.common.attack_no, 2);
}

TEST_F(EnemyOutcome, SixthAttackSendsThreeDelayedBatchesAndMakesTheStrikeAvailable) {
    GameState& g = game_state;
    g.common.total_life = 1000;  // none of the walkers may end the level meanwhile
    // Marked as used beforehand, so the 0 checked after saldiri_setup must have been written by
    // that call.
    g.enemy.air_call[1] = 1;
    AttackState& k = current_attack(6, 0);
    saldiri_setup(6);
    EXPECT_EQ(g.enemy.air_call[1], 0);
    struct Step {
        double at;
        int spawned;
        int tur, yol, health, tamam;
    };
    // The times count from saldiri_setup and spawned is the running total. Only the last row has
    // tamam 1: the attack may not be cleared before its final batch is out.
    const Step steps[] = {{0, 10, GameState::dev, GameState::kirmizi, 300, 0},
                          {5000, 20, GameState::dev, GameState::yesil, 300, 0},
                          {10000, 30, GameState::dev, GameState::yesil, 300, 0},
                          {15000, 40, GameState::kabak, GameState::yesil, 100, 1}};
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        if (s.at > now) {
            wait(s.at - now - 1);
            // One millisecond early the total must still be that of the step before. For the row
            // at 5000 this is 20 - 10 = 10, read after a wait of 4999.
            EXPECT_EQ(g.enemy.total_enemy_for_count, s.spawned - 10);
            wait(1);
            now = s.at;
        }
        ASSERT_EQ(g.enemy.total_enemy_for_count, s.spawned);
        // The total is also the slot of the newest enemy, so this one belongs to the batch that
        // has just arrived.
        const EnemyRef last = g.enemy.enemys.get(s.spawned);
        EXPECT_EQ(last->tur, s.tur);
        EXPECT_EQ(last->yol, s.yol);
        EXPECT_EQ(last->health, s.health);
        EXPECT_EQ(k.tamam, s.tamam);
    }
}

TEST_F(EnemyOutcome, ClearedAttackRemovesAllRemainsAndAnnouncesTheNextAtOnce) {
    GameState& g = game_state;
    current_attack(2, 1);
    g.common.attack_no = 2;
    std::vector<EnemyRef> batch = spawn(2, GameState::dev);
    batch[0]->health = 0;
    dusman_oldur(batch[0], true);
    kan_sicrat(*batch[1], 5, 1, eng::Color{});
    krater_ekle(100, 100, 1, 0, true);
    // More than three remains must be there first, or the zero after the last kill would prove
    // nothing.
    EXPECT_GT(live(g.enemy.cesetler) + live(g.enemy.kanlar) + live(g.enemy.kan_sicrama), 3);
    sounds();
    console_output();
    batch[1]->health = 0;
    dusman_oldur(batch[1], false);
    // The last dev's own corpse and pool are gone too, so the clearing runs after the kill has
    // left its remains.
    EXPECT_EQ(live(g.enemy.cesetler) + live(g.enemy.kanlar) + live(g.enemy.kan_sicrama), 0);
    const std::string out = console_output();
    // Comparing the match position with 0 demands that the output begins with these lines in this
    // order. The two escaped bytes are the UTF-8 form of the letter ü.
    EXPECT_EQ(out.rfind("kalan d\xC3\xBCsman 0\ntotal_enemy_for_count 2\n"
                        "saldirilar[saldirino].tamam 1\nbolum_bitti\n",
                        0),
              0u);
    EXPECT_EQ(plays_of(sounds(), "alkis.ogg"), 1);
    EXPECT_EQ(g.common.oyun_bitti, 1);
    EXPECT_EQ(g.common.bolum_tamamlandi, 0);  // the announcement opened placement again
    EXPECT_EQ(g.common.saldirino, 3);
    EXPECT_EQ(g.common.attack_no, 3);
    EXPECT_NE(g.view.attack_text->text().find("3/10"), std::string::npos);
    // The next attack is already set as current, but its enemies come only when this timer runs
    // out. oyun_bitti stays 1 until then, and the start of the attack puts it back to 0.
    EXPECT_EQ(eng::clock().remaining(g.saldirilar.attack_timer), 5000);
    wait(5000);
    EXPECT_GT(g.enemy.total_enemy_for_count, 2);
    EXPECT_EQ(g.common.oyun_bitti, 0);
}

TEST_F(EnemyOutcome, EnemiesStillInPlayOrBatchesToComeClearNothing) {
    GameState& g = game_state;
    struct Case {
        int tamam, left;
    };
    // Two ways of being unfinished: with {1, 1} all batches are out but one of two enemies lives
    // on, with {0, 0} the only enemy dies while batches are still due.
    for (const Case c : {Case{1, 1}, Case{0, 0}}) {
        current_attack(2, c.tamam);
        std::vector<EnemyRef> batch = spawn(1 + c.left);
        console_output();
        batch[0]->health = 0;
        dusman_oldur(batch[0], false);
        EXPECT_EQ(console_output().find("bolum_bitti"), std::string::npos);
        EXPECT_EQ(g.common.saldirino, 2);
        EXPECT_EQ(g.common.oyun_bitti, 0);
        // Removes the survivor of the first case; otherwise the second would also have an enemy in
        // play and would no longer test tamam alone.
        dusmanlari_sil();
    }
}

// ============================================================================================
// [SECTION] Losing
// ============================================================================================

TEST_F(EnemyOutcome, LastEnemyWalkingOffWithTheLastLifeLosesTheLevel) {
    GameState& g = game_state;
    // Without nodes the walk is a single exit leg of 1480 units. It takes at most 1480 + 1000 +
    // 3000 = 5480 ms, inside the 6000 allowed by the loop below.
    set_red({});
    current_attack(2, 1);
    g.common.total_life = 1;
    spawn(1);
    console_output();
    sounds();
    // Small steps end the wait within 10 ms of the loss, before the closing text has had time to
    // fade in.
    for (int t = 0; t < 6000 && g.common.nerdeyim == 3; t += 10) wait(10);
    const std::string out = console_output();
    EXPECT_EQ(out.rfind("kalan d\xC3\xBCsman 0\ntotal_enemy_for_count 1\n"
                        "saldirilar[saldirino].tamam 1\n",
                        0),
              0u);
    // The attack has tamam 1 and nobody left, which would otherwise clear it. Losing the last life
    // comes first, so no win is announced.
    EXPECT_EQ(out.find("bolum_bitti"), std::string::npos);
    EXPECT_EQ(g.common.total_life, 0);
    EXPECT_EQ(g.common.nerdeyim, 2);
    EXPECT_EQ(g.common.pause, 0);
    EXPECT_FALSE(g.common.icgruplar->visible);
    EXPECT_TRUE(g.common.aragrup->visible);
    EXPECT_FALSE(g.common.suregrup->visible);
    EXPECT_EQ(g.common.saldirino, 0);
    EXPECT_EQ(g.common.mapno, 0);
    EXPECT_EQ(g.enemy.total_enemy_for_count, 0);
    const auto log = sounds();
    EXPECT_EQ(plays_of(log, "boo.ogg"), 1);
    EXPECT_EQ(plays_of(log, "alkis.ogg"), 0);
    wait(2000);
    EXPECT_DOUBLE_EQ(g.view.overtext->alpha, 1);
}

TEST_F(EnemyOutcome, LevelLostBehindTheExitPanelClosesThePanel) {
    GameState& g = game_state;
    set_red({});
    g.common.total_life = 1;
    spawn(1);
    back_action();  // the panel holds the game ...
    game_pause();   // ... and something lets it run on behind the panel all the same
    ASSERT_EQ(g.level.areyousurepan_acik, 1);
    ASSERT_EQ(g.common.pause, 0);
    // Covers the longest possible walk of 5480 ms, so the only life is surely lost by now.
    wait(6000);
    ASSERT_EQ(g.common.nerdeyim, 2);
    EXPECT_EQ(g.level.areyousurepan_acik, 0);
    EXPECT_FALSE(g.common.suregrup->visible);
}

// ============================================================================================
// [SECTION] Winning a village
// ============================================================================================

// Village 1's last attack cleared at `speed`: the change comes 1000 x speed ms later.
class EnemyVillageChange : public EnemyOutcome, public ::testing::WithParamInterface<double> {};

TEST_P(EnemyVillageChange, ComesAfterASecondTimesTheSpeedWithTheScoreSaved) {
    const double speed = GetParam();
    GameState& g = game_state;
    g.common.global_speed = speed;
    g.common.saldiri_basladi = 1;
    current_attack(10, 1);
    // A value other than 0, so that the reset checked after the change can be seen.
    g.ic_gui.ses_kanali = 7;
    g.common.total_money = 4321;
    EnemyRef last = spawn(1).front();
    // Held from before the change, so the same picture can be checked as shown now and hidden once
    // village 2 is open.
    const ImageRef lock = g.view.maplar_onizleme.get(2)->lock;
    ASSERT_TRUE(lock);
    ASSERT_TRUE(lock->visible);
    console_output();
    last->health = 0;
    dusman_oldur(last, false);
    EXPECT_EQ(g.common.bolum_tamamlandi, 1);
    EXPECT_EQ(g.common.oyun_bitti, 1);
    // The attack number does not move on while the change is pending; it becomes 11 only together
    // with the new village.
    EXPECT_EQ(g.common.saldirino, 10);
    // At speed 0.5 this waits 499 ms, and the single millisecond further down completes the 500.
    // The village must still be the old one until then.
    wait(1000 * speed - 1);
    EXPECT_EQ(g.common.mapno, 1);
    g.common.total_money += 2000;  // a diamond exchanged meanwhile counts
    wait(1);
    EXPECT_EQ(g.common.mapno, 2);
    // The score is taken when the change happens, not at the last kill: 4321 + 50 for the kill +
    // 2000 added in between = 6371.
    EXPECT_EQ(g.common.map_score.get(1), 4321 + 50 + 2000);
    EXPECT_EQ(g.common.acilanbolumler.get(2), 1);
    EXPECT_FALSE(lock->visible);
    EXPECT_EQ(count_lines(console_output(), "dosya yazildi"), 2);
    EXPECT_EQ(g.ic_gui.ses_kanali, 0);
    EXPECT_EQ(g.ic_gui.last_gun, nullptr);
    EXPECT_EQ(g.common.saldirino, 11);
    EXPECT_EQ(g.common.saldiri_basladi, 0);
    // The new village starts with its own 5000 coins and 10 lives; what was earned before lives on
    // only as the score.
    EXPECT_EQ(g.common.total_money, 5000);
    EXPECT_EQ(g.common.total_life, 10);
    EXPECT_EQ(g.enemy.total_enemy_for_count, 0);
    wait(2000);
    EXPECT_DOUBLE_EQ(g.view.mapbittitext->alpha, 1);
    start();  // what was saved
    EXPECT_EQ(game_state.common.map_score.get(1), 4321 + 50 + 2000);
    EXPECT_EQ(game_state.common.acilanbolumler.get(2), 1);
}

INSTANTIATE_TEST_SUITE_P(BothSpeeds, EnemyVillageChange, ::testing::Values(1.0, 0.5));

TEST_F(EnemyOutcome, WinningTheTwelfthVillageEndsTheGame) {
    GameState& g = game_state;
    enter_village(12);
    g.common.saldiri_basladi = 1;
    // Villages have ten attacks each, as 10 closes the first one, so the last attack of the
    // twelfth is 12 x 10 = 120.
    current_attack(120, 1);
    g.common.total_money = 777;
    EnemyRef last = spawn(1).front();
    last->health = 0;
    dusman_oldur(last, false);
    // Emptied after the kill, so that only the lines written by the delayed ending are counted.
    console_output();
    wait(1000);
    const std::string out = console_output();
    EXPECT_EQ(count_lines(out, "dosya yazildi"), 1);
    EXPECT_EQ(count_lines(out, "bravotext_goster"), 0);  // that line belongs to a missing record only
    EXPECT_EQ(g.common.mapno, 13);
    // 777 coins plus 50 for the last kill.
    EXPECT_EQ(g.common.map_score.get(12), 827);
    EXPECT_EQ(g.common.acilanbolumler.get(13), 0);
    // Unlike a change between villages, the end of the game leaves this flag at 1, and
    // bolum_tamamlandi stays set as well.
    EXPECT_EQ(g.common.saldiri_basladi, 1);
    EXPECT_EQ(g.common.bolum_tamamlandi, 1);
    wait(2000);
    EXPECT_DOUBLE_EQ(g.view.bravotext->alpha, 1);
    // A finished touch on the start button must not set up another attack: no timer is pending,
    // and ten more seconds bring no enemy.
    start_fnc(ended());
    EXPECT_FALSE(eng::clock().pending(g.saldirilar.attack_timer));
    wait(10000);
    EXPECT_EQ(g.enemy.total_enemy_for_count, 0);
}

TEST_F(EnemyOutcome, LeavingDuringTheVillageChangeCancelsIt) {
    GameState& g = game_state;
    current_attack(10, 1);
    EnemyRef last = spawn(1).front();
    dusman_oldur(last, false);
    level_leave();
    // Twice the delay of the change, so a change that had survived level_leave would have opened
    // village 2 by now.
    wait(2000);
    EXPECT_EQ(g.common.acilanbolumler.get(2), 0);
    EXPECT_EQ(g.common.nerdeyim, 2);
}

// ============================================================================================
// [SECTION] Pause
// ============================================================================================

TEST_F(EnemyOutcome, PauseFreezesTheDelayedBatchesAndTheWalks) {
    GameState& g = game_state;
    g.common.total_life = 1000;
    current_attack(6, 0);
    saldiri_setup(6);
    // The second batch is due at 5000 ms, so the pause begins with 3000 ms of its delay left.
    run("wait 2000");
    const EnemyRef first = g.enemy.enemys.get(1);
    const double x = first->x, y = first->y;
    run(tap_on(*g.level.node_pause));
    ASSERT_EQ(g.common.pause, 1);
    // Long enough for all the remaining batches if their timers ran on during the pause.
    std::vector<json> seen = enemies_lines(run("wait 30000\nenemies"));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].size(), 10u);
    EXPECT_EQ(first->x, x);
    EXPECT_EQ(first->y, y);
    run(tap_on(*g.level.node_play));
    ASSERT_EQ(g.common.pause, 0);
    // The timers go on where they stopped: 2999 ms still show 10 enemies, one more brings 20, and
    // the later batches keep their distance of 5000 ms.
    seen =
        enemies_lines(run("wait 2999\nenemies\nwait 1\nenemies\nwait 5000\nenemies\n"
                          "wait 5000\nenemies"));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].size(), 10u);
    EXPECT_EQ(seen[1].size(), 20u);
    EXPECT_EQ(seen[2].size(), 30u);
    EXPECT_EQ(seen[3].size(), 40u);
    EXPECT_TRUE(first->x != x || first->y != y);
}

}  // namespace
