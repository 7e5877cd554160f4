// The generated sounds, decoded from the built assets: each is Ogg Vorbis at 44100 Hz, lasts
// what the game's use of it needs, never clips, starts and stops where a player would hear
// it, and the loops (music and rain) join their last frame to their first without a click.
//
// Index of this file:
// [SECTION] Decoding
// [SECTION] The catalogue
// [SECTION] Every file
// [SECTION] The mix
// [SECTION] Particular sounds
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// ============================================================================================
// [SECTION] Decoding
// ============================================================================================

struct Decoded {
    bool ok = false;
    long rate = 0;
    std::vector<std::vector<float>> ch;

    size_t frames() const { return ch.empty() ? 0 : ch[0].size(); }
    double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0.0; }
    std::vector<float> mono() const {
        std::vector<float> m(frames(), 0.0f);
        for (const auto& c : ch)
            for (size_t i = 0; i < m.size(); ++i) m[i] += c[i] / ch.size();
        return m;
    }
};

// Each file is decoded once for the whole run.
const Decoded& decoded(const std::string& file) {
    static std::map<std::string, Decoded> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    Decoded& d = cache[file];
    const std::string path = std::string(BRIMHOLT_ASSET_DIR) + "/" + file;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return d;
    const vorbis_info* info = ov_info(&vf, -1);
    d.rate = info->rate;
    d.ch.resize(info->channels);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        for (size_t c = 0; c < d.ch.size(); ++c) d.ch[c].insert(d.ch[c].end(), pcm[c], pcm[c] + n);
    }
    ov_clear(&vf);
    d.ok = !d.ch.empty() && d.frames() > 0;
    return d;
}

float peak_of(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0.0f;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

double rms_of(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / s.size());
}

size_t ms(const Decoded& d, double milliseconds) {
    return static_cast<size_t>(d.rate * milliseconds / 1000.0);
}

// ============================================================================================
// [SECTION] The catalogue
// ============================================================================================

struct Expect {
    const char* file;
    double min_seconds, max_seconds;
    int channels;  // 0: mono or stereo
    bool loop;
};

const char* const kMusic[] = {"Medieval-Halloween.ogg", "map1muzik.ogg", "map2muzik.ogg",  "map3muzik.ogg",
                              "map4muzik.ogg",          "map5muzik.ogg", "map6muzik.ogg",  "map7muzik.ogg",
                              "map8muzik.ogg",          "map9muzik.ogg", "map10muzik.ogg", "map11muzik.ogg",
                              "map12muzik.ogg"};

std::vector<Expect> catalogue() {
    std::vector<Expect> all = {
        {"light_machine_gun_fire.ogg", 0.4, 0.6, 0, false},
        {"rpg.ogg", 0.45, 0.8, 0, false},
        {"missile.ogg", 0.8, 1.25, 0, false},
        {"patlama1.ogg", 1.0, 1.5, 0, false},
        {"patlama2.ogg", 1.0, 1.6, 0, false},
        {"ah.ogg", 0.3, 0.55, 0, false},
        {"kasa.ogg", 0.5, 0.9, 0, false},
        {"alkis.ogg", 2.0, 3.0, 0, false},
        {"boo.ogg", 1.6, 2.5, 0, false},
        {"jet.ogg", 2.0, 3.0, 0, false},  // its end starts the bombing run
        {"thunder1.ogg", 2.5, 4.0, 2, false},
        {"thunder2.ogg", 2.5, 4.0, 2, false},
        {"rain_fast.ogg", 8.0, 10.0, 2, true},
    };
    for (const char* m : kMusic) all.push_back({m, 30.0, 60.0, 2, true});
    return all;
}

// ============================================================================================
// [SECTION] Every file
// ============================================================================================

TEST(AssetSounds, EveryFileDecodesAt44100WithItsLengthAndChannels) {
    for (const Expect& e : catalogue()) {
        SCOPED_TRACE(e.file);
        const Decoded& d = decoded(e.file);
        ASSERT_TRUE(d.ok) << "does not open or decode as Ogg Vorbis";
        EXPECT_EQ(d.rate, 44100);
        if (e.channels)
            EXPECT_EQ(static_cast<int>(d.ch.size()), e.channels);
        else
            EXPECT_TRUE(d.ch.size() == 1 || d.ch.size() == 2);
        EXPECT_GE(d.seconds(), e.min_seconds);
        EXPECT_LE(d.seconds(), e.max_seconds);
    }
}

// ============================================================================================
// [SECTION] The mix
// ============================================================================================

// Each sound's place in the mix: the volume the game plays its channel at, and the peak it
// may reach there. The mixer adds every playing channel, so these decide whether the sum
// stays under full scale.
struct InTheMix {
    const char* file;
    double volume;    // the channel's volume as the game sets it
    double mix_peak;  // the file's peak times that volume, at most
};

const InTheMix kMix[] = {
    {"map1muzik.ogg", 0.3, 0.21},  // every village tune alike
    {"light_machine_gun_fire.ogg", 0.5, 0.12},
    {"rpg.ogg", 0.25, 0.08},
    {"missile.ogg", 1, 0.15},
    {"patlama1.ogg", 0.25, 0.15},
    {"patlama2.ogg", 1, 0.17},
    {"ah.ogg", 1, 0.09},
    {"kasa.ogg", 1, 0.30},
    {"alkis.ogg", 1, 0.20},
    {"boo.ogg", 1, 0.40},
    {"jet.ogg", 1, 0.35},
    {"rain_fast.ogg", 1, 0.18},
    {"thunder1.ogg", 1, 0.20},
    {"thunder2.ogg", 1, 0.20},
    {"Medieval-Halloween.ogg", 1, 0.70},  // alone
};

float file_peak(const std::string& file) {
    const Decoded& d = decoded(file);
    float p = 0;
    for (const auto& c : d.ch) p = std::max(p, peak_of(c, 0, c.size()));
    return p;
}

TEST(AssetSounds, NothingClipsAndNothingIsSilent) {
    for (const Expect& e : catalogue()) {
        SCOPED_TRACE(e.file);
        const Decoded& d = decoded(e.file);
        ASSERT_TRUE(d.ok);
        for (const auto& c : d.ch) {
            const float p = peak_of(c, 0, c.size());
            EXPECT_LE(p, 0.9f) << "peak above -1 dBFS";
            EXPECT_GE(p, 0.05f) << "next to silent";
            EXPECT_GE(rms_of(c), 0.01) << "next to silent";
        }
    }
}

// Every sound keeps to its peak in the mix, and stands near it (not buried under the rest).
// The village tunes share the first tune's place.
TEST(AssetSounds, EachSoundKeepsToItsPeakInTheMix) {
    std::vector<InTheMix> all(std::begin(kMix), std::end(kMix));
    for (const char* m : kMusic) {
        if (std::string(m) != "Medieval-Halloween.ogg") all.push_back({m, 0.3, 0.21});
    }
    for (const InTheMix& m : all) {
        SCOPED_TRACE(m.file);
        const double in_mix = file_peak(m.file) * m.volume;
        EXPECT_LE(in_mix, m.mix_peak + 0.002);
        EXPECT_GE(in_mix, m.mix_peak * 0.8);
    }
}

// The loudest moments of play the mastering leaves room for stay under full scale. In
// battle: the village music with three machine-gun bursts starting together, a missile in
// flight, a rocket explosion and a kill cry. An attack cleared in a storm: the village
// music, the rain, both thunders (they start together every 6 s) and the applause. (With
// every effect mastered near full scale, as once, gunfire over music clipped.)
TEST(AssetSounds, TheLoudestMomentsAllowedForStayUnderFullScale) {
    using Moment = std::vector<std::pair<const char*, int>>;
    const std::pair<const char*, Moment> moments[] = {
        {"battle",
         {{"map1muzik.ogg", 1},
          {"light_machine_gun_fire.ogg", 3},
          {"missile.ogg", 1},
          {"patlama1.ogg", 1},
          {"ah.ogg", 1}}},
        {"storm",
         {{"map1muzik.ogg", 1},
          {"rain_fast.ogg", 1},
          {"thunder1.ogg", 1},
          {"thunder2.ogg", 1},
          {"alkis.ogg", 1}}},
    };
    for (const auto& [name, moment] : moments) {
        double sum = 0;
        for (const auto& [file, count] : moment) {
            const InTheMix* m = nullptr;
            for (const InTheMix& x : kMix)
                if (std::string(x.file) == file) m = &x;
            ASSERT_NE(m, nullptr) << file;
            sum += count * m->volume * file_peak(file);
        }
        EXPECT_LE(sum, 1.0) << name << ": summed peaks";
    }
    for (const char* m : kMusic) {
        if (std::string(m) == "Medieval-Halloween.ogg") continue;
        EXPECT_LE(0.3 * file_peak(m), 0.212) << m;
    }
}

// A one-shot must sound the moment the game plays it, and die away rather than stop on a
// step. The crowd, the jet and the thunders may swell in, so only their endings are held.
TEST(AssetSounds, OneShotsStartAtOnceAndEndInQuiet) {
    const char* const immediate[] = {"light_machine_gun_fire.ogg",
                                     "rpg.ogg",
                                     "patlama1.ogg",
                                     "patlama2.ogg",
                                     "kasa.ogg",
                                     "ah.ogg",
                                     "missile.ogg"};
    for (const char* file : immediate) {
        SCOPED_TRACE(file);
        const Decoded& d = decoded(file);
        ASSERT_TRUE(d.ok);
        const std::vector<float> m = d.mono();
        EXPECT_GE(peak_of(m, 0, ms(d, 30)), 0.25f * peak_of(m, 0, m.size())) << "a late start";
    }
    for (const Expect& e : catalogue()) {
        if (e.loop) continue;
        SCOPED_TRACE(e.file);
        const Decoded& d = decoded(e.file);
        ASSERT_TRUE(d.ok);
        for (const auto& c : d.ch) EXPECT_LE(peak_of(c, c.size() - ms(d, 5), c.size()), 0.03f) << "cut off";
    }
}

// The seam of a loop is where its last frame meets its first. Played round, that step must
// look like any other step near it; a tail that was cut or not wrapped shows as a jump.
TEST(AssetSounds, LoopsJoinEndToStartWithoutAJump) {
    for (const Expect& e : catalogue()) {
        if (!e.loop) continue;
        SCOPED_TRACE(e.file);
        const Decoded& d = decoded(e.file);
        ASSERT_TRUE(d.ok);
        const size_t edge = ms(d, 20);
        for (const auto& c : d.ch) {
            std::vector<float> round(c.end() - edge, c.end());
            round.insert(round.end(), c.begin(), c.begin() + edge);
            float largest_step = 0.0f;
            for (size_t i = 1; i < round.size(); ++i)
                if (i != edge) largest_step = std::max(largest_step, std::fabs(round[i] - round[i - 1]));
            const float seam = std::fabs(c.front() - c.back());
            EXPECT_LE(seam, 1.5f * largest_step + 0.005f) << "the loop clicks at its seam";
            // Nor may the level fall away across the seam, as it does when the loop's opening
            // lacks the tails that should ring into it. (It may rise: a downbeat lands there.)
            const std::vector<float> before(c.end() - edge, c.end()), after(c.begin(), c.begin() + edge);
            EXPECT_LT(rms_of(before), 4.0 * rms_of(after) + 1e-4) << "the loop opens on a drop";
        }
    }
}

// ============================================================================================
// [SECTION] Particular sounds
// ============================================================================================

// Shots are counted as rises of the 5 ms envelope through half the burst's peak, at least
// 40 ms apart.
TEST(AssetSounds, MachineGunBurstHoldsFourToSixShots) {
    const Decoded& d = decoded("light_machine_gun_fire.ogg");
    ASSERT_TRUE(d.ok);
    const std::vector<float> m = d.mono();
    const size_t win = ms(d, 5);
    std::vector<float> env;
    for (size_t i = 0; i + win <= m.size(); i += win) env.push_back(peak_of(m, i, i + win));
    const float top = *std::max_element(env.begin(), env.end());
    int shots = 0;
    size_t last = 0;
    for (size_t k = 0; k < env.size(); ++k) {
        const bool rise = env[k] >= 0.5f * top && (k == 0 || env[k - 1] < 0.5f * top);
        if (rise && (shots == 0 || (k - last) * 5 >= 40)) {
            ++shots;
            last = k;
        }
    }
    EXPECT_GE(shots, 4);
    EXPECT_LE(shots, 6);
}

// Share of a sound's energy below about 200 Hz.
double low_share(const Decoded& d) {
    const std::vector<float> m = d.mono();
    const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * 200.0 / d.rate);
    double y = 0.0, low = 0.0, all = 0.0;
    for (float v : m) {
        y += a * (v - y);
        low += y * y;
        all += static_cast<double>(v) * v;
    }
    return all > 0.0 ? low / all : 0.0;
}

TEST(AssetSounds, BombExplosionIsDeeperThanTheRocketOne) {
    const Decoded& rocket = decoded("patlama1.ogg");
    const Decoded& bomb = decoded("patlama2.ogg");
    ASSERT_TRUE(rocket.ok && bomb.ok);
    EXPECT_GT(low_share(bomb), low_share(rocket) * 1.2);
    EXPECT_GT(bomb.seconds(), rocket.seconds());
}

// Normalised correlation of the opening seconds of two sounds: near 1 when one is a copy of
// the other.
double likeness(const Decoded& a, const Decoded& b, double seconds) {
    const std::vector<float> x = a.mono(), y = b.mono();
    const size_t n = std::min({x.size(), y.size(), static_cast<size_t>(seconds * a.rate)});
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t i = 0; i < n; ++i) {
        xy += static_cast<double>(x[i]) * y[i];
        xx += static_cast<double>(x[i]) * x[i];
        yy += static_cast<double>(y[i]) * y[i];
    }
    return xx > 0.0 && yy > 0.0 ? std::fabs(xy) / std::sqrt(xx * yy) : 1.0;
}

TEST(AssetSounds, EveryTuneAndEachThunderIsItsOwn) {
    std::vector<std::pair<std::string, std::string>> pairs = {{"thunder1.ogg", "thunder2.ogg"},
                                                              {"patlama1.ogg", "patlama2.ogg"}};
    for (size_t i = 0; i < std::size(kMusic); ++i)
        for (size_t j = i + 1; j < std::size(kMusic); ++j) pairs.push_back({kMusic[i], kMusic[j]});
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a + " / " + b);
        const Decoded& da = decoded(a);
        const Decoded& db = decoded(b);
        ASSERT_TRUE(da.ok && db.ok);
        EXPECT_LT(likeness(da, db, 5.0), 0.5);
    }
}

}  // namespace
