// Fog and rain: switched by the attacks, their look and timing, and their end when a
// level is left.
//
// Index of this file:
// [SECTION] Fog
// [SECTION] Rain
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "depot/depot.h"
#include "fog/fog.h"
#include "game_fixture.h"
#include "rain/rain.h"
#include "saldirilar/saldirilar.h"

namespace {

class WeatherTest : public GameTest {
protected:
    // Starts the game and enters village n from the village select screen.
    void enter_village(int n) {
        start();
        for (int v = 1; v <= n; ++v) game_state.common.acilanbolumler[v] = 1;
        const double x = 60 + 300 * ((n - 1) % 4) + 10, y = (n <= 4 ? 90 : n <= 8 ? 310 : 510) + 130;
        run("tap 640 260\ntap " + std::to_string(x) + " " + std::to_string(y));
        ASSERT_EQ(game_state.common.nerdeyim, 3);
        ASSERT_EQ(game_state.common.mapno, n);
    }
    // Runs attack n's actions as the scheduler does when its countdown ends. The lives
    // are raised so that the attack's enemies cannot end the level during the test.
    void attack(int n) {
        game_state.common.saldirino = n;
        game_state.common.total_life = 1000;
        saldiri_setup(n);
    }
    std::vector<ImageRef> live(const List1<ImageRef>& list, int from, int to) {
        std::vector<ImageRef> v;
        for (int i = from; i <= to; ++i)
            if (list.get(i) && !list.get(i)->removed()) v.push_back(list.get(i));
        return v;
    }
    int in_fog_layer() {
        int n = 0;
        for (const eng::Ref& c : game_state.common.foggrup->children()) n += c->kind() == eng::Kind::Image;
        return n;
    }
    // Sounds started since the last call, as the driver reports them.
    nlohmann::json sounds() { return nlohmann::json::parse(run("sounds").substr(8)); }
    static std::vector<std::string> files(const nlohmann::json& s) {
        std::vector<std::string> f;
        for (const auto& e : s) f.push_back(e["file"]);
        return f;
    }
};

}  // namespace

// ============================================================================================
// [SECTION] Fog
// ============================================================================================

TEST_F(WeatherTest, FogComesWithAttackFiveAndGoesASecondAfterAttackNine) {
    enter_village(1);
    attack(5);
    EXPECT_EQ(game_state.fog.fog_acik, 1);
    const std::vector<ImageRef> fog = live(game_state.fog.fogs, 1, 100);
    ASSERT_EQ(fog.size(), 100u);
    EXPECT_EQ(in_fog_layer(), 100);
    wait(3000);

    attack(9);
    EXPECT_EQ(game_state.fog.fog_acik, 0) << "off at once, before the fade ends";
    const double x = fog[0]->x;
    wait(999);
    EXPECT_EQ(live(game_state.fog.fogs, 1, 100).size(), 100u);
    EXPECT_LT(fog[0]->alpha, 0.15);
    EXPECT_GT(fog[0]->alpha, 0);
    EXPECT_NE(fog[0]->x, x) << "the drift goes on during the fade";
    wait(1);
    EXPECT_EQ(in_fog_layer(), 0);
    for (const ImageRef& f : fog) EXPECT_TRUE(f->removed());
    EXPECT_TRUE(live(game_state.fog.fogs, 1, 100).empty());
}

TEST_F(WeatherTest, FogImagesFadeInAndDriftWithinTheirRange) {
    enter_village(1);
    create_fog();
    const std::vector<ImageRef> fog = live(game_state.fog.fogs, 1, 100);
    ASSERT_EQ(fog.size(), 100u);
    std::vector<double> turns;
    for (const ImageRef& f : fog) {
        EXPECT_EQ(f->file, "smog2_gray.png");
        EXPECT_EQ(f->parent(), game_state.common.foggrup.get());
        EXPECT_DOUBLE_EQ(f->wobble, 3);
        EXPECT_EQ(f->xScale, 1);
        EXPECT_GE(f->x, 101);
        EXPECT_LE(f->x, 1380);
        EXPECT_GE(f->y, 101);
        EXPECT_LE(f->y, 820);
        EXPECT_GE(f->rotation, 1);
        EXPECT_LE(f->rotation, 360);
        EXPECT_EQ(f->alpha, 0);
        turns.push_back(f->rotation);
    }
    wait(1000);
    for (const ImageRef& f : fog) EXPECT_DOUBLE_EQ(f->alpha, 0.15);

    // Long after the first drifts ended, every image moves between points up to its own
    // size off the top and left edges; the rotation never changes.
    for (int step = 0; step < 6; ++step) {
        wait(10000);
        for (std::size_t i = 0; i < fog.size(); ++i) {
            if (step >= 3) {
                EXPECT_GE(fog[i]->x, -255);
                EXPECT_LE(fog[i]->x, 1280);
                EXPECT_GE(fog[i]->y, -255);
                EXPECT_LE(fog[i]->y, 720);
            }
            EXPECT_EQ(fog[i]->rotation, turns[i]);
            EXPECT_DOUBLE_EQ(fog[i]->alpha, 0.15);
        }
    }
}

TEST_F(WeatherTest, FogKeepsDriftingUnderPauseAtItsNormalPace) {
    enter_village(1);  // no attack runs, so only the fog draws random numbers
    game_state.common.global_speed = 0.5;
    game_pause();
    ASSERT_EQ(game_state.common.pause, 1);
    create_fog();
    const uint64_t drawn = eng::rng().draws();
    const ImageRef f = game_state.fog.fogs[1];
    const double x = f->x, y = f->y;
    wait(999);
    EXPECT_LT(f->alpha, 0.15) << "the fade-in is not sped up";
    EXPECT_TRUE(f->x != x || f->y != y) << "drifting under the pause";
    // A drift lasts 15001 to 24000 ms and each next step draws three numbers.
    wait(14001);
    EXPECT_EQ(eng::rng().draws(), drawn) << "a first drift ended before 15001 ms";
    wait(9000);
    EXPECT_EQ(eng::rng().draws(), drawn + 3 * 100) << "every first drift ends by 24000 ms";
}

TEST_F(WeatherTest, LeavingTheVillageSwitchesFogOffAndItComesBackFresh) {
    enter_village(1);
    attack(5);
    wait(2000);
    attack(7);
    const std::vector<ImageRef> first = live(game_state.fog.fogs, 1, 100);
    ASSERT_EQ(first.size(), 100u);
    run("key back\ntap 540 380");  // YES on the exit panel
    ASSERT_EQ(game_state.common.nerdeyim, 2);
    EXPECT_EQ(game_state.fog.fog_acik, 0);
    run("wait 1000");
    for (const ImageRef& f : first) EXPECT_TRUE(f->removed());

    run("tap 100 200");  // village 1 again
    ASSERT_EQ(game_state.common.nerdeyim, 3);
    attack(5);
    const std::vector<ImageRef> again = live(game_state.fog.fogs, 1, 100);
    ASSERT_EQ(again.size(), 100u);
    EXPECT_NE(again[0], first[0]);
    EXPECT_EQ(in_fog_layer(), 100);
    wait(1000);
    for (const ImageRef& f : again) EXPECT_DOUBLE_EQ(f->alpha, 0.15);
}

// ============================================================================================
// [SECTION] Rain
// ============================================================================================

TEST_F(WeatherTest, RainSheetsFallAndThunderKeepsItsTimes) {
    enter_village(2);
    sounds();
    const double t0 = eng::clock().now();
    create_rain();
    EXPECT_EQ(game_state.rain.rain_acik, 1);
    const std::vector<ImageRef> sheets = live(game_state.rain.rains, 100, 110);
    ASSERT_EQ(sheets.size(), 11u);
    EXPECT_TRUE(live(game_state.rain.rains, 1, 99).empty());
    std::vector<double> xs;
    for (const ImageRef& s : sheets) {
        EXPECT_EQ(s->file, "scrollrain.png");
        EXPECT_EQ(s->parent(), game_state.common.foggrup.get());
        EXPECT_EQ(s->rotation, -10);
        EXPECT_DOUBLE_EQ(s->alpha, 0.3);
        EXPECT_GE(s->y, -3072);
        EXPECT_LE(s->y, -1026);
        EXPECT_GE(s->x, -99);
        EXPECT_LE(s->x, 1280);
        xs.push_back(s->x);
    }
    nlohmann::json s = sounds();
    ASSERT_EQ(files(s), std::vector<std::string>{"rain_fast.ogg"}) << "no thunder at switch-on";
    EXPECT_EQ(s[0]["channel"], 0);
    EXPECT_EQ(s[0]["loops"], -1);

    // Straight down: no sheet moves sideways before its first fall can end at 1501 ms.
    wait(1500);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_EQ(sheets[i]->x, xs[i]);
        EXPECT_LT(sheets[i]->y, 720);
    }

    wait(1499);
    EXPECT_TRUE(sounds().empty()) << "no thunder before 3000 ms";
    wait(1);
    s = sounds();
    ASSERT_EQ(files(s), std::vector<std::string>{"thunder1.ogg"});
    EXPECT_EQ(s[0]["t"].get<double>(), t0 + 3000);
    EXPECT_EQ(s[0]["channel"], 29);
    EXPECT_EQ(s[0]["loops"], 0);

    wait(3000);
    s = sounds();
    ASSERT_EQ(s.size(), 2u) << s.dump();
    int on28 = 0, on29 = 0;
    for (const auto& e : s) {
        EXPECT_EQ(e["t"].get<double>(), t0 + 6000);
        on28 += e["file"] == "thunder2.ogg" && e["channel"] == 28;
        on29 += e["file"] == "thunder1.ogg" && e["channel"] == 29;
    }
    EXPECT_EQ(on28, 1);
    EXPECT_EQ(on29, 1);

    // By now every sheet has fallen at least once and jumped back above the canvas.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        EXPECT_NE(sheets[i]->x, xs[i]) << "sheet " << i << " started a new fall elsewhere";
        EXPECT_GE(sheets[i]->y, -3072);
        EXPECT_LE(sheets[i]->y, 720);
    }
}

TEST_F(WeatherTest, RainIsHeardWithSoundsOffAndUnderPause) {
    start();
    run("tap 1230 50");  // sound effects off
    ASSERT_EQ(game_state.common.sesler_acik, 0);
    run("tap 640 260\ntap 100 200");
    ASSERT_EQ(game_state.common.nerdeyim, 3);
    sounds();
    create_rain();
    game_pause();
    wait(12000);
    int t1 = 0, t2 = 0, loop = 0;
    for (const std::string& n : files(sounds())) {
        t1 += n == "thunder1.ogg";
        t2 += n == "thunder2.ogg";
        loop += n == "rain_fast.ogg";
    }
    EXPECT_EQ(loop, 1);
    EXPECT_EQ(t1, 4);  // 3, 6, 9 and 12 s
    EXPECT_EQ(t2, 2);  // 6 and 12 s
    EXPECT_TRUE(eng::mixer().playing(eng::fixed_channel(game_state.rain.rainhandle3)));
}

TEST_F(WeatherTest, RainEndsAtOnceWhenTheVillageIsLeftByYes) {
    enter_village(2);
    attack(16);
    attack(17);
    wait(3000);  // thunder 1 is sounding
    ASSERT_EQ(game_state.rain.rain_acik, 1);
    ASSERT_TRUE(eng::mixer().playing(eng::fixed_channel(29)));
    const std::vector<ImageRef> sheets = live(game_state.rain.rains, 100, 110);
    const int loop_channel = game_state.rain.rainhandle3;
    run("key back\ntap 540 380");
    ASSERT_EQ(game_state.common.nerdeyim, 2);
    EXPECT_EQ(game_state.rain.rain_acik, 0);
    EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(loop_channel)));
    EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(29)));
    for (const ImageRef& s : sheets) EXPECT_TRUE(s->removed());
    EXPECT_TRUE(live(game_state.rain.rains, 100, 110).empty());
    sounds();
    wait(20000);
    for (const std::string& f : files(sounds())) {
        EXPECT_NE(f, "thunder1.ogg");
        EXPECT_NE(f, "thunder2.ogg");
        EXPECT_NE(f, "rain_fast.ogg");
    }
}

TEST_F(WeatherTest, ABurstOfShortSoundsNeverSilencesTheRain) {
    // Village 2 at about 120 s: strikes and kills by the dozen during the rain. The loop
    // keeps its channel, the sounds with no free channel left go unheard, and switching
    // the rain off stops the rain and nothing else.
    enter_village(2);
    attack(16);
    const int loop_channel = game_state.rain.rainhandle3;
    ASSERT_GT(loop_channel, 32);
    for (int i = 0; i < 40; ++i) {
        my_sndplay(game_state.sesler.ah_snd, 0);
        my_sndplay(game_state.sesler.patlama2_snd, 0);
    }
    wait(10000);  // every short sound is over by now; before, the loop's channel was taken
    EXPECT_TRUE(eng::mixer().playing(eng::fixed_channel(loop_channel)));
    for (int n = 33; n <= 48; ++n) {
        if (n == loop_channel) continue;
        EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(n))) << n;
    }

    my_sndplay(game_state.sesler.alkis_snd, 0);
    const int applause = 33 + (loop_channel == 33 ? 1 : 0);
    ASSERT_TRUE(eng::mixer().playing(eng::fixed_channel(applause)));
    for (int i = 0; i < 40; ++i) my_sndplay(game_state.sesler.ah_snd, 0);
    remove_rain();
    EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(loop_channel)));
    EXPECT_TRUE(eng::mixer().playing(eng::fixed_channel(applause))) << "the applause was cut short";
}

TEST_F(WeatherTest, AttackNineteenEndsTheRainOfVillageTwo) {
    enter_village(2);
    attack(16);
    wait(6000);  // both thunders sounding
    attack(19);
    EXPECT_EQ(game_state.rain.rain_acik, 0);
    EXPECT_EQ(in_fog_layer(), 0);
    EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(28)));
    EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(29)));
    sounds();
    wait(12000);
    for (const std::string& f : files(sounds())) EXPECT_NE(f.rfind("thunder", 0), 0u) << f;
}
