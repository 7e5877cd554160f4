#include "engine.h"

#include <cassert>
#include <cstdio>
#include <memory>

namespace eng {

namespace {
std::unique_ptr<Engine> g_engine;

// Every service back to the state of a fresh game. The device settings, the random
// generator's state and the mixer's backend are kept: the caller set them up for the run.
void reset_services(Engine& e) {
    e.social.reset();
    e.tweens.reset();
    e.mixer.reset();
    e.input.reset();
    e.pad.reset();
    e.pad.set_hooks(PadHooks{});
    reset_stage();
    e.scheduler.reset();  // last: the resets above cancel their timers through it
}
}  // namespace

Engine& engine() {
    assert(g_engine && "engine() before engine_init()");
    return *g_engine;
}

bool engine_running() { return g_engine != nullptr; }

void engine_init() {
    if (!g_engine) g_engine = std::make_unique<Engine>();
    Engine& e = *g_engine;
    reset_services(e);
    Tweens* tweens = &e.tweens;
    e.scheduler.set_time_hook([tweens](double now, bool settled) { tweens->apply(now, settled); });
}

void engine_shutdown() {
    if (!g_engine) return;
    reset_services(*g_engine);
    g_engine.reset();
}

void log_error(const char* subsystem, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", subsystem, message.c_str());
}

}  // namespace eng
