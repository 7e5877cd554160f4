// The composer and arranger of the music loops. A tune is a chain of four-bar phrases over
// fixed modal chord progressions; the melody is drawn phrase by phrase from the tune's own
// seed, its answering phrases reuse the opening bars of the phrase they answer, and the last
// phrase turns back towards the first chord so the loop closes as a cadence.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>

#include "instruments.h"
#include "music.h"
#include "tunables.h"

namespace snd {

namespace {

// ---- levels ------------------------------------------------------------------------------
// Mix gain and reverb send of each part.
struct Part {
    double gain, send, pan;
};
constexpr Part kLeadPart{0.34, 0.35, 0.05};
constexpr Part kLutePart{0.30, 0.25, -0.35};
constexpr Part kBassPart{0.34, 0.12, 0.0};
constexpr Part kDronePart{0.05, 0.2, 0.0};
constexpr Part kDrumLowPart{0.50, 0.12, 0.1};
constexpr Part kRimPart{0.22, 0.15, 0.3};
constexpr Part kJinglePart{0.09, 0.2, -0.45};
constexpr Part kBellPart{0.20, 0.6, 0.35};
constexpr Part kChoirPart{0.30, 0.6, -0.1};
constexpr double kReverbReturn = 2.2;

// ---- harmony -----------------------------------------------------------------------------

const int kScales[5][7] = {
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 1, 3, 5, 7, 8, 10},  // phrygian
    {0, 2, 3, 5, 7, 8, 11},  // harmonic minor
    {0, 2, 3, 5, 7, 8, 10},  // aeolian
    {0, 1, 4, 5, 7, 8, 10},  // phrygian dominant
};

enum PhraseKind { kA, kA2, kB, kB2, kClose };

// Chord roots, as scale degrees, one a bar, for the phrase kinds A, A2, B and Close (B2
// repeats B). A2 and Close share A's first two bars, since their melodies do.
const int kProgressions[5][4][4] = {
    {{0, 3, 0, 6}, {0, 3, 6, 0}, {2, 6, 3, 4}, {0, 3, 4, 6}},  // dorian: VII leads home
    {{0, 1, 0, 6}, {0, 1, 6, 0}, {3, 2, 1, 0}, {0, 1, 6, 1}},  // phrygian: II falls home
    {{0, 3, 4, 4}, {0, 3, 4, 0}, {5, 2, 3, 4}, {0, 3, 5, 4}},  // harmonic minor: V leads home
    {{0, 5, 3, 6}, {0, 5, 6, 0}, {3, 0, 5, 6}, {0, 5, 3, 6}},  // aeolian
    {{0, 1, 0, 6}, {0, 1, 3, 0}, {3, 6, 1, 0}, {0, 1, 6, 1}},  // phrygian dominant
};

int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Semitones above the tonic of a scale degree (degree 7 is the octave).
int semitone(Mode mode, int degree) {
    const int octave = floor_div(degree, 7);
    return 12 * octave + kScales[static_cast<int>(mode)][degree - 7 * octave];
}

int chord_root(Mode mode, PhraseKind kind, int bar) {
    const int row = kind == kB2 ? kB : kind == kClose ? 3 : static_cast<int>(kind);
    return kProgressions[static_cast<int>(mode)][row][bar];
}

bool is_chord_tone(int degree, int root) {
    const int d = ((degree - root) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// ---- metre -------------------------------------------------------------------------------

struct Metre {
    int steps;                                      // sixteenths in a bar
    std::vector<int> strong;                        // steps that take a chord tone
    std::vector<std::vector<int>> cells, cadences;  // melody rhythms, in sixteenths
};

const Metre& metre(Meter m) {
    static const Metre four{16,
                            {0, 8},
                            {{4, 4, 4, 4},
                             {4, 2, 2, 4, 4},
                             {6, 2, 4, 4},
                             {8, 4, 4},
                             {2, 2, 2, 2, 4, 4},
                             {4, 4, 8},
                             {6, 2, 6, 2},
                             {4, 2, 2, 8}},
                            {{4, 4, 8}, {8, 8}, {4, 12}, {6, 2, 8}}};
    static const Metre three{
        12, {0}, {{4, 4, 4}, {6, 2, 4}, {4, 2, 2, 4}, {8, 4}, {2, 2, 4, 4}, {4, 8}}, {{4, 8}, {12}, {6, 6}}};
    static const Metre six_eight{
        12,
        {0, 6},
        {{4, 2, 4, 2}, {6, 6}, {2, 2, 2, 4, 2}, {4, 2, 2, 2, 2}, {6, 4, 2}, {2, 2, 2, 6}},
        {{4, 2, 6}, {12}, {6, 6}}};
    switch (m) {
        case Meter::Four: return four;
        case Meter::Three: return three;
        case Meter::SixEight: return six_eight;
    }
    return four;
}

// ---- melody ------------------------------------------------------------------------------

struct MelodyNote {
    int step;    // from the start of its bar
    int length;  // sixteenths
    int degree;
    double velocity;
};
using Bar = std::vector<MelodyNote>;
using Phrase = std::vector<Bar>;  // four bars

class MelodyWriter {
public:
    MelodyWriter(Rng& rng, const Metre& m) : rng_(rng), metre_(m) {}

    // One bar over the chord on `root`, within the range [centre - 4, centre + 7]. With target
    // set (not INT_MIN) the bar is a cadence: its last note lands on that degree, in the
    // octave of the range nearest the line.
    Bar bar(int root, int& prev, int centre, int target) {
        const bool cadence = target != INT_MIN;
        const auto& pool = cadence ? metre_.cadences : metre_.cells;
        const std::vector<int>& cell = pool[rng_.below(static_cast<int>(pool.size()))];
        lo_ = centre - 4;
        hi_ = centre + 7;
        Bar out;
        int pos = 0;
        for (size_t k = 0; k < cell.size(); ++k) {
            const bool last = k + 1 == cell.size();
            const bool strong = std::count(metre_.strong.begin(), metre_.strong.end(), pos) > 0;
            int d;
            if (cadence && last)
                d = nearest(target, prev);
            else if (strong)
                d = chord_tone_near(root, prev);
            else
                d = step_from(prev, centre);
            out.push_back({pos, cell[k], d, strong ? 0.95 : rng_.range(0.72, 0.86)});
            prev = d;
            pos += cell[k];
        }
        assert(pos == metre_.steps && "sound: a rhythm cell does not fill its bar");
        return out;
    }

private:
    int nearest(int degree, int prev) const {
        int best = INT_MIN, dist = INT_MAX;
        for (int oct = -3; oct <= 3; ++oct) {
            const int d = degree + 7 * oct;
            if (d >= lo_ && d <= hi_ && std::abs(d - prev) < dist) dist = std::abs(d - prev), best = d;
        }
        assert(best != INT_MIN && "sound: melody range narrower than an octave");
        return best;
    }

    // A chord tone close to the line: a step or a third away most often, the same note or a
    // fourth away now and then.
    int chord_tone_near(int root, int prev) {
        std::vector<int> options;
        std::vector<double> weights;
        for (int d = std::max(lo_, prev - 4); d <= std::min(hi_, prev + 4); ++d) {
            if (!is_chord_tone(d, root)) continue;
            const int dist = std::abs(d - prev);
            options.push_back(d);
            weights.push_back(dist == 0 ? 0.4 : dist <= 2 ? 3.0 : 1.2);
        }
        if (options.empty()) return nearest(root, prev);
        double total = 0.0;
        for (double w : weights) total += w;
        double pick = rng_.range(0.0, total);
        for (size_t k = 0; k < options.size(); ++k) {
            if (pick < weights[k]) return options[k];
            pick -= weights[k];
        }
        return options.back();
    }

    // Mostly steps, sometimes a skip, pulled back towards the centre and turned at the edges.
    int step_from(int prev, int centre) {
        static const int moves[] = {-3, -2, -1, -1, -1, -1, 1, 1, 1, 1, 2, 3, 0};
        int move = moves[rng_.below(13)];
        if (prev > centre + 3 && move > 0 && rng_.chance(0.6)) move = -move;
        if (prev < centre - 1 && move < 0 && rng_.chance(0.6)) move = -move;
        if (prev + move > hi_ || prev + move < lo_) move = -move;
        return std::clamp(prev + move, lo_, hi_);
    }

    Rng& rng_;
    const Metre& metre_;
    int lo_ = -4, hi_ = 7;
};

// The melody of the whole tune, phrase by phrase. Answers (A2, B2, Close) keep the first
// two bars of the phrase they answer and write a new ending.
std::vector<Phrase> write_melody(Rng& rng, const TuneDef& def, const std::vector<PhraseKind>& form) {
    MelodyWriter writer(rng, metre(def.meter));
    auto fresh_bars = [&](Phrase& p, PhraseKind kind, int from, int centre, int target) {
        int prev = from == 0 ? centre : p[from - 1].back().degree;
        for (int b = from; b < 4; ++b)
            p[b] = writer.bar(chord_root(def.mode, kind, b), prev, centre, b == 3 ? target : INT_MIN);
    };
    const int home = 0, high = 3;
    Phrase a(4), b(4);
    fresh_bars(a, kA, 0, home, chord_root(def.mode, kA, 3) + 2);
    fresh_bars(b, kB, 0, high, chord_root(def.mode, kB, 3));
    std::vector<Phrase> out;
    for (PhraseKind kind : form) {
        Phrase p = (kind == kB || kind == kB2) ? b : a;
        if (kind == kA2) fresh_bars(p, kind, 2, home, 0);
        if (kind == kB2) fresh_bars(p, kind, 2, high, chord_root(def.mode, kB, 3) + 4);
        if (kind == kClose) fresh_bars(p, kind, 2, home, chord_root(def.mode, kClose, 3) + 2);
        out.push_back(p);
    }
    return out;
}

// ---- arrangement -------------------------------------------------------------------------

std::vector<PhraseKind> form_for(int phrases) {
    switch (phrases) {
        case 4: return {kA, kA2, kB, kClose};
        case 5: return {kA, kA2, kB, kB2, kClose};
        case 6: return {kA, kA2, kB, kB2, kA, kClose};
        case 7: return {kA, kA2, kB, kB2, kA, kA2, kClose};
        default: return {kA, kA2, kB, kB2, kA, kA2, kB, kClose};
    }
}

// A tune's time grid: a sixteenth is a whole number of frames, so every bar is too.
struct Grid {
    size_t step_frames;
    int bar_steps;
    double step_seconds() const { return static_cast<double>(step_frames) / kRate; }
    long at(int bar, int step) const {
        return static_cast<long>((static_cast<size_t>(bar) * bar_steps + step) * step_frames);
    }
};

// The mix being built: a dry stereo bus and the reverb's send bus, both one loop long.
// Everything is placed with wrap, so what rings past the end sounds again from the start.
struct Bus {
    Sound dry, send;
    Bus(size_t frames) : dry(2, frames), send(2, frames) {}
    void add(const Signal& s, long at, const Part& part, double gain = 1.0, double pan_shift = 0.0) {
        mix_in(dry, s, at, part.gain * gain, part.pan + pan_shift, true);
        mix_in(send, s, at, part.gain * gain * part.send, part.pan + pan_shift, true);
    }
};

Signal lead_note(Lead voice, double freq, double seconds, double velocity, Rng& rng) {
    switch (voice) {
        case Lead::Flute: return flute(freq, seconds, velocity, rng);
        case Lead::Shawm: return shawm(freq, seconds, velocity, rng);
        case Lead::Fiddle: return fiddle(freq, seconds, velocity, rng);
    }
    return {};
}

void arrange_melody(Bus& bus, Rng& rng, const TuneDef& def, const Grid& g,
                    const std::vector<PhraseKind>& form, const std::vector<Phrase>& melody) {
    for (size_t p = 0; p < melody.size(); ++p) {
        const bool second_strain = form[p] == kB || form[p] == kB2;
        const Lead voice = second_strain ? def.answer : def.lead;
        for (int b = 0; b < 4; ++b) {
            const int bar = static_cast<int>(p) * 4 + b;
            for (const MelodyNote& n : melody[p][b]) {
                const double freq = midi_to_hz(def.tonic + semitone(def.mode, n.degree));
                const double seconds = n.length * g.step_seconds() * 0.93;
                const long at = g.at(bar, n.step);
                bus.add(lead_note(voice, freq, seconds, n.velocity, rng), at, kLeadPart);
                // A quick upper grace note before some long notes, as a piper would play it.
                if (n.length >= 6 && rng.chance(0.25)) {
                    const double grace = midi_to_hz(def.tonic + semitone(def.mode, n.degree + 1));
                    const long before = static_cast<long>(seconds_to_frames(0.06));
                    bus.add(lead_note(voice, grace, 0.05, 0.6, rng), at - before, kLeadPart, 0.7);
                }
            }
        }
    }
}

// The chord of a bar for the lute: root, third, fifth and octave, kept in the octave
// below the melody's home.
std::vector<int> lute_chord(const TuneDef& def, int root) {
    int base = def.tonic - 12 + semitone(def.mode, root);
    if (semitone(def.mode, root) > 7) base -= 12;
    const int third = base + semitone(def.mode, root + 2) - semitone(def.mode, root);
    const int fifth = base + semitone(def.mode, root + 4) - semitone(def.mode, root);
    return {base, third, fifth, base + 12};
}

// The lute's figure over one bar, as (step, chord tone, velocity).
struct Pluck {
    int step, tone;
    double velocity;
};
std::vector<Pluck> figure_for(Figure f, Meter m) {
    switch (f) {
        case Figure::Broken:
            if (m == Meter::Four)
                return {{0, 0, .9}, {2, 2, .6},  {4, 3, .7},  {6, 2, .6},
                        {8, 1, .8}, {10, 2, .6}, {12, 3, .7}, {14, 2, .6}};
            if (m == Meter::Three)
                return {{0, 0, .9}, {2, 2, .6}, {4, 3, .7}, {6, 2, .6}, {8, 1, .7}, {10, 2, .6}};
            return {{0, 0, .9}, {2, 2, .6}, {4, 3, .6}, {6, 1, .8}, {8, 2, .6}, {10, 3, .6}};
        case Figure::Strum:
            if (m == Meter::Four) return {{0, -1, .9}, {4, -1, .5}, {8, -1, .8}, {12, -1, .5}};
            if (m == Meter::Three) return {{0, -1, .9}, {4, -1, .5}, {8, -1, .5}};
            return {{0, -1, .9}, {6, -1, .7}, {10, -1, .4}};
        case Figure::Running:
            if (m == Meter::Four)
                return {{0, 0, .9}, {2, 3, .6},  {4, 2, .7},  {6, 3, .6},
                        {8, 0, .8}, {10, 3, .6}, {12, 1, .7}, {14, 3, .6}};
            if (m == Meter::Three)
                return {{0, 0, .9}, {2, 3, .6}, {4, 2, .7}, {6, 3, .6}, {8, 1, .7}, {10, 3, .6}};
            return {{0, 0, .9}, {2, 2, .5}, {4, 3, .6}, {6, 0, .8}, {8, 2, .5}, {10, 3, .6}};
    }
    return {};
}

long jitter(Rng& rng, double seconds) { return static_cast<long>(rng.range(-seconds, seconds) * kRate); }

void arrange_lute(Bus& bus, Rng& rng, const TuneDef& def, const Grid& g,
                  const std::vector<PhraseKind>& form) {
    const std::vector<Pluck> figure = figure_for(def.figure, def.meter);
    const double ring = 0.55;
    for (size_t p = 0; p < form.size(); ++p) {
        for (int b = 0; b < 4; ++b) {
            const int bar = static_cast<int>(p) * 4 + b;
            const int root = chord_root(def.mode, form[p], b);
            const std::vector<int> chord = lute_chord(def, root);
            for (const Pluck& k : figure) {
                const long at = g.at(bar, k.step) + jitter(rng, 0.003);
                if (k.tone >= 0) {
                    bus.add(lute(midi_to_hz(chord[k.tone]), ring, k.velocity, 0.5, rng), at, kLutePart);
                    continue;
                }
                for (int s = 0; s < 4; ++s)  // a strum: low string to high, 14 ms apart
                    bus.add(lute(midi_to_hz(chord[s]), ring * 1.4, k.velocity * 0.7, 0.45, rng),
                            at + static_cast<long>(seconds_to_frames(0.014 * s)), kLutePart, 1.0, 0.1 * s);
            }
            // The bass string: the chord's root on the bar, and its fifth mid-bar in common time.
            const int bass = chord[0] - 12;
            const double bar_seconds = g.bar_steps * g.step_seconds();
            if (def.meter == Meter::Four) {
                bus.add(lute(midi_to_hz(bass), bar_seconds * 0.5, 0.9, 0.3, rng), g.at(bar, 0), kBassPart);
                bus.add(lute(midi_to_hz(chord[2] - 12), bar_seconds * 0.5, 0.75, 0.3, rng), g.at(bar, 8),
                        kBassPart);
            } else {
                bus.add(lute(midi_to_hz(bass), bar_seconds, 0.9, 0.3, rng), g.at(bar, 0), kBassPart);
            }
        }
    }
}

// Drum strokes of a bar: 'D' the deep stroke, 'T' the rim, 'k' a soft rim.
std::vector<std::pair<int, char>> groove(Meter m, int which) {
    static const std::vector<std::pair<int, char>> four[3] = {
        {{0, 'D'}, {2, 'T'}, {6, 'T'}, {8, 'D'}, {12, 'T'}},
        {{0, 'D'}, {4, 'T'}, {8, 'D'}, {10, 'D'}, {12, 'T'}},
        {{0, 'D'}, {2, 'T'}, {6, 'D'}, {8, 'D'}, {12, 'T'}}};
    static const std::vector<std::pair<int, char>> three[3] = {
        {{0, 'D'}, {4, 'T'}, {8, 'T'}},
        {{0, 'D'}, {2, 'k'}, {4, 'T'}, {6, 'k'}, {8, 'T'}, {10, 'k'}},
        {{0, 'D'}, {4, 'T'}, {8, 'D'}, {10, 'k'}}};
    static const std::vector<std::pair<int, char>> six[3] = {
        {{0, 'D'}, {4, 'T'}, {6, 'D'}, {10, 'T'}},
        {{0, 'D'}, {6, 'T'}, {8, 'k'}, {10, 'k'}},
        {{0, 'D'}, {2, 'k'}, {4, 'T'}, {6, 'D'}, {8, 'k'}, {10, 'T'}}};
    const int w = std::clamp(which, 0, 2);
    return m == Meter::Four ? four[w] : m == Meter::Three ? three[w] : six[w];
}

void arrange_drums(Bus& bus, Rng& rng, const TuneDef& def, const Grid& g,
                   const std::vector<PhraseKind>& form) {
    const auto pattern = groove(def.meter, def.groove);
    const double drum_pitch = midi_to_hz(def.tonic - 36 + 7);
    for (size_t p = 0; p < form.size(); ++p) {
        const bool opening = p == 0, full = form[p] != kA && form[p] != kA2;
        for (int b = 0; b < 4; ++b) {
            const int bar = static_cast<int>(p) * 4 + b;
            std::vector<bool> used(g.bar_steps, false);
            for (const auto& [step, kind] : pattern) {
                used[step] = true;
                const long at = g.at(bar, step) + jitter(rng, 0.002);
                if (kind == 'D')
                    bus.add(drum_low(rng.range(0.9, 1.0), drum_pitch, rng), at, kDrumLowPart);
                else if (!opening || kind == 'T')
                    bus.add(drum_rim(kind == 'T' ? rng.range(0.65, 0.8) : 0.35, rng), at, kRimPart);
            }
            for (int step = 2; step < g.bar_steps && !opening; step += 2)  // soft ghost strokes
                if (!used[step] && rng.chance(0.15)) bus.add(drum_rim(0.28, rng), g.at(bar, step), kRimPart);
            if (def.tambourine && full)
                for (int step = 0; step < g.bar_steps; step += 2)
                    bus.add(jingles(step % 4 == 2 ? 0.9 : 0.5, rng), g.at(bar, step) + jitter(rng, 0.003),
                            kJinglePart);
        }
    }
    // A rim roll through the last beat of the loop, rising into the first bar.
    const int last_bar = static_cast<int>(form.size()) * 4 - 1;
    for (int k = 0; k < 4; ++k)
        bus.add(drum_rim(0.35 + 0.15 * k, rng), g.at(last_bar, g.bar_steps - 4 + k), kRimPart);
}

void arrange_colour(Bus& bus, Rng& rng, const TuneDef& def, const Grid& g,
                    const std::vector<PhraseKind>& form) {
    const double bar_seconds = g.bar_steps * g.step_seconds();
    for (size_t p = 0; p < form.size(); ++p) {
        const bool second_strain = form[p] == kB || form[p] == kB2;
        if (def.bells && (p == 0 || form[p] == kB))
            bus.add(bell(midi_to_hz(def.tonic - 12), 1.0), g.at(static_cast<int>(p) * 4, 0), kBellPart);
        if (!def.choir || !second_strain) continue;
        for (int b = 0; b < 4; ++b) {
            const int root = chord_root(def.mode, form[p], b);
            // The chord voiced round the melody's home, high roots taken down an octave.
            const int base = def.tonic - 5 - (semitone(def.mode, root) > 7 ? 12 : 0);
            std::vector<double> freqs;
            for (int tone : {0, 2, 4}) freqs.push_back(midi_to_hz(base + semitone(def.mode, root + tone)));
            bus.add(choir(freqs, bar_seconds, 1.0, rng), g.at(static_cast<int>(p) * 4 + b, 0), kChoirPart);
        }
    }
    if (def.drone) {
        const size_t frames = bus.dry.frames();
        bus.add(drone({midi_to_hz(def.tonic - 24), midi_to_hz(def.tonic - 17)}, frames), 0, kDronePart);
    }
}

// The reverb runs twice round the loop so its tail at the loop's end rings into the start.
void mixdown(Bus& bus, double room, Sound& out) {
    Reverb reverb(room, 0.45);
    Sound& wet = bus.send;
    process_circular(wet, [&reverb](float& l, float& r) { reverb.next(l, r, l, r); });
    out = bus.dry;
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < out.frames(); ++i)
            out.ch[c][i] += static_cast<float>(kReverbReturn * wet.ch[c][i]);
    normalise(out, 1.0);
    soft_clip(out, 1.4);
    normalise(out, tune::kMusicPeak);
}

}  // namespace

Sound render_tune(const TuneDef& def) {
    Rng rng(def.seed);
    const Metre& m = metre(def.meter);
    const Grid grid{seconds_to_frames(15.0 / def.bpm), m.steps};
    const double phrase_seconds = 4.0 * m.steps * grid.step_seconds();
    int phrases = 4;
    while (phrases * phrase_seconds < tune::kMusicMinLength + 0.5) ++phrases;
    assert(phrases <= 8 && "sound: tune too slow for the longest form");
    const std::vector<PhraseKind> form = form_for(phrases);

    Bus bus(static_cast<size_t>(grid.at(phrases * 4, 0)));
    const std::vector<Phrase> melody = write_melody(rng, def, form);
    arrange_melody(bus, rng, def, grid, form, melody);
    arrange_lute(bus, rng, def, grid, form);
    arrange_drums(bus, rng, def, grid, form);
    arrange_colour(bus, rng, def, grid, form);
    Sound out;
    mixdown(bus, def.room, out);
    return out;
}

}  // namespace snd
