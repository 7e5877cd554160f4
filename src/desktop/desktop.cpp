// The desktop layer's bring-up, its refresh, the pause on focus loss, and what the driver
// reads of it.
//
// Index of this file:
// [SECTION] Focus and the secondary button
// [SECTION] Interface
#include <algorithm>

#include "desktop/desktop_internal.h"
#include "ic_gui/ic_gui.h"

namespace desk {

namespace {

// ============================================================================================
// [SECTION] Focus and the secondary button
// ============================================================================================

// Losing focus (or being minimised) in a level pauses it as the pause button would, unless
// it is paused already or the exit panel is open; regaining focus leaves it to the player.
void window_focus(bool gained) {
    if (gained) return;
    put_back();
    pause_level();
}

void pointer_moved(double x, double y) { pick_follow(x, y); }

void secondary_click(double, double) { put_back(); }

void hooks_install() {
    eng::PointerHooks h;
    h.moved = pointer_moved;
    h.secondary_click = secondary_click;
    h.window_focus = window_focus;
    h.touch_seen = guide_touch;
    h.after_event = desktop_refresh;
    eng::engine().input.set_pointer_hooks(std::move(h));
    eng::backend_set_frame_hook([] {
        desktop_refresh();
        window_settings_tick();
    });
}

// The tooltip and the help stay over everything the game puts on the stage later.
void keep_on_top(const GroupRef& top) {
    eng::Group& stage = eng::stage();
    if (stage.children().empty() || stage.children().back() != top) stage.add(top);
}

}  // namespace

void pause_level() {
    const GameState& g = game_state;
    if (g.common.nerdeyim != screen::level || g.common.pause != 0 || g.level.areyousurepan_acik != 0) return;
    press(g.level.node_pause.get());
}

Layer& layer() {
    static Layer* l = new Layer;
    return *l;
}

CustomRef rect(const GroupRef& group, double x, double y, double w, double h, float r, float g, float b,
               double alpha) {
    CustomRef c = make_object<eng::Custom>();
    c->anchorX = c->anchorY = 0;
    c->x = x;
    c->y = y;
    c->w = w;
    c->h = h;
    c->set_tint(r, g, b);
    c->alpha = alpha;
    group->add(c);
    return c;
}

TextRef text(const GroupRef& group, const std::string& s, double x, double y, float r, float g, float b,
             double size) {
    TextRef t = text_create(s, GameState::myfont2, size, false, r, g, b);
    place_tl(*t, x, y);
    group->add(t);
    return t;
}

GroupRef over_field(const char* name) {
    const GameState& g = game_state;
    GroupRef group = eng::new_group();
    group->name = name;
    group->visible = false;
    g.common.icgruplar->insert(g.common.icgruplar->index_of(g.common.icguigrup.get()), group);
    return group;
}

bool reachable(const eng::DisplayObject* o, double& cx, double& cy) {
    if (!o || o->removed() || !o->world_visible() || !o->on_touch) return false;
    const eng::Rect b = o->bounds();
    cx = (b.x0 + b.x1) / 2;
    cy = (b.y0 + b.y1) / 2;
    return eng::engine().input.hit(cx, cy) == o;
}

bool press(const eng::DisplayObject* o) {
    double x = 0, y = 0;
    if (!reachable(o, x, y)) return false;
    auto* target = const_cast<eng::DisplayObject*>(o);
    const eng::Ref keep = target->shared_from_this();  // the handler may drop the last handle
    eng::Input& input = eng::engine().input;
    input.send(target, eng::Phase::Began, x, y);
    input.send(target, eng::Phase::Ended, x, y);
    return true;
}

}  // namespace desk

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

void desktop_load() {
    using namespace desk;
    Layer& l = layer();
    l = Layer{};
    preview_build();
    reach_build();
    next_build();
    l.top = eng::new_group();
    l.top->name = "desktop";
    tooltip_build(l.top);
    help_build(l.top);
    guide_build(l.top);
    settings_build(l.top);
    settings_button_build();
    settings_apply(player_settings(), player_settings());
    keys_install();
    bindings_install();
    pad_install();
    hooks_install();
    window_settings_install();
    desktop_refresh();
}

void desktop_unload() {
    using namespace desk;
    Layer& l = layer();
    eng::backend_set_frame_hook(nullptr);
    bindings_uninstall();
    pad_uninstall();
    if (settings_screen_open()) settings_screen_toggle();
    eng::Input& input = eng::engine().input;
    input.set_pointer_hooks(eng::PointerHooks{});
    input.set_key_filter(nullptr);  // its key handler stays with the others, finding no layer
    eng::set_highlight(nullptr);
    eng::backend_set_hand_cursor(false);
    guide_unload();
    for (const GroupRef& g : {l.preview, l.reach, l.road, l.next, l.top})
        if (g) g->remove_self();
    l = Layer{};
}

void desktop_refresh() {
    using namespace desk;
    Layer& l = layer();
    if (!l.top || l.top->removed()) return;
    next_refresh();  // first: the tooltip keeps clear of the panel
    hover_refresh();
    preview_refresh();
    reach_refresh();
    guide_refresh();
    settings_refresh();
    settings_button_refresh();
    ring_refresh();
    keep_on_top(l.top);
}

DesktopPointer desktop_pointer() {
    const eng::Pointer& p = eng::engine().input.pointer();
    DesktopPointer out;
    out.known = p.known;
    out.x = p.x;
    out.y = p.y;
    if (const eng::Ref h = desk::layer().hovered.lock()) out.hover = desk::hover_name(h.get());
    return out;
}

std::string desktop_tooltip() { return desk::layer().tooltip; }
DesktopPreview desktop_preview() { return desk::layer().preview_now; }
DesktopReach desktop_reach() { return desk::layer().reach_now; }
NextAttack desktop_next_attack() { return desk::layer().next_now; }

int desktop_picked() {
    const ShopButton* b = desk::picked_button();
    return b ? b->tur : 0;
}
