#include "main/assets.h"

#include "depot/depot.h"
#include "platform/backend.h"
#include "platform/particles.h"

namespace {

std::vector<AssetFile> build_list() {
    std::vector<AssetFile> a;
    auto pics = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) a.push_back({n, AssetKind::Picture});
    };
    pics({"anamenu.jpg", "anamenutr.jpg", "arapan.jpg"});
    for (int n = 1; n <= tun::villages; ++n) {
        a.push_back({"map" + std::to_string(n) + ".jpg", AssetKind::Picture});
        a.push_back({"map" + std::to_string(n) + "kuc.jpg", AssetKind::Picture});
    }
    pics({"kabak_sheet.png",    "ant_sheet.png",     "zombi_sheet.png", "garg_sheet.png",   "demon_sheet.png",
          "basi_sheet.png",     "watcher_sheet.png", "zomolu1.png",     "zomolu2.png",      "bloodpool.png",
          "hole.png",           "explosion.png",     "mermi.png",       "fuze.png",         "grenade2.png",
          "smog2_gray.png",     "scrollrain.png",    "area.png",        "kirmizi.png",      "yesil.png",
          "particle_spark.png", "machine1.png",      "top.png",         "elbombasi.png",    "mayin.png",
          "machine.png",        "rpg.png",           "grenade.png",     "mayin_panel.png",  "kont_pan.png",
          "kont_pankucuk.png",  "bloom.png",         "bloom2.png",      "bloom3.png",       "start.png",
          "hava_des.png",       "tirednes.png",      "elmas.png",       "hand.png",         "lock.png",
          "pause.png",          "play.png",          "speed1.png",      "speed2.png",       "back.png",
          "ses_acik.png",       "ses_kapali.png",    "muzik_acik.png",  "muzik_kapali.png", "gozat.png",
          "ayarlar.png",        "halka.png",         "onay.png",        "ret.png"});
    for (const char* n : {"light_machine_gun_fire.ogg", "rpg.ogg", "missile.ogg", "patlama1.ogg",
                          "patlama2.ogg", "ah.ogg", "kasa.ogg", "alkis.ogg", "boo.ogg", "jet.ogg",
                          "Medieval-Halloween.ogg", "rain_fast.ogg", "thunder1.ogg", "thunder2.ogg"})
        a.push_back({n, AssetKind::Sound});
    for (int n = 1; n <= tun::villages; ++n)
        a.push_back({"map" + std::to_string(n) + "muzik.ogg", AssetKind::Sound});
    a.push_back({GameState::myfont, AssetKind::Font});
    a.push_back({GameState::myfont2, AssetKind::Font});
    a.push_back({GameState::myfont3, AssetKind::Font});
    a.push_back({"money_elmas.json", AssetKind::Emitter});
    return a;
}

bool emitter_loads(const std::string& name) {
    const std::string path = eng::device().resource_path(name);
    std::string text, error;
    eng::EmitterDef def;
    if (!eng::Device::read_file(path, text)) {
        eng::log_error("particles", "cannot read " + path);
        return false;
    }
    if (!eng::parse_emitter_def(text, def, error)) {
        eng::log_error("particles", "cannot parse " + path + ": " + error);
        return false;
    }
    return true;
}

bool village_picture(const std::string& n) {
    return n.size() > 7 && n.compare(0, 3, "map") == 0 && n.compare(n.size() - 4, 4, ".jpg") == 0 &&
           n.find("kuc") == std::string::npos;
}

// What the window decodes in the background after start-up: every picture but the twelve
// village pictures, each decoded when its village is entered (a player sees a few of them,
// and each is 3.7 MB) and freed once it is left, and the title of the other language.
std::vector<std::string> background_pictures(const std::vector<std::string>& all) {
    const std::string other_title = eng::device().language == "tr" ? "anamenu.jpg" : "anamenutr.jpg";
    std::vector<std::string> out;
    for (const std::string& n : all)
        if (!village_picture(n) && n != other_title) out.push_back(n);
    return out;
}

bool loads(const AssetFile& f) {
    switch (f.kind) {
        case AssetKind::Picture: return eng::backend_load_picture(f.name);
        case AssetKind::Sound: return eng::backend_check_sound(f.name);
        case AssetKind::Font: return eng::backend_load_font(f.name);
        case AssetKind::Emitter: return emitter_loads(f.name);
    }
    return false;
}

std::vector<std::string> names_of(AssetKind kind) {
    std::vector<std::string> out;
    for (const AssetFile& f : asset_files())
        if (f.kind == kind) out.push_back(f.name);
    return out;
}

void stopped(const std::string& name) {
    eng::log_error("assets", "start-up stopped: missing or damaged " + eng::device().resource_path(name));
}

}  // namespace

const std::vector<AssetFile>& asset_files() {
    static const std::vector<AssetFile> list = build_list();
    return list;
}

bool assets_check() {
    // Pictures by their headers only: decoding them all was most of the start-up. They
    // decode when first shown, and in the window in the background from here on.
    const std::vector<std::string> pictures = names_of(AssetKind::Picture);
    std::string failed;
    if (!eng::backend_check_pictures(pictures, &failed)) {
        stopped(failed);
        return false;
    }
    // The sounds all at once (they come before the fonts and the emitter in the list, so
    // the first file that fails is still the one named).
    if (!eng::backend_check_sounds(names_of(AssetKind::Sound), &failed)) {
        stopped(failed);
        return false;
    }
    for (const AssetFile& f : asset_files()) {
        if (f.kind == AssetKind::Picture || f.kind == AssetKind::Sound) continue;
        if (!loads(f)) {
            stopped(f.name);
            return false;
        }
    }
    eng::backend_decode_later(background_pictures(pictures));
    // The screen-sized backdrops (3.7 MB each) are freed while another screen shows: a
    // village's once it is left, the menus' while a village is played.
    std::vector<std::string> backdrops{"anamenu.jpg", "anamenutr.jpg", "arapan.jpg"};
    for (const std::string& n : pictures)
        if (village_picture(n)) backdrops.push_back(n);
    eng::backend_free_when_unshown(backdrops);
    return true;
}
