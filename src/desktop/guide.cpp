// What the layer tells a player besides the tooltips: the dim and "PAUSED" over a paused
// level, the one-time hint panel of village 1, the note on a locked village, and the line
// after the final banner. All of it takes no touches and changes no game state; the hints
// follow the "show hints" setting (desktop_hints_shown), the dim and the last line do not.
//
// Index of this file:
// [SECTION] Tunables
// [SECTION] Paused
// [SECTION] Village hint
// [SECTION] Locked note
// [SECTION] Last line
// [SECTION] Interface
#include <string>

#include "desktop/desktop_internal.h"
#include "stringler/stringler.h"

namespace desk {

namespace {

// ============================================================================================
// [SECTION] Tunables
// ============================================================================================
constexpr double kDimAlpha = 0.35;
constexpr double kPausedSize = 50, kPausedY = 465;          // the word, centred below the exit panel
constexpr double kHintX = 300, kHintY = 470, kHintW = 680;  // over the lower field, no control
constexpr double kHintTitleSize = 20, kHintRow = 24;
constexpr double kHintMs = 25000;  // the hint goes by itself after this long
constexpr double kNoteMs = 2500;   // how long the locked note stands
constexpr double kNoteSize = 18;
constexpr double kBannerMs = 6000;  // a banner is gone this long after it is shown
constexpr double kLastY = 560, kLastSize = 22;
inline const char* const kHintFile = "ipucu.txt";

// What the guide remembers between refreshes. One per start-up.
struct Guide {
    GroupRef paused;            // in the level's layers, beneath the HUD
    GroupRef hint, note, last;  // in the layer's top group
    TextRef note_text;
    CustomRef note_back;
    double note_until = -1;
    // the hint: 0 not yet due, 1 showing since hint_since, 2 done (shown, or remembered)
    int hint_state = 0;
    double hint_since = 0;
    // the last line: the clock when the game was first seen ended, -1 while it is not
    double ended_since = -1;
    bool banner_seen = false;
};

Guide& guide() {
    static Guide* g = new Guide;
    return *g;
}

GroupRef group_in(const GroupRef& parent, const char* name) {
    GroupRef g = eng::new_group();
    g->name = name;
    g->visible = false;
    parent->add(g);
    return g;
}

TextRef centred(const GroupRef& group, const std::string& s, double y, double size, float r, float g,
                float b) {
    TextRef t = text(group, s, 0, y, r, g, b, size);
    t->align = eng::Align::Center;
    t->x = (game_state.common.screen_sizex - t->width()) / 2;
    return t;
}

bool in_level() {
    const GameState& g = game_state;
    return g.common.nerdeyim == screen::level && g.common.icgruplar && g.common.icgruplar->visible;
}

// ============================================================================================
// [SECTION] Paused
// ============================================================================================

void paused_build() {
    Guide& gd = guide();
    const GameState& g = game_state;
    gd.paused = over_field("paused");  // the HUD stays bright
    rect(gd.paused, 0, 0, g.common.screen_sizex, g.common.screen_sizey, 0, 0, 0.05f, kDimAlpha);
    TextRef word = text_create(strler[row::paused], GameState::myfont, kPausedSize, true, 1, 1, 1);
    place_c(*word, g.common.screen_centerx, kPausedY);
    gd.paused->add(word);
}

void paused_refresh() { guide().paused->visible = in_level() && game_state.common.pause == 1; }

// ============================================================================================
// [SECTION] Village hint
// ============================================================================================

// -1: follow the run (remembered in the window, not headless); 0 or 1 as a test asks.
int g_remember = -1;

bool remembering() { return g_remember >= 0 ? g_remember == 1 : !eng::device().headless; }

bool hint_remembered() {
    std::string text;
    return remembering() && eng::Device::read_file(eng::device().docs_path(kHintFile), text);
}

void hint_remember() {
    if (remembering()) eng::Device::write_file_atomic(eng::device().docs_path(kHintFile), "1\n");
}

void hint_build(const GroupRef& top) {
    Guide& gd = guide();
    gd.hint = group_in(top, "hint");
    const double lines = 4, h = tip_pad * 3 + kHintTitleSize * 1.4 + kHintRow * (lines + 1);
    rect(gd.hint, kHintX, kHintY, kHintW, h, 0.05f, 0.05f, 0.1f, 0.88);
    text(gd.hint, strler[row::hint_title], kHintX + tip_pad * 2, kHintY + tip_pad, 1, 0.5f, 0,
         kHintTitleSize);
    text(gd.hint, strler[row::hint_body], kHintX + tip_pad * 2, kHintY + tip_pad * 2 + kHintTitleSize * 1.4);
    text(gd.hint, strler[row::hint_close], kHintX + tip_pad * 2, kHintY + h - tip_pad - kHintRow, 0.7f, 0.7f,
         0.7f);
    gd.hint_state = hint_remembered() ? 2 : 0;
}

// Due once the tutorial's hand is done with: START accepted in village 1.
void hint_refresh() {
    Guide& gd = guide();
    const GameState& g = game_state;
    const double now = eng::clock().now();
    const bool due = in_level() && g.common.mapno == 1 && g.common.saldiri_basladi == 1;
    if (gd.hint_state == 0 && due && desktop_hints_shown()) {
        gd.hint_state = 1;
        gd.hint_since = now;
        hint_remember();
    }
    if (gd.hint_state == 1 && (!due || !desktop_hints_shown() || now - gd.hint_since >= kHintMs))
        gd.hint_state = 2;
    gd.hint->visible = gd.hint_state == 1;
}

// ============================================================================================
// [SECTION] Locked note
// ============================================================================================

void note_build(const GroupRef& top) {
    Guide& gd = guide();
    gd.note = group_in(top, "locked_note");
    gd.note_back = rect(gd.note, 0, 0, 10, 10, 0.05f, 0.05f, 0.1f, 0.9);
    gd.note_text = text(gd.note, " ", 0, 0, 1, 0.85f, 0.3f, kNoteSize);
}

void note_show(const Tile& tile) {
    Guide& gd = guide();
    gd.note_text->set_text(strler[row::locked_before] + std::to_string(tile.num - 1) +
                           strler[row::locked_after]);
    const double w = gd.note_text->width() + 2 * tip_pad, h = gd.note_text->height() + 2 * tip_pad;
    const eng::Rect b = tile.bounds();
    // Across the tile's lower edge, kept on the canvas.
    double x = (b.x0 + b.x1 - w) / 2;
    x = std::max(4.0, std::min(x, game_state.common.screen_sizex - w - 4));
    const double y = b.y1 - h / 2;
    gd.note_back->x = x;
    gd.note_back->y = y;
    gd.note_back->w = w;
    gd.note_back->h = h;
    place_tl(*gd.note_text, x + tip_pad, y + tip_pad);
    gd.note_until = eng::clock().now() + kNoteMs;
}

void note_refresh() {
    Guide& gd = guide();
    const bool on = game_state.common.nerdeyim == screen::village_select && desktop_hints_shown() &&
                    eng::clock().now() < gd.note_until;
    gd.note->visible = on;
}

// ============================================================================================
// [SECTION] Last line
// ============================================================================================

void last_build(const GroupRef& top) {
    Guide& gd = guide();
    gd.last = group_in(top, "last_line");
}

// After the twelfth village the level screen stays up, empty, until the player leaves; once
// the final banner has faded this line says what the game came to and how to leave.
void last_refresh() {
    Guide& gd = guide();
    const GameState& g = game_state;
    const bool ended = in_level() && g.common.mapno == 13;
    const double now = eng::clock().now();
    if (!ended) {
        gd.ended_since = -1;
        gd.banner_seen = false;
        gd.last->visible = false;
        return;
    }
    if (gd.ended_since < 0) gd.ended_since = now;
    const double banner = g.view.bravotext ? g.view.bravotext->alpha : 0;
    gd.banner_seen = gd.banner_seen || banner > 0;
    const bool faded = banner <= 0 && (gd.banner_seen || now - gd.ended_since >= kBannerMs);
    if (faded && !gd.last->visible) {
        for (const eng::Ref& o :
             std::vector<eng::Ref>(gd.last->children().begin(), gd.last->children().end()))
            o->remove_self();
        int total = 0;
        for (int n = 1; n <= tun::villages; ++n) total += g.common.map_score.get(n);
        const std::string s = strler[row::end_total] + std::to_string(total) + strler[row::end_leave];
        TextRef t = centred(gd.last, s, kLastY, kLastSize, 1, 0.85f, 0.3f);
        const double w = t->width() + 4 * tip_pad, h = t->height() + 2 * tip_pad;
        CustomRef back =
            rect(gd.last, (g.common.screen_sizex - w) / 2, kLastY - tip_pad, w, h, 0.05f, 0.05f, 0.1f, 0.85);
        gd.last->insert(0, back);
    }
    gd.last->visible = faded;
}

}  // namespace

// ============================================================================================
// [SECTION] Interface
// ============================================================================================

void guide_build(GroupRef& top) {
    guide() = Guide{};
    paused_build();
    hint_build(top);
    note_build(top);
    last_build(top);
}

void guide_refresh() {
    paused_refresh();
    hint_refresh();
    note_refresh();
    last_refresh();
}

// A touch from outside: one that begins closes the hint (and goes on to what it touches);
// one that ends on a locked village's tile says how to open it.
void guide_touch(eng::Phase phase, double x, double y) {
    Guide& gd = guide();
    if (phase == eng::Phase::Began && gd.hint_state == 1) {
        gd.hint_state = 2;
        gd.hint->visible = false;
    }
    if (phase != eng::Phase::Ended || game_state.common.nerdeyim != screen::village_select) return;
    const auto* tile = dynamic_cast<const Tile*>(eng::engine().input.hit(x, y));
    if (tile && game_state.common.acilanbolumler.get(tile->num) == 0 && tile->num > 1) note_show(*tile);
}

void guide_key() {
    Guide& gd = guide();
    if (gd.hint_state != 1) return;
    gd.hint_state = 2;
    gd.hint->visible = false;
}

void guide_unload() {
    Guide& gd = guide();
    if (gd.paused) gd.paused->remove_self();
    gd = Guide{};
}

}  // namespace desk

void desktop_hint_remembered(bool on) { desk::g_remember = on ? 1 : 0; }
const char* desktop_hint_file_name() { return desk::kHintFile; }

DesktopGuide desktop_guide() {
    const desk::Guide& gd = desk::guide();
    DesktopGuide out;
    out.paused = gd.paused && gd.paused->visible;
    out.hint = gd.hint && gd.hint->visible;
    if (gd.note && gd.note->visible) out.note = gd.note_text->text();
    if (gd.last && gd.last->visible)
        for (const eng::Ref& o : gd.last->children())
            if (auto* t = dynamic_cast<const eng::Text*>(o.get())) out.last = t->text();
    return out;
}
