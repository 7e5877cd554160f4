// render_peak: the cost of the engine's drawing against the same quads drawn straight
// with SDL, both through the software renderer into an offscreen 1280 x 720 surface.
//
// The scene is the game's heaviest moment: 400 rotated, scaled, tinted, semi-transparent
// sprites (a full wave) and 100 wobbling 256 x 256 images (thick fog). The bare side
// issues exactly the SDL calls the scene needs, from parameters worked out beforehand;
// the engine side walks the scene graph and chooses its calls every frame. Both run in
// the same loop, taking turns, so drift of the machine's speed hits both alike.
//
// Prints `bench render_peak ratio R` (engine time / bare time) at exit.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace {

constexpr int kSprites = 400;
constexpr int kFogImages = 100;
constexpr int kFrame = 64;       // sprite frame side
constexpr int kFogSide = 256;
constexpr double kFogAlpha = 0.35;
constexpr double kFogWobble = 3;
constexpr double kClock = 1234;  // game clock of the drawn frame

// A fixed sequence for the scene's layout (the bench is no part of the game).
class Lcg {
public:
    double real() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    double in(double lo, double hi) { return lo + (hi - lo) * real(); }

private:
    uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::fmin(1, std::fmax(0, v)) * 255)); }

SDL_Surface* argb(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }

void put(SDL_Surface* s, int x, int y, uint32_t argb_value) {
    reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = argb_value;
}

// Four 64 x 64 frames in two columns: soft-edged round creatures of four colours.
SDL_Surface* make_sheet() {
    SDL_Surface* s = argb(2 * kFrame, 2 * kFrame);
    const uint32_t colours[] = {0xd04030, 0x40b050, 0x4060d0, 0xe0c040};
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const int frame = (y / kFrame) * 2 + x / kFrame;
            const double d = std::hypot(x % kFrame - 31.5, y % kFrame - 31.5);
            const double a = std::fmin(1, std::fmax(0, 30 - d));
            put(s, x, y, (uint32_t(byte(a)) << 24) | colours[frame]);
        }
    }
    return s;
}

// A 256 x 256 grey cloud, densest in the middle.
SDL_Surface* make_fog() {
    SDL_Surface* s = argb(kFogSide, kFogSide);
    for (int y = 0; y < kFogSide; ++y) {
        for (int x = 0; x < kFogSide; ++x) {
            const double r = std::hypot(x - 127.5, y - 127.5) / 128;
            const double a = std::fmax(0, 1 - r) * (0.75 + 0.25 * std::sin(x * 0.09) * std::cos(y * 0.07));
            put(s, x, y, (uint32_t(byte(a)) << 24) | 0xc8c8d0);
        }
    }
    return s;
}

// What the bare side draws, worked out once.
struct BareSprite {
    SDL_Rect src;
    SDL_FRect dst;
    SDL_FPoint centre;
    double angle;
    SDL_Color mod;
};
struct BareFog {
    double left, top;
};

class Peak {
public:
    Peak() {
        eng::engine_init();
        eng::BackendOptions opt;
        opt.headless = true;
        eng::backend_init(opt);
        eng::clock().advance(kClock);

        surface_ = argb(eng::sdl::kCanvasW, eng::sdl::kCanvasH);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        canvas_ = std::make_unique<eng::sdl::Canvas>(renderer_);
        const eng::sdl::Picture* sheet = eng::sdl::pictures().add("bench_sheet.png", make_sheet());
        const eng::sdl::Picture* fog = eng::sdl::pictures().add("bench_fog.png", make_fog());
        sheet_tex_ = canvas_->texture(*sheet);
        fog_tex_ = canvas_->texture(*fog);
        build_sprites();
        build_fog();
        build_mesh_indices();
    }
    ~Peak() {
        canvas_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        eng::reset_stage();
        eng::backend_shutdown();
        eng::engine_shutdown();
    }

    void draw_engine() {
        clear();
        canvas_->draw_stage(1.0);
        SDL_RenderFlush(renderer_);
    }

    void draw_bare() {
        clear();
        for (const BareFog& f : fog_) draw_bare_fog(f);
        for (const BareSprite& s : sprites_) {
            SDL_SetTextureColorMod(sheet_tex_, s.mod.r, s.mod.g, s.mod.b);
            SDL_SetTextureAlphaMod(sheet_tex_, s.mod.a);
            SDL_RenderCopyExF(renderer_, sheet_tex_, &s.src, &s.dst, s.angle, &s.centre, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer_);
    }

private:
    void clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }

    // Fog first (the engine's scene has it in a group below the wave).
    void build_fog() {
        auto layer = eng::new_group();
        for (int i = 0; i < kFogImages; ++i) {
            const double x = rng_.in(128, eng::sdl::kCanvasW - 128), y = rng_.in(128, eng::sdl::kCanvasH - 128);
            auto img = std::make_shared<eng::Image>("bench_fog.png", kFogSide, kFogSide);
            img->x = x;
            img->y = y;
            img->alpha = kFogAlpha;
            img->wobble = kFogWobble;
            layer->add(img);
            fog_.push_back(BareFog{x - kFogSide / 2.0, y - kFogSide / 2.0});
        }
        eng::stage().insert(1, layer);
    }

    void build_sprites() {
        auto sheet = std::make_shared<eng::SpriteSheet>();
        sheet->file = "bench_sheet.png";
        sheet->frame_w = sheet->frame_h = kFrame;
        sheet->frames = 4;
        sheet->columns = 2;
        auto wave = eng::new_group();
        for (int i = 0; i < kSprites; ++i) {
            const int frame = 1 + i % 4;
            auto spr = std::make_shared<eng::Sprite>(sheet, frame, 1, 400);
            spr->x = rng_.in(0, eng::sdl::kCanvasW);
            spr->y = rng_.in(0, eng::sdl::kCanvasH);
            spr->rotation = rng_.in(5, 355);
            spr->set_scale(rng_.in(0.6, 1.6));
            spr->set_tint(static_cast<float>(rng_.in(0.4, 1)), static_cast<float>(rng_.in(0.4, 1)),
                          static_cast<float>(rng_.in(0.4, 1)));
            spr->alpha = rng_.in(0.3, 0.9);
            wave->add(spr);

            BareSprite b;
            const int index = frame - 1;
            b.src = SDL_Rect{(index % 2) * kFrame, (index / 2) * kFrame, kFrame, kFrame};
            const double side = kFrame * spr->xScale;
            b.dst = SDL_FRect{static_cast<float>(spr->x - side / 2), static_cast<float>(spr->y - side / 2),
                              static_cast<float>(side), static_cast<float>(side)};
            b.centre = SDL_FPoint{static_cast<float>(side / 2), static_cast<float>(side / 2)};
            b.angle = spr->rotation;
            b.mod = SDL_Color{byte(spr->tint.r), byte(spr->tint.g), byte(spr->tint.b), byte(spr->alpha)};
            sprites_.push_back(b);
        }
    }

    void build_mesh_indices() {
        const int n = eng::sdl::kWobbleCells, row = n + 1;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int a = j * row + i, b = a + 1, c = a + row, d = c + 1;
                for (int k : {a, b, c, b, d, c}) indices_.push_back(k);
            }
        verts_.resize(static_cast<std::size_t>(row * row));
    }

    void draw_bare_fog(const BareFog& f) {
        const int n = eng::sdl::kWobbleCells;
        const SDL_Color mod{255, 255, 255, byte(kFogAlpha)};
        const double now = eng::clock().now();
        std::size_t k = 0;
        for (int j = 0; j <= n; ++j) {
            const double v = j / static_cast<double>(n);
            for (int i = 0; i <= n; ++i) {
                const double u = i / static_cast<double>(n);
                double dx = 0, dy = 0;
                eng::sdl::wobble_offset(u, v, now, kFogWobble, dx, dy);
                verts_[k++] = SDL_Vertex{SDL_FPoint{static_cast<float>(f.left + u * kFogSide + dx),
                                                    static_cast<float>(f.top + v * kFogSide + dy)},
                                         mod, SDL_FPoint{static_cast<float>(u), static_cast<float>(v)}};
            }
        }
        SDL_RenderGeometry(renderer_, fog_tex_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    }

    Lcg rng_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<eng::sdl::Canvas> canvas_;
    SDL_Texture* sheet_tex_ = nullptr;
    SDL_Texture* fog_tex_ = nullptr;
    std::vector<BareSprite> sprites_;
    std::vector<BareFog> fog_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
};

// The ratio of the longest run, printed once every benchmark has finished.
struct Ratio {
    double value = 0;
    int64_t iterations = 0;
    ~Ratio() {
        if (iterations > 0) std::printf("bench render_peak ratio %.3f\n", value);
    }
};
Ratio g_ratio;

void render_peak(benchmark::State& state) {
    Peak peak;
    peak.draw_engine();  // first frames make the textures and fill the caches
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
    state.counters["ratio"] = b > 0 ? e / b : 0;
    if (state.iterations() >= g_ratio.iterations && b > 0) {
        g_ratio.iterations = state.iterations();
        g_ratio.value = e / b;
    }
}
BENCHMARK(render_peak)->Unit(benchmark::kMillisecond);

}  // namespace

// The bench program is every file of bench/ linked together; this is its main unless
// another file brings its own.
__attribute__((weak)) int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
