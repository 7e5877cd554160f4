// The level start: a fresh game of one village.
#include "aragui/aragui.h"
#include "depot/depot.h"
#include "editor/editor.h"
#include "enemy/enemy.h"
#include "ic_gui/ic_gui.h"
#include "level/level.h"
#include "platform/backend.h"
#include "sesler/sesler.h"
#include "view/view.h"

namespace {

std::string village_file(int n, const char* suffix) { return "map" + std::to_string(n) + suffix; }

// A village whose files are damaged is not built: back to the village select screen
// with the menu music, nothing saved changed.
void level_abort(int n, const std::string& file, const std::string& error) {
    console("village " + std::to_string(n) + " cannot be loaded: " + file + " " + error);
    leaving(Leave::damaged);
}

void diamond_top_up() {
    GameState& g = game_state;
    if (g.common.toplam_elmas < tun::village_one_diamonds && g.common.acilanbolumler.get(2) == 0) {
        g.common.toplam_elmas = tun::village_one_diamonds;
        elmas_yaz();
    }
}

void start_blink() {
    eng::TweenTo to;
    to.alpha = tun::blink_alpha;
    eng::TweenOptions opt;
    opt.ease = eng::Ease::InOutCirc;
    opt.iterations = -1;
    opt.tag = tag::basla_but_renk_trans;
    eng::tweens().to(game_state.ic_gui.basla_text, to, tun::blink_ms, opt);
}

}  // namespace

bool map_yukle(int n) {
    GameState& g = game_state;
    // Both files are read and checked before anything changes.
    PathFile path;
    PlaceFile place;
    std::string error;
    const std::string path_name = village_file(n, ".txt"), place_name = village_file(n, "_place.txt");
    if (n < 1 || n > tun::villages) {
        level_abort(n, path_name, "is not a village");
        return false;
    }
    if (!read_path_file(path_name, path, error)) {
        level_abort(n, path_name, error);
        return false;
    }
    if (!read_place_file(place_name, place, error)) {
        level_abort(n, place_name, error);
        return false;
    }
    // A village that cannot be shown is not entered (its picture decodes now if the
    // background has not got to it yet).
    const std::string picture = village_file(n, ".jpg");
    if (!eng::backend_picture_ok(picture)) {
        level_abort(n, picture, "cannot be decoded");
        return false;
    }

    // 1-7: background out, music, village, lives, air strike, tiredness.
    safe_remove(g.level.anamap);
    g.level.anamap = nullptr;
    eng::mixer().fade_out(eng::fixed_channel(kanal::ana_muzik), tun::menu_music_fade_ms);
    bolum_muzik_kapat();
    g.common.mapno = n;
    g.common.total_life = tun::start_lives;
    life_hesapla();
    g.enemy.air_call[static_cast<std::size_t>(n)] = 0;
    if (g.view.airtext1) g.view.airtext1->set_tint(0, 1, 0);
    if (g.view.tirednes_pan) g.view.tirednes_pan->xScale = tun::tiredness_start;

    // 8: picture, paths, areas, tutorial, music, diamonds.
    g.level.anamap = pan_create(village_file(n, ".jpg"), 1280, 720);
    map_yarat_from(path);
    place_yukle_from(place);
    if (n == 1) tutorial_basla_fnc();
    bolum_muzik_ac(n);
    if (n == 1) diamond_top_up();

    // 9-10: the picture below the areas; START blinks outside the tutorial village.
    place_c(*g.level.anamap, 640, 360);
    g.common.arkagrup->insert(1, g.level.anamap);
    if (n != 1) start_blink();
    return true;
}

void level_load() {
    enemy_outcome_hook(bolum_bitti);
    aragui_village_entry_hook(map_yukle);
    level_controls_create();
}

void level_unload() {
    enemy_outcome_hook(nullptr);
    aragui_village_entry_hook(nullptr);
}
