// The SDL backend, headless: pictures, fonts and sounds load (or fail with false),
// text is measured by SDL_ttf, and screenshots show what the scene shows, where it
// shows it, and nothing that is hidden.
//
// Index of this file:
// [SECTION] Screenshots of a scene
// [SECTION] Particles, wobble and the clock
// [SECTION] Text
// [SECTION] Loading
// [SECTION] The window, on SDL's dummy video and audio drivers
// [SECTION] The window's arithmetic
// [SECTION] A layer of still remains drawn from its cached pictures
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "ogg_file.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/sdl/backend_internal.h"
#include "test_io.h"

namespace fs = std::filesystem;

namespace {

const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Rgb {
    int r = 0, g = 0, b = 0;
};

bool near_by(const Rgb& a, const Rgb& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
bool near(const Rgb& a, const Rgb& b) { return near_by(a, b, 8); }

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A screenshot read back from its PNG.
class Shot {
public:
    explicit Shot(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (!raw) return;
        s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
    }
    ~Shot() { SDL_FreeSurface(s_); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    bool ok() const { return s_ != nullptr; }
    int w() const { return s_ ? s_->w : 0; }
    int h() const { return s_ ? s_->h : 0; }
    Rgb at(int x, int y) const {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch);
        const uint32_t p = row[x];
        return Rgb{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                   static_cast<int>(p & 0xff)};
    }
    // Calls f(x, y, colour) for every pixel of the box [x0, x1) x [y0, y1).
    void each(int x0, int y0, int x1, int y1, const std::function<void(int, int, const Rgb&)>& f) const {
        for (int y = std::max(0, y0); y < std::min(h(), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w(), x1); ++x) f(x, y, at(x, y));
    }

private:
    SDL_Surface* s_ = nullptr;
};

int brightness(const Rgb& c) { return (c.r + c.g + c.b) / 3; }

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp_dir("backend");
        shots = temp_dir("backend-shots");  // the game never writes into its resource directory
        eng::engine_init();
        eng::device().resource_dir = dir.string();
        eng::device().headless = true;
        eng::BackendOptions opt;
        opt.headless = true;
        ASSERT_TRUE(eng::backend_init(opt));
        fs::copy_file(kSystemFont, dir / "font.ttf");
        ASSERT_TRUE(eng::backend_load_font("font.ttf"));
    }
    void TearDown() override {
        eng::reset_stage();
        eng::backend_shutdown();
        eng::engine_shutdown();
    }

    // Writes a w x h PNG into the resource directory; colour(x, y) gives each pixel.
    void write_png(const std::string& name, int w, int h, const std::function<Rgb(int, int)>& colour) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) {
                const Rgb c = colour(x, y);
                row[x] = 0xff000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
            }
        }
        ASSERT_EQ(IMG_SavePNG(s, (dir / name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    void solid_png(const std::string& name, int w, int h, Rgb c) {
        write_png(name, w, h, [c](int, int) { return c; });
    }

    std::string shoot(const std::string& name = "shot.png") {
        const std::string path = (shots / name).string();
        EXPECT_TRUE(eng::backend_screenshot(path));
        return path;
    }

    std::shared_ptr<eng::Image> image(const std::string& file, double x, double y, double w, double h) {
        auto img = eng::new_image(file, w, h);
        img->x = x;
        img->y = y;
        return img;
    }

    fs::path dir, shots;
};

// ============================================================================================
// [SECTION] Screenshots of a scene
// ============================================================================================

TEST_F(BackendTest, ScreenshotShowsVisibleObjectsWhereTheyAreAndNothingHidden) {
    solid_png("red.png", 100, 100, kRed);
    solid_png("blue.png", 100, 100, kBlue);
    ASSERT_TRUE(eng::backend_load_picture("red.png"));

    image("red.png", 200, 200, 100, 100);
    auto circle = eng::new_circle(600, 300, 50);
    circle->fill = eng::Color{0, 1, 0};
    auto text = eng::new_text("HELLO", "font.ttf", 40);
    text->x = 900;
    text->y = 100;

    auto hidden = eng::new_group();
    hidden->visible = false;
    hidden->add(image("blue.png", 200, 500, 100, 100));
    image("blue.png", 600, 500, 100, 100)->alpha = 0;
    image("blue.png", 900, 500, 100, 100)->visible = false;
    image("blue.png", 1100, 500, 100, 100)->remove_self();
    auto faded = eng::new_group();
    faded->alpha = 0;
    faded->add(image("blue.png", 400, 650, 60, 60));

    Shot shot(shoot());
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(shot.w(), 1280);
    ASSERT_EQ(shot.h(), 720);

    // The 100 x 100 picture centred at (200, 200) covers exactly pixels 150..249.
    EXPECT_PRED2(near, shot.at(200, 200), kRed);
    EXPECT_PRED2(near, shot.at(150, 150), kRed);
    EXPECT_PRED2(near, shot.at(249, 249), kRed);
    EXPECT_PRED2(near, shot.at(149, 200), kBlack);
    EXPECT_PRED2(near, shot.at(250, 200), kBlack);
    EXPECT_PRED2(near, shot.at(200, 250), kBlack);

    EXPECT_PRED2(near, shot.at(600, 300), kGreen);
    EXPECT_PRED2(near, shot.at(600, 256), kGreen);
    EXPECT_PRED2(near, shot.at(600, 244), kBlack);
    EXPECT_PRED2(near, shot.at(562, 262), kBlack);  // outside the round edge, inside its box

    int lit = 0;
    const eng::Rect box = text->bounds();
    shot.each(int(box.x0), int(box.y0), int(box.x1) + 1, int(box.y1) + 1,
              [&](int, int, const Rgb& c) { lit += brightness(c) > 200; });
    EXPECT_GT(lit, 100) << "the text shows in its box";
    int outside = 0;
    shot.each(int(box.x1) + 2, int(box.y0), int(box.x1) + 60, int(box.y1),
              [&](int, int, const Rgb& c) { outside += brightness(c) > 0; });
    EXPECT_EQ(outside, 0) << "nothing of the text right of its box";

    for (auto [x, y] : {std::pair{200, 500}, {600, 500}, {900, 500}, {1100, 500}, {400, 650}})
        EXPECT_PRED2(near, shot.at(x, y), kBlack) << "at " << x << ", " << y;
}

// The clear before a frame is left out only where its first picture covers every pixel
// opaquely; each case below follows a frame of a red backdrop over the whole window, so a
// frame that skipped its clear wrongly shows red where it should show black.
TEST_F(BackendTest, EveryFrameStartsBlackUnlessAnOpaqueBackdropCoversIt) {
    solid_png("red.png", 1280, 720, kRed);
    solid_png("blue.png", 100, 100, kBlue);
    struct Case {
        const char* what;
        std::function<void(eng::Image&)> change;  // applied to the backdrop, centred at 640, 360
        int x, y;                                 // a pixel that must be black
    };
    const Case cases[] = {
        {"no backdrop", [](eng::Image& b) { b.visible = false; }, 640, 360},
        {"moved right by two pixels", [](eng::Image& b) { b.x += 2; }, 1, 360},
        {"moved down by two pixels", [](eng::Image& b) { b.y += 2; }, 640, 1},
        {"narrower by four pixels", [](eng::Image& b) { b.w -= 4; }, 1279, 360},
        {"turned a little", [](eng::Image& b) { b.rotation = 3; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::reset_stage();
        auto backdrop = image("red.png", 640, 360, 1280, 720);
        image("blue.png", 50, 50, 20, 20);  // drawn after it
        Shot covered(shoot("covered.png"));
        ASSERT_TRUE(covered.ok());
        EXPECT_PRED2(near, covered.at(c.x, c.y), kRed);
        EXPECT_PRED2(near, covered.at(1279, 719), kRed);
        EXPECT_PRED2(near, covered.at(50, 50), kBlue);
        c.change(*backdrop);
        Shot after(shoot("after.png"));
        ASSERT_TRUE(after.ok());
        EXPECT_PRED2(near, after.at(c.x, c.y), kBlack);
        EXPECT_PRED2(near, after.at(50, 50), kBlue);
    }
    // A faded backdrop is laid over black, not over the last frame.
    eng::reset_stage();
    auto backdrop = image("red.png", 640, 360, 1280, 720);
    Shot covered(shoot("covered.png"));
    backdrop->alpha = 0.5;
    Shot faded(shoot("faded.png"));
    ASSERT_TRUE(faded.ok());
    EXPECT_NEAR(faded.at(640, 360).r, 128, 2);
    EXPECT_LE(faded.at(640, 360).g, 1);
}

TEST_F(BackendTest, TransformsTintAndAlphaLandOnTheRightPixels) {
    solid_png("white.png", 20, 20, kWhite);
    // Left half red, right half blue: shows which way round a picture is drawn.
    write_png("halves.png", 100, 100, [](int x, int) { return x < 50 ? kRed : kBlue; });
    write_png("halves400.png", 400, 400, [](int x, int) { return x < 200 ? kRed : kBlue; });

    struct Case {
        const char* what;
        std::function<void()> build;
        std::vector<std::pair<std::pair<int, int>, Rgb>> expect;
    };
    const std::vector<Case> cases = {
        {"scaled 3 times wide",
         [&] { image("white.png", 300, 300, 20, 20)->xScale = 3; },
         {{{271, 300}, kWhite}, {{328, 300}, kWhite}, {{300, 312}, kBlack}, {{268, 300}, kBlack}}},
        {"rotated a quarter turn",
         [&] {
             auto bar = image("white.png", 640, 360, 200, 20);
             bar->rotation = 90;
         },
         {{{640, 440}, kWhite}, {{640, 280}, kWhite}, {{720, 360}, kBlack}, {{560, 360}, kBlack}}},
        {"rotated 45 degrees and scaled",
         [&] {
             auto bar = image("white.png", 400, 400, 100, 10);
             bar->rotation = 45;
             bar->set_scale(2);
         },
         {{{460, 460}, kWhite}, {{340, 340}, kWhite}, {{460, 340}, kBlack}, {{340, 460}, kBlack}}},
        {"mirrored",
         [&] { image("halves.png", 400, 400, 100, 100)->xScale = -1; },
         {{{370, 400}, kBlue}, {{430, 400}, kRed}}},
        {"unmirrored",
         [&] { image("halves.png", 400, 400, 100, 100); },
         {{{370, 400}, kRed}, {{430, 400}, kBlue}}},
        {"inside a moved, scaled group",
         [&] {
             auto g = eng::new_group();
             g->x = 100;
             g->y = 100;
             g->set_scale(2);
             auto img = image("white.png", 50, 50, 10, 10);
             img->anchorX = img->anchorY = 0;
             g->add(img);
         },
         {{{201, 201}, kWhite}, {{218, 218}, kWhite}, {{222, 210}, kBlack}, {{198, 210}, kBlack}}},
        {"inside a rotated group",
         [&] {
             auto g = eng::new_group();
             g->x = 640;
             g->y = 360;
             g->rotation = 180;
             g->add(image("white.png", 100, 0, 20, 20));
         },
         {{{540, 360}, kWhite}, {{740, 360}, kBlack}}},
        {"tinted green",
         [&] { image("white.png", 100, 100, 20, 20)->set_tint(0, 1, 0); },
         {{{100, 100}, kGreen}}},
        {"half transparent",
         [&] { image("white.png", 100, 100, 20, 20)->alpha = 0.5; },
         {{{100, 100}, Rgb{128, 128, 128}}}},
        {"half transparent group of a half transparent picture",
         [&] {
             auto g = eng::new_group();
             g->alpha = 0.5;
             auto img = image("white.png", 100, 100, 20, 20);
             img->alpha = 0.5;
             g->add(img);
         },
         {{{100, 100}, Rgb{64, 64, 64}}}},
        {"blown up 17 times and turned, far past the canvas",
         [&] {
             auto big = image("halves400.png", 640, 360, 100, 100);
             big->set_scale(17);
             big->rotation = 30;  // its own (x, y) lands at (x cos - y sin, x sin + y cos)
         },
         {{{380, 210}, kRed},
          {{34, 10}, kRed},
          {{144, 420}, kRed},
          {{900, 510}, kBlue},
          {{1246, 710}, kBlue},
          {{1136, 300}, kBlue}}},
        {"partly off the canvas",
         [&] { image("white.png", 0, 0, 20, 20); },
         {{{0, 0}, kWhite}, {{9, 9}, kWhite}, {{11, 11}, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::reset_stage();
        c.build();
        Shot shot(shoot());
        ASSERT_TRUE(shot.ok());
        for (const auto& [at, colour] : c.expect)
            EXPECT_PRED3(near_by, shot.at(at.first, at.second), colour, 12)
                << "at " << at.first << ", " << at.second;
    }
}

// A tinted copy is kept from frame to frame: a tint that changes, and changes back, shows
// as it is each time, and two copies of one picture in two tints each show their own.
TEST_F(BackendTest, KeptTintedCopiesFollowTheirTint) {
    solid_png("white.png", 120, 120, kWhite);
    const auto a = image("white.png", 200, 200, 120, 120);
    const auto b = image("white.png", 600, 200, 120, 120);
    b->set_tint(0, 0, 1);
    for (const eng::Color& tint : {eng::Color{1, 0, 0}, eng::Color{0, 1, 0}, eng::Color{1, 0, 0}}) {
        a->set_tint(tint.r, tint.g, tint.b);
        const Shot shot(shoot());
        ASSERT_TRUE(shot.ok());
        EXPECT_TRUE(near(shot.at(200, 200), (Rgb{int(tint.r * 255), int(tint.g * 255), int(tint.b * 255)})))
            << shot.at(200, 200);
        EXPECT_TRUE(near(shot.at(600, 200), kBlue)) << shot.at(600, 200);
    }
}

TEST_F(BackendTest, SpriteShowsItsFrameFromRowsAndColumns) {
    // Four 10 x 10 frames in two columns: red, green / blue, white.
    write_png("sheet.png", 20, 20, [](int x, int y) {
        const int frame = (y / 10) * 2 + x / 10;
        return std::vector<Rgb>{kRed, kGreen, kBlue, kWhite}[frame];
    });
    auto sheet = std::make_shared<eng::SpriteSheet>();
    sheet->file = "sheet.png";
    sheet->frame_w = sheet->frame_h = 10;
    sheet->frames = 4;
    sheet->columns = 2;
    const Rgb expected[] = {kRed, kGreen, kBlue, kWhite};
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        eng::reset_stage();
        auto spr = eng::new_sprite(sheet, frame, 1, 100);
        spr->x = 50;
        spr->y = 50;
        spr->set_scale(4);  // 40 x 40 on the canvas
        Shot shot(shoot());
        EXPECT_PRED2(near, shot.at(50, 50), expected[frame - 1]);
        EXPECT_PRED2(near, shot.at(33, 33), expected[frame - 1]);
        EXPECT_PRED2(near, shot.at(67, 67), expected[frame - 1]);
    }

    // A sheet with every frame in one row.
    write_png("row.png", 30, 10, [](int x, int) { return std::vector<Rgb>{kRed, kGreen, kBlue}[x / 10]; });
    auto row = std::make_shared<eng::SpriteSheet>();
    row->file = "row.png";
    row->frame_w = row->frame_h = 10;
    row->frames = 3;
    eng::reset_stage();
    auto spr = eng::new_sprite(row, 3, 1, 100);
    spr->x = spr->y = 50;
    Shot shot(shoot());
    EXPECT_PRED2(near, shot.at(50, 50), kBlue);
}

TEST_F(BackendTest, CustomObjectIsARectangleInItsTint) {
    auto track = std::make_shared<eng::Custom>();
    track->w = 200;
    track->h = 10;
    track->anchorX = track->anchorY = 0;
    track->x = 100;
    track->y = 600;
    track->set_tint(0, 0, 1);
    eng::put_on_stage(track);
    Shot shot(shoot());
    EXPECT_PRED2(near, shot.at(100, 600), kBlue);
    EXPECT_PRED2(near, shot.at(299, 609), kBlue);
    EXPECT_PRED2(near, shot.at(300, 605), kBlack);
    EXPECT_PRED2(near, shot.at(200, 610), kBlack);
}

// ============================================================================================
// [SECTION] Particles, wobble and the clock
// ============================================================================================

TEST_F(BackendTest, EmitterDrawsItsParticlesWithoutTouchingTheGame) {
    solid_png("spark.png", 8, 8, kWhite);
    eng::EmitterDef def;
    def.max_particles = 4;
    def.duration = 0;
    def.lifespan = 10000;
    def.lifespan_var = 0;
    def.speed = def.speed_var = 0;
    def.gravity_x = def.gravity_y = 0;
    def.start_size = def.finish_size = 30;
    def.start_size_var = 0;
    const float red[4] = {1, 0, 0, 1};
    std::copy(red, red + 4, def.start_color);
    std::copy(red, red + 4, def.finish_color);
    def.additive = false;

    auto dots = eng::new_emitter(def);  // the soft dot: brightest at its middle
    dots->x = 300;
    dots->y = 300;
    def.texture = "spark.png";
    def.additive = true;
    auto sparks = eng::new_emitter(def);
    sparks->x = 900;
    sparks->y = 300;
    eng::clock().advance(100);

    const double now = eng::clock().now();
    const uint64_t draws = eng::rng().draws();
    Shot shot(shoot());
    EXPECT_EQ(eng::clock().now(), now);
    EXPECT_EQ(eng::rng().draws(), draws);

    const Rgb dot = shot.at(300, 300);
    EXPECT_GT(dot.r, 100);
    EXPECT_EQ(dot.g, 0);
    EXPECT_PRED2(near, shot.at(300, 330), kBlack);
    EXPECT_PRED2(near, shot.at(900, 300), kRed);
    EXPECT_PRED2(near, shot.at(912, 312), kRed);
    EXPECT_PRED2(near, shot.at(920, 300), kBlack);
}

TEST_F(BackendTest, WobbleMovesWithTheClockAndDrawingIsRepeatable) {
    write_png("stripes.png", 200, 200, [](int x, int y) { return ((x / 10 + y / 10) % 2) ? kWhite : kRed; });
    auto img = image("stripes.png", 640, 360, 200, 200);
    const std::string still = shoot("still.png");
    img->wobble = 6;
    const std::string first = shoot("a.png");
    const std::string again = shoot("b.png");
    eng::clock().advance(400);
    const std::string later = shoot("c.png");

    auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(first), bytes(again)) << "the same scene at the same time draws the same";
    EXPECT_NE(bytes(first), bytes(still)) << "wobble distorts";
    EXPECT_NE(bytes(first), bytes(later)) << "wobble moves with the clock";

    Shot shot(later);
    EXPECT_GT(shot.at(640, 360).r, 200) << "the picture is still there";
    EXPECT_PRED2(near, shot.at(640 - 120, 360), kBlack) << "beyond the amplitude nothing shows";
}

// ============================================================================================
// [SECTION] Text
// ============================================================================================

TEST_F(BackendTest, TextIsMeasuredBySdlTtfLineByLine) {
    // Size 30 opens the face at 30 pixels to the em, as asked.
    TTF_Font* font = TTF_OpenFont(kSystemFont, 30);
    ASSERT_NE(font, nullptr);
    int hello = 0, wide = 0, h = 0;
    TTF_SizeUTF8(font, "Hello", &hello, &h);
    TTF_SizeUTF8(font, "Wide line here", &wide, &h);
    const int skip = TTF_FontLineSkip(font);
    TTF_CloseFont(font);

    auto one = eng::new_text("Hello", "font.ttf", 30);
    EXPECT_EQ(one->width(), hello);
    EXPECT_EQ(one->height(), skip);
    auto two = eng::new_text("Hello\nWide line here", "font.ttf", 30);
    EXPECT_EQ(two->width(), wide);
    EXPECT_EQ(two->height(), 2 * skip);
    auto three = eng::new_text("Wide line here\n\nHello", "font.ttf", 30);
    EXPECT_EQ(three->width(), wide);
    EXPECT_EQ(three->height(), 3 * skip);
    // Whole-number sizes: 30.4 lays out as 30.
    auto near30 = eng::new_text("Hello", "font.ttf", 30.4);
    EXPECT_EQ(near30->width(), hello);
}

TEST_F(BackendTest, TextLinesAlignInsideTheBox) {
    struct Case {
        eng::Align align;
        double lo, hi;  // where the short line's middle lies, as a fraction of the box
    };
    for (const Case& c : {Case{eng::Align::Left, 0.0, 0.2}, Case{eng::Align::Center, 0.4, 0.6},
                          Case{eng::Align::Right, 0.8, 1.0}}) {
        SCOPED_TRACE(static_cast<int>(c.align));
        eng::reset_stage();
        auto t = eng::new_text("I\nWWWWWWWW", "font.ttf", 40);
        t->align = c.align;
        t->anchorX = t->anchorY = 0;
        t->x = 100;
        t->y = 100;
        Shot shot(shoot());
        const int line = static_cast<int>(t->height() / 2);
        long sum = 0, n = 0;
        shot.each(100, 100, 100 + int(t->width()), 100 + line, [&](int x, int, const Rgb& px) {
            if (brightness(px) > 128) sum += x - 100, ++n;
        });
        ASSERT_GT(n, 0);
        const double middle = double(sum) / n / t->width();
        EXPECT_GE(middle, c.lo);
        EXPECT_LE(middle, c.hi);
    }
}

TEST_F(BackendTest, ChangedTextDrawsItsNewString) {
    auto t = eng::new_text("I", "font.ttf", 40);
    t->anchorX = t->anchorY = 0;
    t->x = t->y = 100;
    auto lit_columns = [&](const Shot& shot) {
        int cols = 0;
        for (int x = 100; x < 700; ++x) {
            bool lit = false;
            for (int y = 100; y < 160 && !lit; ++y) lit = brightness(shot.at(x, y)) > 128;
            cols += lit;
        }
        return cols;
    };
    Shot narrow(shoot("narrow.png"));
    t->set_text("WWWWWWWW");
    Shot wide(shoot("wide.png"));
    t->set_text("I");
    Shot back(shoot("back.png"));
    EXPECT_GT(lit_columns(wide), 4 * lit_columns(narrow));
    EXPECT_EQ(lit_columns(back), lit_columns(narrow));
}

// A text that stays the same for a while is drawn another way from then on: it looks as
// it did on its first frame, plain and embossed, over a background and over black.
TEST_F(BackendTest, ATextShownUnchangedForManyFramesLooksAsOnItsFirst) {
    solid_png("grey.png", 16, 16, Rgb{90, 120, 150});
    auto bg = image("grey.png", 0, 0, 640, 720);
    bg->anchorX = bg->anchorY = 0;
    auto plain = eng::new_text("Brimholt 1234", "font.ttf", 40);
    plain->x = 640;
    plain->y = 200;
    auto embossed = eng::new_text("Brimholt 1234", "font.ttf", 50, true);
    embossed->x = 640;
    embossed->y = 500;
    Shot first(shoot("first.png"));
    ASSERT_TRUE(first.ok());
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(eng::backend_screenshot((shots / "between.png").string()));
    Shot later(shoot("later.png"));
    ASSERT_TRUE(later.ok());
    int worst = 0, lit = 0;
    first.each(0, 0, 1280, 720, [&](int x, int y, const Rgb& c) {
        const Rgb d = later.at(x, y);
        worst = std::max({worst, std::abs(c.r - d.r), std::abs(c.g - d.g), std::abs(c.b - d.b)});
        lit += brightness(c) > 200;
    });
    EXPECT_GT(lit, 200) << "the texts show";
    EXPECT_LE(worst, 3);
}

// The dark copies make a rim all round the letters; the light one shows below-right of it.
TEST_F(BackendTest, EmbossedTextHasALightCopyBelowRightAndADarkOneAboveLeft) {
    solid_png("grey.png", 16, 16, Rgb{128, 128, 128});
    for (bool embossed : {false, true}) {
        SCOPED_TRACE(embossed);
        eng::reset_stage();
        auto bg = image("grey.png", 0, 0, 1280, 720);
        bg->anchorX = bg->anchorY = 0;
        auto t = eng::new_text("BRIM", "font.ttf", 60, embossed);
        t->set_tint(0.5f, 0.5f, 0.5f);  // the fill matches the background: only the copies show
        t->x = 640;
        t->y = 360;
        Shot shot(shoot());
        long lx = 0, ly = 0, ln = 0, dx = 0, dy = 0, dn = 0;
        shot.each(440, 260, 840, 460, [&](int x, int y, const Rgb& c) {
            if (brightness(c) > 170) lx += x, ly += y, ++ln;
            if (brightness(c) < 90) dx += x, dy += y, ++dn;
        });
        if (!embossed) {
            EXPECT_EQ(ln + dn, 0);
            continue;
        }
        ASSERT_GT(ln, 5);
        ASSERT_GT(dn, 20);
        EXPECT_GT(dn, 4 * ln) << "the dark rim goes all round";
        // Each glint sits at a letter's lower right: the rim lies up-left of it, not below-right.
        int up_left = 0, down_right = 0;
        shot.each(440, 260, 840, 460, [&](int x, int y, const Rgb& c) {
            if (brightness(c) <= 170) return;
            for (int d = 1; d <= 2; ++d) {
                up_left += (brightness(shot.at(x - d, y)) < 90) + (brightness(shot.at(x, y - d)) < 90);
                down_right += (brightness(shot.at(x + d, y)) < 90) + (brightness(shot.at(x, y + d)) < 90);
            }
        });
        EXPECT_GT(up_left, down_right) << "the light copy is not below-right";
        (void)lx, (void)ly, (void)dx, (void)dy;
    }
}

// ============================================================================================
// [SECTION] Loading
// ============================================================================================

// A short Ogg Vorbis file: `seconds` of a 440 Hz tone.
void write_ogg(const fs::path& path, double seconds) {
    std::vector<float> tone(static_cast<std::size_t>(kTestOggRate * seconds));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * std::sin(2 * 3.14159265f * 440 * i / kTestOggRate);
    ASSERT_TRUE(write_ogg_file(path.string(), tone)) << path;
}

TEST_F(BackendTest, MissingOrDamagedFilesFailWithFalse) {
    EXPECT_FALSE(eng::backend_load_picture("missing.png"));
    std::ofstream(dir / "junk.png") << "not a picture at all";
    EXPECT_FALSE(eng::backend_load_picture("junk.png"));
    EXPECT_FALSE(eng::backend_load_font("missing.ttf"));
    std::ofstream(dir / "junk.ttf") << "not a font";
    EXPECT_FALSE(eng::backend_load_font("junk.ttf"));

    write_ogg(dir / "tone.ogg", 0.5);
    EXPECT_TRUE(eng::backend_check_sound("tone.ogg"));
    EXPECT_FALSE(eng::backend_check_sound("missing.ogg"));
    std::ofstream(dir / "junk.ogg") << "OggS but nothing more";
    EXPECT_FALSE(eng::backend_check_sound("junk.ogg"));
    // Checked side by side, the first that fails in the list's order is the one named.
    std::string first;
    EXPECT_TRUE(eng::backend_check_sounds({"tone.ogg", "tone.ogg"}, &first));
    for (int turn = 0; turn < 8; ++turn) {
        EXPECT_FALSE(eng::backend_check_sounds({"tone.ogg", "junk.ogg", "tone.ogg", "missing.ogg"}, &first));
        EXPECT_EQ(first, "junk.ogg");
    }

    // A scene naming a missing picture still draws the rest.
    solid_png("red.png", 10, 10, kRed);
    image("missing.png", 100, 100, 50, 50);
    image("red.png", 300, 300, 10, 10);
    Shot shot(shoot());
    EXPECT_PRED2(near, shot.at(100, 100), kBlack);
    EXPECT_PRED2(near, shot.at(300, 300), kRed);

    EXPECT_FALSE(eng::backend_screenshot((dir / "no-such-dir" / "shot.png").string()));
}

// ============================================================================================
// [SECTION] The window, on SDL's dummy video and audio drivers
// ============================================================================================

class BackendWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never a real window or a real sound card from a test run.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = temp_dir("window");
        eng::engine_init();
        eng::device().resource_dir = dir.string();
        eng::BackendOptions opt;
        opt.window_w = 640;  // half the canvas: every window point is half a canvas point
        opt.window_h = 360;
        ASSERT_TRUE(eng::backend_init(opt));
    }
    void TearDown() override {
        eng::reset_stage();
        eng::backend_shutdown();
        eng::engine_shutdown();
    }

    static void push_button(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        SDL_PushEvent(&ev);
    }
    static void push_motion(int x, int y) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = x;
        ev.motion.y = y;
        SDL_PushEvent(&ev);
    }
    static void push_key(Uint32 type, SDL_Keycode sym) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = sym;
        SDL_PushEvent(&ev);
    }

    fs::path dir;
};

TEST_F(BackendWindowTest, MouseBecomesTouchesInCanvasUnits) {
    struct Seen {
        eng::Phase phase;
        double x, y;
    };
    std::vector<Seen> seen;
    auto pad = eng::new_image("", 1280, 720);
    pad->anchorX = pad->anchorY = 0;
    pad->on_touch = [&](const eng::TouchEvent& ev) {
        seen.push_back({ev.phase, ev.x, ev.y});
        return true;
    };

    push_motion(10, 10);  // no button held: no touch
    push_button(SDL_MOUSEBUTTONDOWN, 100, 50);
    push_motion(110, 60);
    push_button(SDL_MOUSEBUTTONUP, 120, 70);
    push_motion(130, 80);
    push_button(SDL_MOUSEBUTTONDOWN, 200, 100);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    push_button(SDL_MOUSEBUTTONUP, 210, 110);  // after the cancel: nothing
    eng::FrameInput in;
    eng::backend_poll(in);
    EXPECT_FALSE(in.quit);

    const std::vector<std::tuple<eng::Phase, double, double>> want = {
        {eng::Phase::Began, 200, 100}, {eng::Phase::Moved, 220, 120},     {eng::Phase::Ended, 240, 140},
        {eng::Phase::Began, 400, 200}, {eng::Phase::Cancelled, 400, 200},
    };
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].phase, std::get<0>(want[i]));
        EXPECT_DOUBLE_EQ(seen[i].x, std::get<1>(want[i]));
        EXPECT_DOUBLE_EQ(seen[i].y, std::get<2>(want[i]));
    }
}

TEST_F(BackendWindowTest, KeysAndQuitReachTheGame) {
    std::vector<std::string> keys;
    eng::engine().input.add_key_handler([&](const eng::KeyEvent& ev) {
        keys.push_back(ev.name + " " + eng::key_phase_name(ev.phase));
        return true;
    });
    push_key(SDL_KEYDOWN, SDLK_ESCAPE);
    push_key(SDL_KEYUP, SDLK_ESCAPE);
    push_key(SDL_KEYDOWN, SDLK_BACKSPACE);
    push_key(SDL_KEYDOWN, SDLK_2);
    push_key(SDL_KEYDOWN, SDLK_F11);  // the window's own: fullscreen, not the game's
    push_key(SDL_KEYUP, SDLK_F11);
    eng::FrameInput in;
    eng::backend_poll(in);
    EXPECT_FALSE(in.quit);
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up", "back down", "2 down"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    eng::backend_poll(in);
    EXPECT_TRUE(in.quit);
}

TEST_F(BackendWindowTest, MixerPlaysOnTheMappedSdlChannels) {
    write_ogg(dir / "tone.ogg", 0.5);
    const eng::SoundId tone = eng::mixer().load((dir / "tone.ogg").string(), "tone.ogg");
    ASSERT_TRUE(tone);
    EXPECT_NEAR(eng::mixer().length(tone), 500, 1);
    const int W = eng::sdl::kFixedSdlChannels;  // the first weapon's SDL channel
    // A stopped sound fades out (over kStopFadeMs) rather than stopping in one sample.
    auto fading_or_silent = [](int c) { return !Mix_Playing(c) || Mix_FadingChannel(c) == MIX_FADING_OUT; };

    eng::mixer().play(tone, eng::fixed_channel(5), -1);
    eng::mixer().play(tone, eng::weapon_channel(1), -1);
    eng::mixer().play(tone, eng::weapon_channel(17), -1);
    EXPECT_TRUE(Mix_Playing(4));
    EXPECT_FALSE(Mix_Playing(5));
    // Every weapon has an SDL channel of its own, allocated as the bank grows (before,
    // the 17th gun's shot cut the 1st gun's).
    EXPECT_TRUE(Mix_Playing(W));
    EXPECT_TRUE(Mix_Playing(W + 16));
    eng::mixer().play(tone, eng::weapon_channel(200), -1);
    EXPECT_GE(Mix_AllocateChannels(-1), W + 200);
    EXPECT_TRUE(Mix_Playing(W + 199));
    EXPECT_TRUE(Mix_Playing(W)) << "allocating more channels stopped a weapon";
    eng::mixer().stop(eng::weapon_channel(1));
    EXPECT_TRUE(fading_or_silent(W));
    EXPECT_TRUE(Mix_Playing(W + 16));

    // Weapon n + 256 shares weapon n's SDL channel; the silent one cannot stop it.
    eng::mixer().stop(eng::weapon_channel(17 + eng::sdl::kWeaponSdlChannels));
    EXPECT_TRUE(Mix_Playing(W + 16));
    eng::mixer().set_volume(eng::fixed_channel(5), 0.5);
    EXPECT_EQ(Mix_Volume(4, -1), MIX_MAX_VOLUME / 2);
    eng::mixer().stop(eng::fixed_channel(5));
    eng::mixer().stop(eng::weapon_channel(17));
    eng::mixer().stop(eng::weapon_channel(200));
    EXPECT_TRUE(fading_or_silent(4));
    EXPECT_TRUE(fading_or_silent(W + 16));
    EXPECT_TRUE(fading_or_silent(W + 199));

    eng::backend_present();  // draws the (empty) stage into the window without trouble
}

// Wherever the game stops a sound that plays, it fades over at least 30 ms, also when the
// next play on that channel comes during the fade (the next village's music right after the
// old one's stop): the old sound fades on where it was, the new one starts at once.
TEST_F(BackendWindowTest, StoppedAndReplacedSoundsFadeOut) {
    write_ogg(dir / "tune.ogg", 2);
    const eng::SoundId tune = eng::mixer().load((dir / "tune.ogg").string(), "tune.ogg");
    ASSERT_TRUE(tune);
    EXPECT_GE(eng::sdl::kStopFadeMs, 30);
    eng::mixer().play(tune, eng::fixed_channel(24), -1);
    ASSERT_TRUE(Mix_Playing(23));
    eng::mixer().stop(eng::fixed_channel(24));  // leaving a village
    EXPECT_TRUE(Mix_Playing(23)) << "stopped in one sample";
    EXPECT_EQ(Mix_FadingChannel(23), MIX_FADING_OUT);
    EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(24))) << "the game counts it stopped at once";
    eng::mixer().play(tune, eng::fixed_channel(24), -1);  // the next village's music
    EXPECT_EQ(Mix_FadingChannel(23), MIX_FADING_OUT) << "the new play cut the fade";
    int playing_now = 0;
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        playing_now += Mix_Playing(c) && Mix_FadingChannel(c) == MIX_NO_FADING;
    EXPECT_EQ(playing_now, 1) << "the new music plays";
    SDL_Delay(eng::sdl::kStopFadeMs + 60);
    EXPECT_FALSE(Mix_Playing(23)) << "the fade does not end";
    eng::mixer().stop(eng::fixed_channel(24));
}

// What the game's mixer says and what SDL_mixer plays agree: a one-shot on any free
// channel never takes a loop's channel, and with every free channel busy it does not
// play, as Mix_PlayChannel(-1, ...) does not.
TEST_F(BackendWindowTest, ChannelZeroLeavesBusyChannelsAloneInSdlMixerToo) {
    write_ogg(dir / "rain.ogg", 1.0);
    write_ogg(dir / "bang.ogg", 2.0);
    const eng::SoundId rain = eng::mixer().load((dir / "rain.ogg").string(), "rain.ogg");
    const eng::SoundId bang = eng::mixer().load((dir / "bang.ogg").string(), "bang.ogg");
    ASSERT_TRUE(rain && bang);
    const int rain_channel = eng::mixer().play(rain, eng::fixed_channel(0), -1);
    ASSERT_EQ(rain_channel, 33);
    Mix_Chunk* rain_chunk = Mix_GetChunk(rain_channel - 1);
    ASSERT_NE(rain_chunk, nullptr);
    const int last = eng::Mixer::kFixedChannels + eng::Mixer::kFreeChannels;
    for (int i = 0; i < eng::Mixer::kFreeChannels + 10; ++i) eng::mixer().play(bang, eng::fixed_channel(0));
    for (int n = 33; n <= last; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(eng::mixer().playing(eng::fixed_channel(n)));
        EXPECT_TRUE(Mix_Playing(n - 1));
    }
    EXPECT_EQ(Mix_GetChunk(rain_channel - 1), rain_chunk) << "a one-shot took the loop's channel";
    EXPECT_EQ(eng::mixer().play(bang, eng::fixed_channel(0)), 0);
    // SDL_mixer's own rule for the same situation, over the same channels.
    Mix_ReserveChannels(0);
    Mix_AllocateChannels(last);
    for (int c = 0; c < 32; ++c) Mix_PlayChannel(c, rain_chunk, -1);
    EXPECT_EQ(Mix_PlayChannel(-1, rain_chunk, 0), -1);
    EXPECT_EQ(Mix_GetChunk(rain_channel - 1), rain_chunk);
    eng::mixer().stop(eng::fixed_channel(rain_channel));
    EXPECT_TRUE(!Mix_Playing(rain_channel - 1) || Mix_FadingChannel(rain_channel - 1) == MIX_FADING_OUT);
}

// SDL_mixer runs a channel's finished callback when a new play replaces the old one on
// that channel, at that moment; the game's mixer does the same on its own clock. The
// backend itself does not let SDL_mixer cut the old sound: it fades out where it was.
TEST_F(BackendWindowTest, AReplacedPlayFinishesAtTheReplacementInBothMixers) {
    write_ogg(dir / "jet.ogg", 2.0);
    const eng::SoundId jet = eng::mixer().load((dir / "jet.ogg").string(), "jet.ogg");
    ASSERT_TRUE(jet);
    int game_finished = 0;
    eng::mixer().play(jet, eng::fixed_channel(12), 0, [&] { ++game_finished; });
    Mix_Chunk* chunk = Mix_GetChunk(11);
    ASSERT_NE(chunk, nullptr);
    eng::clock().advance(500);
    eng::mixer().play(jet, eng::fixed_channel(12), 0, [&] { ++game_finished; });
    EXPECT_EQ(game_finished, 1);
    EXPECT_TRUE(eng::mixer().playing(eng::fixed_channel(12)));
    EXPECT_EQ(Mix_FadingChannel(11), MIX_FADING_OUT) << "the replaced sound was cut";
    eng::clock().advance(2000);
    EXPECT_EQ(game_finished, 2);

    // SDL_mixer's own rule, straight on a channel of its own.
    static std::atomic<int> sdl_finished{0};
    sdl_finished = 0;
    Mix_ChannelFinished([](int channel) {
        if (channel == 5) ++sdl_finished;
    });
    Mix_PlayChannel(5, chunk, 0);
    Mix_PlayChannel(5, chunk, 0);
    const int sdl_at_replacement = sdl_finished.load();
    Mix_ChannelFinished(nullptr);
    EXPECT_EQ(sdl_at_replacement, 1);
    Mix_HaltChannel(5);
}

// A play on a channel whose sound still plays (a gun's next burst, the next kill cry) does
// not cut the old sound in one sample: it fades out on its SDL channel while the channel
// plays the new one from a silent spare. Stops and volumes follow the channel there.
TEST_F(BackendWindowTest, AReplacedSoundThatStillPlaysFadesOut) {
    write_ogg(dir / "old.ogg", 2.0);
    write_ogg(dir / "new.ogg", 1.5);
    const eng::SoundId old_sound = eng::mixer().load((dir / "old.ogg").string(), "old.ogg");
    const eng::SoundId new_sound = eng::mixer().load((dir / "new.ogg").string(), "new.ogg");
    ASSERT_TRUE(old_sound && new_sound);
    // What plays now on SDL channels, fading or not.
    struct Heard {
        std::vector<int> plain, fading;
    };
    auto heard = [](Mix_Chunk* chunk) {
        Heard h;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
            if (!Mix_Playing(c) || Mix_GetChunk(c) != chunk) continue;
            (Mix_FadingChannel(c) == MIX_FADING_OUT ? h.fading : h.plain).push_back(c);
        }
        return h;
    };
    const eng::Channel cases[] = {eng::fixed_channel(7), eng::fixed_channel(40), eng::weapon_channel(3)};
    for (const eng::Channel ch : cases) {
        SCOPED_TRACE(ch.bank == eng::Bank::Weapon ? "weapon" : "fixed " + std::to_string(ch.n));
        const int home = eng::sdl::sdl_channel(ch);
        eng::mixer().play(old_sound, ch, -1);
        Mix_Chunk* old_chunk = Mix_GetChunk(home);
        ASSERT_TRUE(Mix_Playing(home));
        int finished = 0;
        eng::mixer().play(old_sound, ch, -1, [&] { ++finished; });
        eng::mixer().play(new_sound, ch, -1);
        EXPECT_EQ(finished, 1) << "the replaced play ends for the game at once";
        EXPECT_TRUE(eng::mixer().playing(ch));
        Mix_Chunk* new_chunk = nullptr;
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
            if (Mix_Playing(c) && Mix_GetChunk(c) != old_chunk && Mix_FadingChannel(c) == MIX_NO_FADING)
                new_chunk = Mix_GetChunk(c);
        ASSERT_NE(new_chunk, nullptr) << "the new sound does not play";
        const Heard old_heard = heard(old_chunk), new_heard = heard(new_chunk);
        EXPECT_EQ(old_heard.plain.size(), 0u) << "a replaced sound plays on";
        EXPECT_EQ(old_heard.fading.size(), 2u) << "a replaced sound was cut";
        EXPECT_TRUE(std::count(old_heard.fading.begin(), old_heard.fading.end(), home))
            << "it fades where it was";
        ASSERT_EQ(new_heard.plain.size(), 1u);
        const int now = new_heard.plain[0];
        EXPECT_NE(now, home);

        eng::mixer().set_volume(ch, 0.5);
        EXPECT_EQ(Mix_Volume(now, -1), MIX_MAX_VOLUME / 2);
        eng::mixer().stop(ch);
        EXPECT_EQ(Mix_FadingChannel(now), MIX_FADING_OUT) << "the stop did not reach the channel's new place";
        SDL_Delay(eng::sdl::kStopFadeMs + 60);
        EXPECT_TRUE(heard(old_chunk).plain.empty() && heard(old_chunk).fading.empty())
            << "a fade does not end";
        EXPECT_TRUE(heard(new_chunk).plain.empty() && heard(new_chunk).fading.empty());
    }

    // Weapon n + 256 shares weapon n's place: its play fades weapon n's sound out, and
    // weapon n can no longer stop what now plays there.
    eng::mixer().play(old_sound, eng::weapon_channel(9), -1);
    eng::mixer().play(new_sound, eng::weapon_channel(9 + eng::sdl::kWeaponSdlChannels), -1);
    const int home9 = eng::sdl::sdl_channel(eng::weapon_channel(9));
    Mix_Chunk* old_chunk9 = Mix_GetChunk(home9);
    EXPECT_EQ(Mix_FadingChannel(home9), MIX_FADING_OUT);
    eng::mixer().stop(eng::weapon_channel(9));
    int plain_new = 0;
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        plain_new += Mix_Playing(c) && Mix_FadingChannel(c) == MIX_NO_FADING && Mix_GetChunk(c) != old_chunk9;
    EXPECT_EQ(plain_new, 1) << "weapon 9 stopped weapon 265's sound";
    eng::mixer().stop(eng::weapon_channel(9 + eng::sdl::kWeaponSdlChannels));

    // Bursts faster than the fades run out of spares: then the old sound is cut, and the
    // channel still plays the newest sound and nothing else.
    for (int i = 0; i < eng::sdl::kFadeSpares + 8; ++i)
        eng::mixer().play(i % 2 ? new_sound : old_sound, eng::weapon_channel(1), -1);
    int plain = 0;
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        plain += Mix_Playing(c) && Mix_FadingChannel(c) == MIX_NO_FADING;
    EXPECT_EQ(plain, 1);
    eng::mixer().stop(eng::weapon_channel(1));
    SDL_Delay(eng::sdl::kStopFadeMs + 60);
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c) EXPECT_FALSE(Mix_Playing(c)) << "SDL channel " << c;
}

// The effects decode on a worker after their load; one played before the worker got to it
// is decoded there and then: counted from the moment it is asked for, as headless, heard at
// once and whole. The others come from the worker the same as SDL_mixer decodes them.
TEST_F(BackendWindowTest, AnEffectPlayedRightAfterItsLoadIsHeardAtOnceAndWhole) {
    constexpr int kEffects = 12;
    std::vector<std::string> paths;
    for (int n = 0; n < kEffects; ++n) {
        paths.push_back((dir / ("fx" + std::to_string(n) + ".ogg")).string());
        write_ogg(paths.back(), 1.0 + 0.1 * n);
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    auto heard_ms = [&](int sdl_channel) {
        const Mix_Chunk* c = Mix_GetChunk(sdl_channel);
        return c ? eng::sdl::audio_length_ms(c->alen, freq, format, channels) : -1.0;
    };
    std::vector<eng::SoundId> fx;
    for (const std::string& p : paths) fx.push_back(eng::mixer().load(p, fs::path(p).filename().string()));
    for (const eng::SoundId& s : fx) ASSERT_TRUE(s);

    ASSERT_EQ(eng::mixer().play(fx.back(), eng::fixed_channel(7)), 7);
    EXPECT_TRUE(eng::mixer().playing(eng::fixed_channel(7)));
    EXPECT_TRUE(Mix_Playing(6)) << "not heard at once";
    EXPECT_NEAR(heard_ms(6), eng::mixer().length(fx.back()), 5);
    eng::clock().advance(eng::mixer().length(fx.back()) + 1);
    EXPECT_FALSE(eng::mixer().playing(eng::fixed_channel(7)));
    // The game's clock ran ahead of the sound card's: end there too what ended for the
    // game, or the next play on fixed 7 would fade it out and sound on a spare channel.
    Mix_HaltChannel(6);

    for (int frame = 0; frame < 50; ++frame) {  // the worker's, kept as frames come
        eng::FrameInput in;
        eng::backend_poll(in);
        SDL_Delay(2);
    }
    for (int n = 0; n < kEffects; ++n) {
        SCOPED_TRACE(paths[n]);
        ASSERT_EQ(eng::mixer().play(fx[n], eng::fixed_channel(n + 1)), n + 1);
        EXPECT_TRUE(Mix_Playing(n));
        Mix_Chunk* direct = Mix_LoadWAV(paths[n].c_str());
        ASSERT_NE(direct, nullptr);
        EXPECT_NEAR(heard_ms(n), eng::sdl::audio_length_ms(direct->alen, freq, format, channels), 5);
        EXPECT_NEAR(heard_ms(n), eng::mixer().length(fx[n]), 5);
        Mix_FreeChunk(direct);
    }
}

// Before the first frame the pictures the stage shows are decoded side by side, each once;
// a hidden one waits for the background or its first showing, a damaged one fails alone.
TEST_F(BackendWindowTest, ThePicturesShownDecodeBeforeTheFirstFrameAndHiddenOnesWait) {
    for (const char* name : {"a.png", "b.png", "hidden.png", "sheet.png"}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0xff20c040);
        ASSERT_EQ(IMG_SavePNG(s, (dir / name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    std::ofstream(dir / "junk.png") << "not a picture";
    eng::new_image("a.png", 8, 8);
    eng::new_image("a.png", 8, 8);
    eng::new_image("junk.png", 8, 8);
    const eng::GroupRef hidden = eng::new_group();
    hidden->visible = false;
    hidden->add(eng::new_image("hidden.png", 8, 8));
    const eng::GroupRef shown = eng::new_group();
    shown->add(eng::new_image("b.png", 8, 8));
    auto sheet = std::make_shared<eng::SpriteSheet>();
    sheet->file = "sheet.png";
    sheet->frame_w = sheet->frame_h = 4;
    sheet->frames = 4;
    shown->add(eng::new_sprite(sheet, 1, 4, 100));

    const int before = eng::sdl::pictures().count();
    eng::backend_decode_shown();
    EXPECT_EQ(eng::sdl::pictures().count(), before + 3) << "a.png, b.png and sheet.png, each once";
    eng::backend_present();
    EXPECT_EQ(eng::sdl::pictures().count(), before + 3) << "the frame had nothing more to decode";
    hidden->visible = true;
    eng::backend_present();
    EXPECT_EQ(eng::sdl::pictures().count(), before + 4);
}

// A screen-sized picture lives in the window as its texture only; one freed when unshown
// (a village's) goes once it has not been drawn for a while, and comes back when shown
// again, or ahead of that when asked to decode soon.
TEST_F(BackendWindowTest, BigPicturesKeepOnlyTheirTextureAndUnshownOnesGoAndComeBack) {
    for (const auto& [name, side] :
         std::vector<std::pair<std::string, int>>{{"back.png", 800}, {"icon.png", 8}}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0xff3060a0);
        ASSERT_EQ(IMG_SavePNG(s, (dir / name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    eng::backend_free_when_unshown({"back.png"});
    const auto back = eng::new_image("back.png", 800, 800);
    eng::new_image("icon.png", 8, 8);
    eng::backend_present();
    eng::sdl::Canvas& window = *eng::sdl::window_canvas();
    const eng::sdl::Picture* big = eng::sdl::pictures().get("back.png");
    const eng::sdl::Picture* small = eng::sdl::pictures().get("icon.png");
    ASSERT_TRUE(big && small);
    EXPECT_TRUE(window.has_texture(*big));
    EXPECT_EQ(big->surface, nullptr) << "the texture holds its pixels";
    EXPECT_NE(small->surface, nullptr) << "a small one keeps them for tinted copies";

    back->visible = false;
    for (uint64_t f = 0; f < eng::sdl::kUnshownFrames + 40; ++f) eng::backend_present();
    EXPECT_FALSE(window.has_texture(*big)) << "left unshown";
    EXPECT_TRUE(window.has_texture(*small)) << "not one that is freed when unshown";

    back->visible = true;
    eng::backend_present();
    EXPECT_TRUE(window.has_texture(*big)) << "decoded again when shown";
    // Beside the resource directory, never in it: the game writes nothing there.
    const std::string shot_path = (fs::path(temp_dir("window-shots")) / "shot.png").string();
    ASSERT_TRUE(eng::backend_screenshot(shot_path));
    const Shot shot(shot_path);
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(near(shot.at(100, 100), Rgb{0x30, 0x60, 0xa0})) << shot.at(100, 100);

    back->visible = false;
    for (uint64_t f = 0; f < eng::sdl::kUnshownFrames + 40; ++f) eng::backend_present();
    ASSERT_FALSE(window.has_texture(*big));
    eng::backend_decode_soon({"back.png"});
    for (int frame = 0; frame < 500 && !window.has_texture(*big); ++frame) {
        eng::FrameInput in;
        eng::backend_poll(in);
        SDL_Delay(2);
    }
    EXPECT_TRUE(window.has_texture(*big)) << "decoded in the background, its texture made before it shows";
}

// A sound's length comes from what the start-up check read, unless the file changed since.
TEST_F(BackendWindowTest, ASoundChangedSinceItsCheckIsMeasuredAgain) {
    write_ogg(dir / "tone.ogg", 0.5);
    ASSERT_TRUE(eng::backend_check_sounds({"tone.ogg"}));
    const std::string path = (dir / "tone.ogg").string();
    EXPECT_DOUBLE_EQ(eng::mixer().length(eng::mixer().load(path, "tone.ogg")), eng::ogg_length_ms(path));
    write_ogg(dir / "tone.ogg", 1.5);
    EXPECT_NEAR(eng::mixer().length(eng::mixer().load(path, "tone.ogg")), 1500, 1);
}

// ============================================================================================
// [SECTION] The window's arithmetic
// ============================================================================================

TEST(BackendWindow, CanvasFitsUniformlyAnchoredTopLeft) {
    struct Case {
        int win_w, win_h, out_w, out_h;
        double wx, wy;  // a window point
        double scale, cx, cy;
    };
    const Case cases[] = {
        {1280, 720, 1280, 720, 640, 360, 1.0, 640, 360},
        {1920, 1080, 1920, 1080, 960, 540, 1.5, 640, 360},
        {1280, 1024, 1280, 1024, 1280, 720, 1.0, 1280, 720},  // bars below, not above
        {640, 720, 640, 720, 320, 180, 0.5, 640, 360},        // bars below
        {2560, 720, 2560, 720, 1280, 720, 1.0, 1280, 720},    // bars right, not both sides
        {1280, 720, 2560, 1440, 640, 360, 2.0, 640, 360},     // high-DPI output
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.win_w) + "x" + std::to_string(c.win_h));
        EXPECT_DOUBLE_EQ(eng::sdl::canvas_scale(c.out_w, c.out_h), c.scale);
        double cx = 0, cy = 0;
        eng::sdl::window_to_canvas(c.wx, c.wy, c.win_w, c.win_h, c.out_w, c.out_h, cx, cy);
        EXPECT_DOUBLE_EQ(cx, c.cx);
        EXPECT_DOUBLE_EQ(cy, c.cy);
    }
}

TEST(BackendWindow, KeysAreNamedForTheGame) {
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_ESCAPE, "back"}, {SDLK_BACKSPACE, "back"}, {SDLK_1, "1"},         {SDLK_a, "a"},
        {SDLK_F1, "f1"},       {SDLK_RETURN, "return"},  {SDLK_SPACE, "space"},
    };
    for (const auto& [sym, name] : cases) EXPECT_EQ(eng::sdl::key_name(sym), name);
}

TEST(BackendAudio, ChannelsMapOntoSdlChannels) {
    using eng::fixed_channel;
    using eng::weapon_channel;
    const std::pair<eng::Channel, int> cases[] = {
        {fixed_channel(1), 0},     {fixed_channel(32), 31},   {fixed_channel(96), 95},
        {fixed_channel(0), -1},    {fixed_channel(97), -1},   {weapon_channel(1), 96},
        {weapon_channel(16), 111}, {weapon_channel(17), 112}, {weapon_channel(256), 351},
        {weapon_channel(257), 96}, {weapon_channel(0), -1},
    };
    for (const auto& [ch, sdl] : cases)
        EXPECT_EQ(eng::sdl::sdl_channel(ch), sdl)
            << (ch.bank == eng::Bank::Weapon ? "weapon " : "fixed ") << ch.n;
}

// The music streams from its file as it plays: what a stream gives is what the file decodes
// to, play after play with no gap or seam, and silence once its plays are done.
TEST(BackendAudio, AStreamedTrackIsTheDecodedFilePlayAfterPlayThenSilence) {
    const fs::path dir = temp_dir("stream");
    const std::string path = (dir / "track.ogg").string();
    std::vector<float> tone(kTestOggRate * 2);  // not a whole number of periods: a seam would show
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * std::sin(2 * 3.14159265f * 437 * i / kTestOggRate);
    ASSERT_TRUE(write_ogg_file(path, tone));
    // The file's own rate and layout, so the samples pass through unconverted.
    eng::sdl::OggDecoder whole(path, kTestOggRate, AUDIO_S16SYS, 1);
    ASSERT_TRUE(whole.step(-1));
    Uint32 bytes = 0;
    std::unique_ptr<Uint8, void (*)(void*)> decoded(whole.take(bytes), SDL_free);
    ASSERT_EQ(bytes, tone.size() * 2);
    for (const int plays : {1, 3}) {
        SCOPED_TRACE(plays);
        std::string why;
        auto stream = eng::sdl::OggStream::open(path, plays, kTestOggRate, AUDIO_S16SYS, 1, why);
        ASSERT_TRUE(stream) << why;
        // As SDL_mixer asks: buffers of odd sizes over the silent chunk's zeros.
        std::vector<Uint8> heard;
        for (int n = 0; heard.size() < bytes * (plays + 1); ++n) {
            std::vector<Uint8> buffer(n % 2 ? 4096 : 1534, 0);
            stream->fill(buffer.data(), static_cast<int>(buffer.size()));
            heard.insert(heard.end(), buffer.begin(), buffer.end());
        }
        for (int play = 0; play < plays; ++play)
            EXPECT_EQ(std::memcmp(heard.data() + play * bytes, decoded.get(), bytes), 0) << "play " << play;
        EXPECT_TRUE(std::all_of(heard.begin() + plays * bytes, heard.end(), [](Uint8 b) { return b == 0; }))
            << "sound after the last play";
    }
    std::string why;
    EXPECT_FALSE(
        eng::sdl::OggStream::open((dir / "missing.ogg").string(), 1, kTestOggRate, AUDIO_S16SYS, 1, why));
    EXPECT_NE(why.find("missing.ogg"), std::string::npos) << why;
}

TEST(BackendAudio, LengthOfDecodedAudio) {
    // One second of 16-bit stereo at 44100 Hz, and half a second of 8-bit mono at 22050 Hz.
    EXPECT_DOUBLE_EQ(eng::sdl::audio_length_ms(44100 * 4, 44100, AUDIO_S16SYS, 2), 1000);
    EXPECT_DOUBLE_EQ(eng::sdl::audio_length_ms(11025, 22050, AUDIO_U8, 1), 500);
    EXPECT_DOUBLE_EQ(eng::sdl::audio_length_ms(100, 0, AUDIO_S16SYS, 2), 0);
}

}  // namespace

// ============================================================================================
// [SECTION] A layer of still remains drawn from its cached pictures
// ============================================================================================

namespace {

// Largest difference of any channel between two screenshots of the same size.
int largest_difference(const Shot& a, const Shot& b) {
    int worst = 0;
    a.each(0, 0, a.w(), a.h(), [&](int x, int y, const Rgb& c) {
        const Rgb d = b.at(x, y);
        const int diff = std::max({std::abs(c.r - d.r), std::abs(c.g - d.g), std::abs(c.b - d.b)});
        worst = std::max(worst, diff);
    });
    return worst;
}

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

}  // namespace

// The layer is drawn once as it is (reference, caching off), then twice with caching on:
// the first frame draws every child itself and the second draws the settled ones from
// their pictures. Every step must look the same up to the round-off of 8-bit blending.
TEST_F(BackendTest, CachedLayerLooksTheSameAsDrawnChildByChild) {
    // 8-bit blending truncates at every layer, and the software renderer's plain blend
    // (what a tinted copy goes through once its tint is applied to its pixels) divides by
    // 256 rather than 255: a stack of a few dozen leaves this much.
    constexpr int kRoundOff = 8;
    write_png("ground.png", 1280, 720, [](int x, int y) { return Rgb{x % 256, y % 256, (x + y) % 200}; });
    {  // a soft-edged blot: transparent corners, half-transparent rim
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const double d = std::hypot(x - 19.5, y - 19.5);
                const auto a =
                    static_cast<uint32_t>(std::lround(std::clamp(19 - d, 0.0, 1.0) * (d < 12 ? 255 : 140)));
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    (a << 24) | (uint32_t(200 + x) << 16) | (uint32_t(40 + 4 * y) << 8) | 90u;
            }
        ASSERT_EQ(IMG_SavePNG(s, (dir / "blot.png").c_str()), 0);
        SDL_FreeSurface(s);
    }
    auto layer = eng::new_group();
    layer->cache_settled = true;
    layer->insert(1, image("ground.png", 640, 360, 1280, 720));
    Lcg rng;
    std::vector<std::shared_ptr<eng::Image>> remains;
    auto add_remains = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto r = image("blot.png", rng.in(0, 1280), rng.in(0, 720), 40, 40);
            r->rotation = rng.in(0, 360);
            r->set_scale(rng.in(0.5, 2.5));
            r->set_tint(static_cast<float>(rng.in(0.3, 1)), static_cast<float>(rng.in(0.3, 1)), 1);
            r->alpha = rng.in(0.3, 1);
            layer->insert(2, r);  // the newest beneath the older ones
            remains.push_back(r);
        }
    };
    auto check = [&](const char* what, bool expect_cached) -> std::size_t {
        SCOPED_TRACE(what);
        layer->cache_settled = false;
        Shot ref(shoot("ref.png"));
        layer->cache_settled = true;
        Shot first(shoot("first.png"));
        Shot second(shoot("second.png"));
        EXPECT_TRUE(ref.ok() && first.ok() && second.ok());
        if (!ref.ok() || !first.ok() || !second.ok()) return 0;
        EXPECT_LE(largest_difference(ref, first), kRoundOff);
        EXPECT_LE(largest_difference(ref, second), kRoundOff);
        const std::size_t cached = eng::sdl::screenshot_canvas()->drawn_from_cache();
        if (expect_cached) {
            EXPECT_GT(cached, 0u);
        }
        return cached;
    };

    add_remains(300);
    EXPECT_EQ(check("300 remains", true), 300u);

    add_remains(40);  // laid beneath the kept ones
    EXPECT_EQ(check("40 more beneath them", true), 340u);

    auto moving = image("blot.png", 100, 100, 40, 40);
    layer->insert(2, moving);
    for (int step = 0; step < 3; ++step) {
        moving->x += 37;  // changes every frame: drawn by itself, the others still kept
        check("something moving beneath them", true);
    }

    // Remains laid between two things in flight are cut off from every picture: each is
    // copied from a look of its own, made once.
    auto flying_high = image("blot.png", 900, 500, 40, 40);
    layer->insert(2, flying_high);
    add_remains(30);
    auto flying_low = image("blot.png", 300, 600, 40, 40);
    layer->insert(2, flying_low);
    for (int step = 0; step < 3; ++step) {
        flying_high->x -= 23;
        flying_low->y -= 19;
        check("remains between two things in flight", true);
        EXPECT_GE(eng::sdl::screenshot_canvas()->drawn_from_impostors(), 30u);
    }
    flying_high->remove_self();
    flying_low->remove_self();

    remains[10]->visible = false;  // a kept one changes: its picture goes, then comes back
    check("one hidden", false);
    remains[10]->visible = true;
    remains[20]->rotation += 30;
    check("one shown again and another turned", true);

    for (std::size_t i = 0; i < remains.size(); i += 2) remains[i]->remove_self();
    check("half of them gone", true);
    for (auto& r : remains) r->remove_self();
    moving->remove_self();
    check("all gone", false);

    // The software renderer's canvas blends its pictures into the target itself; one that
    // stops drawing itself shows the same pictures through textures made of them then.
    for (int i = 0; i < 200; ++i) {
        auto r = image("blot.png", rng.in(0, 1280), rng.in(0, 720), 40, 40);
        // upright and unscaled: SDL and the canvas take the very same texels
        r->set_tint(static_cast<float>(rng.in(0.3, 1)), 1, static_cast<float>(rng.in(0.3, 1)));
        r->alpha = rng.in(0.3, 1);
        layer->insert(2, r);
    }
    check("upright remains", true);
    eng::sdl::Canvas* canvas = eng::sdl::screenshot_canvas();
    canvas->set_cpu_drawing(false);
    layer->cache_settled = false;
    Shot ref(shoot("ref.png"));
    layer->cache_settled = true;
    Shot through_textures(shoot("textures.png"));
    canvas->set_cpu_drawing(true);
    ASSERT_TRUE(ref.ok() && through_textures.ok());
    EXPECT_EQ(canvas->drawn_from_cache(), 200u);
    EXPECT_LE(largest_difference(ref, through_textures), kRoundOff);
}

// The software renderer draws a run of wobbling pictures itself, at half resolution: a fog
// of soft puffs looks as SDL's own triangles draw it, and what lies above the run in its
// group still lies above it.
TEST_F(BackendTest, WobblingPuffsDrawnByTheCanvasLookAsSdlDrawsThem) {
    write_png("ground.png", 1280, 720, [](int x, int y) { return Rgb{x % 256, y % 256, (x + y) % 200}; });
    {  // a soft grey puff: alpha falls off smoothly from the middle
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const double r = std::hypot(x - 63.5, y - 63.5) / 64;
                const auto a = static_cast<uint32_t>(std::lround(255 * std::clamp(1 - r, 0.0, 1.0) * 0.8));
                const auto v = static_cast<uint32_t>(180 + x / 4);
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    (a << 24) | (v << 16) | (v << 8) | 230u;
            }
        ASSERT_EQ(IMG_SavePNG(s, (dir / "puff.png").c_str()), 0);
        SDL_FreeSurface(s);
    }
    solid_png("marker.png", 20, 20, kRed);
    auto fog = eng::new_group();
    fog->add(image("ground.png", 640, 360, 1280, 720));
    Lcg rng;
    for (int i = 0; i < 40; ++i) {
        auto puff = image("puff.png", rng.in(0, 1280), rng.in(0, 720), 256, 256);
        puff->rotation = rng.in(0, 360);
        puff->alpha = rng.in(0.1, 0.6);
        puff->wobble = 3;
        fog->add(puff);
    }
    fog->add(image("marker.png", 640, 360, 20, 20));  // above the whole run
    eng::clock().advance(1234);

    shoot("first.png");  // makes the screenshot canvas
    eng::sdl::Canvas* canvas = eng::sdl::screenshot_canvas();
    ASSERT_NE(canvas, nullptr);
    // The scene shot as SDL draws it and as the canvas does: their largest difference.
    auto sdl_against_canvas = [&](const std::string& tag) {
        canvas->set_cpu_drawing(false);
        Shot by_sdl(shoot(tag + "_sdl.png"));
        canvas->set_cpu_drawing(true);
        Shot by_canvas(shoot(tag + "_canvas.png"));
        EXPECT_TRUE(by_sdl.ok() && by_canvas.ok());
        return by_sdl.ok() && by_canvas.ok() ? largest_difference(by_sdl, by_canvas) : 255;
    };
    EXPECT_LE(sdl_against_canvas("fog"), 12);
    Shot by_canvas((shots / "fog_canvas.png").string());
    ASSERT_TRUE(by_canvas.ok());
    EXPECT_PRED3(near_by, by_canvas.at(640, 360), kRed, 0) << "the marker above the fog";
    {  // A canvas not given its renderer's surface sends the layer through a texture: the same look.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(r, nullptr);
        {
            eng::sdl::Canvas through_texture(r);
            through_texture.draw_stage(1.0);
            SDL_RenderFlush(r);
        }
        SDL_DestroyRenderer(r);
        ASSERT_EQ(IMG_SavePNG(surface, (shots / "fog_texture.png").c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        Shot by_texture((shots / "fog_texture.png").string());
        ASSERT_TRUE(by_texture.ok());
        EXPECT_LE(largest_difference(by_texture, by_canvas), 3);
    }

    // A large turned picture (a range circle at a long range) is drawn by the canvas too,
    // at full resolution.
    eng::reset_stage();
    image("ground.png", 640, 360, 1280, 720);
    auto big = image("puff.png", 600, 300, 100, 100);
    big->set_scale(9);
    big->rotation = 33;
    big->alpha = 0.7;
    EXPECT_LE(sdl_against_canvas("big"), 6);
}

// The software renderer's turned copies (enemies walking their legs, remains, shots) and
// faded texts are drawn by the canvas straight into the target in one pass: each lands as
// SDL's own passes put it, its frame, tint and opacity too, mirrored or inside a turned
// group, and what is drawn after it still lies above it.
TEST_F(BackendTest, TurnedCopiesDrawnByTheCanvasLookAsSdlDrawsThem) {
    write_png("ground.png", 1280, 720, [](int x, int y) { return Rgb{x % 256, y % 256, (x + y) % 200}; });
    {  // four 40 x 40 frames of soft discs in one row, each of its own colours
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 160, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 160; ++x) {
                const int frame = x / 40, fx = x % 40;
                const double d = std::hypot(fx - 19.5, y - 19.5);
                const auto a = static_cast<uint32_t>(std::lround(255 * std::clamp((19 - d) / 8, 0.0, 1.0)));
                const uint32_t r = frame == 0 ? 240 : 40 + 4 * fx, g = frame == 1 ? 230 : 30 + 5 * y,
                               b = frame >= 2 ? 220 - 60 * (frame - 2) : 60;
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                    (a << 24) | (r << 16) | (g << 8) | b;
            }
        ASSERT_EQ(IMG_SavePNG(s, (dir / "walkers.png").c_str()), 0);
        SDL_FreeSurface(s);
    }
    solid_png("marker.png", 20, 20, kRed);
    auto sheet = std::make_shared<eng::SpriteSheet>();
    sheet->file = "walkers.png";
    sheet->frame_w = sheet->frame_h = 40;
    sheet->frames = 4;
    image("ground.png", 640, 360, 1280, 720);
    auto turned_group = eng::new_group();
    turned_group->x = 300;
    turned_group->y = 500;
    turned_group->rotation = 70;
    Lcg rng;
    for (int i = 0; i < 120; ++i) {
        auto spr = eng::new_sprite(sheet, 1 + i % 4, 1, 100);
        spr->x = rng.in(-20, 1300);
        spr->y = rng.in(-20, 740);
        spr->rotation = rng.in(0, 360);
        spr->set_scale(rng.in(0.5, 3));
        if (i % 5 == 0) spr->xScale = -spr->xScale;  // mirrored
        spr->set_tint(static_cast<float>(rng.in(0.5, 1)), static_cast<float>(rng.in(0.5, 1)),
                      static_cast<float>(rng.in(0.5, 1)));
        spr->alpha = i % 3 == 0 ? 1 : rng.in(0.2, 1);
        if (i % 7 == 0) {  // inside the turned group, which lies beneath the others
            spr->x -= 300;
            spr->y -= 500;
            turned_group->add(spr);
        }
    }
    image("marker.png", 640, 360, 20, 20);  // above them all

    shoot("first.png");  // makes the screenshot canvas
    eng::sdl::Canvas* canvas = eng::sdl::screenshot_canvas();
    ASSERT_NE(canvas, nullptr);
    canvas->set_cpu_drawing(false);
    Shot by_sdl(shoot("sdl.png"));
    canvas->set_cpu_drawing(true);
    Shot by_canvas(shoot("canvas.png"));
    ASSERT_TRUE(by_sdl.ok() && by_canvas.ok());
    // Edges may land a pixel apart (SDL turns about whole pixels); nothing else may differ.
    long covered = 0, off = 0, total = 0;
    by_sdl.each(0, 0, by_sdl.w(), by_sdl.h(), [&](int x, int y, const Rgb& a) {
        const Rgb b = by_canvas.at(x, y);
        const int diff = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        total += diff;
        if (!near_by(a, Rgb{x % 256, y % 256, (x + y) % 200}, 2)) ++covered;
        if (diff > 24) ++off;
    });
    EXPECT_GT(covered, 100000) << "the sprites show";
    EXPECT_LT(off, covered / 100) << "pixels far apart of " << covered << " covered";
    EXPECT_LT(static_cast<double>(total) / (by_sdl.w() * by_sdl.h()), 2.0) << "mean difference";
    EXPECT_PRED3(near_by, by_canvas.at(640, 360), kRed, 0) << "the marker above them";

    // A banner fading in (a faded, tinted, embossed text: SDL's general loop otherwise) is
    // upright: it lands on the very pixels SDL gives it.
    eng::reset_stage();
    image("ground.png", 640, 360, 1280, 720);
    auto banner = eng::new_text("GET READY", "font.ttf", 100, true);
    banner->x = 640;
    banner->y = 360;
    banner->set_tint(1, 0, 0);
    banner->alpha = 0.6;
    canvas->set_cpu_drawing(false);
    Shot banner_by_sdl(shoot("banner_sdl.png"));
    canvas->set_cpu_drawing(true);
    Shot banner_by_canvas(shoot("banner_canvas.png"));
    ASSERT_TRUE(banner_by_sdl.ok() && banner_by_canvas.ok());
    long red = 0;
    banner_by_canvas.each(0, 0, 1280, 720, [&](int x, int y, const Rgb& c) {
        if (!near_by(c, Rgb{x % 256, y % 256, (x + y) % 200}, 2)) ++red;
    });
    EXPECT_GT(red, 10000) << "the banner shows";
    EXPECT_LE(largest_difference(banner_by_sdl, banner_by_canvas), 3);
}

// Start-up reads only the pictures' headers: the size each claims, and a refusal for what
// no picture of the game can be. A sound header does not make a sound picture: decoding
// such a file still fails, later, with false.
TEST_F(BackendTest, PictureHeadersGiveTheirSizeAndAbsurdOnesAreRefused) {
    write_png("small.png", 20, 10, [](int, int) { return kRed; });
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 40, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xff336699u);
        ASSERT_EQ(IMG_SaveJPG(s, (dir / "small.jpg").c_str(), 80), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    auto bytes = [&](const std::string& name, std::vector<unsigned char> b) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    auto png_claiming = [](uint32_t w, uint32_t h) {
        std::vector<unsigned char> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(v >> shift));
        for (unsigned char c : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(c);
        return b;
    };
    bytes("huge.png", png_claiming(20000, 20000));
    bytes("wide.png", png_claiming(100000, 1));
    bytes("empty.png", png_claiming(0, 10));
    bytes("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    bytes("cut.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0});
    // SOI, an APP0 segment to walk past, a baseline frame header of 1280 x 720, EOI: no image.
    bytes("hollow.jpg",
          {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x04, 0x00, 0x00, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x02, 0xd0,
           0x05, 0x00, 0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xd9});
    bytes("noframe.jpg", {0xff, 0xd8, 0xff, 0xd9});
    {  // a whole picture cut short after its header: its end is missing
        std::ifstream in(dir / "small.png", std::ios::binary);
        std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        b.resize(40);
        bytes("short.png", b);
    }

    struct Case {
        const char* file;
        bool ok;
        int w, h;
    };
    const Case cases[] = {
        {"small.png", true, 20, 10}, {"small.jpg", true, 30, 40}, {"hollow.jpg", true, 1280, 720},
        {"huge.png", false, 0, 0},   {"wide.png", false, 0, 0},   {"empty.png", false, 0, 0},
        {"text.png", false, 0, 0},   {"cut.png", false, 0, 0},    {"noframe.jpg", false, 0, 0},
        {"short.png", false, 0, 0},  {"missing.png", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int w = -1, h = -1;
        std::string error;
        EXPECT_EQ(eng::sdl::read_picture_header((dir / c.file).string(), w, h, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            EXPECT_NE(error.find(c.file), std::string::npos) << error;
        }
        std::string first;
        EXPECT_EQ(eng::backend_check_pictures({c.file}, &first), c.ok);
    }
    std::string error;
    int w = 0, h = 0;
    eng::sdl::read_picture_header((dir / "huge.png").string(), w, h, error);
    EXPECT_NE(error.find("20000 x 20000"), std::string::npos) << error;
    EXPECT_TRUE(eng::backend_picture_ok("small.png"));
    EXPECT_FALSE(eng::backend_picture_ok("hollow.jpg")) << "a sound header over no image";
    EXPECT_FALSE(eng::backend_picture_ok("huge.png")) << "refused before decoding";
}
