// The placement preview: while a weapon is being placed (dragged, or picked by a key) its real
// engagement square, half-side `menzil` around where it would stand, with a tick in its
// middle when letting go there buys it and a cross when it would not. The two colours are
// sky blue and vermilion, which eyes without red or without green cones tell apart too.
#include "desktop/desktop_internal.h"
#include "ic_gui/ic_gui.h"

namespace desk {

namespace {

// The shop button a touch or a key is carrying now, or nullptr.
const ShopButton* carried() {
    const eng::Ref f = eng::engine().input.focus();
    auto* b = dynamic_cast<const ShopButton*>(f.get());
    return b && b->focus ? b : nullptr;
}

// A square of half-side `half` round (x, y): its fill and its four edges.
void square_place(eng::Custom& fill, const CustomRef (&edges)[4], double x, double y, double half) {
    const double x0 = x - half, y0 = y - half, side = 2 * half, e = preview_edge;
    struct Box {
        eng::Custom& c;
        double x, y, w, h;
    };
    const Box boxes[] = {
        {fill, x0, y0, side, side},
        {*edges[0], x0, y0, side, e},
        {*edges[1], x0, y0 + side - e, side, e},
        {*edges[2], x0, y0, e, side},
        {*edges[3], x0 + side - e, y0, e, side},
    };
    for (const Box& bx : boxes) {
        bx.c.x = bx.x;
        bx.c.y = bx.y;
        bx.c.w = bx.w;
        bx.c.h = bx.h;
    }
}

void square_show(const DropOutcome& o) {
    Layer& l = layer();
    const float* c = o.buys ? preview_buys : preview_refused;
    const float r = c[0], g = c[1], b = c[2];
    const double half = o.menzil, x0 = o.x - half, y0 = o.y - half, side = 2 * half;
    square_place(*l.preview_fill, l.preview_edges, o.x, o.y, half);
    l.preview_fill->set_tint(r, g, b);
    for (const CustomRef& e : l.preview_edges) e->set_tint(r, g, b);
    l.preview_tick->visible = o.buys;
    l.preview_cross->visible = !o.buys;
    for (const ImageRef& m : {l.preview_tick, l.preview_cross}) {
        // In the square's top-right corner: its middle is under the carried weapon.
        place_c(*m, x0 + side - preview_mark * 0.7, y0 + preview_mark * 0.7);
        m->set_tint(r, g, b);
    }
    l.preview->visible = true;
}

}  // namespace

void preview_build() {
    Layer& l = layer();
    l.preview = over_field("preview");  // beneath the HUD that carries the button
    l.preview_fill = rect(l.preview, 0, 0, 1, 1, 0, 1, 0, preview_fill_alpha);
    for (CustomRef& e : l.preview_edges) e = rect(l.preview, 0, 0, 1, 1, 0, 1, 0, preview_edge_alpha);
    l.preview_tick = pan_create("onay.png", preview_mark, preview_mark);
    l.preview_cross = pan_create("ret.png", preview_mark, preview_mark);
    l.preview->add(l.preview_tick);
    l.preview->add(l.preview_cross);
    l.preview->visible = false;
}

void preview_refresh() {
    Layer& l = layer();
    const ShopButton* b = carried();
    if (!b || game_state.common.nerdeyim != screen::level) {
        l.preview->visible = false;
        l.preview_now = DesktopPreview{};
        return;
    }
    const DropOutcome o = drop_outcome(*b);
    square_show(o);
    l.preview_now = DesktopPreview{true, o.tur, o.x, o.y, o.menzil, o.buys};
}

// ============================================================================================
// [SECTION] The reach of a placed weapon: while the pointer rests on one, its engagement square
// ============================================================================================

void reach_build() {
    Layer& l = layer();
    l.reach = over_field("reach");
    l.reach_fill = rect(l.reach, 0, 0, 1, 1, 1, 1, 1, reach_fill_alpha);
    for (CustomRef& e : l.reach_edges) e = rect(l.reach, 0, 0, 1, 1, 1, 1, 1, preview_edge_alpha);
    l.reach->visible = false;
}

// The square the fire routines test (half-side `menzil` around where the weapon stands),
// for a gun or a mine the pointer has rested on; the range circle of a touch still flashes.
void reach_refresh() {
    Layer& l = layer();
    const eng::Ref h = l.hovered.lock();
    const auto* w = dynamic_cast<const Weapon*>(h.get());
    const bool on = w && desktop_hints_shown() && !carried() && game_state.common.nerdeyim == screen::level &&
                    eng::clock().now() - l.hover_since >= rest_ms;
    l.reach->visible = on;
    if (!on) {
        l.reach_now = DesktopReach{};
        return;
    }
    square_place(*l.reach_fill, l.reach_edges, w->x, w->y, w->menzil);
    l.reach_now = DesktopReach{true, w->x, w->y, w->menzil};
}

}  // namespace desk
