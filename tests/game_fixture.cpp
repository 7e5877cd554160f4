#include "game_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "driver/driver.h"
#include "platform/backend.h"

namespace {

std::string g_console;

bool backend_once() {
    static bool ok = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::engine_init();
        eng::BackendOptions bo;
        bo.headless = true;
        return eng::backend_init(bo);
    }();
    return ok;
}

std::string make_temp_dir() {
    char tmpl[] = "/tmp/brimholt-test-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

}  // namespace

void GameTest::SetUp() {
    ASSERT_TRUE(backend_once()) << "the SDL backend does not start headless";
    docs = make_temp_dir() + "/docs";
    options = StartOptions{};
    options.headless = true;
    options.docs = docs;
    options.seeded = true;
    options.seed = 1;
    g_console.clear();
    console_capture(&g_console);
}

void GameTest::TearDown() { console_capture(nullptr); }

void GameTest::start(const std::string& lang, uint64_t seed) {
    eng::engine_init();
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
        EXPECT_TRUE(driver_line(line, out, error, quit)) << "line " << n << ": " << line << ": " << error;
    }
    return out.str();
}

void GameTest::wait(double ms) { eng::clock().advance(ms); }

void GameTest::write_doc(const std::string& name, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(docs, ec);
    ASSERT_TRUE(eng::Device::write_file_atomic(docs + "/" + name, text));
}

std::string GameTest::read_doc(const std::string& name) {
    std::string text;
    eng::Device::read_file(docs + "/" + name, text);
    return text;
}

std::string GameTest::console_output() {
    std::string out;
    out.swap(g_console);
    return out;
}
