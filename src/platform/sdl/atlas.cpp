// Shared pages of pictures for accelerated renderers (OpenGL, WebGL): SDL joins
// consecutive copies from one texture with one blend mode into a single draw call, so
// the enemies, remains, shots and controls of a frame, drawn from pictures of their own,
// cost a call each; laid side by side into a few pages of kAtlasSide texels, runs of them
// cost one. A picture is placed when first drawn, on shelves filled left to right; each
// is framed by one texel copied from its own edge, so a filtered copy reads the picture's
// edge, not its neighbour's. Pictures with a side over kAtlasMaxPictureSide (the
// backdrops) keep textures of their own. The software renderer gains nothing from
// sharing and keeps one texture per picture.
#include <algorithm>

#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

namespace {

constexpr int kFrame = 1;  // texels of edge copied around every picture

}  // namespace

bool Canvas::atlas_slot(const Picture& p, SDL_Texture*& tex, int& ox, int& oy) {
    if (whole_pixels_ || p.w > kAtlasMaxPictureSide || p.h > kAtlasMaxPictureSide) return false;
    const auto id = static_cast<std::size_t>(p.id);
    if (id >= slots_.size()) slots_.resize(id + 1);
    AtlasSlot& slot = slots_[id];
    if (!slot.tried) {
        slot.tried = true;
        const SDL_Surface* s = pictures().pixels(p);
        const int w = p.w + 2 * kFrame, h = p.h + 2 * kFrame;
        // The first page with room on its shelf or below it, else a new page.
        std::size_t page = 0;
        for (; page < atlas_.size(); ++page) {
            AtlasPage& a = atlas_[page];
            if (a.x + w > kAtlasSide) {
                a.shelf_y += a.shelf_h;
                a.x = a.shelf_h = 0;
            }
            if (a.shelf_y + h <= kAtlasSide) break;
        }
        if (s && page == atlas_.size()) {
            AtlasPage a;
            a.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kAtlasSide,
                                      kAtlasSide);
            if (!a.tex) {
                eng::log_error("render", std::string("cannot make a picture page: ") + SDL_GetError());
                s = nullptr;
            } else {
                SDL_SetTextureBlendMode(a.tex, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(a.tex, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
                atlas_.push_back(a);
            }
        }
        if (s) {
            AtlasPage& a = atlas_[page];
            // The picture and its frame, row by row: the frame repeats the edge texels.
            atlas_staging_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            for (int y = 0; y < h; ++y) {
                const int sy = std::clamp(y - kFrame, 0, p.h - 1);
                const auto* in =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + sy * s->pitch);
                uint32_t* out =
                    atlas_staging_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
                for (int x = 0; x < w; ++x) out[x] = in[std::clamp(x - kFrame, 0, p.w - 1)];
            }
            const SDL_Rect at{a.x, a.shelf_y, w, h};
            if (SDL_UpdateTexture(a.tex, &at, atlas_staging_.data(), w * 4) == 0) {
                slot.page = static_cast<int>(page);
                slot.x = a.x + kFrame;
                slot.y = a.shelf_y + kFrame;
                a.x += w;
                a.shelf_h = std::max(a.shelf_h, h);
            }
        }
    }
    if (slot.page < 0) return false;
    tex = atlas_[static_cast<std::size_t>(slot.page)].tex;
    ox = slot.x;
    oy = slot.y;
    return true;
}

}  // namespace eng::sdl
