/*
 * Renders a line of text into a coverage image through SDL_ttf and grows such images outwards. The
 * text goes from font to surface to trimmed float pixels, and each failure path frees what it
 * holds and returns an empty image. The growing step works only inside the image it gets, so the
 * margin chosen at rendering limits how far an outline can spread.
 */
#include "lettering.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <mutex>

namespace pic {

// Held for the whole of text_mask, so the check and start of the library cannot interleave between
// threads.
static std::mutex g_ttf_lock;

Image text_mask(const char* font_file, int size, const std::string& utf8, int pad) {
    std::lock_guard<std::mutex> hold(g_ttf_lock);
    if (!TTF_WasInit() && TTF_Init() != 0) {
        std::fprintf(stderr, "assetgen: cannot start the font library: %s\n", TTF_GetError());
        return {};
    }
    TTF_Font* font = TTF_OpenFont(font_file, size);
    if (!font) {
        std::fprintf(stderr, "assetgen: cannot open font %s: %s\n", font_file, TTF_GetError());
        return {};
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!rendered) {
        std::fprintf(stderr, "assetgen: cannot render \"%s\": %s\n", utf8.c_str(), TTF_GetError());
        return {};
    }
    // RGBA32 fixes the byte order on every platform, which is why alpha can be read at byte 3.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!s) {
        std::fprintf(stderr, "assetgen: cannot convert lettering: %s\n", SDL_GetError());
        return {};
    }
    // Trim to the ink so callers can place the text by its visible extent.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    auto alpha = [&](int x, int y) {
        return static_cast<const uint8_t*>(s->pixels)[static_cast<size_t>(y) * s->pitch + x * 4 + 3];
    };
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (alpha(x, y) > 8) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Still -1 when no pixel rose above 8, as for a string of spaces; this empty result is not
    // logged.
    if (x1 < 0) {
        SDL_FreeSurface(s);
        return {};
    }
    // Ink from column 3 to 12 with a pad of 6 gives a width of 10 + 12 = 22.
    Image out(x1 - x0 + 1 + 2 * pad, y1 - y0 + 1 + 2 * pad);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float a = alpha(x, y) / 255.f;
            float* d = out.at(x - x0 + pad, y - y0 + pad);
            d[0] = d[1] = d[2] = d[3] = a;
        }
    SDL_FreeSurface(s);
    return out;
}

void dilate(Image& im, int r) {
    // Separable square max, then a rounded pass would be costlier; a square grown from a
    // circle of offsets keeps corners round enough at the small radii used here.
    std::vector<float> src(static_cast<size_t>(im.w) * im.h);
    for (int i = 0; i < im.w * im.h; ++i) src[i] = im.p[static_cast<size_t>(i) * 4 + 3];
    // For r = 2 the limit is 6, so (2,1) at 5 is in and (2,2) at 8 is out.
    std::vector<std::pair<int, int>> offs;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r + r) offs.push_back({dx, dy});
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            float m = 0;
            for (auto [dx, dy] : offs) {
                int sx = x + dx, sy = y + dy;
                if (sx < 0 || sy < 0 || sx >= im.w || sy >= im.h) continue;
                m = std::max(m, src[static_cast<size_t>(sy) * im.w + sx]);
                if (m >= 1) break;
            }
            float* d = im.at(x, y);
            d[0] = d[1] = d[2] = d[3] = m;
        }
}

}  // namespace pic
