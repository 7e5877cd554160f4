// The sound half's signal toolkit: a fixed-seed random generator, mono and stereo buffers,
// oscillators, envelopes, filters, a room reverb and the mixing helpers every sound is built
// from. Everything here is deterministic: the same calls give the same samples on every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace snd {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Signal = std::vector<float>;

// A multichannel sound: one Signal per channel, all of one length.
struct Sound {
    std::vector<Signal> ch;

    Sound() = default;
    Sound(int channels, size_t frames) : ch(channels, Signal(frames, 0.0f)) {}
    int channels() const { return static_cast<int>(ch.size()); }
    size_t frames() const { return ch.empty() ? 0 : ch[0].size(); }
};

size_t seconds_to_frames(double seconds);

// ---- random ----------------------------------------------------------------------------

// xorshift64* with a splitmix seed scramble; every sound seeds its own from a fixed number.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    int below(int n);                    // 0 .. n-1
    double bipolar() { return uniform() * 2.0 - 1.0; }
    bool chance(double p) { return uniform() < p; }

private:
    uint64_t state_;
};

// ---- oscillators -------------------------------------------------------------------------

// Sawtooth with polyBLEP edges, so high notes do not alias into hiss.
class Saw {
public:
    explicit Saw(double phase = 0.0) : phase_(phase) {}
    float next(double freq);

private:
    double phase_;
};

// Pink-ish noise (Kellet's three-pole approximation) over white noise from rng.
class PinkNoise {
public:
    float next(Rng& rng);

private:
    double b0_ = 0, b1_ = 0, b2_ = 0;
};

// ---- filters -----------------------------------------------------------------------------

class OnePoleLow {
public:
    void set(double cutoff_hz);
    float next(float x);

private:
    double a_ = 1.0, y_ = 0.0;
};

class OnePoleHigh {
public:
    void set(double cutoff_hz);
    float next(float x);

private:
    OnePoleLow low_;
};

// Trapezoidal state-variable filter: stays stable while its cutoff sweeps every sample.
class Svf {
public:
    void set(double cutoff_hz, double q);
    void next(float x);
    float low() const { return static_cast<float>(low_); }
    float band() const { return static_cast<float>(band_); }
    float high() const { return static_cast<float>(high_); }

private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0, low_ = 0, band_ = 0, high_ = 0;
};

// Two-pole peaking filter (a resonance of gain_db at freq), for instrument bodies and voices.
class Peak {
public:
    void set(double freq, double q, double gain_db);
    float next(float x);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// ---- reverb ------------------------------------------------------------------------------

// A stereo room after the classic eight-comb, four-allpass design. room in [0, 1) sets the
// decay, damp in [0, 1] darkens the tail. Output is the wet signal only.
class Reverb {
public:
    Reverb(double room, double damp);
    void next(float in_l, float in_r, float& out_l, float& out_r);

private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        double store = 0;
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    float comb(Comb& c, float x);
    float allpass(Allpass& a, float x);

    double feedback_, damp_;
    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
};

// ---- envelopes ---------------------------------------------------------------------------

// Linear attack to 1, then exponential decay to -60 dB over t60 seconds.
double attack_decay(double t, double attack, double t60);
// Attack, hold at 1 until `length`, then linear release; 0 outside.
double attack_release(double t, double attack, double length, double release);
// Smooth 0..1 raised-cosine step over [from, to].
double smoothstep(double t, double from, double to);

// ---- mixing ------------------------------------------------------------------------------

double midi_to_hz(double note);
double db_to_gain(double db);

// Adds src * gain into dst from frame `at`, panned (-1 left .. 1 right) with constant power.
// Frames past the end of dst are dropped, or with wrap set folded back to its start: a loop's
// tails ring into its opening bars.
void mix_in(Sound& dst, const Signal& src, long at, double gain, double pan, bool wrap = false);
void mix_in(Signal& dst, const Signal& src, long at, double gain, bool wrap = false);

// Runs a stateful per-frame stereo process over a loop twice and keeps the second pass, so the
// process's state at the loop's start is the one its end leaves: recursive filters and reverb
// tails then join the loop point without a seam.
void process_circular(Sound& s, const std::function<void(float&, float&)>& frame);

float peak(const Sound& s);
float rms(const Sound& s);
void scale(Sound& s, double gain);
// Scales so the highest sample magnitude is `target` (a no-op on silence).
void normalise(Sound& s, double target);
// Gentle tanh saturation: tames drum peaks before normalising, so music keeps its body.
void soft_clip(Sound& s, double drive);
// Short linear fades at both ends, so a one-shot never starts or stops on a step.
void fade_edges(Sound& s, double in_seconds, double out_seconds);

}  // namespace snd
