// A game controller: every button against the key or touch it stands for, the ring and its
// jumps, and a whole village 1 played with the controller alone through SDL's virtual
// joystick (no hardware), following the built-in player's own decisions.
//
// Index of this file:
// [SECTION] Buttons, shoulders and the stick
// [SECTION] A whole village with the controller alone, through SDL's virtual joystick
#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "driver/driver.h"
#include "game_fixture.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "test_io.h"

namespace {

using nlohmann::json;

// ============================================================================================
// [SECTION] Buttons, shoulders and the stick
// ============================================================================================

class PadTest : public GameTest {
protected:
    json state() { return json::parse(driver_state_json()); }
    // What a button or its key may change: the state but the pointer, and the weapons.
    json outcome() {
        json s = state();
        s.erase("pointer");
        s["weapons"] = json::parse(driver_weapons_json());
        return s;
    }
    void press(const std::string& button) {
        run("pad button " + button + " down\npad button " + button + " up");
    }
};

TEST_F(PadTest, EveryButtonDoesWhatItsKeyDoes) {
    struct Case {
        const char* button;
        const char* key;
        bool in_level;
    };
    const Case cases[] = {
        {"b", "back", false},      {"b", "back", true},   {"x", "space", true},         {"y", "f", true},
        {"start", "return", true}, {"back", "tab", true}, {"rightshoulder", "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.in_level ? " in a village" : " on a menu"));
        json by_key, by_pad;
        for (bool pad : {false, true}) {
            start();
            if (c.in_level)
                enter_village(1);
            else
                run("tap 640 260\nwait 100");  // the village select
            run("hover 300 300");
            if (pad)
                press(c.button);
            else
                run(std::string("key ") + c.key);
            run("wait 200");
            (pad ? by_pad : by_key) = outcome();
        }
        EXPECT_EQ(by_pad, by_key);
    }
}

TEST_F(PadTest, TheShouldersStepThroughTheShopAndAIsTheFinger) {
    start();
    enter_village(2);
    game_state.common.total_money = 5000;
    press("rightshoulder");
    EXPECT_EQ(desktop_picked(), 1);
    press("rightshoulder");
    EXPECT_EQ(desktop_picked(), 2);
    press("leftshoulder");
    press("leftshoulder");
    EXPECT_EQ(desktop_picked(), 4);
    press("rightshoulder");
    EXPECT_EQ(desktop_picked(), 1);
    // A d-pad press while carrying jumps to a placement area; A there buys, as a click does.
    press("dpdown");
    const DesktopPreview p = desktop_preview();
    ASSERT_TRUE(p.shown);
    EXPECT_TRUE(p.ok);
    press("a");
    EXPECT_EQ(game_state.ic_gui.toplam_silah, 1);
    // Holding A drags exactly as a touch does: the same weapon, where a finger would put it.
    const ImageRef area = game_state.editor.place_red.get(2);
    ASSERT_TRUE(area);
    const double bx = 435, by = 65;  // the machine gun's button
    json by_touch, by_pad;
    for (bool pad : {false, true}) {
        start();
        enter_village(2);
        game_state.common.total_money = 5000;
        if (pad) {
            run("hover " + num(bx) + " " + num(by) + "\npad button a down");
            // Jump until the ring stands on the area: the d-pad reaches it without aiming.
            for (int i = 0; i < 20 && std::hypot(eng::engine().input.pointer().x - area->x,
                                                 eng::engine().input.pointer().y - area->y) > 1;
                 ++i) {
                const eng::Pointer& q = eng::engine().input.pointer();
                const double dx = area->x - q.x, dy = area->y - q.y;
                press(std::fabs(dx) > std::fabs(dy) ? (dx > 0 ? "dpright" : "dpleft")
                                                    : (dy > 0 ? "dpdown" : "dpup"));
            }
            run("pad button a up");
        } else {
            run("drag " + num(bx) + " " + num(by) + " " + num(area->x) + " " + num(area->y));
        }
        (pad ? by_pad : by_touch) = json::parse(driver_weapons_json());
    }
    ASSERT_EQ(by_touch.size(), 1u);
    EXPECT_EQ(by_pad, by_touch);
}

TEST_F(PadTest, EverySettingIsReachedWithTheControllerAlone) {
    settings_open("", false, "en");
    start();
    // The gear on the main menu: up and to the right of the middle.
    press("dpup");
    press("dpup");
    for (int i = 0; i < 6 && state()["pointer"]["hover"] != "settings_button"; ++i) press("dpright");
    EXPECT_EQ(state()["pointer"]["hover"], "settings_button");
    press("a");
    ASSERT_TRUE(settings_screen_open());
    press("dpleft");  // music -5
    press("dpdown");
    press("dpleft");  // effects -5
    press("dpdown");
    press("dpright");  // language: English
    press("dpright");  // Turkish
    for (int i = 0; i < 2; ++i) press("dpdown");
    press("a");  // hints off
    press("dpdown");
    press("a");  // fewer flashes on
    const PlayerSettings& s = player_settings();
    EXPECT_EQ(s.music, 95);
    EXPECT_EQ(s.effects, 95);
    EXPECT_EQ(s.language, "tr");
    EXPECT_EQ(game_state.common.cihaz_dili, "tr");
    EXPECT_FALSE(s.hints);
    EXPECT_TRUE(s.fewer_flashes);
    press("b");
    EXPECT_FALSE(settings_screen_open());
    EXPECT_EQ(game_state.common.nerdeyim, screen::main_menu);  // B closed the screen, nothing else
    settings_open("", false, "en");
}

TEST_F(PadTest, TheStickMovesTheRingFasterTheLongerItIsHeldAndTheMouseTakesOver) {
    start();
    run("hover 100 360\npad axis leftx 1\nwait 160");
    const double first = eng::engine().input.pointer().x - 100;
    run("wait 800");
    const double x1 = eng::engine().input.pointer().x;
    run("wait 160");
    const double later = eng::engine().input.pointer().x - x1;
    EXPECT_GT(first, 10);
    EXPECT_GT(later, first * 2);  // accelerated
    EXPECT_TRUE(eng::engine().input.pointer().pad);
    run("pad axis leftx 0\nwait 500");
    const double rest = eng::engine().input.pointer().x;
    run("wait 500");
    EXPECT_EQ(eng::engine().input.pointer().x, rest);  // a stick let go stops
    run("pad axis leftx 0.1\nwait 500");               // inside the dead zone
    EXPECT_EQ(eng::engine().input.pointer().x, rest);
    run("hover 500 500");
    EXPECT_FALSE(eng::engine().input.pointer().pad);  // the mouse has it now: no ring
    // A d-pad held past its jump moves the ring on as the stick does (the credits screen has
    // nothing above the ring to jump to).
    run("tap 640 500\nhover 640 700\npad button dpup down\nwait 200");
    EXPECT_EQ(eng::engine().input.pointer().y, 700);
    run("wait 600");
    EXPECT_LT(eng::engine().input.pointer().y, 600);
    run("pad button dpup up\nwait 100");
    const double held = eng::engine().input.pointer().y;
    run("wait 300");
    EXPECT_EQ(eng::engine().input.pointer().y, held);
}

// ============================================================================================
// [SECTION] A whole village with the controller alone, through SDL's virtual joystick
// ============================================================================================

// A controller plugged in as SDL sees one: its buttons are set and the backend's event poll
// hands them to the game, as a real controller's.
class VirtualPad {
public:
    VirtualPad() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ >= 0) js_ = SDL_JoystickOpen(index_);
        poll();
    }
    ~VirtualPad() {
        if (js_) SDL_JoystickClose(js_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        poll();
    }
    bool ok() const { return js_ != nullptr; }
    void set(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(js_, b, down ? 1 : 0);
        poll();
    }
    void press(SDL_GameControllerButton b) {
        set(b, true);
        set(b, false);
    }
    static void poll() {
        eng::FrameInput in;
        eng::backend_poll(in);
    }

private:
    int index_ = -1;
    SDL_Joystick* js_ = nullptr;
};

TEST_F(PadTest, ControllersComeAndGoAtAnyTimeAndSeveralActAsOne) {
    start();
    auto first = std::make_unique<VirtualPad>();
    ASSERT_TRUE(first->ok()) << SDL_GetError();
    auto second = std::make_unique<VirtualPad>();
    ASSERT_TRUE(second->ok()) << SDL_GetError();
    EXPECT_EQ(eng::engine().pad.connected(), 2);
    press("dpup");  // the ring onto START
    ASSERT_EQ(state()["pointer"]["hover"], "basla_buton");
    first->set(SDL_CONTROLLER_BUTTON_A, true);
    second->set(SDL_CONTROLLER_BUTTON_A, true);
    first->set(SDL_CONTROLLER_BUTTON_A, false);  // the other still holds the finger down
    EXPECT_EQ(game_state.common.nerdeyim, screen::main_menu);
    second.reset();  // pulled out while holding A: the finger lets go, START acts
    EXPECT_EQ(game_state.common.nerdeyim, screen::village_select);
    EXPECT_EQ(eng::engine().pad.connected(), 1);
    first.reset();
    EXPECT_EQ(eng::engine().pad.connected(), 0);
}

struct Touch {
    double wait = 0;  // game time before it
    double x0, y0, x1, y1;
    bool drag;
};

// The built-in player's touches of village 1: taps, and drags from the shop.
std::vector<Touch> player_touches(const std::string& rec) {
    std::ifstream in(rec);
    std::vector<Touch> out;
    std::string line;
    double waited = 0;
    Touch t{};
    bool open = false;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string cmd, phase;
        w >> cmd;
        if (cmd == "wait") {
            double ms = 0;
            w >> ms;
            waited += ms;
            continue;
        }
        if (cmd != "touch") continue;
        double x = 0, y = 0;
        w >> phase >> x >> y;
        if (phase == "began") {
            t = Touch{waited, x, y, x, y, false};
            waited = 0;
            open = true;
        } else if (phase == "ended" && open) {
            t.x1 = x;
            t.y1 = y;
            t.drag = x != t.x0 || y != t.y0;
            out.push_back(t);
            open = false;
        }
    }
    return out;
}

TEST_F(PadTest, VillageOneIsWonWithTheControllerAlone) {
    const std::string rec = docs + "-village1.rec";
    HeadlessRun player = run_headless("--seed 1 --autoplay --from 1 --until 1 --record " + rec);
    ASSERT_EQ(player.status, 0) << player.err;
    const std::vector<Touch> touches = player_touches(rec);
    ASSERT_GT(touches.size(), 10u);

    start();
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    ASSERT_EQ(eng::engine().pad.connected(), 1);
    eng::Input& input = eng::engine().input;
    // The ring goes where a thing to touch is by d-pad presses alone.
    auto ring_to = [&](double tx, double ty) {
        for (int i = 0; i < 40; ++i) {
            const eng::Pointer& p = input.pointer();
            if (p.known && std::hypot(p.x - tx, p.y - ty) <= 1) return true;
            const double dx = tx - (p.known ? p.x : 640), dy = ty - (p.known ? p.y : 360);
            const bool across = std::fabs(dx) > std::fabs(dy);
            const double bx = p.x, by = p.y;
            pad.press(across ? (dx > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                             : (dy > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP));
            if (input.pointer().x == bx && input.pointer().y == by && p.known)
                pad.press(!across
                              ? (dx > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                              : (dy > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP));
        }
        return false;
    };
    // Where a touch at (x, y) lands: the centre of what it reaches.
    auto centre_at = [&](double x, double y, double& cx, double& cy) {
        const eng::DisplayObject* o = input.hit(x, y);
        if (!o) return false;
        const eng::Rect b = o->bounds();
        cx = (b.x0 + b.x1) / 2;
        cy = (b.y0 + b.y1) / 2;
        return true;
    };
    int done = 0;
    std::string missed;
    for (const Touch& t : touches) {
        wait(t.wait);
        VirtualPad::poll();
        double cx = 0, cy = 0;
        if (!centre_at(t.x0, t.y0, cx, cy)) continue;  // nothing there to touch any more
        if (!ring_to(cx, cy)) {
            missed += " (" + num(cx) + ", " + num(cy) + ")";
            continue;
        }
        pad.set(SDL_CONTROLLER_BUTTON_A, true);
        if (t.drag) {
            // Onto the area the player let go over.
            for (const auto* list : {&game_state.editor.place_red, &game_state.editor.place_green})
                for (int i = 1; i <= list->last(); ++i) {
                    const ImageRef a = list->get(i);
                    if (a && a->visible && std::fabs(t.x1 + 5 - a->x) < 50 * a->xScale &&
                        std::fabs(t.y1 - 4 - a->y) < 50 * a->yScale)
                        ring_to(a->x, a->y);
                }
        }
        pad.set(SDL_CONTROLLER_BUTTON_A, false);
        ++done;
    }
    EXPECT_EQ(missed, "") << "the d-pad did not reach these";
    EXPECT_GT(done, 10);
    // Played to its end: the village is won and village 2 is open.
    for (int i = 0; i < 600 && game_state.common.acilanbolumler[2] != 1; ++i) wait(1000);
    EXPECT_EQ(game_state.common.acilanbolumler[2], 1) << driver_state_json();
    EXPECT_GT(game_state.common.total_life, 0);
}

}  // namespace

namespace {

// The last @state line of a run's output.
std::string last_state(const std::string& out) {
    const std::size_t at = out.rfind("@state ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(PadRecording, APadSessionReplaysToTheSameState) {
    const std::string dir = temp_dir("pad-record");
    std::ofstream(dir + "/script.txt") << "wait 200\npad button dpdown down\npad button dpdown up\n"
                                          "pad axis leftx 0.8\nwait 300\npad axis leftx 0\n"
                                          "pad button a down\npad button a up\nwait 100\npad axis lefty -1\n"
                                          "wait 250\n";
    HeadlessRun rec = run_headless("--seed 3 --record " + dir + "/p.rec --script " + dir + "/script.txt");
    ASSERT_EQ(rec.status, 0) << rec.err;
    std::ifstream in(dir + "/p.rec");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\npad axis leftx 0.8\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\npad button a down\n"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("touch "), std::string::npos)
        << "what the pad made is made again, not recorded";
    std::string replayed;
    ASSERT_EQ(run_brimholt("--headless --replay " + dir + "/p.rec", replayed), 0) << replayed;
    EXPECT_NE(last_state(rec.out), "");
    EXPECT_EQ(last_state(replayed), last_state(rec.out));
}

}  // namespace
