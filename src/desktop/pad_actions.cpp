// What a controller's buttons mean to the desktop player's layer: each stands for the key
// of an action (B the back key, X pause, Y speed, Start START, Back/Select the next-attack
// panel, the shoulders the previous or next shop weapon), so a button does exactly what its
// key does. On the settings screen the d-pad and A are its arrows and Enter. The d-pad
// jumps the ring from one touchable thing to the next in its direction, and the ring itself
// is drawn here, over everything, while the controller moved the pointer last.
#include <cmath>

#include "desktop/desktop_internal.h"

namespace desk {

namespace {

constexpr double kRingSide = 52;
constexpr double kConeSlope = 1.2;   // a target lies that way when off-axis / along-axis < this
constexpr double kOffAxisCost = 2;   // how much sideways distance weighs against distance along
constexpr double kAlreadyThere = 6;  // a target this close to the ring is the one it is on

void key(const std::string& name, bool down) {
    eng::engine().input.key(name, down ? eng::KeyPhase::Down : eng::KeyPhase::Up);
}

// The weapon the shoulders pick next: after (or before) the one picked, from the first (last).
std::string shoulder_pick(bool next) {
    const int now = desktop_picked();
    const int kinds = 4;
    const int to = now == 0 ? (next ? 1 : kinds) : (next ? now % kinds + 1 : (now + kinds - 2) % kinds + 1);
    return std::to_string(to);
}

bool on_button(eng::PadButton b, bool down) {
    using B = eng::PadButton;
    if (settings_screen_open()) {
        switch (b) {
            case B::A: key("return", down); return true;
            case B::B: key("back", down); return true;
            case B::DpadUp: key("up", down); return true;
            case B::DpadDown: key("down", down); return true;
            case B::DpadLeft: key("left", down); return true;
            case B::DpadRight: key("right", down); return true;
            default: return true;  // the game beneath does not hear them
        }
    }
    switch (b) {
        case B::B: key("back", down); return true;
        case B::X: key("space", down); return true;
        case B::Y: key("f", down); return true;
        case B::Start: key("return", down); return true;
        case B::Back: key("tab", down); return true;
        case B::LeftShoulder:
        case B::RightShoulder: {
            static std::string held;  // the key the press gave, released with it
            if (down) held = shoulder_pick(b == B::RightShoulder);
            key(held, down);
            return true;
        }
        default: return false;  // A touches; the d-pad jumps and moves
    }
}

struct Candidate {
    double x, y;
};

// Everything a touch would reach at its centre, and the placement areas while a weapon is
// carried (they show then).
void candidates(const eng::DisplayObject* o, std::vector<Candidate>& out) {
    if (!o || !o->visible || o->removed()) return;
    if (o->kind() == eng::Kind::Group) {
        for (const eng::Ref& c : static_cast<const eng::Group*>(o)->children()) candidates(c.get(), out);
        return;
    }
    if (o == layer().settings_shade.get()) return;
    double cx = 0, cy = 0;
    if (reachable(o, cx, cy)) out.push_back({cx, cy});
}

bool jump(double x, double y, int dx, int dy, double& tx, double& ty) {
    std::vector<Candidate> cs;
    candidates(&eng::stage(), cs);
    const GameState& g = game_state;
    if (eng::engine().input.focus() || picked_button()) {
        for (const auto* list : {&g.editor.place_red, &g.editor.place_green})
            for (int i = 1; i <= list->last(); ++i) {
                const ImageRef a = list->get(i);
                if (a && a->world_visible()) cs.push_back({a->x, a->y});
            }
    }
    double best = -1;
    for (const Candidate& c : cs) {
        const double along = (c.x - x) * dx + (c.y - y) * dy;
        const double off = std::fabs((c.x - x) * dy - (c.y - y) * dx);
        if (along <= kAlreadyThere || off > along * kConeSlope) continue;
        const double cost = along + kOffAxisCost * off;
        if (best >= 0 && cost >= best) continue;
        best = cost;
        tx = c.x;
        ty = c.y;
    }
    return best >= 0;
}

}  // namespace

void pad_install() {
    eng::PadHooks h;
    h.button = on_button;
    h.jump = jump;
    eng::engine().pad.set_hooks(std::move(h));
    Layer& l = layer();
    l.ring = pan_create("halka.png", kRingSide, kRingSide);
    l.ring->name = "ring";
    l.top->add(l.ring);
    l.ring->visible = false;
}

void pad_uninstall() { eng::engine().pad.set_hooks(eng::PadHooks{}); }

void ring_refresh() {
    Layer& l = layer();
    if (!l.ring) return;
    const eng::Pointer& p = eng::engine().input.pointer();
    l.ring->visible = p.known && p.pad;
    if (l.ring->visible) place_c(*l.ring, p.x, p.y);
    // The ring stays over the tooltip and the help: it is where the finger is.
    if (l.top->children().back() != l.ring) l.top->add(l.ring);
}

}  // namespace desk
