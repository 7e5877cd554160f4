/*
 * Renders single notes and strokes as mono signals, one sample per pass of a loop. Most voices
 * size their output for the held time plus release or ring, then run an oscillator or noise source
 * through filters and an envelope. The lute instead feeds a short burst round a delay line, and
 * the drone fills an exact loop with no envelope. Randomness comes from the caller's generator,
 * which advances with every draw, so changing the order or number of draws alters every later note
 * made from it.
 */
#include "instruments.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace snd {

// Time is derived from the index, not summed, so rounding never builds up: frame 44100 is exactly
// 1.0 s.
static double frame_time(size_t i) { return static_cast<double>(i) / kRate; }

// ---- lute --------------------------------------------------------------------------------

Signal lute(double freq, double ring, double velocity, double bright, Rng& rng) {
    assert(freq > 20.0 && freq < 5000.0 && "sound: lute pitch out of range");
    // One trip round the loop must last exactly one period: `len` samples in the line, half a
    // sample in the averaging filter and `frac` in the allpass. At 200 Hz the period is 220.5,
    // giving len 220 and frac 0; the adjustment makes that 219 and 1.0, which still add up to
    // 220.5 with the half.
    const double period = kRate / freq;
    size_t len = static_cast<size_t>(std::floor(period - 0.5));
    double frac = period - static_cast<double>(len) - 0.5;
    if (frac < 0.2) {  // keeps the tuning allpass away from its sluggish end
        --len;
        frac += 1.0;
    }
    // First-order allpass coefficient for a low-frequency delay of `frac` samples; frac 1.0 gives
    // 0, a plain one-sample delay.
    const double tuner = (1.0 - frac) / (1.0 + frac);

    // The pluck: noise darkened by `bright`, with the notch a finger a fifth of the way along makes.
    Signal line(len);
    OnePoleLow soften;
    soften.set(freq * (1.5 + 10.0 * bright));
    for (float& v : line) v = soften.next(static_cast<float>(rng.bipolar()));
    const size_t pick = std::max<size_t>(1, len / 5);
    // Runs backwards so that `line[i - pick]` is still the untouched noise; going forwards would
    // subtract values already combed.
    for (size_t i = len; i-- > pick;) line[i] -= line[i - pick];
    // The averaging filter passes a constant offset unchanged, so one left in the line would
    // outlast the harmonics and ring as a slowly fading bias.
    double mean = 0.0;
    for (float v : line) mean += v;
    mean /= static_cast<double>(len);
    for (float& v : line) v = static_cast<float>((v - mean) * velocity);

    const double t60 = std::clamp(1.8 * std::sqrt(220.0 / freq), 0.5, 3.5);
    // The string goes round `freq` times a second, so the gain per trip is the (t60 * freq)th root
    // of -60 dB. At 220 Hz t60 is 1.8 s, or 396 trips at about 0.983 each. Once damped, the same
    // fall takes 0.09 s, or about 0.71 a trip, which fits inside the 0.12 s added after `ring`.
    const double sustain_loss = std::pow(10.0, -3.0 / (t60 * freq));
    const double damped_loss = std::pow(10.0, -3.0 / (0.09 * freq));
    const size_t damp_at = seconds_to_frames(ring);
    Signal out(damp_at + seconds_to_frames(0.12));
    Peak body_low, body_high;
    body_low.set(210.0, 1.2, 5.0);
    body_high.set(1200.0, 1.5, 3.0);
    double prev = 0.0, ap_x = 0.0, ap_y = 0.0;
    size_t pos = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double v = line[pos];
        // Averaging neighbouring samples takes more from high harmonics on every trip, so the tone
        // mellows as it rings.
        const double avg = 0.5 * (v + prev);
        prev = v;
        const double tuned = tuner * avg + ap_x - tuner * ap_y;
        ap_x = avg;
        ap_y = tuned;
        line[pos] = static_cast<float>(tuned * (i < damp_at ? sustain_loss : damped_loss));
        if (++pos == len) pos = 0;
        // The body filters colour only the output. Inside the loop they would act again on every
        // trip and upset both tuning and decay.
        out[i] = body_high.next(body_low.next(static_cast<float>(v)));
    }
    // A last 10 ms ramp, counted back from the end, brings the final sample to exactly zero.
    const size_t tail = std::min(out.size(), seconds_to_frames(0.01));
    for (size_t i = 0; i < tail; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / tail;
    return out;
}

// ---- melody voices -----------------------------------------------------------------------

// Vibrato that only blooms once the note has settled, as a player's does.
static double vibrato(double t, double rate, double depth, double phase) {
    // A frequency multiplier around 1: depth 0.006 swings the pitch by about 10 cents either way.
    return 1.0 + depth * smoothstep(t, 0.12, 0.45) * std::sin(kTwoPi * rate * t + phase);
}

Signal flute(double freq, double length, double velocity, Rng& rng) {
    const double release = 0.12;
    Signal out(seconds_to_frames(length + release));
    Svf breath;
    breath.set(freq * 2.0, 2.0);
    OnePoleHigh chiff_hp;
    chiff_hp.set(2500.0);
    const double vib_phase = rng.range(0.0, kTwoPi);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = frame_time(i);
        // Phase is accumulated because the frequency moves; multiplying the wobbling frequency by
        // `t` would make the pitch swing wider as the note goes on.
        phase += kTwoPi * freq * vibrato(t, 5.2, 0.006, vib_phase) / kRate;
        const double tone = std::sin(phase) + 0.2 * std::sin(2.0 * phase) + 0.07 * std::sin(3.0 * phase);
        breath.next(static_cast<float>(rng.bipolar()));
        // The chiff has its own 15 ms decay and stays outside `env`, so it is heard at the onset
        // while the 50 ms attack is still rising.
        const double chiff = chiff_hp.next(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.015);
        const double env = attack_release(t, 0.05, length, release);
        out[i] = static_cast<float>(velocity * (env * (tone + 0.35 * breath.band()) + 0.25 * chiff));
    }
    return out;
}

Signal shawm(double freq, double length, double velocity, Rng& rng) {
    const double release = 0.08;
    Signal out(seconds_to_frames(length + release));
    // A random starting phase keeps notes that begin together from lining up their edges.
    Saw reed(rng.uniform());
    Peak nasal, buzz;
    nasal.set(1300.0, 2.0, 9.0);
    buzz.set(2900.0, 3.0, 5.0);
    OnePoleLow top;
    top.set(4200.0);
    const double vib_phase = rng.range(0.0, kTwoPi);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = frame_time(i);
        const double f = freq * vibrato(t, 5.8, 0.007, vib_phase);
        const double v = top.next(buzz.next(nasal.next(reed.next(f))));
        out[i] = static_cast<float>(0.45 * velocity * attack_release(t, 0.025, length, release) * v);
    }
    return out;
}

Signal fiddle(double freq, double length, double velocity, Rng& rng) {
    const double release = 0.16;
    Signal out(seconds_to_frames(length + release));
    Saw string(rng.uniform());
    Svf tone;
    tone.set(2600.0, 0.7);
    Peak wood, bridge;
    wood.set(450.0, 1.4, 5.0);
    bridge.set(2800.0, 2.0, 4.0);
    OnePoleHigh bow_hp;
    bow_hp.set(3000.0);
    const double vib_phase = rng.range(0.0, kTwoPi);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = frame_time(i);
        tone.next(string.next(freq * vibrato(t, 5.5, 0.009, vib_phase)));
        // Bow noise joins after the low-pass, so it keeps its highs, but before the two body
        // peaks, so it shares the string's resonances.
        const double bow = 0.06 * bow_hp.next(static_cast<float>(rng.bipolar()));
        const double v = bridge.next(wood.next(static_cast<float>(tone.low() + bow)));
        out[i] = static_cast<float>(0.5 * velocity * attack_release(t, 0.08, length, release) * v);
    }
    return out;
}

// ---- bell and choir ----------------------------------------------------------------------

Signal bell(double freq, double velocity) {
    // Multiples of `freq`, mostly not whole, which gives the clang; the lower partials ring
    // longest. At 200 Hz the first three lie at 100, 200 and 238 Hz.
    const double ratio[8] = {0.5, 1.0, 1.19, 1.5, 2.0, 2.52, 2.98, 4.01};
    const double amp[8] = {0.6, 1.0, 0.5, 0.3, 0.4, 0.22, 0.18, 0.1};
    const double t60[8] = {4.0, 3.2, 2.4, 1.9, 1.5, 1.1, 0.8, 0.5};
    Signal out(seconds_to_frames(4.0));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = frame_time(i);
        double v = 0.0;
        for (int k = 0; k < 8; ++k)
            v += amp[k] * std::sin(kTwoPi * freq * ratio[k] * t) * attack_decay(t, 0.002, t60[k]);
        // The longest partial is only down to -60 dB at 4 s, so the closing fade takes the
        // remainder to zero.
        out[i] = static_cast<float>(0.3 * velocity * v * (1.0 - smoothstep(t, 3.6, 4.0)));
    }
    return out;
}

Signal choir(const std::vector<double>& freqs, double length, double velocity, Rng& rng) {
    const double release = 0.6;
    Signal out(seconds_to_frames(length + release));
    std::vector<Saw> voices;
    std::vector<double> pitch;
    for (double f : freqs) {
        // Three slightly detuned saws per pitch beat against each other like several singers: at
        // 440 Hz they run from about 438.2 to 441.5 Hz. The sum is not divided by the number of
        // voices, so a fuller chord comes out louder.
        for (double cents : {-7.0, 0.0, 6.0}) {
            voices.emplace_back(rng.uniform());
            pitch.push_back(f * std::pow(2.0, cents / 1200.0));
        }
    }
    Svf f1, f2;
    f1.set(380.0, 4.0);
    f2.set(850.0, 5.0);
    const double vib_phase = rng.range(0.0, kTwoPi);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = frame_time(i);
        const double vib = 1.0 + 0.004 * std::sin(kTwoPi * 4.8 * t + vib_phase);
        double src = 0.0;
        for (size_t k = 0; k < voices.size(); ++k) src += voices[k].next(pitch[k] * vib);
        // Both formant filters hear the same source side by side; in series, each would remove
        // most of what the other lets through.
        f1.next(static_cast<float>(src));
        f2.next(static_cast<float>(src));
        const double env = attack_release(t, 0.4, length, release);
        out[i] = static_cast<float>(0.12 * velocity * env * (f1.band() + 0.5 * f2.band()));
    }
    return out;
}

// ---- hand drums --------------------------------------------------------------------------

Signal drum_low(double velocity, double pitch, Rng& rng) {
    Signal out(seconds_to_frames(0.45));
    OnePoleLow slap_lp;
    slap_lp.set(1200.0);
    double phase = 0.0, overtone = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = frame_time(i);
        // The pitch starts at 2.2 times its resting value and drops quickly: for 80 Hz it is 176
        // Hz at the stroke and about 85 Hz after 45 ms. The overtone follows the same sweep,
        // keeping its ratio.
        const double f = pitch * (1.0 + 1.2 * std::exp(-t / 0.015));
        phase += kTwoPi * f / kRate;
        overtone += kTwoPi * f * 1.59 / kRate;
        const double v = std::sin(phase) * attack_decay(t, 0.001, 0.35) +
                         0.3 * std::sin(overtone) * attack_decay(t, 0.001, 0.15) +
                         0.5 * slap_lp.next(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.008);
        out[i] = static_cast<float>(velocity * v * (1.0 - smoothstep(t, 0.4, 0.45)));
    }
    return out;
}

Signal drum_rim(double velocity, Rng& rng) {
    Signal out(seconds_to_frames(0.12));
    Svf band;
    band.set(3200.0, 1.5);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = frame_time(i);
        band.next(static_cast<float>(rng.bipolar()));
        // A filtered noise click plus a short 520 Hz knock; the knock's pitch is fixed, so its
        // phase can come straight from `t`.
        const double v = 1.4 * band.band() * std::exp(-t / 0.012) +
                         0.5 * std::sin(kTwoPi * 520.0 * t) * std::exp(-t / 0.02);
        out[i] = static_cast<float>(velocity * v * (1.0 - smoothstep(t, 0.1, 0.12)));
    }
    return out;
}

Signal jingles(double velocity, Rng& rng) {
    // These are frequencies in hertz, used as they stand, not multiples of a base pitch.
    const double ratio[5] = {5200.0, 6100.0, 7300.0, 8800.0, 10200.0};
    Signal out(seconds_to_frames(0.2));
    OnePoleHigh hiss_hp;
    hiss_hp.set(6000.0);
    OnePoleLow grain_lp;
    grain_lp.set(400.0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = frame_time(i);
        double ring = 0.0;
        for (double f : ratio) ring += std::sin(kTwoPi * f * t);
        // Slow noise, rectified and lifted by a 0.5 floor, shakes the level of the ring
        // irregularly without ever silencing it.
        const double grain = 0.5 + 4.0 * std::fabs(grain_lp.next(static_cast<float>(rng.bipolar())));
        const double v = 0.12 * ring * grain * std::exp(-t / 0.06) +
                         0.6 * hiss_hp.next(static_cast<float>(rng.bipolar())) * std::exp(-t / 0.03);
        out[i] = static_cast<float>(velocity * v * (1.0 - smoothstep(t, 0.17, 0.2)));
    }
    return out;
}

// ---- drone -------------------------------------------------------------------------------

Signal drone(const std::vector<double>& freqs, size_t frames) {
    const double seconds = static_cast<double>(frames) / kRate;
    Signal out(frames, 0.0f);
    // Swells last about 6 s but must also fit the loop a whole number of times: a 40 s loop gets
    // 7, of about 5.7 s each.
    const double swell_cycles = std::max(1.0, std::round(seconds / 6.0));
    for (size_t p = 0; p < freqs.size(); ++p) {
        // Over 40 s, 146.83 Hz would make 5873.2 cycles; rounding to 5873 gives 146.825 Hz.
        // Harmonics are whole multiples of that, so they close at the loop point too.
        const double f = std::max(1.0, std::round(freqs[p] * seconds)) / seconds;
        for (int h = 1; h <= 9; ++h) {
            if (f * h > 6000.0) break;
            const double amp = std::pow(static_cast<double>(h), -1.4) * (h % 2 ? 1.0 : 0.7);
            const double step = kTwoPi * f * h / kRate;
            // The phase is computed from `i` rather than accumulated, so no drift opens a step
            // where the loop joins.
            for (size_t i = 0; i < frames; ++i)
                out[i] += static_cast<float>(amp * std::sin(step * static_cast<double>(i)));
        }
    }
    for (size_t i = 0; i < frames; ++i) {
        // The level moves between 0.6 and 1.0, and dividing by the number of pitches keeps added
        // pitches from raising it.
        const double swell = 0.8 + 0.2 * std::sin(kTwoPi * swell_cycles * static_cast<double>(i) / frames);
        out[i] = static_cast<float>(out[i] * swell / static_cast<double>(freqs.size()));
    }
    return out;
}

}  // namespace snd
