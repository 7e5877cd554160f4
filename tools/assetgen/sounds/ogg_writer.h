// Writing a synthesised Sound as an Ogg Vorbis file, checked by decoding it again.
#pragma once

#include <string>

#include "dsp.h"

namespace snd {

struct WriteResult {
    bool ok = false;
    float peak = 0.0f;  // of the decoded file
    float rms = 0.0f;   // of the decoded file
    double seconds = 0.0;
};

// Encodes `sound` (44100 Hz, mono or stereo) at Vorbis quality `quality` and writes it to
// `path`. The encoded stream is decoded once before writing; when the codec's ringing lifts the
// decoded peak above `ceiling`, the input is scaled down and encoded again, so the file never
// exceeds it. `serial` is the Ogg stream number: fixed, so the bytes are the same every run.
WriteResult write_ogg(const std::string& path, Sound sound, float quality, float ceiling, int serial);

}  // namespace snd
