// The window as a player meets it: frames paced to the display, the canvas following the
// window through fullscreen changes and resizes on a real X server (Xvfb, no window
// manager), the message when there is no display, and the command line's refusals.
//
// Index of this file:
// [SECTION] Helpers
// [SECTION] Frame pacing
// [SECTION] The window on a real X server
// [SECTION] The game binary
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "child_game.h"
#include "ogg_file.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace eng::sdl {
Canvas* window_canvas();  // window.cpp
}

namespace {

// ============================================================================================
// [SECTION] Helpers
// ============================================================================================

// Sets an environment variable for the scope, putting back what was there.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Environment for a game started for a window: under the sanitizers, without the leak
// check. A window's system libraries (SDL's D-Bus connection, the GL driver it loads and
// unloads) keep memory to the end that is not the game's; the game's own is checked
// headless.
std::pair<std::string, std::string> window_child_env() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"};
}

// The game binary with `args` in `env`, run to its end; its status, both streams in `out`.
int run_game_in(const EnvChanges& env, const std::vector<std::string>& args, std::string& out) {
    ChildGame game(args, env);
    const int status = game.wait_exit(60);
    out = game.output();
    return status;
}

// ============================================================================================
// [SECTION] Frame pacing
// ============================================================================================

TEST(FramePacer, WaitsForTheNextTickUnlessVsyncHoldsThePresentsBack) {
    const double p = 1000.0 / 60;
    {
        SCOPED_TRACE("no vsync: each frame waits for the next 1/60 s");
        eng::sdl::FramePacer pacer(false);
        EXPECT_NEAR(pacer.after_present(1000), p, 1e-9);              // first frame: one period
        EXPECT_NEAR(pacer.after_present(1000 + p + 4), p - 4, 1e-9);  // 4 ms of work
        // A frame that took longer than its period waits nothing, and the ticks start
        // again from its end instead of hurrying to catch up.
        EXPECT_DOUBLE_EQ(pacer.after_present(1000 + 3 * p + 10), 0);
        EXPECT_NEAR(pacer.after_present(1000 + 3 * p + 10 + 5), p - 5, 1e-9);
    }
    {
        SCOPED_TRACE("vsync that paces: no waiting, ever");
        eng::sdl::FramePacer pacer(true);
        for (int i = 0; i < 200; ++i) EXPECT_DOUBLE_EQ(pacer.after_present(i * p), 0);
        EXPECT_TRUE(pacer.trusts_vsync());
    }
    {
        SCOPED_TRACE("vsync reported but presents come back at once: waited for after a while");
        eng::sdl::FramePacer pacer(true);
        double t = 0, waited = 0;
        int frames = 0;
        for (; frames < eng::sdl::kVsyncFastFrames; ++frames) {
            t += 1;  // 1 ms a frame: a thousand frames a second
            waited = pacer.after_present(t);
            EXPECT_DOUBLE_EQ(waited, 0) << frames;
        }
        t += 1;
        waited = pacer.after_present(t);
        EXPECT_FALSE(pacer.trusts_vsync());
        EXPECT_NEAR(waited, p, 1e-9);
        t += waited + 1;
        EXPECT_NEAR(pacer.after_present(t), p - 1, 1e-9);
    }
    {
        SCOPED_TRACE("a few quick presents among paced ones are not taken for missing vsync");
        eng::sdl::FramePacer pacer(true);
        double t = 0;
        for (int i = 0; i < 300; ++i) {
            t += (i % 10 == 0) ? p : 1;  // nine quick presents, then one held back
            EXPECT_DOUBLE_EQ(pacer.after_present(t), 0);
        }
        EXPECT_TRUE(pacer.trusts_vsync());
    }
}

// ============================================================================================
// [SECTION] The window on a real X server
// ============================================================================================

class XvfbWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
        xvfb.emplace("1920x1080x24");
        ASSERT_TRUE(xvfb->ok()) << xvfb->error();
        display.emplace("DISPLAY", xvfb->name().c_str());
        video.emplace("SDL_VIDEODRIVER", "x11");
        audio.emplace("SDL_AUDIODRIVER", "dummy");
        eng::engine_init();
        eng::BackendOptions opt;
        {
#if defined(__SANITIZE_ADDRESS__)
            // The GL driver SDL loads to probe the window (and unloads) keeps a little
            // memory of its own to the end; not the game's.
            __lsan::ScopedDisabler driver_memory;
#endif
            ASSERT_TRUE(eng::backend_init(opt));
        }
        ASSERT_NE(eng::sdl::window_canvas(), nullptr);
        renderer = eng::sdl::window_canvas()->renderer();
        window = SDL_RenderGetWindow(renderer);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        eng::reset_stage();
        eng::backend_shutdown();
        eng::engine_shutdown();
        audio.reset();
        video.reset();
        display.reset();
        xvfb.reset();
    }

    // Runs frames for `ms` of wall time, as the window loop does.
    void frames(double ms) {
        const double end = eng::backend_ticks_ms() + ms;
        while (eng::backend_ticks_ms() < end) {
            eng::FrameInput in;
            eng::backend_poll(in);
            eng::backend_present();
            SDL_Delay(5);
        }
    }
    static void press_f11() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event ev{};
            ev.type = type;
            ev.key.keysym.sym = SDLK_F11;
            SDL_PushEvent(&ev);
        }
    }
    // SDL's idea of the window, the renderer's output and the server's window all agree,
    // once frames have run for at least `ms` (the settling time the window allows itself)
    // and at most a few seconds more: a loaded machine answers late, never wrongly.
    void expect_window_after(double ms, int w, int h) {
        frames(ms);
        int sdl_w = 0, sdl_h = 0, out_w = 0, out_h = 0, real_w = 0, real_h = 0;
        const auto read = [&] {
            SDL_GetWindowSize(window, &sdl_w, &sdl_h);
            SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
            return eng::sdl::server_window_size(window, real_w, real_h);
        };
        const double give_up = eng::backend_ticks_ms() + 5000;
        while (read() &&
               !(real_w == w && real_h == h && sdl_w == w && sdl_h == h && out_w == w && out_h == h) &&
               eng::backend_ticks_ms() < give_up)
            frames(50);
        ASSERT_TRUE(read());
        EXPECT_EQ(real_w, w);
        EXPECT_EQ(real_h, h);
        EXPECT_EQ(sdl_w, real_w);
        EXPECT_EQ(sdl_h, real_h);
        EXPECT_EQ(out_w, real_w);
        EXPECT_EQ(out_h, real_h);
    }

    std::optional<VirtualDisplay> xvfb;
    std::optional<EnvVar> display, video, audio;
    SDL_Renderer* renderer = nullptr;
    SDL_Window* window = nullptr;
};

TEST_F(XvfbWindowTest, TheCanvasFollowsTheRealWindowThroughFullscreenAndResizes) {
    expect_window_after(100, 1280, 720);

    // No window manager carries the fullscreen request out: the window stays as it was,
    // and so must the canvas (before, it was drawn at the screen's scale and cut off).
    press_f11();
    expect_window_after(eng::sdl::kSizeSettleMs + 300, 1280, 720);
    press_f11();
    expect_window_after(eng::sdl::kSizeSettleMs + 300, 1280, 720);

    // A resize is followed too.
    SDL_SetWindowSize(window, 1000, 600);
    expect_window_after(eng::sdl::kSizeSettleMs + 100, 1000, 600);
}

TEST_F(XvfbWindowTest, OpenGlThatDrawsOnTheCpuGivesWayToTheSoftwareRenderer) {
    // Xvfb has no graphics card: its OpenGL is Mesa's llvmpipe, which costs several times
    // SDL's own software renderer and keeps a core busy on the idle main menu.
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(renderer, &info), 0);
    EXPECT_STREQ(info.name, "software");
    // ... and it is known without loading an OpenGL driver, which would stay in memory.
    for (const char* lib : {"libGL.so.1", "libGLX_mesa.so.0", "libEGL.so.1"})
        EXPECT_EQ(dlopen(lib, RTLD_NOW | RTLD_NOLOAD), nullptr) << lib << " is loaded";
}

// The canvas lays the fog's layer straight into the window's own pixels (the window's
// surface, in the X server's format): the window shows what a screenshot of the same frame
// shows, puffs and all.
TEST_F(XvfbWindowTest, TheFogLaidIntoTheWindowLooksAsItsScreenshot) {
    expect_window_after(100, 1280, 720);
    eng::device().resource_dir = BRIMHOLT_ASSET_DIR;
    auto ground = eng::new_image("map1.jpg", 1280, 720);
    ground->x = 640;
    ground->y = 360;
    for (int i = 0; i < 30; ++i) {
        auto puff = eng::new_image("smog2_gray.png", 256, 256);
        puff->x = 60 + (i * 397) % 1160;
        puff->y = 40 + (i * 211) % 640;
        puff->rotation = i * 37;
        puff->alpha = 0.3;
        puff->wobble = 3;
    }
    eng::clock().advance(1234);
    eng::backend_present();
    std::vector<uint32_t> shown(1280 * 720);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), 1280 * 4), 0)
        << SDL_GetError();
    const std::string path = temp_dir("window-fog") + "/shot.png";
    ASSERT_TRUE(eng::backend_screenshot(path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(shot, nullptr);
    int worst = 0, hazy = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const uint32_t a = shown[static_cast<std::size_t>(y * 1280 + x)];
            const uint32_t b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shot->pixels) +
                                                                 y * shot->pitch)[x];
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                 static_cast<int>((b >> shift) & 0xff)));
        }
    SDL_FreeSurface(shot);
    EXPECT_LE(worst, 1);
    // ... and the fog is there: hidden, the same frame looks otherwise.
    for (const eng::Ref& child : eng::stage().children())
        if (child->wobble > 0) child->visible = false;
    eng::backend_present();
    std::vector<uint32_t> clear(1280 * 720);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, clear.data(), 1280 * 4), 0);
    for (std::size_t i = 0; i < shown.size(); ++i) hazy += shown[i] != clear[i];
    EXPECT_GT(hazy, 1280 * 720 / 4) << "pixels the fog changed";
}

// A track (the music) starts the moment it is played, and what the sound card gets is the
// file's samples at the channel's volume, whatever the channel played before.
TEST_F(XvfbWindowTest, ATrackIsHeardAtOnceAsItsFileDecodes) {
    const fs::path dir = temp_dir("window-track");
    const double seconds = eng::sdl::kDecodeLaterMs / 1000 + 0.5;
    for (const auto& [name, length] :
         {std::pair<const char*, double>{"track.ogg", seconds}, {"bang.ogg", 1}}) {
        std::vector<float> tone(static_cast<std::size_t>(kTestOggRate * length));
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * std::sin(2 * 3.14159265f * 440 * i / kTestOggRate);
        ASSERT_TRUE(write_ogg_file((dir / name).string(), tone));
    }
    const eng::SoundId track = eng::mixer().load((dir / "track.ogg").string(), "track.ogg");
    const eng::SoundId bang = eng::mixer().load((dir / "bang.ogg").string(), "bang.ogg");
    ASSERT_TRUE(track && bang);
    EXPECT_NEAR(eng::mixer().length(track), seconds * 1000, 1);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    eng::sdl::OggDecoder whole((dir / "track.ogg").string(), freq, format, channels);
    ASSERT_TRUE(whole.step(-1));
    Uint32 bytes = 0;
    std::unique_ptr<Uint8, void (*)(void*)> decoded(whole.take(bytes), SDL_free);
    ASSERT_GT(bytes, 0u);

    static std::mutex mu;
    static std::vector<Sint16> heard;
    heard.clear();
    Mix_SetPostMix(
        [](void*, Uint8* stream, int len) {
            std::lock_guard<std::mutex> lock(mu);
            const Sint16* s = reinterpret_cast<const Sint16*>(stream);
            heard.insert(heard.end(), s, s + len / 2);
        },
        nullptr);
    eng::mixer().play(bang, eng::fixed_channel(24), -1);  // the channel sounds before the track
    eng::mixer().play(track, eng::fixed_channel(24), -1);
    int plain = 0;
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        plain += Mix_Playing(c) && Mix_FadingChannel(c) == MIX_NO_FADING;
    EXPECT_EQ(plain, 1) << "the track waits";
    eng::mixer().set_volume(eng::fixed_channel(24), 1);
    frames(eng::sdl::kStopFadeMs + 400);
    Mix_SetPostMix(nullptr, nullptr);
    eng::mixer().stop(eng::fixed_channel(24));
    std::lock_guard<std::mutex> lock(mu);
    // The bang fades out on a spare channel meanwhile: compare once it is gone.
    const Sint16* want = reinterpret_cast<const Sint16*>(decoded.get());
    const std::size_t skip =
        static_cast<std::size_t>(freq / 1000.0 * (eng::sdl::kStopFadeMs + 60)) * channels;
    const std::size_t run = static_cast<std::size_t>(freq / 10) * channels;  // a tenth of a second
    ASSERT_GT(heard.size(), skip + run);
    bool found = false;
    for (std::size_t at = 0; at + run <= heard.size() && !found; at += channels)
        found = std::equal(want + skip, want + skip + run, heard.begin() + static_cast<long>(at));
    EXPECT_TRUE(found) << "the sound card did not get the file's samples";
}

// ============================================================================================
// [SECTION] The game binary
// ============================================================================================

class BinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp_dir("window-bin");
        fs::create_directories(dir / "docs");
    }

    fs::path dir;
};

TEST_F(BinaryTest, WithoutADisplayTheGameSaysSoAndStops) {
    // Before, it ran invisibly at full speed on SDL's offscreen driver: `timeout` ends it.
    struct Case {
        const char* what;
        const char* display;  // "": none
    };
    const Case cases[] = {
        {"nothing names a display", ""},
        {"DISPLAY names a server that is not there", ":9876"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        const auto start = std::chrono::steady_clock::now();
        const int status = run_game_in({{"DISPLAY", c.display},
                                        {"WAYLAND_DISPLAY", ""},
                                        {"SDL_VIDEODRIVER", ""},
                                        {"SDL_AUDIODRIVER", "dummy"},
                                        window_child_env()},
                                       {"--docs", (dir / "docs").string()}, out);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(status, 1) << out;
        EXPECT_NE(out.find("No display found. Run the game under a virtual display:\n"
                           "  xvfb-run -s '-screen 0 1280x720x24' " BRIMHOLT_BIN "\n"
                           "or headless with a script: " BRIMHOLT_BIN " --headless --script FILE\n"),
                  std::string::npos)
            << out;
        EXPECT_LT(seconds, 10) << "it should stop at once";
    }
    // Headless needs no display.
    std::string out;
    EXPECT_EQ(run_game_in({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
                          {"--headless", "--docs", (dir / "docs").string()}, out),
              0)
        << out;
}

TEST_F(BinaryTest, AnOptionMissingItsValueSaysSo) {
    for (const char* option : {"--seed", "--lang", "--script", "--docs", "--assets", "--from", "--until"}) {
        SCOPED_TRACE(option);
        std::string out;
        EXPECT_EQ(run_game_in({}, {"--headless", option}, out), 2);
        EXPECT_NE(out.find(std::string("brimholt: ") + option + " needs a value"), std::string::npos) << out;
        EXPECT_EQ(out.find("unknown option"), std::string::npos) << out;
    }
    std::string out;
    EXPECT_EQ(run_game_in({}, {"--headless", "--bogus"}, out), 2);
    EXPECT_NE(out.find("brimholt: unknown option --bogus"), std::string::npos) << out;
}

TEST_F(BinaryTest, TheWindowDrawsAtMostSixtyFramesASecond) {
    if (!have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay x("1920x1080x24");
    ASSERT_TRUE(x.ok()) << x.error();
    // A script in the window runs one line a frame. SDL's software renderer has no vsync
    // of its own, so the wait between frames is all that paces it.
    const int kFrames = 180;
    auto run = [&](int lines, double& seconds) {
        const fs::path script = dir / ("frames" + std::to_string(lines) + ".txt");
        {
            std::ofstream f(script);
            for (int i = 0; i < lines; ++i) f << "wait 0\n";
            f << "quit\n";
        }
        // A start that fails on its own is not what this measures: it gets two more tries.
        std::string out;
        int status = -1;
        for (int attempt = 0; attempt < 3 && status != 0; ++attempt) {
            out.clear();
            const auto start = std::chrono::steady_clock::now();
            status = run_game_in(
                {{"SDL_VIDEODRIVER", ""},
                 window_child_env(),
                 {"DISPLAY", x.name()},
                 {"SDL_RENDER_DRIVER", "software"},
                 {"SDL_AUDIODRIVER", "dummy"}},
                {"--seed", "1", "--docs", (dir / "docs").string(), "--script", script.string()}, out);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        EXPECT_EQ(status, 0) << lines << " lines: " << out;
    };
    double base = 0, paced = 0;
    run(0, base);
    run(kFrames, paced);
    // 180 frames at 60 a second take 3 s; without pacing they took a fraction of one.
    EXPECT_GT(paced - base, 0.6 * kFrames / 60.0) << "base " << base << " s, paced " << paced << " s";
}

}  // namespace
