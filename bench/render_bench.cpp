// render_peak: the game's heaviest frame, the end of village 12's last attack with all its
// remains on the ground, drawn by the engine through SDL's software renderer into an
// offscreen 1280 x 720 surface (the screenshot path), against the same number of sprites
// drawn once each from a single texture, each over the box its object covers.
//
// The frame is found by playing village 12 headless with the built-in player (seed 1),
// 1/60 s at a time, noting the game time at which the background layer holds the most
// objects; a second game, the same move for move, stops there. Both sides then draw in
// the same loop, taking turns, so drift of the machine's speed hits both alike.
//
// Prints `bench render_peak ratio R` (engine time / bare time) at exit; its counters give
// the number of objects drawn.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "autoplay/autoplay.h"
#include "bench_util.h"
#include "depot/depot.h"
#include "main/main.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace {

constexpr int kVillage = 12;
constexpr double kStepMs = 1000.0 / 60;
constexpr double kLimitMs = 4.0 * 3600 * 1000;
constexpr int kSpriteSide = 64;

SDL_Surface* argb(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

// A soft-edged round blot, like a corpse or a pool.
SDL_Surface* make_sprite() {
    SDL_Surface* s = argb(kSpriteSide, kSpriteSide);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const double d = std::hypot(x - 31.5, y - 31.5);
            const double a = std::fmin(1, std::fmax(0, 30 - d));
            row[x] = (static_cast<uint32_t>(std::lround(a * 255)) << 24) | 0x803020u;
        }
    }
    return s;
}

// The boxes of every object the frame draws (visible, shown, inside the canvas).
void drawn_boxes(const eng::DisplayObject& o, double parent_alpha, std::vector<SDL_Rect>& out) {
    if (!o.visible || o.removed()) return;
    const double alpha = parent_alpha * o.alpha;
    if (alpha < 0.5 / 255) return;
    if (o.kind() == eng::Kind::Group) {
        for (const eng::Ref& c : static_cast<const eng::Group&>(o).children()) drawn_boxes(*c, alpha, out);
        return;
    }
    const eng::Rect b = o.bounds();
    if (b.x1 <= 0 || b.y1 <= 0 || b.x0 >= eng::sdl::kCanvasW || b.y0 >= eng::sdl::kCanvasH) return;
    out.push_back(SDL_Rect{static_cast<int>(std::lround(b.x0)), static_cast<int>(std::lround(b.y0)),
                           std::max(1, static_cast<int>(std::lround(b.x1 - b.x0))),
                           std::max(1, static_cast<int>(std::lround(b.y1 - b.y0)))});
}

// Plays village 12 from a fresh start-up until `stop_ms` (or its end); returns the game
// time of the step at which the background layer held the most objects.
double play_until(double stop_ms) {
    if (!bench::start_headless_autoplay("render", kVillage)) return -1;
    double best_at = 0;
    int most = 0;
    while (!autoplay_finished() && eng::clock().now() < std::min(stop_ms, kLimitMs)) {
        eng::clock().advance(std::min(kStepMs, stop_ms - eng::clock().now()));
        const int n = game_state.common.arkagrup ? game_state.common.arkagrup->num_children() : 0;
        if (n > most) {
            most = n;
            best_at = eng::clock().now();
        }
    }
    return best_at;
}

class Peak {
public:
    Peak() {
        const double at = play_until(kLimitMs);
        eng::engine_shutdown();
        eng::backend_shutdown();
        if (at <= 0 || play_until(at) < 0) return;
        ok_ = true;
        surface_ = argb(eng::sdl::kCanvasW, eng::sdl::kCanvasH);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        canvas_ = std::make_unique<eng::sdl::Canvas>(renderer_);
        canvas_->set_target_surface(surface_);
        const eng::sdl::Picture* sprite = eng::sdl::pictures().add("bench_sprite.png", make_sprite());
        sprite_tex_ = canvas_->texture(*sprite);
        SDL_SetTextureBlendMode(sprite_tex_, SDL_BLENDMODE_BLEND);
        drawn_boxes(eng::stage(), 1, boxes_);
    }
    ~Peak() {
        canvas_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        eng::engine_shutdown();
        eng::backend_shutdown();
    }
    bool ok() const { return ok_; }
    std::size_t objects() const { return boxes_.size(); }

    void draw_engine() {
        clear();
        canvas_->draw_stage(1.0);
        SDL_RenderFlush(renderer_);
    }

    void draw_bare() {
        clear();
        const SDL_Rect src{0, 0, kSpriteSide, kSpriteSide};
        for (const SDL_Rect& dst : boxes_) SDL_RenderCopy(renderer_, sprite_tex_, &src, &dst);
        SDL_RenderFlush(renderer_);
    }

private:
    void clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }

    bool ok_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::sdl::Canvas> canvas_;
    SDL_Texture* sprite_tex_ = nullptr;
    std::vector<SDL_Rect> boxes_;
};

bench::FinalRatio g_ratio("render_peak");

void render_peak(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Peak peak;
    if (!peak.ok()) {
        state.SkipWithError("the game of village 12 did not start or reach its last attack");
        return;
    }
    // The first frames make the textures and fill the caches (a child is kept once it
    // has looked the same two frames running, and laid into its picture the frame after).
    for (int warm = 0; warm < 4; ++warm) peak.draw_engine();
    peak.draw_bare();
    using clock = std::chrono::steady_clock;
    clock::duration engine{}, bare{};
    bool engine_first = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool engine_turn = (turn == 0) == engine_first;
            const auto t0 = clock::now();
            engine_turn ? peak.draw_engine() : peak.draw_bare();
            (engine_turn ? engine : bare) += clock::now() - t0;
        }
        engine_first = !engine_first;
    }
    const double e = std::chrono::duration<double, std::milli>(engine).count();
    const double b = std::chrono::duration<double, std::milli>(bare).count();
    const auto n = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = e / n;
    state.counters["bare_ms"] = b / n;
    state.counters["objects"] = static_cast<double>(peak.objects());
    state.counters["ratio"] = b > 0 ? e / b : 0;
    if (b > 0) g_ratio.offer(state.iterations(), e / b);
}
BENCHMARK(render_peak)->Unit(benchmark::kMillisecond);

}  // namespace
