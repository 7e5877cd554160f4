// Every tunable of the sound half, one line each: file-wide settings first, then the shape
// of each sound (lengths in seconds, frequencies in Hz).
#pragma once

namespace snd::tune {

// ---- files -----------------------------------------------------------------------------
constexpr float kVorbisQuality = 0.3f;   // libvorbisenc VBR quality, -0.1 .. 1
constexpr float kPeakCeiling = 0.88f;    // decoded peak never above this (about -1.1 dBFS)
constexpr double kEffectPeak = 0.85;     // effects are normalised to this before encoding
constexpr double kMusicPeak = 0.84;      // music and rain likewise

// ---- machine gun -----------------------------------------------------------------------
constexpr int kGunShots = 5;
constexpr double kGunInterval = 0.095;   // 630 rounds a minute
constexpr double kGunLength = 0.55;

// ---- rockets and explosions ------------------------------------------------------------
constexpr double kRpgLength = 0.6;
constexpr double kMissileLength = 1.0;
constexpr double kExplosionLength = 1.25;       // patlama1: rockets and grenades
constexpr double kDeepExplosionLength = 1.5;    // patlama2: bombs and mines
constexpr double kJetLength = 2.6;              // its end starts the bombing run
constexpr double kJetPassAt = 1.15;             // moment of the closest approach

// ---- voices and crowd ------------------------------------------------------------------
constexpr double kCryLength = 0.42;
constexpr double kCashLength = 0.7;
constexpr double kApplauseLength = 2.5;
constexpr int kApplauseClappers = 42;
constexpr double kBooLength = 2.0;
constexpr int kBooVoices = 16;

// ---- weather ---------------------------------------------------------------------------
constexpr double kRainLoopLength = 9.0;
constexpr double kRainCrossfade = 0.6;
constexpr double kThunderCloseLength = 3.0;     // thunder1, every 3 s
constexpr double kThunderFarLength = 3.8;       // thunder2, every 6 s

// ---- music -----------------------------------------------------------------------------
constexpr double kMusicMinLength = 30.0;        // a loop is the first whole phrase count past this
constexpr double kMusicReverbSend = 0.22;

}  // namespace snd::tune
