// Start-up sequence, screen layers, navigation and the back key.
//
// Index of this file:
// [SECTION] Layers
// [SECTION] Device
// [SECTION] Navigation
// [SECTION] Start-up and shutdown
#include "main/main.h"
#include "depot/profile.h"

#include <string>
#include <vector>

#include "aragui/aragui.h"
#include "depot/depot.h"
#include "desktop/desktop.h"
#include "editor/editor.h"
#include "enemy/enemy.h"
#include "fog/fog.h"
#include "ic_gui/ic_gui.h"
#include "level/level.h"
#include "main/assets.h"
#include "platform/backend.h"
#include "rain/rain.h"
#include "saldirilar/saldirilar.h"
#include "sesler/sesler.h"
#include "stringler/stringler.h"
#include "view/view.h"

namespace {

// ============================================================================================
// [SECTION] Layers
// ============================================================================================

GroupRef layer(const char* name) {
    GroupRef g = eng::new_group();
    g->name = name;
    return g;
}

// Steps 6 and 7: the seven in-level layers inside icgruplar, then the screens.
void layers_create() {
    GameState& g = game_state;
    g.common.arkagrup = layer("arkagrup");
    g.common.arkagrup->cache_settled = true;  // thousands of still remains by the end of an attack
    g.common.enemygrup = layer("enemygrup");
    g.common.silahgrup = layer("silahgrup");
    g.common.nodegrup = layer("nodegrup");
    g.common.foggrup = layer("foggrup");
    g.common.icguigrup = layer("icguigrup");
    g.common.yazigrup = layer("yazigrup");
    g.common.icgruplar = layer("icgruplar");
    g.common.aragrup = layer("aragrup");
    for (const GroupRef& l : {g.common.arkagrup, g.common.enemygrup, g.common.silahgrup, g.common.nodegrup,
                              g.common.foggrup, g.common.icguigrup, g.common.yazigrup})
        g.common.icgruplar->add(l);
    g.common.icgruplar->visible = false;

    g.common.suregrup = layer("suregrup");
    g.common.ilkgrup = layer("ilkgrup");
    g.common.creditsgrup = layer("creditsgrup");
    g.common.creditsgrup->visible = false;
    g.common.suregrup->visible = false;
}

// Steps 8 and 9: the village-select background and the title picture.
void backgrounds_create() {
    GameState& g = game_state;
    g.aragui.arapan_pic = pan_create("arapan.jpg", 1280, 720);
    place_c(*g.aragui.arapan_pic, 640, 360);
    g.common.aragrup->insert(1, g.aragui.arapan_pic);
    g.common.aragrup->visible = false;

    g.aragui.anamenu_pic =
        pan_create(g.common.cihaz_dili == "tr" ? "anamenutr.jpg" : "anamenu.jpg", 1280, 720);
    place_c(*g.aragui.anamenu_pic, 640, 360);
    g.common.ilkgrup->insert(1, g.aragui.anamenu_pic);
}

// Step 17: the placeholder in-level background.
void anamap_create() {
    GameState& g = game_state;
    g.level.anamap = pan_create("map1.jpg", 1280, 720);
    place_c(*g.level.anamap, 640, 360);
    g.common.arkagrup->insert(1, g.level.anamap);
}

void textgrup_create() {
    game_state.common.textgrup = layer("textgrup");
    banners_create();
}

// ============================================================================================
// [SECTION] Device
// ============================================================================================

// Where the resource directory may be, in the order tried: --assets alone when given;
// otherwise share/games/brimholt beside the program's own directory (an installed game,
// wherever its tree was put), share/brimholt there (where installs before 1.0-1 put it),
// then the build's asset directory (a game run from its build; an installed build has none).
std::vector<std::string> resource_dir_candidates(const StartOptions& opt) {
    if (!opt.assets.empty()) return {opt.assets};
    std::vector<std::string> out;
    const std::string exe = eng::Device::executable_dir();
    if (!exe.empty()) {
        const std::size_t slash = exe.rfind('/');
        const std::string prefix = exe.substr(0, slash == std::string::npos ? 0 : slash);
        out.push_back(prefix + "/share/games/brimholt");
        out.push_back(prefix + "/share/brimholt");
    }
#ifdef BRIMHOLT_ASSET_DIR
    out.push_back(BRIMHOLT_ASSET_DIR);
#endif
    return out;
}

// Every file the game writes into the documents directory: the profile (and the copy of a
// damaged one), the first-run marker, the window file (there with --docs, or left by an
// earlier build), the village-1 hint's mark and the editor's village files.
std::vector<std::string> own_documents() {
    std::vector<std::string> names{"profil.txt", "profil.txt.damaged", "build34txt",
                                   window_settings_file_name(), desktop_hint_file_name()};
    for (int n = 1; n <= tun::villages; ++n) {
        names.push_back("map" + std::to_string(n) + ".txt");
        names.push_back("map" + std::to_string(n) + "_place.txt");
    }
    return names;
}

// The 64-pixel badge of the icon theme's set, the window's own icon.
constexpr const char* kWindowIcon = "icons/brimholt-64.png";

std::string docs_dir_of(const StartOptions& opt) {
    return opt.docs.empty() ? eng::Device::default_docs_dir() : opt.docs;
}

// False when no resource directory is found (with a line naming every place looked in)
// or when another copy of the game holds the documents directory: two copies would each
// save their own progress over the other's.
bool device_setup(const StartOptions& opt) {
    eng::Device& d = eng::device();
    d.headless = opt.headless;
    d.language = opt.lang.empty() ? environment_language() : opt.lang;
    d.docs_dir = docs_dir_of(opt);
    d.state_dir = opt.docs.empty() ? eng::Device::default_state_dir() : opt.docs;
    const std::vector<std::string> candidates = resource_dir_candidates(opt);
    d.resource_dir = eng::Device::first_directory(candidates);
    if (d.resource_dir.empty()) {
        std::string looked;
        for (const std::string& c : candidates) looked += (looked.empty() ? "" : ", ") + c;
        eng::log_error("assets", "start-up stopped: no resource directory; looked in " + looked);
        return false;
    }
    if (d.docs_dir.empty()) {  // no home at all: nothing is written where the game was started
        profile_keep_in_memory("no home directory (--docs DIR or XDG_DATA_HOME would keep the progress)");
        return true;
    }
    // A documents directory in the game's own files (an old install whose share/brimholt was
    // also ~/.local/share/brimholt) would have the editor write over the installed villages.
    if (eng::Device::lies_in(d.docs_dir, d.resource_dir)) {
        profile_keep_in_memory("documents directory " + d.docs_dir + " is the game's resource directory");
        d.docs_dir.clear();
        return true;
    }
    if (!d.ensure_docs_dir()) {
        console("documents directory " + d.docs_dir + " cannot be made; progress will not be saved");
        return true;
    }
    switch (d.lock_docs_dir()) {
        case eng::Device::Lock::Busy:
            eng::log_error("profile", "another copy of the game is already running on " + d.docs_dir +
                                          "; close it first (one copy at a time keeps its progress there)");
            return false;
        case eng::Device::Lock::Held:
            d.remove_leftover_temporaries(own_documents());
            // The window file's own directory has no lock of its own: only leftovers a minute
            // old go, never a write another copy may be making this instant.
            if (d.state_dir != d.docs_dir)
                eng::Device::remove_leftover_temporaries_in(d.state_dir, {window_settings_file_name()}, 60);
            break;
        case eng::Device::Lock::Unavailable:
            // Nothing would stop a second copy writing there too: nothing is written.
            profile_keep_in_memory("documents directory " + d.docs_dir + " cannot be locked");
            break;
    }
    return true;
}

void seed_generator(const StartOptions& opt) {
    const uint64_t seed = opt.seeded ? opt.seed : static_cast<uint64_t>(eng::Device::clock_seconds());
    eng::rng().seed(seed);
}

// The units, in their order (step 16). Each builds its screen objects.
bool units_bring_up() {
    editor_load();
    enemy_load();
    ic_gui_load();
    aragui_load();
    saldirilar_load();
    fog_load();
    return rain_load();
}

}  // namespace

// ============================================================================================
// [SECTION] Navigation
// ============================================================================================

bool back_key_handler(const eng::KeyEvent& e) {
    console(std::string(eng::key_phase_name(e.phase)) + " " + e.name);
    if (e.name != "back") return false;
    GameState& g = game_state;
    switch (g.common.nerdeyim) {
        case screen::level:
            if (g.level.areyousurepan_acik == 0) back_action();
            break;
        case screen::village_select:
        case screen::credits:
            show_screen(screen::main_menu);
            ana_enemyler_start();
            break;
        case screen::main_menu: break;
    }
    return true;
}

// ============================================================================================
// [SECTION] Start-up and shutdown
// ============================================================================================

void main_shutdown() {
    desktop_unload();
    rain_unload();
    fog_unload();
    saldirilar_unload();
    aragui_unload();
    ic_gui_unload();
    enemy_unload();
    editor_unload();
    level_unload();
    sesler_unload();
    eng::reset_stage();
    game_state = GameState{};
}

std::string environment_language() { return eng::Device::language_from_environment(stringler_languages()); }

std::vector<std::string> game_file_paths(const StartOptions& opt) {
    const std::string docs = docs_dir_of(opt);
    if (docs.empty()) return {};
    std::vector<std::string> paths{docs};
    for (const std::string& name : own_documents()) paths.push_back(docs + "/" + name);
    const std::string state = opt.docs.empty() ? eng::Device::default_state_dir() : opt.docs;
    if (!state.empty() && state != docs) paths.push_back(state + "/" + window_settings_file_name());
    return paths;
}

bool main_startup(const StartOptions& opt) {
    game_state = GameState{};
    profile_reset_notices();
    if (!device_setup(opt)) return false;
    if (!assets_check()) return false;
    eng::backend_set_window_icon(eng::device().resource_path(kWindowIcon));
    GameState& g = game_state;

    // 1-5: canvas, language, texts, speed, screen awake.
    g.common.screen_sizex = 1280;
    g.common.screen_sizey = 720;
    g.common.screen_centerx = 640;
    g.common.screen_centery = 360;
    g.common.cihaz_dili = eng::device().language;
    stringler_build(g.common.cihaz_dili);
    g.common.global_speed = tun::normal_speed;
    g.common.face_publish_edildi = 0;
    eng::device().keep_awake(true);

    // 6-9: layers and the two screen backgrounds.
    layers_create();
    backgrounds_create();

    // 10-14: sounds, emitters, the game state's objects, the generator.
    if (!sesler_load()) return false;
    level_load();
    enemy_sheets_create();
    seed_generator(opt);

    // 15: the profile.
    ilk_dosya_olustur();
    dosya_oku();

    // 16-18: the units, the placeholder background, the developer editor.
    g.editor.editor_ac = opt.editor ? 1 : 0;
    if (!units_bring_up()) return false;
    anamap_create();
    if (g.editor.editor_ac == 1) editor_controls_create();

    // 19-22: banners, back key, music, social network.
    textgrup_create();
    eng::engine().input.add_key_handler(back_key_handler);
    if (g.common.muzikler_acik == 1)
        g.sesler.ana_muzik =
            eng::mixer().play(g.sesler.anamuzik_snd, eng::fixed_channel(kanal::ana_muzik), -1);
    social_init();
    desktop_load();               // the desktop player's layer over all of it
    eng::backend_decode_shown();  // the main menu's pictures, side by side, for the first frame
    return true;
}
