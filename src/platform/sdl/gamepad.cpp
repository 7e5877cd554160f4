// Game controllers through SDL's game-controller interface (the mappings SDL ships): opened
// as they are plugged in and closed as they go, at any time, all of them acting as one pad.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

namespace {

// Both stick maps are keyed by the same instance id as open. An entry appears only once that
// stick's axis has moved, so a controller can be open with no x or y yet.
struct Controllers {
    std::map<SDL_JoystickID, SDL_GameController*> open;
    std::map<SDL_JoystickID, double> x, y;  // each one's left stick, -1..1
};

// Built on the first call and never deleted, so no destructor runs on the maps at program exit;
// gamepad_close_all is what empties them.
Controllers& controllers() {
    static Controllers* c = new Controllers;
    return *c;
}

// On false, out is left unset, so callers must check the result before they read it.
bool pad_button_of(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
        default: return false;
    }
}

// The strongest push of all the controllers' sticks on one axis.
double strongest(const std::map<SDL_JoystickID, double>& axis) {
    // The sign is kept: 0.3 and -0.8 give -0.8. An empty map gives 0, a centred stick, and on a
    // tie the lowest id wins.
    double best = 0;
    for (const auto& kv : axis)
        if (std::fabs(kv.second) > std::fabs(best)) best = kv.second;
    return best;
}

// SDL announces an arrival by device index, which can shift as devices come and go, but later
// events carry the instance id, so that is looked up here and used as the key.
void added(int device_index) {
    Controllers& c = controllers();
    SDL_GameController* gc = SDL_GameControllerOpen(device_index);
    if (!gc) {
        log_error("input", std::string("cannot open a game controller: ") + SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (c.open.count(id)) {
        // SDL counts opens of one device, so this drops only the extra reference and the stored
        // handle stays valid.
        SDL_GameControllerClose(gc);  // the same one announced twice
        return;
    }
    c.open[id] = gc;
    engine().pad.set_connected(static_cast<int>(c.open.size()));
}

void removed(SDL_JoystickID id) {
    Controllers& c = controllers();
    auto it = c.open.find(id);
    if (it == c.open.end()) return;
    // What it held is let go, so a pulled controller leaves no button down.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        PadButton pb;
        if (pad_button_of(static_cast<Uint8>(b), pb) &&
            SDL_GameControllerGetButton(it->second, static_cast<SDL_GameControllerButton>(b)))
            engine().pad.button(pb, false);
    }
    // The handle is closed only after the loop above has read its buttons.
    SDL_GameControllerClose(it->second);
    c.open.erase(it);
    c.x.erase(id);
    c.y.erase(id);
    // Worked out after the erase so that the pulled stick no longer counts: if it held -0.8 and
    // another holds 0.3, the pad moves to 0.3, or to 0 with none left.
    engine().pad.axis(PadAxis::LeftX, strongest(c.x));
    engine().pad.axis(PadAxis::LeftY, strongest(c.y));
    engine().pad.set_connected(static_cast<int>(c.open.size()));
}

}  // namespace

// True means the event was of a controller type, even if it changed nothing, as with an unopened
// controller or an unmapped button.
bool gamepad_event(const SDL_Event& ev) {
    Controllers& c = controllers();
    Pad& pad = engine().pad;
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: added(ev.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: removed(ev.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            if (c.open.count(ev.cbutton.which) && pad_button_of(ev.cbutton.button, b))
                pad.button(b, ev.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (!c.open.count(ev.caxis.which)) return true;
            // The raw range is lopsided: -32768 / 32767 falls just below -1, so it is clamped.
            const double v = std::max(-1.0, ev.caxis.value / 32767.0);
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                c.x[ev.caxis.which] = v;
                // The pad gets the strongest push rather than v, so a stick at rest can't override
                // one held over on another controller.
                pad.axis(PadAxis::LeftX, strongest(c.x));
            } else if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                c.y[ev.caxis.which] = v;
                pad.axis(PadAxis::LeftY, strongest(c.y));
            }
            return true;
        }
        default: return false;
    }
}

void gamepad_close_all() {
    Controllers& c = controllers();
    for (auto& kv : c.open) SDL_GameControllerClose(kv.second);
    // Drops the closed handles and old stick values, so a second call finds nothing to close and
    // controllers can be added afresh.
    c = Controllers{};
}

}  // namespace eng::sdl
