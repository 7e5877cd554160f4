// The key help: a small overlay listing the keys as they are bound (and a controller's
// buttons while one is connected), shown and hidden by F1 or "?"; its gear opens the
// settings.
#include "desktop/desktop_internal.h"
#include "stringler/stringler.h"

namespace desk {

namespace {

// Rows stand kPadLine apart while the controller's buttons are listed and kLine otherwise; kKeysX
// and kDoX are the two columns' offsets from the panel's left edge.
constexpr double kLine = 22, kPadLine = 20, kKeysX = 40, kDoX = 250, kTop = 20, kGear = 40;

struct PadLine {
    const char* button;  // the controller's label; nullptr: the row `label`
    // `label` is read only where `button` is null; `does` is a text row in both cases.
    int label, does;
};
constexpr PadLine kPadLines[] = {
    {nullptr, row::pad_move, row::pad_move_do},
    {"A", 0, row::pad_a_do},
    {"B", 0, row::help_do_back},
    {"X", 0, row::help_do_pause},
    {"Y", 0, row::help_do_speed},
    {nullptr, row::pad_shoulders, row::pad_shoulders_do},
    {"Start", 0, row::help_do_start},
    {nullptr, row::pad_select, row::help_do_next},
};

struct Line {
    std::string keys, does;
};

// The lines of the keys as bound: one per action, the four picks on one line, the put-back.
std::vector<Line> key_lines() {
    std::vector<Line> out;
    for (const KeyAction& a : actions()) {
        const std::string id = a.id;
        // Skipped here because the pick1 line already carries the keys of all four.
        if (id == "pick2" || id == "pick3" || id == "pick4") continue;
        if (id == "pick1") {
            out.push_back({keys_label("pick1") + " / " + keys_label("pick2") + " / " + keys_label("pick3") +
                               " / " + keys_label("pick4"),
                           strler[row::help_do_pick]});
            continue;
        }
        out.push_back({keys_label(id), action_name(a)});
        // Putting back shares the back keys, so its line follows directly and adds the right
        // button to them.
        if (id == "back")
            out.push_back(
                {keys_label("back") + ", " + strler[row::key_right_button], strler[row::help_do_putback]});
    }
    return out;
}

// Refills the existing group, so the help stays shown or hidden as it was. layer().help must
// already be set.
void build() {
    Layer& l = layer();
    const GroupRef& h = l.help;
    while (h->num_children() > 0) h->children().back()->remove_self();
    const bool pad = eng::engine().pad.connected() > 0;
    // Remembered so that help_toggle can tell when the list no longer matches what is connected.
    l.help_pad = pad;
    const std::vector<Line> lines = key_lines();
    const int n = static_cast<int>(lines.size());
    // The extra one is the controller's title line.
    const int pads = pad ? static_cast<int>(sizeof kPadLines / sizeof kPadLines[0]) + 1 : 0;
    const double step = pad ? kPadLine : kLine;
    // Must grow with any line added below. With 10 key lines and no controller it is 40 + 22 * 14
    // = 348; with one, 40 + 20 * (10 + 9 + 4) = 500.
    const double height = kTop * 2 + step * (n + pads + 4);
    const double x = (game_state.common.screen_sizex - help_w) / 2,
                 y = (game_state.common.screen_sizey - height) / 2;
    // Added first, so that the texts and the gear are drawn over it.
    rect(h, x, y, help_w, height, 0.04f, 0.04f, 0.08f, 0.92);
    text(h, strler[row::help_title], x + kKeysX, y + kTop, 1, 0.5f, 0, 22);
    for (int i = 0; i < n; ++i) {
        const double ly = y + kTop + step * (i + 1.5);
        text(h, lines[static_cast<std::size_t>(i)].keys, x + kKeysX, ly, 1, 0.85f, 0.3f);
        text(h, lines[static_cast<std::size_t>(i)].does, x + kDoX, ly);
    }
    double ly = y + kTop + step * (n + 1.8);
    if (pad) {
        text(h, strler[row::pad_title], x + kKeysX, ly, 1, 0.5f, 0, 17);
        for (const PadLine& p : kPadLines) {
            ly += step;
            text(h, p.button ? std::string(p.button) : strler[p.label], x + kKeysX, ly, 0.55f, 0.85f, 1);
            text(h, strler[p.does], x + kDoX, ly);
        }
        ly += step * 1.3;
    }
    text(h, strler[row::help_hover], x + kKeysX, ly, 0.8f, 0.8f, 1);
    text(h, strler[row::help_close], x + kKeysX, ly + step, 0.7f, 0.7f, 0.7f);
    ImageRef gear = pan_create("ayarlar.png", kGear, kGear);
    gear->name = "help_settings";
    // The centre lies kGear inside the right edge, which leaves a margin of half the gear's width.
    place_c(*gear, x + help_w - kGear, y + kTop + kGear / 2);
    // Only the release toggles the settings, but true is returned for each phase.
    gear->on_touch = [](const eng::TouchEvent& e) {
        if (e.phase == eng::Phase::Ended) settings_screen_toggle();
        return true;
    };
    h->add(gear);
    text(h, keys_label("settings") + ": " + strler[row::act_settings], x + help_w - kGear * 1.6 - 330,
         y + kTop + 4, 0.8f, 0.8f, 0.8f);
}

}  // namespace

void help_build(GroupRef& top) {
    Layer& l = layer();
    l.help = eng::new_group();
    l.help->name = "help";
    top->add(l.help);
    // Needs the group stored in the layer above, since build() takes it from there.
    build();
    l.help->visible = false;
}

void help_rebuild() {
    if (layer().help) build();
}

void help_toggle() {
    Layer& l = layer();
    if (!l.help) return;
    // Compared only when the help is about to be shown; hiding it never rebuilds.
    if (!l.help->visible && l.help_pad != (eng::engine().pad.connected() > 0)) build();
    l.help->visible = !l.help->visible;
}

}  // namespace desk
