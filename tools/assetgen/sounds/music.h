// The game's music: thirteen seamless loops in one style (modal folk tunes with a spooky
// edge), each built from a small description by a fixed-seed composer and arranger.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp.h"

namespace snd {

enum class Mode { Dorian, Phrygian, HarmonicMinor, Aeolian, PhrygianDominant };
enum class Meter { Four, Three, SixEight };  // 4/4, 3/4, 6/8
enum class Lead { Flute, Shawm, Fiddle };
enum class Figure { Broken, Strum, Running };  // the lute's accompaniment

struct TuneDef {
    const char* file;
    uint64_t seed;
    int tonic;  // MIDI note of the melody's home
    Mode mode;
    double bpm;  // quarter notes a minute
    Meter meter;
    Lead lead;
    Lead answer;  // the voice that takes the second strain
    Figure figure;
    int groove;  // drum pattern of the meter, 0 .. 2
    bool drone, bells, choir, tambourine;
    double room;  // reverb size, 0 .. 1
};

// The main-menu tune and the twelve village tunes, in file order.
const std::vector<TuneDef>& tunes();

// Renders one tune as a stereo loop of a whole number of bars, at least the minimum music
// length long; the last frame leads into the first without a seam.
Sound render_tune(const TuneDef& def);

}  // namespace snd
