// brimholt: the game's entry. Starts the game in a window (the default) or headless,
// optionally under a driver script.
//
// Index of this file:
// [SECTION] Options
// [SECTION] Window, browser and headless runs
// [SECTION] Each village's files, fetched by the page (web/page.js)
// [SECTION] Recording and replaying
// [SECTION] The entry
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "autoplay/autoplay.h"
#include "depot/attack_record.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "desktop/desktop.h"
#include "driver/driver.h"
#include "main/main.h"
#include "platform/backend.h"
#include "platform/device.h"
#include "platform/stop.h"
#include "recorder/recorder.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <sstream>
#include <vector>

#include "aragui/aragui.h"
#include "depot/game_state.h"
#include "main/assets.h"
#endif

namespace {

constexpr const char* kVersion = "1.0";
constexpr double kMaxFrameMs = 50;     // a frame's game time goes in steps of at most this
constexpr double kMaxCatchUpMs = 250;  // a stalled frame does not make the game jump

// ============================================================================================
// [SECTION] Options
// ============================================================================================

struct Args {
    StartOptions start;
    std::string script;
    bool dump_waves = false;
    bool social_silent = false;
    bool autoplay = false;
    AutoplayOptions play;
    std::string record, replay;
    bool force = false;
    std::string config;  // the settings' directory (headless runs keep none without it)
};

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: brimholt [options]\n"
                 "  --headless          no window and no audio device; the clock moves only on `wait`\n"
                 "  --script FILE       run the driver commands of FILE (- for standard input)\n"
                 "  --seed N            seed of the random generator (default: the clock)\n"
                 "  --lang CODE         device language (tr, en, ...; default: the environment)\n"
                 "  --docs DIR          documents directory (profile, editor files, window file;\n"
                 "                      default: ~/.local/share/brimholt, the window file in\n"
                 "                      ~/.local/state/brimholt)\n"
                 "  --config DIR        settings directory (default: ~/.config/brimholt; headless: none)\n"
                 "  --assets DIR        resource directory (default: ../share/games/brimholt beside\n"
                 "                      the program, else the build's assets)\n"
                 "  --dump-waves        print the 120 attack records as JSON and exit\n"
                 "  --autoplay          the built-in player plays; headless with --from V --until N\n"
                 "  --from V, --until N villages the built-in player plays (default 1 and 12)\n"
                 "  --editor            the developer path editor is present\n"
                 "  --record FILE       write this session to FILE, to be replayed with --replay\n"
                 "  --replay FILE       play a recorded session (headless: at once; window: in real time)\n"
                 "  --force             replay a recording made by another version\n"
                 "  --social-silent     the social-network service never answers\n"
                 "  -h, --help, --version\n");
}

// Returns -1 to go on, else the exit status.
int parse_args(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool missing = false;  // an option that takes a value came last, or its value is empty
        auto value = [&](std::string& out) {
            // An empty value ("--docs ''") is no value: taken, it would fall back on a
            // default (the player's real profile) without a word.
            missing = i + 1 >= argc || argv[i + 1][0] == '\0';
            if (missing) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless")
            a.start.headless = true;
        else if (arg == "--script" && value(a.script)) {
        } else if (arg == "--seed" && value(v)) {
            if (!parse_seed(v, a.start.seed)) {
                std::fprintf(stderr, "brimholt: --seed takes a whole number from 0 to %llu\n",
                             static_cast<unsigned long long>(UINT64_MAX));
                return 2;
            }
            a.start.seeded = true;
        } else if (arg == "--lang" && value(a.start.lang)) {
        } else if (arg == "--docs" && value(a.start.docs)) {
        } else if (arg == "--config" && value(a.config)) {
        } else if (arg == "--assets" && value(a.start.assets)) {
        } else if (arg == "--dump-waves")
            a.dump_waves = true;
        else if (arg == "--autoplay")
            a.autoplay = true;
        else if ((arg == "--from" || arg == "--until") && value(v)) {
            const int n = std::atoi(v.c_str());
            if (n < 1 || n > 12) {
                std::fprintf(stderr, "brimholt: %s takes a village from 1 to 12\n", arg.c_str());
                return 2;
            }
            (arg == "--from" ? a.play.from : a.play.until) = n;
        } else if (arg == "--editor")
            a.start.editor = true;
        else if (arg == "--record" && value(a.record)) {
        } else if (arg == "--replay" && value(a.replay)) {
        } else if (arg == "--force")
            a.force = true;
        else if (arg == "--social-silent")
            a.social_silent = true;
        else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("brimholt %s\n", kVersion);
            return 0;
        } else if (missing) {
            std::fprintf(stderr, "brimholt: %s needs a value\n", arg.c_str());
            usage(stderr);
            return 2;
        } else {
            std::fprintf(stderr, "brimholt: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    return -1;
}

// ============================================================================================
// [SECTION] Window, browser and headless runs
// ============================================================================================

// A script driving the window: every line up to the next `wait` runs in one frame, and a
// `wait` lasts its time of the game's clock, frame by frame in real time. Lines are read and
// checked exactly as headless, so a script's clock times are the same as headless.
class WindowScript {
public:
    explicit WindowScript(ScriptReader& in) : in_(in) {}
    // Runs what is due this frame; returns false once the script has ended.
    bool frame(double dt, int& status) {
        if (waiting_) {
            // Frame by frame up to the clock time the wait ends at, reached exactly, as
            // headless (steps summed one by one would drift from it in the last digits).
            const double left = until_ - eng::clock().now();
            waiting_ = left > dt;
            eng::clock().advance(waiting_ ? dt : std::max(left, 0.0));
            if (waiting_) return true;
        }
        for (;;) {
            std::string line, error;
            const ScriptReader::Next next = in_.next(line, error);
            if (next == ScriptReader::Next::End) return false;
            bool quit = false;
            double ms = 0;
            const int wait = next == ScriptReader::Next::Line ? driver_wait(line, ms, error) : -1;
            if (wait == 1) {
                // The frame ends at a wait, even a wait of nothing: what follows it sees a
                // drawn frame.
                waiting_ = ms > 0;
                until_ = eng::clock().now() + ms;
                return true;
            }
            if (wait < 0 || !driver_line(line, std::cout, error, quit)) {
                std::cerr << "driver: line " << in_.line_number() << ": " << error << '\n';
                status = 2;
                return false;
            }
            if (quit) return false;
        }
    }

private:
    ScriptReader& in_;
    bool waiting_ = false;
    double until_ = 0;  // the clock time the current wait ends at
};

// The game in a window, one frame at a time.
struct WindowGame {
    std::unique_ptr<WindowScript> runner;  // null without a script
    ReplayWindow* replay = nullptr;        // a recording played instead of a script
    int status = 0;
    double last = 0;  // wall clock of the previous frame
};

// One frame: events, the game clock (or the script's step; a late frame takes several),
// drawing. The native loop and
// the browser's per-frame callback both run exactly this, so the game is the same in both.
// False once the game ends (the window closed, the script finished or failed).
bool window_frame(WindowGame& g) {
    eng::FrameInput in;
    eng::backend_poll(in);
    if (in.quit || eng::stop_signal() != 0) return false;
    const double now = eng::backend_ticks_ms();
    eng::FrameSteps steps(now - g.last, kMaxFrameMs, kMaxCatchUpMs);
    g.last = now;
    double dt = 0;
    while (steps.next(dt)) {
        if (g.replay) {
            if (!g.replay->frame(dt, g.status)) return false;
        } else if (g.runner) {
            if (!g.runner->frame(dt, g.status)) return false;
        } else {
            eng::clock().advance(dt);
        }
    }
    eng::backend_present();
    return true;
}

void start_window_game(WindowGame& g, ScriptReader* script, ReplayWindow* replay) {
    if (script && !replay) g.runner = std::make_unique<WindowScript>(*script);
    g.replay = replay;
    g.last = eng::backend_ticks_ms();
}

int run_window(ScriptReader* script, ReplayWindow* replay) {
    WindowGame g;
    start_window_game(g, script, replay);
    while (window_frame(g)) eng::backend_wait_frame();
    return g.status;
}

#ifdef __EMSCRIPTEN__
// In the browser the page calls the frame functions (requestAnimationFrame); main returns
// at once and the game outlives it, so what it reads lives here. There are no threads: the
// start-up pictures decode a few each frame first, while the page shows its loading line,
// then the game starts as main() starts it in a window.
constexpr double kLoadingSliceMs = 12;  // picture decoding per frame before the game starts

struct BrowserGame {
    StartOptions start;
    std::vector<std::string> pictures;  // in the start-up's order, so picture ids are the same
    std::size_t decoded = 0;
    ScriptReader* script = nullptr;  // main's, which lives as long as the program
    WindowGame game;
    int waiting_for = 0;      // the village whose files the player waits for
    bool soon_asked = false;  // the open villages asked for since the village select opened
} browser;

// ============================================================================================
// [SECTION] Each village's files, fetched by the page (web/page.js)
// ============================================================================================

bool page_has_village(int n) {
    return EM_ASM_INT({ return Module.brimholtVillageHere ? Module.brimholtVillageHere($0) : 1; }, n) != 0;
}

void install_village_hooks() {
    VillageFilesHooks hooks;
    hooks.present = page_has_village;
    hooks.wait_for = [](int n) {
        browser.waiting_for = n;
        EM_ASM(
            {
                if (Module.brimholtVillageWanted) Module.brimholtVillageWanted($0);
            },
            n);
    };
    aragui_village_files_hooks(std::move(hooks));
}

// Between frames: the village the player waits for is entered once its files are there,
// and the village select screen asks for every open village's (the newest first).
void village_files_frame() {
    BrowserGame& b = browser;
    if (b.waiting_for && page_has_village(b.waiting_for)) village_files_arrived(b.waiting_for);
    const bool selecting = game_state.common.nerdeyim == screen::village_select;
    if (selecting && !b.soon_asked) {
        for (int n = tun::villages; n >= 1; --n)
            if (n == 1 || game_state.common.acilanbolumler.get(n) == 1)
                EM_ASM(
                    {
                        if (Module.brimholtVillagesSoon) Module.brimholtVillagesSoon([$0]);
                    },
                    n);
    }
    b.soon_asked = selecting;
}

// A village's background is only its header until the page has fetched it: not decoded at
// start-up (map_yukle decodes it when the village is entered).
bool village_background(const std::string& name) {
    for (int n = 1; n <= tun::villages; ++n)
        if (name == "map" + std::to_string(n) + ".jpg") return true;
    return false;
}

void browser_ended(int status) {
    EM_ASM(
        {
            Module.brimholtEnded = $0;
            if (Module.brimholtStopped) Module.brimholtStopped($0);
        },
        status);
}

void browser_frame() {
    village_files_frame();
    if (window_frame(browser.game)) return;
    emscripten_cancel_main_loop();
    std::cout.flush();
    main_shutdown();
    eng::engine_shutdown();
    eng::backend_shutdown();
    browser_ended(browser.game.status);
}

void browser_loading_frame() {
    BrowserGame& b = browser;
    const double until = eng::backend_ticks_ms() + kLoadingSliceMs;
    bool failed = false;
    while (!failed && b.decoded < b.pictures.size() && eng::backend_ticks_ms() < until)
        failed = !eng::backend_load_picture(b.pictures[b.decoded++]);
    EM_ASM(
        {
            if (Module.setStatus) Module.setStatus('Pictures (' + $0 + '/' + $1 + ')');
        },
        static_cast<int>(b.decoded), static_cast<int>(b.pictures.size()));
    if (!failed && b.decoded < b.pictures.size()) return;
    emscripten_cancel_main_loop();
    // The start-up check names a picture that failed, as in the native game.
    if (!main_startup(b.start)) {
        eng::backend_shutdown();
        browser_ended(1);
        return;
    }
    EM_ASM({
        if (Module.brimholtStarted) Module.brimholtStarted();
    });
    start_window_game(b.game, b.script, nullptr);
    emscripten_set_main_loop(browser_frame, 0, 0);
}

// Takes over from main once the engine and the backend are up: main_startup and the frames.
int run_browser(const StartOptions& start, ScriptReader* script) {
    BrowserGame& b = browser;
    std::cout.setf(std::ios::unitbuf);  // each line reaches the console as it is written
    b.start = start;
    b.script = script;
    eng::device().resource_dir = start.assets;
    for (const AssetFile& f : asset_files())
        if (f.kind == AssetKind::Picture && !village_background(f.name)) b.pictures.push_back(f.name);
    install_village_hooks();
    emscripten_set_main_loop(browser_loading_frame, 0, 0);
    return 0;
}
#endif

int run_headless(ScriptReader* script, bool autoplay) {
    // With a script the built-in player plays during its waits (handy for screenshots).
    if (autoplay && !script) {
        // Whole game seconds at a time; the player acts through its own timers. A game
        // that stops moving (a fault) still ends: no village takes hours.
        // Nothing reads the profile or the console until the game ends: the profile's writes
        // sync behind the game, and the console lines go out as the buffer fills.
        constexpr double kMaxMsPerVillage = 4.0 * 3600 * 1000;
        profile_write_behind(true);
        console_hold_flush(true);
        while (!autoplay_finished() && eng::clock().now() < kMaxMsPerVillage * 12 && eng::stop_signal() == 0)
            eng::clock().advance(1000);
        profile_write_behind(false);
        console_hold_flush(false);
        std::cout << autoplay_result_line() << '\n';
        return 0;
    }
    return script ? driver_run(*script, std::cout) : 0;
}

// What `make run` says too: a window needs a display.
int no_display(const char* self) {
    std::fprintf(stderr,
                 "No display found. Run the game under a virtual display:\n"
                 "  xvfb-run -s '-screen 0 1280x720x24' %s\n"
                 "or headless with a script: %s --headless --script FILE\n",
                 self, self);
    return 1;
}

// ============================================================================================
// [SECTION] Recording and replaying
// ============================================================================================

struct Replay {
    Recording rec;
    std::string docs;  // the replay's own documents directory
};

// A replay starts as the recorded game did. Returns -1 to go on, else the exit status.
int prepare_replay(Args& a, Replay& r) {
    if (a.replay.empty()) return -1;
    if (!a.script.empty() || a.autoplay || a.start.seeded || !a.start.lang.empty() || !a.start.docs.empty()) {
        std::fprintf(stderr,
                     "brimholt: --replay takes the seed, language and documents of the recording "
                     "and plays only its input: no --script, --autoplay, --seed, --lang or --docs\n");
        return 2;
    }
    std::string error;
    if (!recording_read(a.replay, r.rec, error)) {
        std::fprintf(stderr, "brimholt: %s\n", error.c_str());
        return 2;
    }
    const RecordingSetup& s = r.rec.setup;
    if (s.version != kVersion && !a.force) {
        std::fprintf(
            stderr,
            "brimholt: %s was recorded by brimholt %s and this is brimholt %s; --force replays it anyway\n",
            a.replay.c_str(), s.version.c_str(), kVersion);
        return 2;
    }
    r.docs = replay_docs_make(r.rec, error);
    if (r.docs.empty()) {
        std::fprintf(stderr, "brimholt: %s\n", error.c_str());
        return 1;
    }
    a.start.seed = s.seed;
    a.start.seeded = true;
    a.start.lang = s.lang;
    a.start.editor = s.editor;
    a.start.docs = r.docs;
    a.social_silent = s.social_silent;
    return -1;
}

// The recording names the seed and language the game then uses. Returns -1 to go on,
// else the exit status.
int prepare_record(Args& a) {
    if (a.record.empty()) return -1;
    if (!a.start.seeded) a.start.seed = static_cast<uint64_t>(eng::Device::clock_seconds());
    a.start.seeded = true;
    if (a.start.lang.empty()) a.start.lang = environment_language();
    // The header holds the language as one word: one with a space or a control byte in it
    // would make a recording that cannot be replayed.
    for (char c : a.start.lang)
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c))) {
            std::fprintf(stderr, "brimholt: --record needs a language code without spaces (not '%s')\n",
                         a.start.lang.c_str());
            return 2;
        }
    RecordingSetup s;
    s.seed = a.start.seed;
    s.lang = a.start.lang;
    s.version = kVersion;
    s.editor = a.start.editor;
    s.social_silent = a.social_silent;
    std::vector<std::string> own_files = game_file_paths(a.start);
    if (!settings_file_path().empty()) own_files.push_back(settings_file_path());
    std::string error;
    if (!recorder_open(a.record, s, a.start.docs.empty() ? eng::Device::default_docs_dir() : a.start.docs,
                       own_files, error)) {
        std::fprintf(stderr, "brimholt: %s\n", error.c_str());
        return 2;
    }
    return -1;
}

// What a replay that stopped early says (and the state it stopped in); 2 when it was cut.
// The player's settings, before start-up (their language starts the game): the window's
// from the configuration directory (the browser's beside the profile, in the site's
// storage); a headless run's only from --config; a replay's are the defaults, never saved.
// --lang still chooses the language of this run.
void open_settings(Args& a) {
    const std::string device_lang = a.start.lang.empty() ? environment_language() : a.start.lang;
    std::string dir = a.config;
#ifdef __EMSCRIPTEN__
    if (dir.empty()) dir = a.start.docs;
#else
    if (dir.empty() && !a.start.headless) dir = eng::Device::default_config_dir();
#endif
    if (!a.replay.empty()) dir.clear();
    settings_open(dir, true, device_lang);
    if (a.start.lang.empty()) a.start.lang = settings_language();
}

int finish_replay(const Args& a, const Replay& r, int status) {
    if (a.replay.empty()) return status;
    const std::string note = replay_end_note(r.rec, a.replay);
    if (!note.empty()) {
        std::cout << "@state " << driver_state_json() << '\n' << std::flush;
        std::cerr << note << '\n';
    }
    return r.rec.cut && status == 0 ? 2 : status;
}

// Standard input, output and error left closed by whoever started the game are opened on
// /dev/null, so that no descriptor the game opens later (the stop signals' wake pipe, a
// script, a recording, a lock) takes one of their numbers and is read as the script or
// written over with the game's output. True when standard input was closed.
bool standard_descriptors_fill() {
    bool input_closed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        if (fd == 0) input_closed = true;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return input_closed;
}

// The exit status once the game has ended with `status`: a recording, or the standard
// output's lines, that could not all be written make a finished game's status
// kRecordingIncomplete (said on stderr when it happened).
int output_status(int status) {
    std::cout.flush();
    const bool incomplete = recorder_failed() || !std::cout;
    if (!std::cout) eng::log_error("brimholt", "standard output could not be written whole");
    return status == 0 && incomplete ? kRecordingIncomplete : status;
}

}  // namespace

// ============================================================================================
// [SECTION] The entry
// ============================================================================================

int main(int argc, char** argv) {
    const bool input_closed = standard_descriptors_fill();
    Args args;
    const int early = parse_args(argc, argv, args);
    if (early >= 0) return early;
    if (args.script == "-" && input_closed) {
        std::fprintf(stderr, "brimholt: --script -: standard input is closed\n");
        return 2;
    }
    if (args.dump_waves) {
        std::cout << saldirilar_json(attack_table()) << '\n';
        return 0;
    }
    const char* social = std::getenv("BRIMHOLT_SOCIAL");
    if (social && std::strcmp(social, "silent") == 0) args.social_silent = true;

    // Static, as the replay's below: in the browser the frames outlive main.
    static std::unique_ptr<ScriptReader> reader;
    if (!args.script.empty()) {
        const int fd = args.script == "-" ? 0 : ::open(args.script.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::fprintf(stderr, "brimholt: cannot open script %s: %s\n", args.script.c_str(),
                         std::strerror(errno));
            return 2;
        }
        reader = std::make_unique<ScriptReader>(fd);  // the descriptor lives as long as the process
    }
    ScriptReader* script = reader.get();
    eng::stop_signals_install();  // before SDL and any thread start

    if (!args.start.headless && !eng::backend_display_named()) return no_display(argv[0]);
    Replay replay;
    int status = prepare_replay(args, replay);
    if (status < 0) open_settings(args);
    if (status < 0) status = prepare_record(args);

    if (status < 0) {
        eng::engine_init();
        eng::BackendOptions bo;
        bo.headless = args.start.headless;
        // --docs keeps everything of the run in one place, the window file too.
        if (!bo.headless && args.start.docs.empty())
            window_settings_apply(eng::Device::default_state_dir(), bo, eng::Device::default_docs_dir());
        else if (!bo.headless)
            window_settings_apply(args.start.docs, bo);
        if (!eng::backend_init(bo)) {
            status = eng::backend_found_no_display() ? no_display(argv[0]) : 1;
            eng::engine_shutdown();
        }
    }
    if (status < 0) {
        if (args.social_silent) eng::engine().social.answers = false;
        // Only a script that may ask for them keeps the started sounds (the driver's `sounds`).
        eng::mixer().set_logging(script && script->may_ask_for_sounds());
        if ((script || !args.replay.empty()) && !args.start.headless)
            eng::backend_take_mouse_hover(false);  // the script or the recording is the player
#ifdef __EMSCRIPTEN__
        if (!args.start.headless) return run_browser(args.start, script);  // the page runs the frames
#endif
        if (!main_startup(args.start)) {
            main_shutdown();
            eng::engine_shutdown();
            eng::backend_shutdown();
            status = 1;
        }
    }
    if (status < 0) {
        recorder_begin();
        if (args.autoplay) autoplay_start(args.play);
        std::unique_ptr<ReplayWindow> in_window;
        if (!args.replay.empty() && !args.start.headless) {
            in_window = std::make_unique<ReplayWindow>(replay.rec);
            eng::backend_take_player_input(false);
        }
        if (eng::stop_signal() != 0)
            status = 0;
        else if (!args.replay.empty() && args.start.headless)
            status = replay_run(replay.rec, std::cout);
        else
            status = args.start.headless ? run_headless(script, args.autoplay)
                                         : run_window(script, in_window.get());
        recorder_finish(std::cout);
        status = finish_replay(args, replay, status);
        window_settings_flush();
        main_shutdown();
        eng::engine_shutdown();
        eng::backend_shutdown();
    }
    recorder_finish(std::cout);  // only closes the file when the game never started
    if (!replay.docs.empty()) replay_docs_remove(replay.docs);
    status = output_status(status);
    // A stop signal closes the window as the desktop asks (a quit like any other); a script
    // cut short headless did not finish, so it ends by the signal, as its starter expects.
    if (args.start.headless) eng::stop_reraise();
    return status;
}

#ifdef __EMSCRIPTEN__
// What the page asks of the game (web/page.js).
extern "C" {
// 1 while a village is open: the browser's back gesture then opens the exit panel.
EMSCRIPTEN_KEEPALIVE int brimholt_level_open() { return game_state.common.nerdeyim == screen::level ? 1 : 0; }
// The back key, as Esc gives it.
EMSCRIPTEN_KEEPALIVE void brimholt_back() {
    eng::engine().input.key("back", eng::KeyPhase::Down);
    eng::engine().input.key("back", eng::KeyPhase::Up);
}
}
#endif
