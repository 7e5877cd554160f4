// Painting helpers shared by every picture: lit fills that make flat shapes read as
// rounded, bevelled or carved objects, outlines, and the job list the generator runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "raster.h"

namespace pic {

// ---- lit fills --------------------------------------------------------------------------

struct Lit {
    float depth = 8;        // pixels from the edge over which the surface rounds off
    float diffuse = 0.55f;  // strength of the light's shading
    float ambient = 0.62f;  // brightness of a surface facing away from the light
    float gloss = 0.0f;     // strength of a glossy highlight
    float shine = 24;       // sharpness of that highlight
    float grain = 0.0f;     // painted texture: brightness wobble from noise
    float grain_scale = 0.08f;
    uint32_t seed = 1;
    V2 light{-0.55f, -0.7f};  // direction towards the light on screen (top-left)
};

// Fills a shape with `base` shaded as a rounded surface lit from the top-left.
void fill_lit(Image& im, const Shape& s, Col base, const Lit& lit);
// The same with a colour that varies over the shape.
void fill_lit(Image& im, const Shape& s, const Paint& base, const Lit& lit);
// A dark outline band of width w just outside the shape.
void outline(Image& im, const Shape& s, float w, Col c);

// A painted fleck texture: many short strokes of colours around `base` inside a shape.
void dab_texture(Image& im, const Shape& s, Col base, float spread, int count, float size, Rng& rng);

// ---- generator jobs ----------------------------------------------------------------------

struct Ctx {
    std::string out_dir, authored_dir;
    std::string out(const std::string& name) const { return out_dir + "/" + name; }
    std::string authored(const std::string& name) const { return authored_dir + "/" + name; }
};

// One picture (or one family of pictures painted together). Returns false on failure,
// having logged why.
struct Job {
    std::string name;
    std::function<bool(const Ctx&)> run;
    int cost = 1;  // rough relative time, so the longest jobs start first
};

void add_hud_jobs(std::vector<Job>& jobs);
void add_weapon_jobs(std::vector<Job>& jobs);
void add_effect_jobs(std::vector<Job>& jobs);
void add_enemy_jobs(std::vector<Job>& jobs);
void add_village_jobs(std::vector<Job>& jobs);
void add_menu_jobs(std::vector<Job>& jobs);

// The sizes of the program's icon, in pixels (square), for the desktop's menus.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 192, 256, 512};

// Paints a small picture at twice its size and saves it scaled down, for cleaner edges.
bool save_half(const Image& big, const std::string& path);

}  // namespace pic
