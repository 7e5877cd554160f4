/*
 * Loads the game's sounds into game_state.sesler, sets up mixer channels for them and starts or
 * stops the music. sesler_load must succeed before the music calls have sounds to play. Both
 * starting calls do nothing unless muzikler_acik is 1, and they store the channel that play
 * returns.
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
    // The &= form still calls load after a failure, so one run logs each unreadable file.
    ok &= load(g.sesler.tufek_snd, "light_machine_gun_fire.ogg");
    ok &= load(g.sesler.rpg_snd, "rpg.ogg");
    ok &= load(g.sesler.missile_snd, "missile.ogg");
    ok &= load(g.sesler.patlama_snd, "patlama1.ogg");
    ok &= load(g.sesler.patlama2_snd, "patlama2.ogg");
    ok &= load(g.sesler.ah_snd, "ah.ogg");
    ok &= load(g.sesler.kasa_snd, "kasa.ogg");
    ok &= load(g.sesler.alkis_snd, "alkis.ogg");
    ok &= load(g.sesler.boo_snd, "boo.ogg");
    ok &= load(g.sesler.jet_snd, "jet.ogg");
    ok &= load(g.sesler.anamuzik_snd, "Medieval-Halloween.ogg");
    for (int n = 1; n <= tun::villages; ++n)
        ok &= load(g.sesler.map_muzik_snd[n], "map" + std::to_string(n) + "muzik.ogg");
    // Leaves before the mixer is touched, so a failed load reserves no channels.
    if (!ok) return false;

    eng::Mixer& m = eng::mixer();
    // 25, 24 and 12 match ana_muzik, bolum_muzik and jet in kanal; change them together.
    m.reserve(25);
    m.reserve(24);
    m.reserve(12);
    // Set once here, because bolum_muzik_ac starts the village music without setting a volume.
    m.set_volume(eng::fixed_channel(kanal::bolum_muzik), 0.3);
    return true;
}

void sesler_unload() {
    GameState& g = game_state;
    // Empties the ids so that no field still names a sound once the mixer is reset below.
    for (eng::SoundId* s :
         {&g.sesler.tufek_snd, &g.sesler.rpg_snd, &g.sesler.missile_snd, &g.sesler.patlama_snd,
          &g.sesler.patlama2_snd, &g.sesler.ah_snd, &g.sesler.kasa_snd, &g.sesler.alkis_snd,
          &g.sesler.boo_snd, &g.sesler.jet_snd, &g.sesler.anamuzik_snd})
        *s = eng::SoundId{};
    g.sesler.map_muzik_snd.clear();
    g.sesler.ana_muzik = g.sesler.bolum_muzik = 0;
    eng::mixer().reset();  // every play stopped, every sound released, no channel reserved
}

void ana_muzik_ac() {
    GameState& g = game_state;
    if (g.common.muzikler_acik != 1) return;
    g.sesler.ana_muzik = eng::mixer().play(g.sesler.anamuzik_snd, eng::fixed_channel(kanal::ana_muzik), -1);
    eng::mixer().set_volume(eng::fixed_channel(kanal::ana_muzik), 1);
}

// Stops the channel saved by bolum_muzik_ac, not the constant from kanal.
void bolum_muzik_kapat() { eng::mixer().stop(eng::fixed_channel(game_state.sesler.bolum_muzik)); }

void bolum_muzik_ac(int n) {
    GameState& g = game_state;
    if (g.common.muzikler_acik != 1) return;
    g.sesler.bolum_muzik =
        eng::mixer().play(g.sesler.map_muzik_snd.get(n), eng::fixed_channel(kanal::bolum_muzik), -1);
}
