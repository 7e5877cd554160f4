// The key help: a small overlay listing the keys, shown and hidden by F1 or "?".
#include "desktop/desktop_internal.h"
#include "stringler/stringler.h"

namespace desk {

namespace {

constexpr double kLine = 26, kKeysX = 40, kDoX = 250, kTop = 20;

struct HelpLine {
    int keys, does;
};
constexpr HelpLine kLines[] = {
    {row::help_key_pause, row::help_do_pause},       {row::help_key_speed, row::help_do_speed},
    {row::help_key_start, row::help_do_start},       {row::help_key_air, row::help_do_air},
    {row::help_key_exchange, row::help_do_exchange}, {row::help_key_boost, row::help_do_boost},
    {row::help_key_pick, row::help_do_pick},         {row::help_key_putback, row::help_do_putback},
    {row::help_key_next, row::help_do_next},         {row::help_key_panel, row::help_do_panel},
    {row::help_key_help, row::help_do_help},         {row::help_key_back, row::help_do_back},
    {row::help_key_full, row::help_do_full},
};

}  // namespace

void help_build(GroupRef& top) {
    Layer& l = layer();
    l.help = eng::new_group();
    top->add(l.help);
    const int n = static_cast<int>(sizeof kLines / sizeof kLines[0]);
    const double h = kTop * 2 + kLine * (n + 4);
    const double x = (game_state.common.screen_sizex - help_w) / 2,
                 y = (game_state.common.screen_sizey - h) / 2;
    rect(l.help, x, y, help_w, h, 0.04f, 0.04f, 0.08f, 0.92);
    text(l.help, strler[row::help_title], x + kKeysX, y + kTop, 1, 0.5f, 0, 22);
    for (int i = 0; i < n; ++i) {
        const double ly = y + kTop + kLine * (i + 1.5);
        text(l.help, strler[kLines[i].keys], x + kKeysX, ly, 1, 0.85f, 0.3f);
        text(l.help, strler[kLines[i].does], x + kDoX, ly);
    }
    text(l.help, strler[row::help_hover], x + kKeysX, y + kTop + kLine * (n + 1.8), 0.8f, 0.8f, 1);
    text(l.help, strler[row::help_close], x + kKeysX, y + kTop + kLine * (n + 2.8), 0.7f, 0.7f, 0.7f);
    l.help->visible = false;
}

void help_toggle() {
    Layer& l = layer();
    if (!l.help) return;
    l.help->visible = !l.help->visible;
}

}  // namespace desk
