// The engine context: every platform service the game uses, one per run.
//
// Valid between engine_init() and engine_shutdown(); engine_init() on a live engine
// resets it to a fresh state (the tests start a new game this way): timers, tweens,
// the stage, input handlers, the mixer's plays and sounds, the social service. It keeps
// the device settings, the random generator's state and the mixer's backend. The
// tween system is installed as the scheduler's time hook.
#pragma once

#include <string>

#include "audio.h"
#include "clock.h"
#include "device.h"
#include "display.h"
#include "input.h"
#include "pad.h"
#include "random.h"
#include "social.h"
#include "tween.h"

namespace eng {

struct Engine {
    Scheduler scheduler;
    Tweens tweens{scheduler};
    Mixer mixer{scheduler};
    Input input;
    Pad pad{scheduler, input};
    Device device;
    Random random;
    Social social;
};

Engine& engine();       // asserts when not initialised
bool engine_running();  // between engine_init() and engine_shutdown()
void engine_init();
void engine_shutdown();

// Shorthands for the game units.
inline Scheduler& clock() { return engine().scheduler; }
inline Tweens& tweens() { return engine().tweens; }
inline Mixer& mixer() { return engine().mixer; }
inline Random& rng() { return engine().random; }
inline Device& device() { return engine().device; }

// Logs "subsystem: message" to standard error.
void log_error(const char* subsystem, const std::string& message);

}  // namespace eng
