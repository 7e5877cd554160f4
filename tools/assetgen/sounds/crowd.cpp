// The kill cry, the cash register and the crowd that cheers or boos.
#include <algorithm>
#include <cmath>

#include "effects.h"
#include "tunables.h"

namespace snd {

// ---- voices ------------------------------------------------------------------------------

// A vowel as three formant resonances; the voice source runs through all three in parallel.
struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kVowelAh{750.0, 1150.0, 2600.0};
constexpr Vowel kVowelUh{600.0, 1000.0, 2500.0};
constexpr Vowel kVowelOo{330.0, 820.0, 2400.0};

// set retunes the three filters without clearing their stored state, so the vowel can change on
// each sample with no restart; kill_cry relies on this.
class Formants {
public:
    void set(const Vowel& v, double bright) {
        f_[0].set(v.f1, 6.0);
        f_[1].set(v.f2, 8.0);
        f_[2].set(v.f3, 10.0);
        // A band output peaks at about its q, so with bright at 1 the formants reach about 6, 0.55
        // * 8 = 4.4 and 0.25 * 10 = 2.5. Lowering bright dulls the voice because the first gain
        // ignores it.
        gain_[0] = 1.0;
        gain_[1] = 0.55 * bright;
        gain_[2] = 0.25 * bright;
    }
    float next(float x) {
        double y = 0.0;
        for (int k = 0; k < 3; ++k) {
            f_[k].next(x);
            y += gain_[k] * f_[k].band();
        }
        return static_cast<float>(y);
    }

private:
    Svf f_[3];
    double gain_[3] = {1.0, 0.5, 0.25};
};

static Vowel blend(const Vowel& a, const Vowel& b, double w) {
    return {a.f1 + (b.f1 - a.f1) * w, a.f2 + (b.f2 - a.f2) * w, a.f3 + (b.f3 - a.f3) * w};
}

// A low growling "ah" that falls in pitch and sags to "uh" as the creature dies.
Sound kill_cry() {
    Rng rng(0x6168);
    const size_t n = seconds_to_frames(tune::kCryLength);
    Sound out(1, n);
    Saw voice, sub;
    Formants mouth;
    OnePoleLow jitter_lp;
    // Low-passing white noise at 40 Hz turns it into a slow wander, so the pitch wavers rather
    // than hisses.
    jitter_lp.set(40.0);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fall = t / tune::kCryLength;
        const double jitter = 1.0 + 0.6 * jitter_lp.next(static_cast<float>(rng.bipolar()));
        // Squaring fall holds the pitch up early and drops it late: before jitter it is 165 Hz at
        // the start, 146.25 halfway and 90 at the end.
        const double f0 = (165.0 - 75.0 * fall * fall) * jitter;
        const double growl = 0.75 + 0.25 * std::sin(kTwoPi * 31.0 * t);
        const double source = (voice.next(f0) + 0.45 * sub.next(f0 * 0.5)) * growl + 0.12 * rng.bipolar();
        mouth.set(blend(kVowelAh, kVowelUh, fall), 1.0 - 0.5 * fall);
        // Full level lasts until 0.22 s, then a straight release reaches zero 10 ms before the
        // end. kCryLength must be above 0.23 for the release to be positive.
        const double env = attack_release(t, 0.02, 0.22, tune::kCryLength - 0.23);
        out.ch[0][i] = static_cast<float>(env * mouth.next(static_cast<float>(source)));
    }
    add_room(out, 0.25, 0.5, 0.25);
    fade_edges(out, 0.0, 0.02);
    return out;
}

// ---- cash register -----------------------------------------------------------------------

// A struck bell: inharmonic partials, the high ones dying first.
static void add_bell(Signal& s, size_t at, double freq, double gain) {
    const double ratio[5] = {1.0, 2.0, 2.76, 4.07, 5.43};
    const double amp[5] = {1.0, 0.3, 0.45, 0.2, 0.12};
    const double t60[5] = {0.9, 0.6, 0.5, 0.32, 0.22};
    // The bell rings to the end of the buffer and adds to what is there, so strikes overlap; an
    // `at` past the end adds nothing.
    for (size_t i = at; i < s.size(); ++i) {
        const double t = static_cast<double>(i - at) / kRate;
        double v = 0.0;
        for (int k = 0; k < 5; ++k)
            v += amp[k] * std::sin(kTwoPi * freq * ratio[k] * t) * attack_decay(t, 0.0008, t60[k]);
        s[i] += static_cast<float>(gain * v);
    }
}

// A mechanical tick: a short band of noise at `freq`.
static void add_tick(Signal& s, Rng& rng, size_t at, double freq, double decay, double gain) {
    Svf band;
    band.set(freq, 4.0);
    // The inner min stops the unsigned subtraction from wrapping when `at` lies past the end,
    // leaving n at 0. After eight decay constants the envelope is down to about 0.0003.
    const size_t n = std::min(s.size() - std::min(s.size(), at), seconds_to_frames(decay * 8.0));
    for (size_t i = 0; i < n; ++i) {
        band.next(static_cast<float>(rng.bipolar()));
        s[at + i] +=
            static_cast<float>(gain * band.band() * std::exp(-static_cast<double>(i) / kRate / decay));
    }
}

Sound cash_register() {
    // The fixed seed repeats one random sequence on each run. The ticks and coins share it, so
    // adding or removing a draw changes those after it.
    Rng rng(0x6B61);
    Sound out(1, seconds_to_frames(tune::kCashLength));
    Signal& s = out.ch[0];
    add_tick(s, rng, 0, 2400.0, 0.004, 1.2);            // the key goes down
    add_bell(s, seconds_to_frames(0.03), 2093.0, 1.0);  // ding
    // The drawer rolls out on its ratchet, the clicks quickening as it gathers speed.
    double at = 0.12;
    while (at < 0.4) {
        add_tick(s, rng, seconds_to_frames(at), rng.range(2600.0, 3400.0), 0.0025, 0.5);
        // The gap shrinks from 28 ms at 0.12 s, through 21 ms at 0.26 s, towards 14 ms at 0.4 s.
        at += 0.028 - 0.014 * (at - 0.12) / 0.28;
    }
    const size_t stop = seconds_to_frames(0.41);  // it hits its stop
    for (size_t i = stop; i < s.size(); ++i) {
        const double t = static_cast<double>(i - stop) / kRate;
        s[i] += static_cast<float>(0.3 * std::sin(kTwoPi * 120.0 * t) * std::exp(-t / 0.03));
    }
    add_tick(s, rng, stop, 900.0, 0.012, 1.4);
    for (int coin = 0; coin < 5; ++coin)  // the coins in their trays
        add_bell(s, stop + seconds_to_frames(rng.range(0.005, 0.09)), rng.range(3800.0, 5200.0), 0.06);
    add_room(out, 0.3, 0.5, 0.3);
    fade_edges(out, 0.0, 0.08);
    return out;
}

// ---- crowd -------------------------------------------------------------------------------

Sound applause() {
    Rng rng(0x616C);
    const double length = tune::kApplauseLength;
    Sound out(2, seconds_to_frames(length));
    for (int c = 0; c < tune::kApplauseClappers; ++c) {
        // Each pair of hands has its own rate, pitch and place in the crowd.
        const double rate = rng.range(3.6, 5.4);
        const double centre = rng.range(800.0, 2300.0), q = rng.range(1.0, 2.0);
        const double decay = rng.range(0.006, 0.012), pan = rng.bipolar() * 0.85;
        const double start = rng.range(0.0, 0.25), stop = rng.range(length - 0.9, length - 0.35);
        // The interval is redrawn for each clap: at a rate of 4 the gap lies between 0.225 and
        // 0.275 s.
        for (double t = start; t < stop; t += (1.0 / rate) * rng.range(0.9, 1.1)) {
            Svf band;
            band.set(centre * rng.range(0.9, 1.1), q);
            Signal clap(seconds_to_frames(decay * 7.0));
            for (size_t i = 0; i < clap.size(); ++i) {
                band.next(static_cast<float>(rng.bipolar()));
                clap[i] = static_cast<float>(band.band() * std::exp(-static_cast<double>(i) / kRate / decay));
            }
            // The swell is read once, at the clap's start time, and scales the whole clap. It
            // rises over the first 0.35 s and reaches zero 0.3 s before the end.
            const double swell = smoothstep(t, 0.0, 0.35) * (1.0 - smoothstep(t, length - 1.0, length - 0.3));
            mix_in(out, clap, static_cast<long>(seconds_to_frames(t)), swell * rng.range(0.5, 1.0), pan);
        }
    }
    add_room(out, 0.55, 0.4, 0.45);
    fade_edges(out, 0.0, 0.1);
    return out;
}

// A crowd of low "oo"s, each voice sliding down in disapproval.
Sound booing() {
    Rng rng(0x626F);
    const double length = tune::kBooLength;
    Sound out(2, seconds_to_frames(length));
    for (int v = 0; v < tune::kBooVoices; ++v) {
        const double f0 = rng.chance(0.7) ? rng.range(95.0, 140.0) : rng.range(170.0, 230.0);
        // start is at most 0.3 and stop at least length - 0.6, so kBooLength must stay above 0.9;
        // otherwise a voice could get a negative duration, which seconds_to_frames asserts
        // against.
        const double start = rng.range(0.0, 0.3), stop = rng.range(length - 0.6, length - 0.15);
        const double vib_rate = rng.range(4.5, 6.5), pan = rng.bipolar() * 0.8;
        Signal voice(seconds_to_frames(stop - start));
        Saw source;
        Formants mouth;
        mouth.set(kVowelOo, rng.range(0.6, 1.0));
        OnePoleLow breath_lp;
        breath_lp.set(1200.0);
        for (size_t i = 0; i < voice.size(); ++i) {
            const double t = static_cast<double>(i) / kRate, span = stop - start;
            // The slide takes 16% off the pitch, so 120 Hz ends near 100.8, with a vibrato of 1.2%
            // either way on top.
            const double f = f0 * (1.0 - 0.16 * t / span) * (1.0 + 0.012 * std::sin(kTwoPi * vib_rate * t));
            const double src = source.next(f) + 0.25 * breath_lp.next(static_cast<float>(rng.bipolar()));
            // Hold and release add up to span, so the voice has faded out by the end of its buffer
            // and stops without a click.
            voice[i] = static_cast<float>(attack_release(t, 0.18, span - 0.35, 0.35) *
                                          mouth.next(static_cast<float>(src)));
        }
        mix_in(out, voice, static_cast<long>(seconds_to_frames(start)), rng.range(0.6, 1.0), pan);
    }
    add_room(out, 0.6, 0.45, 0.4);
    fade_edges(out, 0.0, 0.1);
    return out;
}

}  // namespace snd
