// Entry of the picture half of the generator: collects every picture job and runs them on
// a few threads. Each job seeds its own generator from its name, so the output does not
// depend on which thread runs it or in what order.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "assetgen.h"
#include "painting.h"

int generate_pictures(const std::string& out_dir, const std::string& authored_dir) {
    using namespace pic;
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) !=
        (IMG_INIT_PNG | IMG_INIT_JPG)) {
        std::fprintf(stderr, "assetgen: cannot start PNG/JPEG support: %s\n", IMG_GetError());
        return 1;
    }
    std::vector<Job> jobs;
    add_village_jobs(jobs);
    add_menu_jobs(jobs);
    add_enemy_jobs(jobs);
    add_weapon_jobs(jobs);
    add_effect_jobs(jobs);
    add_hud_jobs(jobs);
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.cost > b.cost; });

    const Ctx ctx{out_dir, authored_dir};
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            if (!jobs[i].run(ctx)) {
                std::fprintf(stderr, "assetgen: picture job %s failed\n", jobs[i].name.c_str());
                ++failures;
            }
        }
    };
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    return failures == 0 ? 0 : 1;
}
