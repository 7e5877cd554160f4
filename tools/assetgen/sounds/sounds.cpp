// generate_sounds: every sound file the game names, synthesised and encoded in parallel.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assetgen.h"
#include "effects.h"
#include "music.h"
#include "ogg_writer.h"
#include "tunables.h"

namespace {

struct Job {
    std::string file;
    std::function<snd::Sound()> make;
    double peak_target;
};

std::vector<Job> job_list() {
    using namespace snd;
    std::vector<Job> jobs;
    // The music first: the longest jobs, so the threads finish close together.
    for (const TuneDef& def : tunes())
        jobs.push_back({def.file, [&def] { return render_tune(def); }, tune::kMusicPeak});
    jobs.push_back({"rain_fast.ogg", rain_loop, tune::kRainPeak});
    jobs.push_back({"thunder1.ogg", thunder_close, tune::kThunderPeak});
    jobs.push_back({"thunder2.ogg", thunder_far, tune::kThunderPeak});
    jobs.push_back({"jet.ogg", jet_flyby, tune::kJetPeak});
    jobs.push_back({"alkis.ogg", applause, tune::kApplausePeak});
    jobs.push_back({"boo.ogg", booing, tune::kBooPeak});
    jobs.push_back({"patlama1.ogg", explosion, tune::kExplosionPeak});
    jobs.push_back({"patlama2.ogg", deep_explosion, tune::kBombPeak});
    jobs.push_back({"missile.ogg", missile_flight, tune::kMissilePeak});
    jobs.push_back({"rpg.ogg", rpg_launch, tune::kRpgPeak});
    jobs.push_back({"light_machine_gun_fire.ogg", machine_gun_burst, tune::kGunPeak});
    jobs.push_back({"kasa.ogg", cash_register, tune::kCashPeak});
    jobs.push_back({"ah.ogg", kill_cry, tune::kCryPeak});
    return jobs;
}

}  // namespace

int generate_sounds(const std::string& out_dir) {
    const std::vector<Job> jobs = job_list();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex log;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const Job& job = jobs[i];
            snd::Sound sound = job.make();
            // Normalised to its peak in the mix, which the decoded file (the encoder's
            // ringing at transients included) must not pass either.
            snd::normalise(sound, job.peak_target);
            // The stream serial is the job's place in the list: fixed, unique per file.
            const snd::WriteResult r =
                snd::write_ogg(out_dir + "/" + job.file, std::move(sound), snd::tune::kVorbisQuality,
                               std::min(snd::tune::kPeakCeiling, static_cast<float>(job.peak_target)),
                               static_cast<int>(i) + 1);
            std::lock_guard<std::mutex> lock(log);
            if (!r.ok) {
                ++failures;
                continue;
            }
            std::printf("sounds: %-27s %6.2f s  peak %.3f  rms %.3f\n", job.file.c_str(), r.seconds, r.peak,
                        r.rms);
        }
    };
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 8u));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    return failures == 0 ? 0 : 1;
}
