/*
 * Drives the game inside the test process and, for whole-program tests, as a child process. SetUp
 * prepares the options and console capture, start() boots the game from them, and run() feeds it
 * driver lines that act on the shared game_state. Console text gathers in one buffer until
 * console_output() takes it. Files a game should find at start-up must be written between SetUp
 * and start().
 */
#include "game_fixture.h"
#include "depot/profile.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "driver/driver.h"
#include "platform/backend.h"
#include "test_io.h"

namespace {

std::string g_console;

}  // namespace

void GameTest::SetUp() {
    ASSERT_TRUE(headless_backend_up()) << "the SDL backend does not start headless";
    docs = temp_dir("test") + "/docs";
    options = StartOptions{};
    options.headless = true;
    options.docs = docs;
    options.seeded = true;
    options.seed = 1;
    g_console.clear();
    console_capture(&g_console);
}

void GameTest::TearDown() { console_capture(nullptr); }

// Language and seed are overwritten from the arguments on each call, so setting them in options
// beforehand has no effect; docs, assets and editor carry over to a restart.
void GameTest::start(const std::string& lang, uint64_t seed) {
    eng::engine_init();
    eng::mixer().set_logging(true);  // the driver's `sounds` reads what started
    options.lang = lang;
    options.seed = seed;
    ASSERT_TRUE(main_startup(options)) << "start-up failed";
}

std::string GameTest::run(const std::string& lines) {
    std::istringstream in(lines);
    std::ostringstream out;
    std::string line, error;
    bool quit = false;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // A refused line is recorded as a failure but the lines after it still run.
        EXPECT_TRUE(driver_line(line, out, error, quit)) << "line " << n << ": " << line << ": " << error;
    }
    return out.str();
}

void GameTest::wait(double ms) { eng::clock().advance(ms); }

void GameTest::write_doc(const std::string& name, const std::string& text) {
    // SetUp only names the directory, so the first write has to create it.
    std::error_code ec;
    std::filesystem::create_directories(docs, ec);
    ASSERT_TRUE(eng::Device::write_file_atomic(docs + "/" + name, text));
}

std::string GameTest::read_doc(const std::string& name) {
    std::string text;
    eng::Device::read_file(docs + "/" + name, text);
    return text;
}

void GameTest::enter_village(int n) {
    game_state.common.acilanbolumler[n] = 1;
    if (game_state.common.nerdeyim == 1) run("tap 640 260");
    run(tile_tap(n));
    ASSERT_EQ(game_state.common.nerdeyim, 3);
    ASSERT_EQ(game_state.common.mapno, n);
}

std::string GameTest::tile_tap(int n) {
    // Tiles run four to a row over three rows, so n must be 1 to 12. Village 7 is column 2, row 1:
    // 660 + 125 and 310 + 70 give "tap 785 380".
    const double left[4] = {60, 360, 660, 960}, top[3] = {90, 310, 510};
    return "tap " + num(left[(n - 1) % 4] + 125) + " " + num(top[(n - 1) / 4] + 70) + "\n";
}

std::string GameTest::num(double v) {
    std::ostringstream s;
    // 17 significant digits bring any finite double back exactly.
    s.precision(17);
    s << v;
    return s.str();
}

bool headless_backend_up() {
    eng::engine_init();  // a test of the engine itself may have shut it down
    if (eng::backend_headless_started()) return true;
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    eng::BackendOptions bo;
    bo.headless = true;
    return eng::backend_init(bo);
}

int run_brimholt(const std::string& args, std::string& output) {
    ChildGame game(words(args));
    const int status = game.wait_exit(600);
    // Appends, so a reused string still holds the earlier run's text.
    output += game.output();
    return status;
}

HeadlessRun run_headless(const std::string& args, const std::string& env, std::string docs) {
    if (docs.empty()) docs = temp_dir("headless") + "/docs";
    std::vector<std::string> argv{"--headless", "--docs", docs};
    for (const std::string& w : words(args)) argv.push_back(w);
    return run_game(argv, env_words(env));
}

ProfileValues saved_game(int diamonds) {
    ProfileValues v{};
    v[0] = diamonds;
    v[1] = v[2] = v[3] = 1;
    // Scores start at index 13 for village 1, making this village 2's.
    v[14] = 6200;
    v[25] = v[26] = v[27] = 1;
    return v;
}

std::string GameTest::console_output() {
    std::string out;
    // Swapping with an empty string also clears the buffer for the next call.
    out.swap(g_console);
    return out;
}
