// The developer path editor: exists only when editor_ac is 1 (--editor).
//
// Index of this file:
// [SECTION] Dragging nodes and areas
// [SECTION] Palette, sliders, keys
#include <cstdio>

#include "depot/depot.h"
#include "editor/editor.h"
#include "platform/slider.h"

namespace {

// ============================================================================================
// [SECTION] Dragging nodes and areas
// ============================================================================================

struct DragState {
    // Distance from the object's position to the touch at the start of a drag. A node at 640,500
    // touched at 650,505 stores 10,5; a move to 700,600 then puts it at 690,595, so it does not
    // jump to the finger.
    double offx = 0, offy = 0;
};
// One offset serves every draggable object, since each Began overwrites it.
DragState g_drag;

std::string position_line(const eng::DisplayObject& o) {
    // Two numbers of at most 21 characters each plus the fixed text come to about 60, well inside
    // the buffer.
    char buf[96];
    std::snprintf(buf, sizeof buf, "Ent Position = (%s,%s)", format_number(o.x).c_str(),
                  format_number(o.y).c_str());
    return buf;
}

// Began takes the focus and the offset, Moved applies the offset, Ended or Cancelled logs the
// position and gives the focus back. The touch is reported as handled in every phase.
bool drag(const eng::TouchEvent& e) {
    eng::DisplayObject* o = e.target;
    eng::Input& input = eng::engine().input;
    switch (e.phase) {
        case eng::Phase::Began:
            // The target must already be owned by a shared pointer for this call.
            input.set_focus(o->shared_from_this());
            g_drag.offx = e.x - o->x;
            g_drag.offy = e.y - o->y;
            break;
        case eng::Phase::Moved:
            // Without the focus test, an object that did not get this drag's Began would be moved
            // by another object's offset.
            if (input.focus().get() == o) {
                o->x = e.x - g_drag.offx;
                o->y = e.y - g_drag.offy;
            }
            break;
        case eng::Phase::Ended:
        // A cancelled touch does not undo the move: the object stays where the last Moved left it.
        case eng::Phase::Cancelled:
            console(position_line(*o));
            input.clear_focus();
            break;
    }
    return true;
}

bool MoveEntitys(const eng::TouchEvent& e) { return drag(e); }

// Makes the touched area the current one before dragging it, so the sliders then scale that area.
// It is found by identity in both lists; if neither holds it, the current area stays as it was.
bool MoveEntitysFCevre(const eng::TouchEvent& e) {
    GameState& g = game_state;
    for (List1<ImageRef>* list : {&g.editor.place_red, &g.editor.place_green})
        for (int i = 1; i <= list->last(); ++i)
            if (list->get(i).get() == e.target) g.editor.current_area = list->get(i);
    return drag(e);
}

// ============================================================================================
// [SECTION] Palette, sliders, keys
// ============================================================================================

void node_add(List1<CircleRef>& list, int& total, double x, double y, float r, float gr, float b) {
    CircleRef c = eng::new_circle(x, y, 20);
    c->fill = eng::Color{r, gr, b};
    c->on_touch = MoveEntitys;
    game_state.common.nodegrup->insert(1, c);
    // The list counts from 1, so the total goes up first: with 2 nodes the new one lands in slot
    // 3.
    ++total;
    list[total] = c;
}

void node_yarat(int renk) {
    GameState& g = game_state;
    if (renk == 1) node_add(g.editor.node_red, g.editor.total_node_red, 640, 500, 1, 0, 0);
    if (renk == 2) node_add(g.editor.node_green, g.editor.total_node_green, 640, 500, 0, 1, 0);
    if (renk == 3) node_add(g.editor.node_blue, g.editor.total_node_blue, 640, 100, 0, 0, 1);
}

void palette_circle(double x, float r, float gr, float b, eng::TouchListener on) {
    CircleRef c = eng::new_circle(x, 100, 30);
    c->fill = eng::Color{r, gr, b};
    c->on_touch = std::move(on);
    // Appended one past the last entry, so editor_unload can find and remove it.
    game_state.editor.editor_palette[game_state.editor.editor_palette.last() + 1] = c;
}

eng::TouchListener palette_handler(int renk) {
    return [renk](const eng::TouchEvent& e) {
        // Acting on release makes one node per tap, however many moves the touch reports.
        if (e.phase == eng::Phase::Ended) node_yarat(renk);
        return true;
    };
}

void area_add(List1<ImageRef>& list, int& total, const char* file) {
    ImageRef a = pan_create(file, 100, 100);
    a->on_touch = MoveEntitysFCevre;
    ++total;
    list[total] = a;
    // A new area is current at once, so the sliders scale it before it has been touched.
    game_state.editor.current_area = a;
}

void sliders_create() {
    GameState& g = game_state;
    const double left = g.common.screen_centerx + 50;
    g.editor.editor_slider1 = eng::new_slider(left, 250, 400, 20, [](double v) {
        // The area is looked up at each slider change, because the selection may have changed
        // since the slider was made, or be empty. A value of 20 gives scale 1, and 50 gives 2.5.
        if (game_state.editor.current_area) game_state.editor.current_area->xScale = v / 20;
    });
    g.editor.editor_slider2 = eng::new_slider(left, 350, 400, 0, [](double v) {
        if (game_state.editor.current_area) game_state.editor.current_area->yScale = v / 20;
    });
}

}  // namespace

void editor_controls_create() {
    palette_circle(100, 1, 0, 0, palette_handler(1));
    palette_circle(200, 0, 1, 0, palette_handler(2));
    palette_circle(300, 0, 0, 1, palette_handler(3));
    palette_circle(1000, 1, 0, 0, [](const eng::TouchEvent& e) {
        if (e.phase == eng::Phase::Ended) dosya_yaz();
        return true;
    });
    sliders_create();
    eng::engine().input.add_key_handler(editor_key_handler);
}

bool editor_key_handler(const eng::KeyEvent& e) {
    // Acting on key release gives one area or one file per press, even if the key is held down.
    if (e.phase != eng::KeyPhase::Up) return false;
    GameState& g = game_state;
    console("Key '" + e.name + "' was pressed " + eng::key_phase_name(e.phase));
    if (e.name == "1") area_add(g.editor.place_red, g.editor.total_place_red, "kirmizi.png");
    if (e.name == "2") area_add(g.editor.place_green, g.editor.total_place_green, "yesil.png");
    if (e.name == "3") dosya_yaz_place();
    // Sets the flag that place_yukle_from puts back to 0 when areas are next loaded.
    if (e.name == "5") g.common.bolum_tamamlandi = 1;
    return false;
}
