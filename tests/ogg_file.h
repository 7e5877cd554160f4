// Ogg Vorbis files a test makes itself, for the loaders and the mixer to measure.
#pragma once

#include <string>
#include <vector>

// The sample rate of write_ogg_file's files.
constexpr int kTestOggRate = 22050;

// Encodes `samples` (mono, kTestOggRate per second, -1..1) into the file at `path`, replacing
// it; its length is exactly samples.size() frames. False when it cannot be encoded or written.
bool write_ogg_file(const std::string& path, const std::vector<float>& samples);
