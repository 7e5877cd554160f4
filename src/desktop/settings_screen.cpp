// The settings screen: a wooden panel over whatever screen is shown, opened from the main
// menu's gear, from the help and by its key, closed by the back key. Two pages: the
// settings, and the keys. Everything on it is reached by the mouse, by the keys (up and
// down choose a line, left and right change it, Enter acts) and by a controller (its d-pad
// and A, B going back). It is built afresh after every change: a few dozen objects.
//
// Index of this file:
// [SECTION] Constants
// [SECTION] Changing the settings
// [SECTION] Building
// [SECTION] Interface
#include <algorithm>
#include <cmath>

#include "desktop/desktop_internal.h"
#include "platform/backend.h"
#include "stringler/stringler.h"

namespace desk {

namespace {

// ============================================================================================
// [SECTION] Constants
// ============================================================================================
constexpr double kPanelW = 920, kPanelH = 670, kPanelX = 180, kPanelY = 25;
constexpr double kTitleY = 55, kTitleSize = 42;
// Main page lines stand at 140 + 56 * row, so the seventh is at 476 and the no-sound notice at
// 532, still above the navigation hint at kNavY.
constexpr double kRowX = 250, kValueX = 700, kFirstRowY = 140, kRowStep = 56, kRowSize = 26;
constexpr double kSliderW = 260, kSliderH = 8, kKnobW = 14, kKnobH = 30;
// The key page grows with the action list: its message stands at 112 + (n + 1) * 25 + 16. With 17
// actions that is 578, just above the hint at 596; an eighteenth would put it at 603, so the step
// must shrink when actions are added.
constexpr double kKeysFirstY = 112, kKeysStep = 25, kKeysSize = 18;
constexpr double kNavY = 596, kNavSize = 16;
// Must stay a multiple of 5: the settings file reader refuses any other volume, and one refused
// line puts every setting back to its default.
constexpr int kVolumeStep = 5;
constexpr float kGold[3] = {1, 0.78f, 0.3f};

enum class Page { Main, Keys };
// The order is the order on screen and the index into main_page's labels. The two sliders come
// first, because lines from kLanguage on get a plain touch box over their value. kMainRows is the
// count, not a line.
enum MainRow { kMusic, kEffects, kLanguage, kFullscreen, kHints, kFlashes, kKeysRow, kMainRows };

// What has to survive rebuild(), which throws away the drawn objects. The lines, their colours and
// their texts are all derived again from this and from player_settings().
struct Screen {
    bool open = false;
    Page page = Page::Main;
    int selected = 0;
    std::string line;       // the key page's last word: waiting for a key, or a refusal
    bool dragging = false;  // a slider held by the pointer
    int drag_row = 0;
    bool shown_full = false;  // the fullscreen the page shows
};

Screen& page_state() {
    static Screen* s = new Screen;
    return *s;
}

void rebuild();

// The key page has one line more than there are actions: the last restores the default keys.
int rows_of(Page p) { return p == Page::Main ? kMainRows : static_cast<int>(actions().size()) + 1; }

// ============================================================================================
// [SECTION] Changing the settings
// ============================================================================================

void volume_step(int row, int steps, bool save = true) {
    PlayerSettings s = player_settings();
    int& v = row == kMusic ? s.music : s.effects;
    // Stepping past an end stays there: 95 goes to 100, and a further step leaves it at 100.
    v = std::clamp(v + steps * kVolumeStep, 0, 100);
    player_settings_set(s, save);
}

// Turns a pointer position into a volume, rounded to the nearest step. At x = 800 the fraction is
// 100 / 260, about 0.385, which is 7.7 steps, so 8 steps and 40 percent. Positions beyond the bar
// count as its ends. Without `save` the mixer still follows at once, but the file is not written.
void volume_at(int row, double x, bool save) {
    PlayerSettings s = player_settings();
    const double f = std::clamp((x - kValueX) / kSliderW, 0.0, 1.0);
    const int v = static_cast<int>(std::lround(f * 100 / kVolumeStep)) * kVolumeStep;
    (row == kMusic ? s.music : s.effects) = v;
    player_settings_set(s, save);
}

void language_step(int dir) {
    static const char* const order[] = {"", "en", "tr"};
    PlayerSettings s = player_settings();
    // A language not in the list counts as the first entry, the device's own.
    int i = 0;
    for (int k = 0; k < 3; ++k)
        if (s.language == order[k]) i = k;
    // The added 3 keeps the index from going negative: left from the device language is (0 - 1 +
    // 3) % 3 = 2, Turkish.
    s.language = order[(i + dir + 3) % 3];
    player_settings_set(s);
}

// Changes a copy and hands it back whole, since player_settings_set is what applies the settings
// and writes them.
void toggle(bool PlayerSettings::*field) {
    PlayerSettings s = player_settings();
    s.*field = !(s.*field);
    player_settings_set(s);
}

// Left (-1), right (+1) or Enter (0) on a line of the main page.
void main_act(int row, int dir) {
    switch (row) {
        case kMusic:
        // Enter has no direction, so it counts as a step to the right here and for the language; a
        // volume at 100 therefore stays put under Enter.
        case kEffects: volume_step(row, dir == 0 ? 1 : dir); break;
        case kLanguage: language_step(dir == 0 ? 1 : dir); break;
        // Not part of PlayerSettings: the window's own settings file remembers it.
        case kFullscreen: eng::backend_toggle_fullscreen(); break;
        case kHints: toggle(&PlayerSettings::hints); break;
        case kFlashes: toggle(&PlayerSettings::fewer_flashes); break;
        case kKeysRow:
            // Only Enter or a touch opens the key page; left and right leave this line alone.
            if (dir != 0) return;
            page_state().page = Page::Keys;
            page_state().selected = 0;
            page_state().line.clear();
            break;
        default: return;
    }
    // Needed after a language change too: the string table has been refilled by now, and the page
    // takes its words from it again.
    rebuild();
}

// Runs when the captured key arrives. A non-empty answer from rebind is the id of the action
// holding the key, and it must be one that action() finds, as its name completes the refusal. An
// empty answer clears the prompt.
void key_chosen(const std::string& id, const std::string& key) {
    Screen& sc = page_state();
    const std::string holder = rebind(id, key);
    sc.line = holder.empty() ? "" : key_label(key) + strler[row::set_taken] + action_name(*action(holder));
    help_rebuild();
    rebuild();
}

void keys_act(int row) {
    Screen& sc = page_state();
    const std::vector<KeyAction>& as = actions();
    // One past the last action is the restore line, so this test must come before the list is
    // indexed.
    if (row == static_cast<int>(as.size())) {
        bindings_restore();
        sc.line.clear();
        help_rebuild();
        rebuild();
        return;
    }
    // Copied, because the callback below runs after this function has returned and needs the id
    // then.
    const std::string id = as[static_cast<std::size_t>(row)].id;
    sc.line = strler[row::set_press] + action_name(as[static_cast<std::size_t>(row)]);
    capture_key(id, [id](const std::string& key) { key_chosen(id, key); });
    rebuild();
}

// On the key page left and right do nothing; only Enter or a touch, both direction 0, reaches
// keys_act.
void act(int dir) {
    Screen& sc = page_state();
    if (sc.page == Page::Main)
        main_act(sc.selected, dir);
    else if (dir == 0)
        keys_act(sc.selected);
}

void go_back() {
    Screen& sc = page_state();
    // A capture still waiting would otherwise bind a key pressed after the page has gone.
    capture_cancel();
    if (sc.page == Page::Keys) {
        sc.page = Page::Main;
        // Back on the line that opened the key page, not on the first one.
        sc.selected = kKeysRow;
        sc.line.clear();
        rebuild();
        return;
    }
    settings_screen_toggle();
}

// ============================================================================================
// [SECTION] Building
// ============================================================================================

// A line's touch: it becomes the selected line, and acts when the touch ends on it.
eng::TouchListener line_touch(int row, int dir) {
    // Holds only numbers, no drawn object: act() usually rebuilds the page, which takes the
    // touched box itself off the stage.
    return [row, dir](const eng::TouchEvent& e) {
        if (e.phase != eng::Phase::Ended) return true;
        capture_cancel();
        page_state().selected = row;
        act(dir);
        return true;
    };
}

// The slider follows the pointer while held and saves when let go. The held touch goes to
// the screen's shade, which outlives the rebuilding of the lines.
void slider_drag(const eng::TouchEvent& e) {
    Screen& sc = page_state();
    // A cancelled touch ends the drag like a release: the last position is kept and saved.
    const bool end = e.phase == eng::Phase::Ended || e.phase == eng::Phase::Cancelled;
    volume_at(sc.drag_row, e.x, end);
    if (end) {
        sc.dragging = false;
        eng::engine().input.clear_focus();
    }
    rebuild();
}

eng::TouchListener slider_touch(int row) {
    return [row](const eng::TouchEvent& e) {
        Screen& sc = page_state();
        // Only the beginning of a touch matters here; the moves and the release arrive at the
        // shade through the focus set below.
        if (e.phase != eng::Phase::Began) return true;
        sc.selected = sc.drag_row = row;
        sc.dragging = true;
        eng::engine().input.set_focus(layer().settings_shade);
        // The first touch already moves the knob to the pointer, so a click on the bar sets the
        // volume without any dragging.
        slider_drag(e);
        return true;
    };
}

// Drawn with alpha 0: nothing is seen, but the rectangle carries the touch listener.
CustomRef hit_box(const GroupRef& g, double x, double y, double w, double h, eng::TouchListener l) {
    CustomRef c = rect(g, x, y, w, h, 1, 1, 1, 0);
    c->on_touch = std::move(l);
    return c;
}

std::string on_off(bool v) { return strler[v ? row::set_on : row::set_off]; }

std::string language_value() {
    const std::string& l = player_settings().language;
    if (l == "en") return strler[row::set_lang_en];
    if (l == "tr") return strler[row::set_lang_tr];
    return strler[row::set_lang_device];
}

void slider(const GroupRef& g, int row, double y, int value) {
    rect(g, kValueX, y + 12, kSliderW, kSliderH, 0.15f, 0.1f, 0.06f, 0.9);
    rect(g, kValueX, y + 12, kSliderW * value / 100, kSliderH, kGold[0], kGold[1], kGold[2], 0.95);
    // The knob is centred on the end of the filled part: at 60 percent that part is 156 wide and
    // the knob's left edge is at 700 + 156 - 7 = 849.
    rect(g, kValueX + kSliderW * value / 100 - kKnobW / 2, y + 1, kKnobW, kKnobH, 0.95f, 0.92f, 0.85f, 1);
    text(g, std::to_string(value) + " %", kValueX + kSliderW + 24, y, 1, 1, 1, kRowSize * 0.8);
    // Wider than the bar by a knob's width on each side, so the knob can be grabbed at 0 and at
    // 100 where it sticks out; volume_at clamps the excess.
    hit_box(g, kValueX - kKnobW, y - 6, kSliderW + 2 * kKnobW, kKnobH + 12, slider_touch(row));
}

void selection(const GroupRef& g, double y, double h) {
    rect(g, kPanelX + 40, y - 6, kPanelW - 80, h, 1, 0.85f, 0.4f, 0.18);
}

void main_page(const GroupRef& g) {
    const PlayerSettings& s = player_settings();
    // One entry for each MainRow, in the same order. A new line needs its place in both, and its
    // cases in main_act and in the switch below.
    const int labels[kMainRows] = {row::set_music, row::set_effects, row::set_language, row::set_fullscreen,
                                   row::set_hints, row::set_flashes, row::set_keys};
    for (int r = 0; r < kMainRows; ++r) {
        const double y = kFirstRowY + r * kRowStep;
        if (r == page_state().selected) selection(g, y, kRowStep - 12);
        text(g, strler[labels[r]], kRowX, y, 1, 1, 1, kRowSize);
        // Runs from x = 220 to 680 and so ends before the slider's box, which begins at 686. If
        // they overlapped, a touch on a slider could also count as Enter on the line and step the
        // volume.
        hit_box(g, kPanelX + 40, y - 6, kValueX - kPanelX - 60, kRowStep - 12, line_touch(r, 0));
        switch (r) {
            case kMusic: slider(g, r, y, s.music); break;
            case kEffects: slider(g, r, y, s.effects); break;
            case kLanguage:
                text(g, "<  " + language_value() + "  >", kValueX, y, kGold[0], kGold[1], kGold[2], kRowSize);
                break;
            case kFullscreen:
                text(g, on_off(eng::backend_fullscreen()), kValueX, y, kGold[0], kGold[1], kGold[2],
                     kRowSize);
                break;
            case kHints: text(g, on_off(s.hints), kValueX, y, kGold[0], kGold[1], kGold[2], kRowSize); break;
            case kFlashes:
                text(g, on_off(s.fewer_flashes), kValueX, y, kGold[0], kGold[1], kGold[2], kRowSize);
                break;
            case kKeysRow:
                text(g, strler[row::set_change] + "  >", kValueX, y, kGold[0], kGold[1], kGold[2], kRowSize);
                break;
            default: break;
        }
        // The sliders have a touch box of their own. On the other lines a touch on the value does
        // the same as one on the label.
        if (r >= kLanguage)
            hit_box(g, kValueX - 10, y - 6, 360, kRowStep - 12, line_touch(r, r == kLanguage ? 1 : 0));
    }
    if (sound_unavailable())
        text(g, strler[row::set_no_sound], kRowX, kFirstRowY + kMainRows * kRowStep, 1, 0.45f, 0.35f,
             kRowSize * 0.8);
    text(g, strler[row::set_nav], kRowX, kNavY, 0.8f, 0.8f, 0.8f, kNavSize);
}

void keys_page(const GroupRef& g) {
    const std::vector<KeyAction>& as = actions();
    const int n = static_cast<int>(as.size());
    // Up to and including n, for the restore line, which is set 10 lower than the actions.
    for (int r = 0; r <= n; ++r) {
        const double y = kKeysFirstY + r * kKeysStep + (r == n ? 10 : 0);
        // selection() starts 6 above the y it is given, so the added 4 puts the band at y - 2,
        // level with the touch box.
        if (r == page_state().selected) selection(g, y + 4, kKeysStep);
        hit_box(g, kPanelX + 40, y - 2, kPanelW - 80, kKeysStep, line_touch(r, 0));
        if (r == n) {
            text(g, strler[row::set_restore], kRowX, y, kGold[0], kGold[1], kGold[2], kKeysSize);
            continue;
        }
        text(g, action_name(as[static_cast<std::size_t>(r)]), kRowX, y, 1, 1, 1, kKeysSize);
        text(g, keys_label(as[static_cast<std::size_t>(r)].id), kValueX + 60, y, kGold[0], kGold[1], kGold[2],
             kKeysSize);
    }
    if (!page_state().line.empty())
        text(g, page_state().line, kRowX, kKeysFirstY + (n + 1) * kKeysStep + 16, 1, 0.55f, 0.4f, kKeysSize);
    text(g, strler[row::set_keys_nav], kRowX, kNavY, 0.8f, 0.8f, 0.8f, kNavSize);
}

void rebuild() {
    Layer& l = layer();
    // Changes can arrive before settings_build has made the group; there is nothing to draw then.
    if (!l.settings) return;
    page_state().shown_full = eng::backend_fullscreen();
    // The loop removes from the back until one child is left, so the shade has to stay the group's
    // first child.
    const GroupRef g = l.settings;
    while (g->num_children() > 1) g->children().back()->remove_self();  // all but the shade
    ImageRef panel = pan_create("kont_pan.png", kPanelW, kPanelH);
    place_tl(*panel, kPanelX, kPanelY);
    g->add(panel);
    TextRef title = text_create(strler[row::set_title], GameState::myfont, kTitleSize, true, 1, 0.5f, 0);
    place_c(*title, kPanelX + kPanelW / 2, kTitleY);
    g->add(title);
    ImageRef back = pan_create("back.png", 50, 50);
    place_c(*back, kPanelX + kPanelW - 50, kPanelY + 45);
    back->on_touch = [](const eng::TouchEvent& e) {
        if (e.phase == eng::Phase::Ended) go_back();
        return true;
    };
    g->add(back);
    if (page_state().page == Page::Main)
        main_page(g);
    else
        keys_page(g);
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

void settings_build(GroupRef& top) {
    Layer& l = layer();
    // Building starts with the page closed and forgets any earlier selection, message or drag.
    page_state() = Screen{};
    l.settings = eng::new_group();
    l.settings->name = "settings";
    top->add(l.settings);
    // Over the whole canvas: the screen beneath takes no touch while it is open.
    l.settings_shade =
        rect(l.settings, 0, 0, game_state.common.screen_sizex, game_state.common.screen_sizey, 0, 0, 0, 0.55);
    l.settings_shade->on_touch = [](const eng::TouchEvent& e) {
        // While a slider is held the events here are its moves and its release. Otherwise a touch
        // that ends outside every line gives up waiting for a key.
        if (page_state().dragging)
            slider_drag(e);
        else if (e.phase == eng::Phase::Ended)
            capture_cancel();
        return true;
    };
    l.settings->visible = false;
}

// F11 pressed while the page is open changes what its fullscreen line says.
void settings_refresh() {
    Screen& sc = page_state();
    // rebuild() records the new state in shown_full, so one switch of the window causes one
    // rebuilding and not one at every call. During a drag this is left out, as slider_drag
    // rebuilds the page itself.
    if (sc.open && !sc.dragging && sc.shown_full != eng::backend_fullscreen()) rebuild();
}

// False leaves the key to the rest of the game: when the page is closed, and for F11 in every
// phase so that it still switches the window. Any other key is held back while the page is open,
// even one that does nothing here.
bool settings_key(const eng::KeyEvent& e) {
    Screen& sc = page_state();
    if (!sc.open) return false;
    if (e.phase != eng::KeyPhase::Down) return e.name != "f11";
    const int n = rows_of(sc.page);
    if (e.name == "back") {
        go_back();
    } else if (e.name == "up" || e.name == "down") {
        capture_cancel();
        sc.selected = (sc.selected + (e.name == "up" ? n - 1 : 1)) % n;
        // The message spoke of the line just left.
        if (sc.page == Page::Keys) sc.line.clear();
        rebuild();
    } else if (e.name == "left" || e.name == "right") {
        act(e.name == "left" ? -1 : 1);
    } else if (e.name == "return" || e.name == "keypad enter" || e.name == "space") {
        act(0);
    } else if (e.name == "f2") {
        settings_screen_toggle();
    } else if (e.name == "f11") {
        return false;
    }
    return true;
}

void settings_button_build() {
    Layer& l = layer();
    l.settings_button = pan_create("ayarlar.png", 50, 50);
    l.settings_button->name = "settings_button";
    // Beside the sound switch, on the title picture's empty sky.
    place_c(*l.settings_button, 1160, 50);
    l.settings_button->on_touch = [](const eng::TouchEvent& e) {
        if (e.phase == eng::Phase::Ended) settings_screen_toggle();
        return true;
    };
    // In the layer's own group, not the menu's: shown while the main menu is.
    l.top->insert(1, l.settings_button);
    // Hidden until settings_button_refresh finds the main menu on show.
    l.settings_button->visible = false;
}

void settings_button_refresh() {
    Layer& l = layer();
    const GameState& g = game_state;
    // May be called before the button is built; the menu's group is checked for null in the same
    // way.
    if (l.settings_button)
        l.settings_button->visible =
            g.common.ilkgrup && g.common.ilkgrup->visible && g.common.nerdeyim == screen::main_menu;
}

}  // namespace desk

// Opens or closes the screen, and either way goes back to the first line of the main page. Closing
// only hides the group: the help hidden on opening is not shown again, and nothing here undoes
// pause_level. The page is built only on opening, so a closed one may hold old values until then.
void settings_screen_toggle() {
    using namespace desk;
    Layer& l = layer();
    Screen& sc = page_state();
    if (!l.settings) return;
    capture_cancel();
    sc.open = !sc.open;
    sc.page = Page::Main;
    sc.selected = 0;
    sc.line.clear();
    l.settings->visible = sc.open;
    if (sc.open) {
        if (l.help) l.help->visible = false;
        put_back();
        pause_level();
        rebuild();
    }
}

bool settings_screen_open() { return desk::page_state().open; }
