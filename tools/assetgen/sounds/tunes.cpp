// The thirteen tunes, one line each. Every village has its own key, mode, tempo, metre and
// band; the main-menu tune is the darkest of them.
#include "music.h"

namespace snd {

// Holds the data for the music as one constant table, a row per output file, with no synthesis of
// its own. The table is built on the first call, and later calls hand back the same one. Rows are
// filled by position, so their values must keep the order of the fields in TuneDef. The four flags
// near the end (drone, bells, choir, tamb) are neighbours of one type, so swapping two still
// compiles and quietly changes the band. Each row has its own seed; in the map rows its low byte
// is the map number, as 0x4D0A for map10.
const std::vector<TuneDef>& tunes() {
    using M = Mode;
    using T = Meter;
    using L = Lead;
    using F = Figure;
    //        file                     seed  tonic mode                 bpm  metre        lead      answer    figure      groove drone  bells  choir  tamb   room
    static const std::vector<TuneDef> all = {
        {"Medieval-Halloween.ogg", 0x4D48, 69, M::HarmonicMinor, 92, T::SixEight, L::Shawm, L::Flute,
         F::Broken, 0, true, true, true, false, 0.80},
        {"map1muzik.ogg", 0x4D01, 62, M::Dorian, 112, T::Four, L::Flute, L::Fiddle, F::Broken, 0, true, false,
         false, true, 0.50},
        {"map2muzik.ogg", 0x4D02, 64, M::Phrygian, 100, T::Three, L::Fiddle, L::Flute, F::Strum, 1, true,
         true, false, false, 0.60},
        {"map3muzik.ogg", 0x4D03, 69, M::Aeolian, 126, T::SixEight, L::Flute, L::Shawm, F::Running, 2, false,
         false, false, true, 0.45},
        {"map4muzik.ogg", 0x4D04, 67, M::HarmonicMinor, 88, T::Four, L::Shawm, L::Fiddle, F::Strum, 1, true,
         true, true, false, 0.70},
        {"map5muzik.ogg", 0x4D05, 72, M::Dorian, 132, T::Three, L::Flute, L::Flute, F::Broken, 0, false,
         false, false, true, 0.40},
        {"map6muzik.ogg", 0x4D06, 71, M::PhrygianDominant, 104, T::Four, L::Shawm, L::Flute, F::Running, 2,
         true, false, false, true, 0.55},
        {"map7muzik.ogg", 0x4D07, 66, M::Aeolian, 96, T::SixEight, L::Fiddle, L::Flute, F::Broken, 1, false,
         true, true, false, 0.70},
        {"map8muzik.ogg", 0x4D08, 62, M::HarmonicMinor, 116, T::Four, L::Fiddle, L::Shawm, F::Broken, 2, true,
         false, false, false, 0.50},
        {"map9muzik.ogg", 0x4D09, 72, M::Phrygian, 84, T::Three, L::Flute, L::Fiddle, F::Strum, 2, true, true,
         true, false, 0.75},
        {"map10muzik.ogg", 0x4D0A, 64, M::Dorian, 138, T::SixEight, L::Shawm, L::Flute, F::Running, 0, false,
         false, false, true, 0.40},
        {"map11muzik.ogg", 0x4D0B, 69, M::PhrygianDominant, 92, T::Four, L::Fiddle, L::Shawm, F::Strum, 0,
         true, true, false, true, 0.60},
        {"map12muzik.ogg", 0x4D0C, 71, M::HarmonicMinor, 108, T::Three, L::Flute, L::Shawm, F::Running, 1,
         true, true, true, true, 0.80},
    };
    // The table is static, so this reference stays good for the rest of the run and callers need
    // not copy it.
    return all;
}

}  // namespace snd
