// The village select screen: twelve tiles with titles, last scores and locks, and the
// back button to the main menu.
#include <cassert>
#include <string>

#include "aragui/aragui.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "stringler/stringler.h"
#include "view/view.h"

namespace {

VillageEntryHook g_village_entry = nullptr;  // the level's village start; see aragui.h
VillageFilesHooks g_village_files;           // see aragui.h

// The village tapped whose files are still on their way (0: none); entered once they come,
// if the player is still on this screen.
int waiting_for = 0;

void wait_for(int n) {
    waiting_for = n;
    if (g_village_files.wait_for) g_village_files.wait_for(n);
}

void village_enter(int n) {
    if (waiting_for) wait_for(0);
    show_screen(screen::level);
    if (g_village_entry) g_village_entry(n);
}

// ============================================================================================
// [SECTION] Layout (the figures of play are in depot/tunables.h)
// ============================================================================================
constexpr double kColumnX[4] = {60, 360, 660, 960};  // tile left edges
constexpr double kRowY[3] = {90, 310, 510};          // tile top edges
constexpr double kTileW = 250, kTileH = 141;
constexpr double kTitleDx = 20, kTitleDy = -40, kTitleSize = 40;
constexpr double kScoreDx = 70, kScoreDy = 0, kScoreSize = 40;
constexpr double kInkGap = 3;  // clear rows between a title's ink and its score's (embossing included)
constexpr double kLockDx = 120, kLockDy = 80, kLockSide = 100;
constexpr double kBackX = 1250, kBackY = 690, kBackSide = 50;

double tile_left(int n) { return kColumnX[(n - 1) % 4]; }
double tile_top(int n) { return kRowY[(n - 1) / 4]; }

// The title stands just above its tile and the score over the tile's top: at their sizes the
// decorative face's capitals reach down to the tile's top edge where the bold face's begin,
// so the title is lifted by its ink until clear rows stay between the two.
void title_clear_of_score(eng::Text& title, const eng::Text& score) {
    double title_top = 0, title_bottom = 0, score_top = 0, score_bottom = 0;
    eng::text_ink(title, title_top, title_bottom);
    eng::text_ink(score, score_top, score_bottom);
    const double overlap = title.y + title_bottom + kInkGap - (score.y + score_top);
    if (overlap > 0) title.y -= overlap;
}

// Steps 1 to 4: tiles just above the background in village order, then the titles,
// then the scores, then the listeners.
void tiles_create() {
    GameState& g = game_state;
    for (int n = 1; n <= tun::villages; ++n) {
        TileRef t = make_object<Tile>("map" + std::to_string(n) + "kuc.jpg", kTileW, kTileH);
        place_tl(*t, tile_left(n), tile_top(n));
        t->num = n;
        g.common.aragrup->insert(1 + n, t);
        g.view.maplar_onizleme[n] = t;
    }
    for (int n = 1; n <= tun::villages; ++n) {
        TextRef title = text_create(strler[row::village_title(n)], g.myfont, kTitleSize, true, 0, 1, 1);
        place_tl(*title, tile_left(n) + kTitleDx, tile_top(n) + kTitleDy);
        g.common.aragrup->add(title);
        g.view.maplar_onizleme[n]->text = title;
    }
    for (int n = 1; n <= tun::villages; ++n) {
        TextRef score = text_create(last_score_line(n), g.myfont3, kScoreSize, true, 1, 1, 0);
        place_tl(*score, tile_left(n) + kScoreDx, tile_top(n) + kScoreDy);
        g.common.aragrup->add(score);
        g.view.maplar_onizleme[n]->lastscore_text = score;
        title_clear_of_score(*g.view.maplar_onizleme[n]->text, *score);
    }
    for (int n = 1; n <= tun::villages; ++n) g.view.maplar_onizleme[n]->on_touch = mapsec_fnc;
}

// Step 5: the profile is read again before each village's lock, so the locks follow
// the flags as saved. Village 1 never gets one.
void locks_create() {
    GameState& g = game_state;
    for (int n = 2; n <= tun::villages; ++n) {
        dosya_oku();
        if (g.common.acilanbolumler.get(n) == 1) continue;
        ImageRef lock = pan_create("lock.png", kLockSide, kLockSide);
        place_c(*lock, tile_left(n) + kLockDx, tile_top(n) + kLockDy);
        g.common.aragrup->add(lock);
        g.view.maplar_onizleme[n]->lock = lock;
    }
}

void back_button_create() {
    GameState& g = game_state;
    g.aragui.node_back2 = pan_create("back.png", kBackSide, kBackSide);
    place_c(*g.aragui.node_back2, kBackX, kBackY);
    g.aragui.node_back2->on_touch = node_backfnc2;
    g.common.aragrup->add(g.aragui.node_back2);
}

}  // namespace

void village_select_create() {
    tiles_create();
    locks_create();
    back_button_create();
}

bool mapsec_fnc(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    auto* tile = dynamic_cast<Tile*>(e.target);
    assert(tile && "mapsec_fnc listens on village tiles only");
    GameState& g = game_state;
    if (g.common.acilanbolumler.get(tile->num) == 0) return true;
    if (g_village_files.present && !g_village_files.present(tile->num))
        wait_for(tile->num);
    else
        village_enter(tile->num);
    return true;
}

void aragui_village_files_hooks(VillageFilesHooks hooks) { g_village_files = std::move(hooks); }

void village_files_arrived(int n) {
    if (n == waiting_for && game_state.common.nerdeyim == screen::village_select) village_enter(n);
}

void aragui_village_entry_hook(VillageEntryHook enter) { g_village_entry = enter; }

bool node_backfnc2(const eng::TouchEvent& e) {
    if (!touch_ends(e)) return true;
    if (waiting_for) wait_for(0);
    show_screen(screen::main_menu);
    ana_enemyler_start();
    return true;
}
