// Painted scenery for the villages, seen from above at a slight tilt (three-quarter view,
// light from the top-left, shadows falling to the bottom-right): trees, houses, rocks,
// fences, fields and the small things of a village.
//
// Every painter takes the object's foot point (where it stands on the ground) and paints
// its shadow first, then its body, so painting objects in order of their foot's y gives
// the right overlap.
#pragma once

#include "raster.h"

namespace pic {

struct Palette {
    Col leaf{0.25f, 0.45f, 0.17f}, leaf_light{0.45f, 0.62f, 0.25f};
    Col bark{0.36f, 0.25f, 0.16f};
    Col pine{0.13f, 0.33f, 0.22f};
    Col roof{0.55f, 0.22f, 0.16f}, roof2{0.38f, 0.3f, 0.22f};
    Col wall{0.86f, 0.8f, 0.66f}, timber{0.3f, 0.2f, 0.13f};
    Col stone{0.55f, 0.54f, 0.5f};
    Col window{0.15f, 0.16f, 0.2f};  // windows by day; lit windows at night
    bool snow = false;               // white caps on roofs, trees and rocks
    bool night = false;              // lit windows and lanterns
    float shadow = 0.38f;            // opacity of cast shadows
};

// Trees, r is the canopy radius in pixels.
void paint_tree(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_pine(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_dead_tree(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_palm(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_bush(Image& im, V2 foot, float r, Col leaf, const Palette& pal, Rng& rng);
void paint_reeds(Image& im, V2 foot, float r, Col c, Rng& rng);

// Buildings: w is the front width; the house fills roughly w x 1.2w above its foot.
void paint_house(Image& im, V2 foot, float w, const Palette& pal, Rng& rng);
void paint_tent(Image& im, V2 foot, float w, Col cloth, const Palette& pal, Rng& rng);
void paint_well(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);

// Small things.
void paint_rock(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_haystack(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_barrels(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_grave(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_lamp(Image& im, V2 foot, float r, const Palette& pal);
void paint_stump(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);
void paint_flowers(Image& im, V2 c, float r, Rng& rng);
void paint_cactus(Image& im, V2 foot, float r, const Palette& pal, Rng& rng);

// A wooden fence along a polyline (posts and two rails).
void paint_fence(Image& im, const std::vector<V2>& line, const Palette& pal, Rng& rng);
// A tilled field: rows of crops in a rectangle, rows along x when `across` is false.
void paint_field(Image& im, V2 c, float hw, float hh, Col soil, Col crop, bool across, Rng& rng);

// Warm light: adds a soft glow of colour c (additively) around p.
void glow(Image& im, V2 p, float r, Col c);

}  // namespace pic
