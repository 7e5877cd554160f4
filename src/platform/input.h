// Touches and keys.
//
// Touch dispatch walks the tree top-down (last child first). An invisible object, a
// removed one, or a hidden group with all its children is skipped. The first object
// whose bounds hold the point and that has a listener gets the event; a listener that
// returns false lets it fall to the next one beneath. With touch focus set, every phase
// goes to the focused object alone. Without focus each phase is hit-tested on its own
// (a touch that ends on a button counts there). A group with a listener is hit where one
// of its shown descendants lies, after those descendants (they lie on top of it).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display.h"

namespace eng {

enum class Phase { Began, Moved, Ended, Cancelled };
const char* phase_name(Phase p);  // "began", "moved", "ended", "cancelled"
bool parse_phase(const std::string& s, Phase& out);

struct TouchEvent {
    Phase phase = Phase::Began;
    double x = 0, y = 0;              // canvas units
    double xStart = 0, yStart = 0;    // where this touch began
    DisplayObject* target = nullptr;  // the object whose listener is called; valid during the call
};

enum class KeyPhase { Down, Up };
const char* key_phase_name(KeyPhase p);  // "down", "up"

struct KeyEvent {
    std::string name;  // "back" for Esc and Backspace, "1", "a", "f11", ...
    KeyPhase phase = KeyPhase::Down;
};

// Returns true when it handled the key.
using KeyHandler = std::function<bool(const KeyEvent&)>;

// Sees every touch and key the input system is given, before it is delivered (a
// recorder). Either part may be empty.
struct InputTap {
    std::function<void(Phase, double x, double y)> touch;
    std::function<void(const std::string& name, KeyPhase)> key;
    std::function<void(bool gained)> focus;  // the window's focus lost or regained
    std::function<void(double x, double y)> hover;
    std::function<void()> pointer_gone;
    std::function<void(double x, double y)> secondary_click;
    // A game controller's button (SDL's name, down or up) and left-stick axis.
    std::function<void(const std::string& button, bool down)> pad_button;
    std::function<void(const std::string& axis, double value)> pad_axis;
};

// The desktop mouse pointer, in canvas units. `known` once a pointer has been seen (by a
// hover or a touch); a touch moves it too.
struct Pointer {
    double x = 0, y = 0;
    bool known = false;
    bool pad = false;  // a controller moved it last (the mouse has not moved since)
};

// What a desktop layer over the touches listens to. Each hook is optional.
struct PointerHooks {
    // The pointer moved to (x, y): by a hover, or by a touch before the touch is delivered.
    std::function<void(double x, double y)> moved;
    // The secondary (right) button was clicked at (x, y).
    std::function<void(double x, double y)> secondary_click;
    // The window lost (false) or regained (true) input focus; minimising counts as lost.
    std::function<void(bool gained)> window_focus;
    // A touch from outside (the window, a script, the built-in player) is about to be
    // delivered at (x, y); the hook sees it and cannot change where it goes.
    std::function<void(Phase phase, double x, double y)> touch_seen;
    // Runs after every touch, key, hover, click and focus change has been delivered.
    std::function<void()> after_event;
};

class Input {
public:
    // Delivers one touch event to the tree under `root`. Returns true when handled.
    bool touch(Phase phase, double x, double y);

    // Focus: every later phase goes to `obj` until released with nullptr. The focus
    // is held weakly: a removed or destroyed object loses it.
    void set_focus(const Ref& obj);
    void clear_focus() { focus_.reset(); }
    Ref focus() const;

    // Key handlers are called in the order installed; every handler sees every key.
    // The result is true when any of them handled it.
    void add_key_handler(KeyHandler h) { keys_.push_back(std::move(h)); }
    bool key(const std::string& name, KeyPhase phase);

    // One tap at a time; an empty one removes it. `reset` keeps it: it watches the
    // process's input, not one game's. It sees only what comes from outside (the window,
    // a script, the built-in player), not the events a listener makes while one is being
    // delivered (the picked weapon following the pointer): delivering the outer ones again
    // makes those again.
    void set_tap(InputTap tap) { tap_ = std::move(tap); }

    // The object the hit test would give a touch at (x, y), or nullptr.
    DisplayObject* hit(double x, double y) const;

    // Delivers one touch event at (x, y) to `obj`'s listener alone, without a hit test and
    // past any focus: a key standing for a touch on that object. False when obj has no
    // listener or its listener declined.
    bool send(DisplayObject* obj, Phase phase, double x, double y);

    // ---- the desktop pointer, window focus and the key filter ---------------------------
    const Pointer& pointer() const { return pointer_; }
    // The pointer moved with no button held: no touch event is delivered.
    void hover(double x, double y);
    // The pointer left the window: no longer known until it is seen again.
    void pointer_gone();
    void secondary_click(double x, double y);
    void window_focus(bool gained);
    void set_pointer_hooks(PointerHooks h) { hooks_ = std::move(h); }
    // Runs before the key handlers; returning true swallows the key (no handler sees it).
    void set_key_filter(KeyHandler f) { key_filter_ = std::move(f); }

    void reset();

    // ---- what a controller makes ----------------------------------------------------------
    // The tap sees a pad event; the events made from it are delivered inside a Made scope:
    // the tap does not see them, the pointer they move is the controller's, and after_event
    // runs once at the end.
    void tap_pad_button(const std::string& name, bool down) {
        if (tap_.pad_button && depth_ == 0) tap_.pad_button(name, down);
    }
    void tap_pad_axis(const std::string& name, double v) {
        if (tap_.pad_axis && depth_ == 0) tap_.pad_axis(name, v);
    }
    class Made {
    public:
        explicit Made(Input& in) : in_(in), was_(in.pad_source_) {
            ++in_.depth_;
            in_.pad_source_ = true;
        }
        ~Made() {
            in_.pad_source_ = was_;
            in_.after_event();
        }
        Made(const Made&) = delete;
        Made& operator=(const Made&) = delete;

    private:
        Input& in_;
        bool was_;
    };

private:
    bool deliver(DisplayObject* obj, const TouchEvent& ev);
    bool dispatch_tree(DisplayObject* obj, TouchEvent& ev);
    void pointer_to(double x, double y);
    void after_event();
    std::weak_ptr<DisplayObject> focus_;
    std::vector<KeyHandler> keys_;
    InputTap tap_;
    double start_x_ = 0, start_y_ = 0;
    Pointer pointer_;
    PointerHooks hooks_;
    KeyHandler key_filter_;
    int depth_ = 0;            // events being delivered; after_event runs when the outermost ends
    bool pad_source_ = false;  // inside a Made scope
};

}  // namespace eng
