/*
 * Supplies the parts for building sound one sample at a time, from seeded noise, oscillators and
 * filters to a reverb, along with envelopes and tools that mix and level whole buffers.
 * Oscillators and filters carry state between calls, so separate voices need separate instances
 * and samples must arrive in order. A filter's set changes coefficients but not history, which
 * allows retuning mid-sound. Envelopes are pure functions of time in seconds, while
 * seconds_to_frames turns durations into buffer positions.
 */
#include "dsp.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace snd {

size_t seconds_to_frames(double seconds) {
    assert(seconds >= 0.0 && "sound: negative duration");
    return static_cast<size_t>(std::lround(seconds * kRate));
}

// ---- random ----------------------------------------------------------------------------

Rng::Rng(uint64_t seed) {
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // A zero state would stay zero forever under the shifts and xors in next, so the low bit is
    // forced on.
    state_ = (z ^ (z >> 31)) | 1u;
}

uint64_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

// The top 53 bits fit a double exactly, so scaling by 2^-53 gives values from 0 up to, but never
// reaching, 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

int Rng::below(int n) {
    assert(n > 0 && "sound: Rng::below needs a positive bound");
    return static_cast<int>(next() % static_cast<uint64_t>(n));
}

// ---- oscillators -------------------------------------------------------------------------

static double poly_blep(double t, double dt) {
    // Within one step of the wrap the saw is bent towards zero. At phase 0 the plain ramp is -1
    // and so is this correction, giving 0; just before the wrap, 1 - 1 also gives 0. The jump of 2
    // becomes a short slope, which reduces aliasing.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

float Saw::next(double freq) {
    const double dt = freq / kRate;
    const double v = 2.0 * phase_ - 1.0 - poly_blep(phase_, dt);
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return static_cast<float>(v);
}

float PinkNoise::next(Rng& rng) {
    const double white = rng.bipolar();
    b0_ = 0.99765 * b0_ + white * 0.0990460;
    b1_ = 0.96300 * b1_ + white * 0.2965164;
    b2_ = 0.57000 * b2_ + white * 1.0526913;
    return static_cast<float>((b0_ + b1_ + b2_ + white * 0.1848) * 0.25);
}

// ---- filters -----------------------------------------------------------------------------

void OnePoleLow::set(double cutoff_hz) {
    a_ = 1.0 - std::exp(-kTwoPi * std::min(cutoff_hz, 0.49 * kRate) / kRate);
}

float OnePoleLow::next(float x) {
    y_ += a_ * (x - y_);
    return static_cast<float>(y_);
}

void OnePoleHigh::set(double cutoff_hz) { low_.set(cutoff_hz); }

float OnePoleHigh::next(float x) { return x - low_.next(x); }

void Svf::set(double cutoff_hz, double q) {
    const double fc = std::clamp(cutoff_hz, 10.0, 0.45 * kRate);
    g_ = std::tan(kPi * fc / kRate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

void Svf::next(float x) {
    // One step yields all three outputs, so they are read after next. At the cutoff the band
    // output has a gain of q, so a higher q is louder as well as narrower.
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = x - k_ * v1 - v2;
}

void Peak::set(double freq, double q, double gain_db) {
    // Dividing by 40 rather than 20 gives the square root of the wanted gain, since a acts in both
    // numerator and denominator. At 0 dB a is 1, the two match and the signal passes unchanged.
    const double a = std::pow(10.0, gain_db / 40.0);
    const double w = kTwoPi * std::min(freq, 0.45 * kRate) / kRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    b0_ = (1.0 + alpha * a) / a0;
    b1_ = -2.0 * std::cos(w) / a0;
    b2_ = (1.0 - alpha * a) / a0;
    a1_ = b1_;
    a2_ = (1.0 - alpha / a) / a0;
}

float Peak::next(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

// ---- reverb ------------------------------------------------------------------------------

namespace {
const int kCombLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const int kAllpassLengths[4] = {556, 441, 341, 225};
const int kStereoSpread = 23;
}  // namespace

// A room of 0 to 1 maps to feedback of 0.70 to 0.98; it must stay under 1 or the tail would grow
// instead of dying.
Reverb::Reverb(double room, double damp) : feedback_(0.7 + 0.28 * room), damp_(damp * 0.4) {
    for (int side = 0; side < 2; ++side) {
        const int spread = side * kStereoSpread;
        for (int len : kCombLengths) combs_[side].push_back({Signal(len + spread, 0.0f), 0, 0.0});
        for (int len : kAllpassLengths) allpasses_[side].push_back({Signal(len + spread, 0.0f), 0});
    }
}

float Reverb::comb(Comb& c, float x) {
    const float out = c.buf[c.pos];
    c.store = out * (1.0 - damp_) + c.store * damp_;
    c.buf[c.pos] = static_cast<float>(x + c.store * feedback_);
    if (++c.pos == c.buf.size()) c.pos = 0;
    return out;
}

float Reverb::allpass(Allpass& a, float x) {
    const float delayed = a.buf[a.pos];
    a.buf[a.pos] = x + delayed * 0.5f;
    if (++a.pos == a.buf.size()) a.pos = 0;
    return delayed - x;
}

void Reverb::next(float in_l, float in_r, float& out_l, float& out_r) {
    // Both sides hear the mono sum, as in the classic design; the spread makes them differ.
    const float in = (in_l + in_r) * 0.015f;
    float out[2];
    for (int side = 0; side < 2; ++side) {
        float acc = 0.0f;
        // Combs run in parallel to build the tail, then the allpasses run in series to thicken it.
        // No dry signal gets through: the left side first sounds 1116 samples after the input.
        for (Comb& c : combs_[side]) acc += comb(c, in);
        for (Allpass& a : allpasses_[side]) acc = allpass(a, acc);
        out[side] = acc;
    }
    out_l = out[0];
    out_r = out[1];
}

// ---- envelopes ---------------------------------------------------------------------------

double attack_decay(double t, double attack, double t60) {
    if (t < 0.0) return 0.0;
    if (t < attack) return t / attack;
    // 6.907755 is ln 1000, so t60 seconds after the attack the level is 0.001, or -60 dB.
    return std::exp(-6.907755 * (t - attack) / t60);
}

double attack_release(double t, double attack, double length, double release) {
    if (t < 0.0 || t > length + release) return 0.0;
    const double rise = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
    // length includes the attack. A zero release never reaches the division, because times past
    // length have already returned.
    const double fall = t <= length ? 1.0 : 1.0 - (t - length) / release;
    return rise * fall;
}

double smoothstep(double t, double from, double to) {
    if (t <= from) return 0.0;
    if (t >= to) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * (t - from) / (to - from));
}

// ---- mixing ------------------------------------------------------------------------------

double midi_to_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double db_to_gain(double db) { return std::pow(10.0, db / 20.0); }

static long wrap_index(long i, long n) {
    i %= n;
    return i < 0 ? i + n : i;
}

void mix_in(Signal& dst, const Signal& src, long at, double gain, bool wrap) {
    const long n = static_cast<long>(dst.size());
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        long j = at + static_cast<long>(i);
        if (wrap) {
            j = wrap_index(j, n);
        } else if (j < 0 || j >= n) {
            continue;
        }
        dst[j] += static_cast<float>(src[i] * gain);
    }
}

void mix_in(Sound& dst, const Signal& src, long at, double gain, double pan, bool wrap) {
    if (dst.channels() == 1) {
        mix_in(dst.ch[0], src, at, gain, wrap);
        return;
    }
    // Pan becomes an angle from 0 to a quarter turn, which keeps total power constant. With the
    // sqrt(2), centre gives 1.0 on both sides and hard left gives 1.414 and 0.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * 0.25 * kPi;
    mix_in(dst.ch[0], src, at, gain * std::cos(angle) * std::sqrt(2.0), wrap);
    mix_in(dst.ch[1], src, at, gain * std::sin(angle) * std::sqrt(2.0), wrap);
}

// The second pass starts with the filter state left by the loop's end, so tails carry over the
// loop point. The first pass works on copies, keeping the input intact for the second.
void process_circular(Sound& s, const std::function<void(float&, float&)>& frame) {
    assert(s.channels() == 2 && "sound: process_circular works on stereo loops");
    const size_t n = s.frames();
    for (size_t i = 0; i < n; ++i) {  // warm-up pass: only the state it leaves is kept
        float l = s.ch[0][i], r = s.ch[1][i];
        frame(l, r);
    }
    for (size_t i = 0; i < n; ++i) frame(s.ch[0][i], s.ch[1][i]);
}

float peak(const Sound& s) {
    float p = 0.0f;
    for (const Signal& c : s.ch)
        for (float v : c) p = std::max(p, std::fabs(v));
    return p;
}

float rms(const Sound& s) {
    double sum = 0.0;
    size_t count = 0;
    for (const Signal& c : s.ch) {
        for (float v : c) sum += static_cast<double>(v) * v;
        count += c.size();
    }
    return count ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
}

void scale(Sound& s, double gain) {
    for (Signal& c : s.ch)
        for (float& v : c) v = static_cast<float>(v * gain);
}

void normalise(Sound& s, double target) {
    const float p = peak(s);
    if (p > 0.0f) scale(s, target / p);
}

void soft_clip(Sound& s, double drive) {
    // Dividing by tanh(drive) keeps 1.0 at 1.0 and lifts quieter samples: with drive 2, 0.5
    // becomes about 0.79. drive must not be zero.
    const double norm = 1.0 / std::tanh(drive);
    for (Signal& c : s.ch)
        for (float& v : c) v = static_cast<float>(std::tanh(v * drive) * norm);
}

void fade_edges(Sound& s, double in_seconds, double out_seconds) {
    const size_t n = s.frames();
    const size_t fin = std::min(n, seconds_to_frames(in_seconds));
    const size_t fout = std::min(n, seconds_to_frames(out_seconds));
    for (Signal& c : s.ch) {
        // The outermost sample is multiplied by 0, and a zero-length fade skips its loop and the
        // division.
        for (size_t i = 0; i < fin; ++i) c[i] *= static_cast<float>(i) / fin;
        for (size_t i = 0; i < fout; ++i) c[n - 1 - i] *= static_cast<float>(i) / fout;
    }
}

}  // namespace snd
