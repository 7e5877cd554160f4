// Rain that loops and the two thunders that roll over it.
#include <algorithm>
#include <cmath>

#include "effects.h"
#include "tunables.h"

namespace snd {

// ---- rain --------------------------------------------------------------------------------

// One channel of downpour: a bed of filtered noise that breathes a little, fine drops as
// tiny falling chirps and a few heavier splats.
static Signal rain_channel(Rng& rng, size_t n) {
    Signal s(n, 0.0f);
    Svf hiss;
    hiss.set(2800.0, 0.5);
    OnePoleHigh hiss_hp;
    hiss_hp.set(450.0);
    OnePoleLow body_lp, breath_lp;
    body_lp.set(900.0);
    breath_lp.set(0.7);
    PinkNoise pink;
    for (size_t i = 0; i < n; ++i) {
        hiss.next(static_cast<float>(rng.bipolar()));
        const double breath = 1.0 + 6.0 * breath_lp.next(static_cast<float>(rng.bipolar()));
        const double bed = hiss_hp.next(hiss.band()) * 0.5 + body_lp.next(pink.next(rng)) * 0.6;
        s[i] = static_cast<float>(bed * breath);
    }
    const double seconds = static_cast<double>(n) / kRate;
    const int drops = static_cast<int>(seconds * 160.0);
    for (int d = 0; d < drops; ++d) {
        const double f = rng.range(2200.0, 6500.0), decay = rng.range(0.0015, 0.005);
        Signal drop(seconds_to_frames(decay * 6.0));
        for (size_t i = 0; i < drop.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            drop[i] = static_cast<float>(std::sin(kTwoPi * f * t * (1.0 - 40.0 * t)) * std::exp(-t / decay));
        }
        mix_in(s, drop, static_cast<long>(rng.range(0.0, seconds) * kRate), rng.range(0.01, 0.06));
    }
    const int splats = static_cast<int>(seconds * 14.0);
    for (int d = 0; d < splats; ++d) {
        Svf band;
        band.set(rng.range(900.0, 2500.0), 1.5);
        Signal splat(seconds_to_frames(0.04));
        for (size_t i = 0; i < splat.size(); ++i) {
            band.next(static_cast<float>(rng.bipolar()));
            splat[i] = static_cast<float>(band.band() * std::exp(-static_cast<double>(i) / kRate / 0.006));
        }
        mix_in(s, splat, static_cast<long>(rng.range(0.0, seconds) * kRate), rng.range(0.05, 0.2));
    }
    return s;
}

// The loop is rendered a crossfade longer than it plays; that extra end is faded in over its
// opening with constant power (the two are unrelated noise), so the last frame leads
// straight into the first.
Sound rain_loop() {
    Rng rng(0x7261);
    const size_t loop = seconds_to_frames(tune::kRainLoopLength);
    const size_t fade = seconds_to_frames(tune::kRainCrossfade);
    Sound out(2, loop);
    for (int c = 0; c < 2; ++c) {
        const Signal raw = rain_channel(rng, loop + fade);
        for (size_t i = 0; i < loop; ++i) out.ch[c][i] = raw[i];
        for (size_t i = 0; i < fade; ++i) {
            const double w = 0.5 * kPi * static_cast<double>(i) / fade;
            out.ch[c][i] = static_cast<float>(raw[i] * std::sin(w) + raw[loop + i] * std::cos(w));
        }
    }
    return out;
}

// ---- thunder -----------------------------------------------------------------------------

struct ThunderShape {
    double length;
    uint64_t seed;
    int cracks;  // sharp strokes at the start; 0 for distant thunder
    double crack_cutoff;
    double rumble_cutoff, rumble_attack, rumble_t60;
    double rolls[4];  // moments of the rolling swells, seconds
    double room;
};

// Deep rumble is leaky-integrated noise (a brownish spectrum) under a lowpass, swelling at
// each roll; the two sides roll independently, as thunder echoes off different hills.
static Signal thunder_channel(const ThunderShape& e, Rng& rng) {
    const size_t n = seconds_to_frames(e.length);
    Signal s(n, 0.0f);
    Svf rumble;
    rumble.set(e.rumble_cutoff, 0.7);
    OnePoleLow wobble_lp;
    wobble_lp.set(6.0);
    OnePoleHigh crack_hp;
    crack_hp.set(e.crack_cutoff);
    PinkNoise pink;
    double brown = 0.0;
    double crack_at[8];
    for (int k = 0; k < e.cracks; ++k) crack_at[k] = 0.01 + k * rng.range(0.02, 0.05);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Brownish noise for the weight, pink for the growl small speakers can still play.
        brown = 0.995 * brown + 0.1 * rng.bipolar();
        rumble.next(static_cast<float>(0.7 * brown + 1.2 * pink.next(rng)));
        double swell = 0.35;
        for (double at : e.rolls)
            if (at > 0.0) swell += std::exp(-std::pow((t - at) / 0.35, 2.0));
        const double wobble = 1.0 + 4.0 * wobble_lp.next(static_cast<float>(rng.bipolar()));
        const double env = std::min(1.0, t / e.rumble_attack) * std::exp(-6.9 * t / e.rumble_t60);
        double v = 2.2 * rumble.low() * env * swell * std::max(0.0, wobble);
        const double white = crack_hp.next(static_cast<float>(rng.bipolar()));
        for (int k = 0; k < e.cracks; ++k)
            if (t >= crack_at[k]) v += 0.8 * white * std::exp(-(t - crack_at[k]) / 0.03) / (1 + k);
        s[i] = static_cast<float>(v);
    }
    return s;
}

static Sound render_thunder(const ThunderShape& e) {
    Rng rng(e.seed);
    Sound out(2, seconds_to_frames(e.length));
    out.ch[0] = thunder_channel(e, rng);
    out.ch[1] = thunder_channel(e, rng);
    add_room(out, e.room, 0.6, 0.5);
    soft_clip(out, 1.5);
    fade_edges(out, 0.0, 0.4);
    return out;
}

Sound thunder_close() {
    return render_thunder(
        {tune::kThunderCloseLength, 0x7431, 5, 700.0, 650.0, 0.04, 2.6, {0.15, 0.7, 1.3, 0.0}, 0.7});
}

Sound thunder_far() {
    return render_thunder(
        {tune::kThunderFarLength, 0x7432, 0, 0.0, 320.0, 0.45, 3.8, {0.6, 1.5, 2.3, 2.9}, 0.8});
}

}  // namespace snd
