// Gunfire, rockets, explosions and the air strike's jet.
#include <algorithm>
#include <cmath>

#include "effects.h"
#include "tunables.h"

namespace snd {

// Builds the weapon, explosion and jet sounds sample by sample from seeded noise and swept sines.
// Each renderer sums its layers into a Sound, passes it through add_room, which adds the reverb on
// top of the dry signal in place, and fades the edges last; the guns, the launch and the
// explosions are soft-clipped in between. The length never grows, so a reverb tail must fit in the
// frames already there. Every renderer seeds its own Rng, and its layers share that one stream, so
// adding, removing or reordering a draw changes all the noise after it.
void add_room(Sound& s, double room, double damp, double wet) {
    Reverb reverb(room, damp);
    const bool stereo = s.channels() == 2;
    for (size_t i = 0; i < s.frames(); ++i) {
        // A mono sound feeds the same sample to both reverb inputs, and the right output is then
        // dropped.
        const float l = s.ch[0][i], r = stereo ? s.ch[1][i] : l;
        float out_l, out_r;
        reverb.next(l, r, out_l, out_r);
        s.ch[0][i] += static_cast<float>(wet * out_l);
        if (stereo) s.ch[1][i] += static_cast<float>(wet * out_r);
    }
}

// ---- machine gun -------------------------------------------------------------------------

// One round: a bright muzzle crack, the blast's body, a low thump and the bolt's clack.
static Signal gun_shot(Rng& rng, double pitch) {
    const size_t n = seconds_to_frames(0.09);
    Signal s(n);
    OnePoleHigh crack_hp;
    crack_hp.set(1200.0);
    OnePoleLow body_lp;
    body_lp.set(2600.0 * pitch);
    Svf clack;
    clack.set(3600.0 * pitch, 6.0);
    double thump_phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double crack = crack_hp.next(rng.bipolar()) * std::exp(-t / 0.004);
        const double body = body_lp.next(rng.bipolar()) * std::exp(-t / 0.022);
        // The phase is summed step by step because the frequency moves: at pitch 1 it falls from
        // 185 Hz towards 55 Hz, passing about 103 Hz at 12 ms.
        thump_phase += kTwoPi * (55.0 + 130.0 * std::exp(-t / 0.012)) * pitch / kRate;
        const double thump = std::sin(thump_phase) * std::exp(-t / 0.035);
        clack.next(static_cast<float>(rng.bipolar()));
        // The bolt sounds 28 ms after the crack. Its filter has been running since the first
        // frame, so it is already ringing when this envelope opens.
        const double clack_env = t > 0.028 ? std::exp(-(t - 0.028) / 0.006) : 0.0;
        s[i] = static_cast<float>(1.5 * crack + 1.2 * body + 0.55 * thump + 0.5 * clack.band() * clack_env);
    }
    return s;
}

Sound machine_gun_burst() {
    Rng rng(0x6D67);
    Sound out(1, seconds_to_frames(tune::kGunLength));
    for (int shot = 0; shot < tune::kGunShots; ++shot) {
        // The first round gets no jitter, since a negative offset would place it before the start.
        // The last begins at 0.38 s give or take 4 ms and lasts 0.09 s, which leaves roughly 0.07
        // s of the 0.55 s for the room's tail.
        const double at = shot * tune::kGunInterval + (shot ? rng.range(-0.004, 0.004) : 0.0);
        const Signal s = gun_shot(rng, rng.range(0.93, 1.07));
        mix_in(out, s, static_cast<long>(seconds_to_frames(at)), rng.range(0.85, 1.0), 0.0);
    }
    // The room comes before the clip so that shots and reverb are squashed together, and the fade
    // comes last so that nothing raises the end again.
    add_room(out, 0.35, 0.5, 0.35);
    soft_clip(out, 1.6);
    fade_edges(out, 0.0, 0.04);
    return out;
}

// ---- rockets -----------------------------------------------------------------------------

Sound rpg_launch() {
    Rng rng(0x7270);
    const size_t n = seconds_to_frames(tune::kRpgLength);
    Sound out(1, n);
    OnePoleLow blast_lp;
    blast_lp.set(1500.0);
    Svf whoosh;
    PinkNoise pink;
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += kTwoPi * (42.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.08);
        const double blast = blast_lp.next(rng.bipolar()) * std::exp(-t / 0.03);
        // The whoosh opens upward as the rocket leaves the tube, then falls away with it.
        const double centre = 500.0 + 2400.0 * smoothstep(t, 0.0, 0.16) - 1300.0 * smoothstep(t, 0.16, 0.6);
        // Retuned every frame because the centre moves: 500 Hz at the start, 2900 Hz at 0.16 s,
        // 1600 Hz at 0.6 s.
        whoosh.set(centre, 1.3);
        whoosh.next(pink.next(rng) * 3.0f);
        // Full between 0.12 and 0.15 s and silent at 0.6 s. That end is a literal equal to
        // kRpgLength, so a new length needs these times changed as well.
        const double whoosh_env = smoothstep(t, 0.01, 0.12) * (1.0 - smoothstep(t, 0.15, 0.6));
        out.ch[0][i] = static_cast<float>(1.1 * thump + 0.9 * blast + 1.2 * whoosh.band() * whoosh_env);
    }
    add_room(out, 0.4, 0.4, 0.4);
    soft_clip(out, 1.4);
    fade_edges(out, 0.0, 0.05);
    return out;
}

Sound missile_flight() {
    Rng rng(0x6D73);
    const size_t n = seconds_to_frames(tune::kMissileLength);
    Sound out(1, n);
    Svf hiss;
    OnePoleLow rumble_lp, flutter_lp;
    rumble_lp.set(280.0);
    flutter_lp.set(35.0);
    PinkNoise pink;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The motor's hiss drops a little in pitch as the rocket draws away.
        hiss.set(3600.0 - 1200.0 * t / tune::kMissileLength, 0.9);
        hiss.next(static_cast<float>(rng.bipolar()));
        const double rumble = rumble_lp.next(pink.next(rng) * 4.0f);
        // Noise lowpassed at 35 Hz becomes a slow, uneven wobble of loudness around 1. The filter
        // leaves little of the noise's level, hence the gain of 2.5.
        const double flutter = 1.0 + 2.5 * flutter_lp.next(static_cast<float>(rng.bipolar()));
        const double env = smoothstep(t, 0.0, 0.04) * (1.0 - smoothstep(t, 0.45, tune::kMissileLength));
        out.ch[0][i] = static_cast<float>(env * flutter * (1.0 * hiss.band() + 0.25 * rumble));
    }
    add_room(out, 0.3, 0.5, 0.25);
    fade_edges(out, 0.0, 0.03);
    return out;
}

// ---- explosions --------------------------------------------------------------------------

struct ExplosionShape {
    // Both callers fill these fields by position, so a field added or moved here must be moved in
    // their lists too. Cutoffs and thump pitches are in Hz, and a t60 is the time in seconds to
    // fall by 60 dB.
    double length;
    uint64_t seed;
    double crack_gain, crack_cutoff;
    double body_cutoff_start, body_cutoff_end, body_t60;
    double thump_start, thump_end, thump_t60, thump_gain;
    // Average ticks per second before the fade-out of the debris is applied.
    double debris_rate;
    double room, wet;
};

// A crack, a noise body whose cutoff falls as the fireball cools, a falling sine thump and
// sparse debris ticks; then a room.
static Sound render_explosion(const ExplosionShape& e) {
    Rng rng(e.seed);
    const size_t n = seconds_to_frames(e.length);
    Sound out(1, n);
    OnePoleLow crack_lp;
    crack_lp.set(e.crack_cutoff);
    Svf body, debris;
    debris.set(2200.0, 3.0);
    PinkNoise pink;
    double phase = 0.0, debris_env = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double crack = crack_lp.next(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.012);
        const double cool = std::exp(-t / 0.25);
        // With explosion()'s values the cutoff starts at 4200 Hz, is near 1750 Hz after 0.25 s and
        // settles towards 320 Hz.
        body.set(e.body_cutoff_end + (e.body_cutoff_start - e.body_cutoff_end) * cool, 0.8);
        body.next(pink.next(rng) * 3.0f);
        // The 4 ms ramp avoids a click at the start. The factor 6.9 makes the level e^-6.9, about
        // 0.001 or -60 dB, when t reaches body_t60.
        const double body_env = std::min(1.0, t / 0.004) * std::exp(-6.9 * t / e.body_t60);
        const double f = e.thump_end + (e.thump_start - e.thump_end) * std::exp(-t / 0.06);
        phase += kTwoPi * f / kRate;
        const double thump = std::sin(phase) * attack_decay(t, 0.003, e.thump_t60);
        // Dividing by kRate turns a rate per second into a chance per frame. From 40 ms on,
        // explosion() averages about 18 ticks and deep_explosion() about 11. A hit draws one more
        // random number, so changing the rate also alters the noise that follows.
        if (t > 0.04 && rng.chance(e.debris_rate / kRate * std::exp(-t / 0.35)))
            debris_env = rng.range(0.3, 1.0);
        // This decay counts frames, not seconds: it halves in about 460 frames whatever kRate is.
        // A new tick replaces the level instead of adding to it, so the level stays within 1.
        debris_env *= 0.9985;
        debris.next(static_cast<float>(rng.bipolar() * debris_env));
        out.ch[0][i] = static_cast<float>(e.crack_gain * crack + 1.3 * body.low() * body_env +
                                          e.thump_gain * thump + 0.35 * debris.band());
    }
    add_room(out, e.room, 0.5, e.wet);
    soft_clip(out, 1.8);
    fade_edges(out, 0.0, 0.15);
    return out;
}

Sound explosion() {
    return render_explosion({tune::kExplosionLength, 0x7031, 1.0, 7000.0, 4200.0, 320.0, 1.0, 110.0, 42.0,
                             0.5, 1.0, 60.0, 0.55, 0.35});
}

Sound deep_explosion() {
    // Against explosion(), the cutoffs and thump are lower, the decays longer, the thump louder
    // and the debris sparser.
    return render_explosion({tune::kDeepExplosionLength, 0x7032, 0.6, 3500.0, 1600.0, 140.0, 1.4, 75.0, 28.0,
                             0.9, 1.5, 35.0, 0.75, 0.45});
}

// ---- jet ---------------------------------------------------------------------------------

// A plane passing left to right over the listener: loudness from its distance, pitch from
// its speed towards or away (Doppler), the roar brightest as it comes on and darker after.
Sound jet_flyby() {
    Rng rng(0x6A74);
    const size_t n = seconds_to_frames(tune::kJetLength);
    Sound out(2, n);
    // Metres and metres per second. The speed must stay below sound_speed or the Doppler divisor
    // could reach zero, and a height above zero keeps distance from being zero overhead.
    const double speed = 150.0, height = 60.0, sound_speed = 343.0;
    Svf roar_l, roar_r;
    PinkNoise pink_l, pink_r;
    OnePoleLow rumble_l, rumble_r;
    rumble_l.set(180.0);
    rumble_r.set(180.0);
    double whine_phase[3] = {0.0, 0.0, 0.0};
    const double whine_ratio[3] = {1.0, 2.03, 3.1};
    const double whine_gain[3] = {0.25, 0.1, 0.04};
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = speed * (t - tune::kJetPassAt);
        const double distance = std::sqrt(x * x + height * height);
        const double closing = -speed * x / distance;  // > 0 while approaching
        // About 1.70 at the start, 1 overhead and 0.70 at the end, which takes the 1900 Hz whine
        // from about 3240 Hz down to 1340 Hz.
        const double doppler = sound_speed / (sound_speed - closing);
        const double loud = height / distance;
        // Maps the closing speed to near 1 far ahead, 0.5 overhead and near 0 far behind.
        const double approach = 0.5 + 0.5 * closing / speed;
        // Brightest about 0.23 s before the pass, near 5570 Hz; overhead it is already down to
        // 4450 Hz.
        const double cutoff = 700.0 + 7500.0 * approach * loud;
        roar_l.set(cutoff, 0.6);
        roar_r.set(cutoff, 0.6);
        roar_l.next(static_cast<float>(pink_l.next(rng) * 1.5 + rng.bipolar() * 0.6));
        roar_r.next(static_cast<float>(pink_r.next(rng) * 1.5 + rng.bipolar() * 0.6));
        double whine = 0.0;
        for (int h = 0; h < 3; ++h) {
            whine_phase[h] += kTwoPi * 1900.0 * whine_ratio[h] * doppler / kRate;
            whine += whine_gain[h] * std::sin(whine_phase[h]);
        }
        // The low roar trails the plane: strongest once it has passed.
        const double trail = 0.3 + 0.7 * (1.0 - approach);
        const double rl = trail * rumble_l.next(pink_l.next(rng) * 3.0f);
        const double rr = trail * rumble_r.next(pink_r.next(rng) * 3.0f);
        const double pan = x / distance;  // -1 left .. 1 right
        // Constant-power panning: the squares of the two gains add up to 1, and overhead both are
        // 0.707.
        const double gl = std::cos((pan + 1.0) * 0.25 * kPi), gr = std::sin((pan + 1.0) * 0.25 * kPi);
        const double env =
            smoothstep(t, 0.0, 0.5) * (1.0 - smoothstep(t, tune::kJetLength - 0.6, tune::kJetLength));
        // Loudness follows the inverse square of distance, over a floor of 0.06 that keeps the
        // distant plane audible.
        const double a = env * (0.06 + 0.94 * loud * loud);
        out.ch[0][i] = static_cast<float>(a * (roar_l.low() + whine * approach + 0.6 * rl) * gl * 1.4);
        out.ch[1][i] = static_cast<float>(a * (roar_r.low() + whine * approach + 0.6 * rr) * gr * 1.4);
    }
    add_room(out, 0.6, 0.3, 0.35);
    fade_edges(out, 0.0, 0.05);
    return out;
}

}  // namespace snd
