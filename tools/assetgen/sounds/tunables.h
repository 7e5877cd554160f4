// Every tunable of the sound half, one line each: file-wide settings first, then the shape
// of each sound (lengths in seconds, frequencies in Hz).
#pragma once

namespace snd::tune {

// ---- files -----------------------------------------------------------------------------
constexpr float kVorbisQuality = 0.3f;  // libvorbisenc VBR quality, -0.1 .. 1
constexpr float kPeakCeiling = 0.88f;   // decoded peak never above this (about -1.1 dBFS)

// ---- mastering: each sound's peak in the mix ---------------------------------------------
// The game plays every sound at a fixed channel volume (village music 0.3, machine guns 0.5,
// rocket launches and rocket explosions 0.25, everything else 1) and the mixer adds them, so
// each file is normalised to the peak it may reach in the mix divided by its channel's
// volume. The loudest moments these leave room for, under full scale:
//  - in battle: the village music with three machine-gun bursts starting together, a
//    missile, a rocket explosion and a kill cry (0.21 + 3 x 0.12 + 0.15 + 0.15 + 0.09 = 0.96);
//  - an attack cleared in a storm: the village music, the rain, both thunders (which start
//    together every 6 s) and the applause (0.21 + 0.18 + 2 x 0.20 + 0.20 = 0.99).
// The menu music plays alone, at volume 1.
constexpr double kMusicPeak = 0.70;      // every tune (village music peaks 0.21 in the mix)
constexpr double kGunPeak = 0.24;        // machine-gun burst, at 0.5: 0.12
constexpr double kRpgPeak = 0.32;        // rocket launch, at 0.25: 0.08
constexpr double kMissilePeak = 0.15;    // missile flight, at 1
constexpr double kExplosionPeak = 0.60;  // rocket and grenade explosion, at 0.25: 0.15
constexpr double kBombPeak = 0.17;       // bomb and mine explosion, at 1; a run's overlap
constexpr double kCryPeak = 0.09;        // kill cry, at 1; several often start together
constexpr double kCashPeak = 0.30;       // cash register, at 1
constexpr double kApplausePeak = 0.20;   // applause, at 1
constexpr double kBooPeak = 0.40;        // booing, at 1, once the level is lost
constexpr double kJetPeak = 0.35;        // the strike's jet, at 1
constexpr double kRainPeak = 0.18;       // the rain loop, at 1, under the fighting
constexpr double kThunderPeak = 0.20;    // each thunder, at 1

// ---- machine gun -----------------------------------------------------------------------
constexpr int kGunShots = 5;
constexpr double kGunInterval = 0.095;  // 630 rounds a minute
constexpr double kGunLength = 0.55;

// ---- rockets and explosions ------------------------------------------------------------
constexpr double kRpgLength = 0.6;
constexpr double kMissileLength = 1.0;
constexpr double kExplosionLength = 1.25;     // patlama1: rockets and grenades
constexpr double kDeepExplosionLength = 1.5;  // patlama2: bombs and mines
constexpr double kJetLength = 2.6;            // its end starts the bombing run
constexpr double kJetPassAt = 1.15;           // moment of the closest approach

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
constexpr double kThunderCloseLength = 3.0;  // thunder1, every 3 s
constexpr double kThunderFarLength = 3.8;    // thunder2, every 6 s

// ---- music -----------------------------------------------------------------------------
constexpr double kMusicMinLength = 30.0;  // a loop is the first whole phrase count past this
constexpr double kMusicReverbSend = 0.22;

}  // namespace snd::tune
