// The music's instruments. Each note is rendered on its own as a mono Signal that starts at
// the note's onset and carries its whole ring-out; the arranger places and pans it.
#pragma once

#include <vector>

#include "dsp.h"

namespace snd {

// A plucked lute string (Karplus-Strong with a fractional-delay tuner and a wooden body).
// `ring` is how long the string sounds before the hand damps it; `bright` in [0, 1].
Signal lute(double freq, double ring, double velocity, double bright, Rng& rng);

// Melody voices, `length` seconds held plus their own release.
Signal flute(double freq, double length, double velocity, Rng& rng);
Signal shawm(double freq, double length, double velocity, Rng& rng);
Signal fiddle(double freq, double length, double velocity, Rng& rng);

// A tolling bronze bell, about four seconds of ring.
Signal bell(double freq, double velocity);

// A wordless "ooh" choir holding the given pitches for `length` seconds.
Signal choir(const std::vector<double>& freqs, double length, double velocity, Rng& rng);

// Hand drums: the frame drum's deep stroke, its rim, and a tambourine's jingles.
Signal drum_low(double velocity, double pitch, Rng& rng);
Signal drum_rim(double velocity, Rng& rng);
Signal jingles(double velocity, Rng& rng);

// A hurdy-gurdy style drone on the given pitches across a whole loop of `frames` frames.
// Each pitch is nudged (well under a cent) to a whole number of cycles per loop, so the
// drone is continuous through the loop point.
Signal drone(const std::vector<double>& freqs, size_t frames);

}  // namespace snd
