// The parts of a cached group's pictures (layer_cache.cpp), shared with the canvas that
// owns them.
#pragma once

#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

// ============================================================================================
// [SECTION] What a kept child looked like
// ============================================================================================

struct Canvas::Snap {
    const DisplayObject* obj = nullptr;
    double x = 0, y = 0, xs = 1, ys = 1, rot = 0, alpha = 1, ax = 0, ay = 0, w = 0, h = 0;
    Color tint;
    bool visible = true;
    int frame = 0;
    const void* sheet = nullptr;
    std::string file;

    static Snap of(const DisplayObject& o) {
        Snap s;
        s.obj = &o;
        s.x = o.x;
        s.y = o.y;
        s.xs = o.xScale;
        s.ys = o.yScale;
        s.rot = o.rotation;
        s.alpha = o.alpha;
        s.ax = o.anchorX;
        s.ay = o.anchorY;
        s.tint = o.tint;
        s.visible = o.visible;
        if (o.kind() == Kind::Image) {
            const auto& img = static_cast<const Image&>(o);
            s.file = img.file;
            s.w = img.w;
            s.h = img.h;
        } else if (o.kind() == Kind::Sprite) {
            const auto& spr = static_cast<const Sprite&>(o);
            s.sheet = spr.sheet.get();
            s.frame = spr.frame();
        }
        return s;
    }

    bool same(const DisplayObject& o) const {
        if (&o != obj || o.x != x || o.y != y || o.xScale != xs || o.yScale != ys || o.rotation != rot ||
            o.alpha != alpha || o.anchorX != ax || o.anchorY != ay || o.visible != visible ||
            o.tint.r != tint.r || o.tint.g != tint.g || o.tint.b != tint.b)
            return false;
        if (o.kind() == Kind::Image) {
            const auto& img = static_cast<const Image&>(o);
            return img.w == w && img.h == h && img.file == file;
        }
        const auto& spr = static_cast<const Sprite&>(o);
        return spr.sheet.get() == sheet && spr.frame() == frame;
    }
};

struct Canvas::Segment {
    std::vector<Snap> objs;        // bottom to top, consecutive children
    std::vector<uint32_t> premul;  // ARGB, premultiplied, target-sized
    SDL_Texture* tex = nullptr;    // the same pixels, straight alpha; none while the canvas
                                   // blends them into its target itself (texture_of makes it)
    SDL_Rect box{0, 0, 0, 0};      // where anything was drawn
    bool dead = false;
};

// A settled child that no picture takes (its run is cut off from every picture by children
// that still change, such as bullets in flight over the newest remains): its look drawn
// once onto a texture of its own box, so each frame copies it without turning, scaling or
// tinting it again.
struct Canvas::Impostor {
    Snap snap;
    SDL_Texture* tex = nullptr;    // straight alpha, box-sized; owned, destroyed by drop_impostor
    std::vector<uint32_t> premul;  // or, where the canvas writes its target: premultiplied, box-sized
    SDL_Rect box{0, 0, 0, 0};      // where it lies on the target
};

struct Canvas::LayerCache {
    const Group* group = nullptr;
    int w = 0, h = 0;
    Affine m;
    double alpha = -1;
    std::vector<std::unique_ptr<Segment>> segs;  // in child order
    struct Seen {
        Snap snap;
        bool changes = false;  // changed while kept: never kept again
    };
    std::unordered_map<const DisplayObject*, Seen> seen;           // last frame's unkept children
    std::unordered_map<const DisplayObject*, Impostor> impostors;  // last frame's, by child
    std::size_t impostor_pixels = 0;                               // in all their textures
};

}  // namespace eng::sdl
