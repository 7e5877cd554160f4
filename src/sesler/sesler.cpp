/*
 * Loads the sounds into game_state and plays the main and village music on fixed mixer channels.
 * The music functions read the loaded handles and keep what play returns in ana_muzik and
 * bolum_muzik. Stopping the village music picks its channel from that kept value. Both tracks
 * start only while muzikler_acik is 1.
 */
#include "sesler/sesler.h"

#include "depot/depot.h"

namespace {

// Loads one sound into `field`; false with a line naming the file when it cannot be read.
bool load(eng::SoundId& field, const std::string& file) {
    field = eng::mixer().load(eng::device().resource_path(file), file);
    if (!field) eng::log_error("audio", "cannot load " + eng::device().resource_path(file));
    return static_cast<bool>(field);
}

}  // namespace

bool sesler_load() {
    GameState& g = game_state;
    bool ok = true;
    // The &= does not short-circuit, so after one failure the remaining files are still tried and
    // each unreadable one gets its own log line.
    ok &= load(g.tufek_snd, "light_machine_gun_fire.ogg");
    ok &= load(g.rpg_snd, "rpg.ogg");
    ok &= load(g.missile_snd, "missile.ogg");
    ok &= load(g.patlama_snd, "patlama1.ogg");
    ok &= load(g.patlama2_snd, "patlama2.ogg");
    ok &= load(g.ah_snd, "ah.ogg");
    ok &= load(g.kasa_snd, "kasa.ogg");
    ok &= load(g.alkis_snd, "alkis.ogg");
    ok &= load(g.boo_snd, "boo.ogg");
    ok &= load(g.jet_snd, "jet.ogg");
    ok &= load(g.anamuzik_snd, "Medieval-Halloween.ogg");
    for (int n = 1; n <= tun::villages; ++n)
        ok &= load(g.map_muzik_snd[n], "map" + std::to_string(n) + "muzik.ogg");
    if (!ok) return false;

    eng::Mixer& m = eng::mixer();
    m.reserve(25);
    m.reserve(24);
    m.reserve(12);
    // Set once here, since bolum_muzik_ac leaves the volume alone, while ana_muzik_ac sets its own
    // at each start.
    m.set_volume(eng::fixed_channel(kanal::bolum_muzik), 0.3);
    return true;
}

void sesler_unload() {
    GameState& g = game_state;
    for (eng::SoundId* s : {&g.tufek_snd, &g.rpg_snd, &g.missile_snd, &g.patlama_snd, &g.patlama2_snd,
                            &g.ah_snd, &g.kasa_snd, &g.alkis_snd, &g.boo_snd, &g.jet_snd, &g.anamuzik_snd})
        *s = eng::SoundId{};
    g.map_muzik_snd.clear();
    g.ana_muzik = g.bolum_muzik = 0;
    eng::mixer().reset();  // every play stopped, every sound released, no channel reserved
}

void ana_muzik_ac() {
    GameState& g = game_state;
    if (g.muzikler_acik != 1) return;
    g.ana_muzik = eng::mixer().play(g.anamuzik_snd, eng::fixed_channel(kanal::ana_muzik), -1);
    eng::mixer().set_volume(eng::fixed_channel(kanal::ana_muzik), 1);
}

void bolum_muzik_kapat() { eng::mixer().stop(eng::fixed_channel(game_state.bolum_muzik)); }

void bolum_muzik_ac(int n) {
    GameState& g = game_state;
    // With music off, bolum_muzik keeps its earlier value.
    if (g.muzikler_acik != 1) return;
    g.bolum_muzik = eng::mixer().play(g.map_muzik_snd.get(n), eng::fixed_channel(kanal::bolum_muzik), -1);
}
