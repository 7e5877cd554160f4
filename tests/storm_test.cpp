// A storm of seeded random input through the driver: touches of every phase all over the
// canvas and a little beyond, drags, back keys and waits, thousands of them, across every
// screen. The storm leans towards real play (into villages, weapons dragged onto their
// areas, upgrades, START, long waits through the attacks), so the attacks, wins and
// losses happen too. After every line the printed state must keep the rules of
// fuzz/state_checks.h; the program must never crash.
//
// Index of this file:
// [SECTION] The storm's own dice (not the game's generator: the storm is the player)
// [SECTION] The player
// [SECTION] The storm
#include <cmath>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/state_checks.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "driver/driver.h"
#include "game_fixture.h"
#include "main/main.h"

namespace {

using nlohmann::json;

// ============================================================================================
// [SECTION] The storm's own dice (not the game's generator: the storm is the player)
// ============================================================================================

class Dice {
public:
    explicit Dice(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    uint64_t next() {  // splitmix64
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    double between(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next() >> 11) / 9007199254740992.0;
    }
    bool chance(double p) { return between(0, 1) < p; }

private:
    uint64_t s_;
};

std::string num(double v) {
    std::ostringstream s;
    s << std::lround(v);
    return s.str();
}

std::string at(double x, double y) { return num(x) + " " + num(y); }

// ============================================================================================
// [SECTION] The player
// ============================================================================================

// Fixed spots of the in-level HUD a player touches.
constexpr double kStartX = 640, kStartY = 125;
constexpr double kExchangeX = 1190, kExchangeY = 60;
constexpr double kStrikeX = 1050, kStrikeY = 110;
constexpr double kRangeX = 141, kRangeY = 60, kPowerX = 231, kPowerY = 60;
// A shop button is held by this point from its top-left corner.
constexpr double kGripX = 40, kGripY = 24;

class Player {
public:
    explicit Player(uint64_t seed) : d_(seed) {}

    // The next script line, chosen by what is on the screen now.
    std::string next() {
        const GameState& g = game_state;
        if (d_.chance(0.12)) return chaos();
        switch (g.common.nerdeyim) {
            case 1: return on_menu();
            case 2: return on_select();
            case 3: return g.level.areyousurepan_acik == 1 ? on_exit_panel() : in_level();
            case 5: return on_credits();
            default: return chaos();
        }
    }

private:
    // A spot on an object's box, a little inside its edge.
    std::string on(const eng::DisplayObject* o) {
        if (!o) return at(d_.between(0, 1280), d_.between(0, 720));
        const eng::Rect b = o->bounds();
        const double mx = (b.x1 - b.x0) * 0.3, my = (b.y1 - b.y0) * 0.3;
        return at(d_.between(b.x0 + mx, b.x1 - mx), d_.between(b.y0 + my, b.y1 - my));
    }
    std::string tap(const eng::DisplayObject* o) { return "tap " + on(o); }
    std::string tap(double x, double y) { return "tap " + at(x, y); }

    std::string wait_short() { return "wait " + num(d_.between(0, 600)); }
    std::string wait_for_attacks() {
        const int k = d_.below(10);
        if (k < 4) return "wait " + num(d_.between(100, 1500));
        if (k < 8) return "wait " + num(d_.between(1500, 6000));
        return "wait " + num(d_.between(6000, 40000));
    }

    // Anything at all, anywhere, a little beyond the canvas too.
    std::string chaos() {
        const char* phases[] = {"began", "moved", "ended", "cancelled"};
        const auto anywhere = [&] { return at(d_.between(-40, 1320), d_.between(-40, 760)); };
        switch (d_.below(8)) {
            case 0:
            case 1: return std::string("touch ") + phases[d_.below(4)] + " " + anywhere();
            case 2: return "tap " + anywhere();
            case 3: return "drag " + anywhere() + " " + anywhere() + " " + std::to_string(1 + d_.below(12));
            case 4: return "key back";
            case 5: return d_.chance(0.5) ? "keydown back" : "keyup back";
            case 6: return d_.chance(0.5) ? "key menu" : "key a";
            default: return wait_short();
        }
    }

    std::string on_menu() {
        const GameState& g = game_state;
        const int k = d_.below(20);
        if (k < 10) return tap(g.aragui.basla_buton.get());
        if (k < 13) return tap(g.aragui.credits_buton.get());
        if (k < 15)
            return tap(d_.chance(0.5)
                           ? (g.aragui.ses_ac ? g.aragui.ses_ac.get() : g.aragui.ses_kapat.get())
                           : (g.aragui.muzik_ac ? g.aragui.muzik_ac.get() : g.aragui.muzik_kapat.get()));
        if (k < 16) {
            const eng::DisplayObject* links[] = {g.aragui.oyver_buton.get(), g.aragui.face_buton.get(),
                                                 g.aragui.gozat_buton.get()};
            return tap(links[d_.below(3)]);
        }
        if (k < 17) return "key back";
        return wait_short();
    }

    std::string on_select() {
        const GameState& g = game_state;
        const int k = d_.below(20);
        if (k < 16) {
            const int n = 1 + d_.below(12);
            return tap(g.view.maplar_onizleme.get(n).get());
        }
        if (k < 17) return tap(g.aragui.node_back2.get());
        if (k < 18) return "key back";
        return wait_short();
    }

    std::string on_credits() {
        const int k = d_.below(10);
        if (k < 5) return tap(game_state.aragui.node_back4.get());
        if (k < 8) return "key back";
        return wait_short();
    }

    std::string on_exit_panel() {
        const GameState& g = game_state;
        const int k = d_.below(20);
        if (k < 15) return tap(g.level.no_button.get());
        if (k < 18) return tap(g.level.yes_button.get());
        if (k < 19) return "key back";
        return wait_short();
    }

    // Drags a shop button onto an area of its kind, now and then anywhere.
    std::string buy() {
        const GameState& g = game_state;
        const bool mine = d_.below(5) == 0;
        const ShopButtonRef* guns[] = {&g.ic_gui.add_tufek, &g.ic_gui.add_tufek, &g.ic_gui.add_rpg,
                                       &g.ic_gui.add_bomba};
        const ShopButtonRef& b = mine ? g.ic_gui.add_mayin : *guns[d_.below(4)];
        if (!b) return chaos();
        const List1<ImageRef>& areas = mine ? g.editor.place_green : g.editor.place_red;
        const int count = mine ? g.editor.total_place_green : g.editor.total_place_red;
        std::string to = at(d_.between(0, 1280), d_.between(150, 720));
        if (count > 0 && d_.chance(0.85)) to = on(areas.get(1 + d_.below(count)).get());
        return "drag " + at(b->x + kGripX, b->y + kGripY) + " " + to + " " + std::to_string(2 + d_.below(6));
    }

    // Taps a placed gun (its panel opens) or one of the open panel's buttons.
    std::string upgrade() {
        const GameState& g = game_state;
        if (g.ic_gui.temp_gun_exist == 1 && d_.chance(0.7))
            return d_.chance(0.5) ? tap(kRangeX, kRangeY) : tap(kPowerX, kPowerY);
        if (g.ic_gui.toplam_silah == 0) return buy();
        const WeaponRef w = g.ic_gui.silahlar.get(1 + d_.below(g.ic_gui.toplam_silah));
        return w ? tap(w->x, w->y) : chaos();
    }

    std::string in_level() {
        const GameState& g = game_state;
        const int k = d_.below(100);
        if (k < 22) return buy();
        if (k < 34) return upgrade();
        if (k < 42) return tap(kStartX, kStartY);
        if (k < 45) return tap(kExchangeX, kExchangeY);
        if (k < 48) return tap(kStrikeX, kStrikeY);
        if (k < 51)
            return tap(g.level.node_pause && g.level.node_pause->visible ? g.level.node_pause.get()
                                                                         : g.level.node_play.get());
        if (k < 54)
            return tap(g.level.node_speed1 && g.level.node_speed1->visible ? g.level.node_speed1.get()
                                                                           : g.level.node_speed2.get());
        if (k < 56) return d_.chance(0.5) ? tap(g.level.node_back.get()) : "key back";
        return wait_for_attacks();
    }

    Dice d_;
};

// ============================================================================================
// [SECTION] The storm
// ============================================================================================

struct StormCase {
    uint64_t seed;
    const char* lang;
    bool fresh;  // a first start (only village 1 open, the tutorial) instead of a long game
    int lines;
    const char* why;  // why this seed is in the table
};

std::ostream& operator<<(std::ostream& o, const StormCase& c) {
    return o << "seed " << c.seed << " " << c.lang;
}

// Every seed that once broke a rule stays here with what it found.
const StormCase kStorms[] = {
    {1, "en", false, 5000, "a long game"},
    {2, "tr", false, 5000, "the Turkish texts and title"},
    {3, "en", true, 5000, "a first start: the tutorial's gates"},
    {4, "en", false, 5000, "a long game"},
    {5, "en", false, 5000, "a long game"},
    {6, "tr", true, 5000, "a first start in Turkish"},
};

// Every village open and plenty of diamonds, as after a long game.
std::string rich_profile() {
    ProfileValues v{};
    v[0] = 400;
    for (std::size_t i = 1; i <= 12; ++i) v[i] = 1;
    v[25] = v[26] = 1;
    return profile_format(v);
}

// What the storm reached, so a storm that stops playing is noticed.
struct Reached {
    std::set<int> screens;
    bool placed = false, attack = false, exit_panel = false, fast = false, paused = false;
    void note(const json& s) {
        screens.insert(s.value("nerdeyim", 0));
        placed |= s.value("toplam_silah", 0) > 0;
        attack |= s.value("saldiri_basladi", 0) == 1 && s.value("total_enemy_for_count", 0) > 0;
        exit_panel |= s.value("areyousurepan_acik", 0) == 1;
        fast |= s.value("global_speed", json()) == 0.5;
        paused |= s.value("pause", 0) == 1;
    }
};

class StormTest : public GameTest, public ::testing::WithParamInterface<StormCase> {};

}  // namespace

TEST_P(StormTest, EveryStateKeepsTheRules) {
    const StormCase& c = GetParam();
    if (!c.fresh) {
        write_doc("build34txt", "0");
        write_doc("profil.txt", rich_profile());
    }
    start(c.lang, c.seed);

    Player player(c.seed);
    Reached reached;
    std::deque<std::string> recent;  // the last lines, for the report of a broken rule
    for (int n = 1; n <= c.lines; ++n) {
        const std::string line = player.next();
        recent.push_back(line);
        if (recent.size() > 25) recent.pop_front();

        std::ostringstream out;
        std::string error;
        bool quit = false;
        ASSERT_TRUE(driver_line(line, out, error, quit)) << line << ": " << error;
        const json s = json::parse(driver_state_json());
        const std::string fault = state_checks::fault(s);
        if (!fault.empty()) {
            std::string tail;
            for (const std::string& l : recent) tail += "  " + l + "\n";
            FAIL() << "line " << n << " of " << c << ": " << fault << "\nthe last lines:\n" << tail;
        }
        reached.note(s);
        console_output();  // the console lines of a long storm are not kept
    }

    EXPECT_EQ(reached.screens, (std::set<int>{1, 2, 3, 5})) << "the storm missed a screen";
    EXPECT_TRUE(reached.placed) << "no weapon was ever placed";
    EXPECT_TRUE(reached.attack) << "no attack ever ran";
    EXPECT_TRUE(reached.exit_panel) << "the exit panel never opened";
    EXPECT_TRUE(reached.fast && reached.paused) << "speed or pause never changed";
}

INSTANTIATE_TEST_SUITE_P(Seeds, StormTest, ::testing::ValuesIn(kStorms));
