// fog_draw: what the fog costs a frame on SDL's software renderer, in process. Village 1 is
// played headless by the built-in player (seed 1) until its first fog has faded in (two
// seconds after it is switched on); that frame is then drawn by the engine into an
// offscreen 1280 x 720 surface (the screenshot path) with the fog's layer shown and hidden,
// taking turns. Its counters give both frames and their difference, the fog's own cost
// (`fog_ms`): the same work `frame_fog` sees in its fog seconds, without the window or the
// machine's other load in the figure. No ratio line: `frame_fog` is the figure.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <memory>

#include "autoplay/autoplay.h"
#include "bench_util.h"
#include "depot/depot.h"
#include "main/main.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace {

constexpr double kStepMs = 1000.0 / 60;
constexpr double kLimitMs = 30.0 * 60 * 1000;
constexpr double kAfterFogOnMs = 2000;  // the fade-in is over: every puff at its full opacity

class FogFrame {
public:
    FogFrame() {
        if (!bench::start_headless_autoplay("fog", 1)) return;
        double on_at = -1;
        while (!autoplay_finished() && eng::clock().now() < kLimitMs) {
            eng::clock().advance(kStepMs);
            if (on_at < 0 && game_state.fog.fog_acik == 1) on_at = eng::clock().now();
            if (on_at >= 0 && eng::clock().now() >= on_at + kAfterFogOnMs) break;
        }
        if (on_at < 0 || !game_state.common.foggrup) return;
        ok_ = true;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, eng::sdl::kCanvasW, eng::sdl::kCanvasH, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        canvas_ = std::make_unique<eng::sdl::Canvas>(renderer_);
        canvas_->set_target_surface(surface_);
        puffs_ = game_state.common.foggrup->num_children();
    }
    ~FogFrame() {
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        eng::engine_shutdown();
        eng::backend_shutdown();
    }
    bool ok() const { return ok_; }
    int puffs() const { return puffs_; }

    void draw(bool fog) {
        game_state.common.foggrup->visible = fog;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        canvas_->draw_stage(1.0);
        SDL_RenderFlush(renderer_);
        game_state.common.foggrup->visible = true;
    }

private:
    bool ok_ = false;
    int puffs_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::sdl::Canvas> canvas_;
};

void fog_draw(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    FogFrame frame;
    if (!frame.ok()) {
        state.SkipWithError("village 1 did not start or its fog never came");
        return;
    }
    for (int warm = 0; warm < 4; ++warm) frame.draw(warm % 2 == 0);
    using clock = std::chrono::steady_clock;
    clock::duration with{}, without{};
    bool fog_first = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool fog = (turn == 0) == fog_first;
            const auto t0 = clock::now();
            frame.draw(fog);
            (fog ? with : without) += clock::now() - t0;
        }
        fog_first = !fog_first;
    }
    const auto n = static_cast<double>(state.iterations());
    const double w = std::chrono::duration<double, std::milli>(with).count() / n;
    const double wo = std::chrono::duration<double, std::milli>(without).count() / n;
    state.counters["frame_ms"] = w;
    state.counters["without_fog_ms"] = wo;
    state.counters["fog_ms"] = w - wo;
    state.counters["puffs"] = frame.puffs();
}
BENCHMARK(fog_draw)->Unit(benchmark::kMillisecond);

}  // namespace
