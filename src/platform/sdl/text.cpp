// Fonts and text: SDL_ttf faces opened per whole-number size on demand, the layout
// metrics the engine measures text boxes with, and the rendering of a text's lines
// (and its embossing) into surfaces.
#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

namespace {

std::string resolve(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return eng::device().resource_path(name);
}

// Calls f(line) for every line of utf8 (split at '\n'); `line` is valid during the call.
template <typename F>
void for_each_line(const std::string& utf8, std::string& scratch, F f) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = utf8.find('\n', start);
        scratch.assign(utf8, start, end == std::string::npos ? std::string::npos : end - start);
        f(scratch);
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

int line_width(TTF_Font* font, const std::string& line) {
    if (line.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

SDL_Surface* blank_surface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) SDL_memset(s->pixels, 0, static_cast<std::size_t>(s->pitch) * s->h);
    return s;
}

// Lays the coverage of `mask` (its alpha) in `color` over dst at (x, y), compositing
// with straight (not premultiplied) alpha so overlapping copies keep their colours.
void composite(SDL_Surface* mask, SDL_Surface* dst, int x, int y, SDL_Color color) {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(dst->w, x + mask->w), y1 = std::min(dst->h, y + mask->h);
    const float ca = color.a / 255.0f;
    for (int py = y0; py < y1; ++py) {
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask->pixels) +
                                                            (py - y) * mask->pitch);
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + py * dst->pitch);
        for (int px = x0; px < x1; ++px) {
            const float sa = (src[px - x] >> 24) / 255.0f * ca;
            if (sa <= 0) continue;
            const uint32_t d = out[px];
            const float da = (d >> 24) / 255.0f;
            const float oa = sa + da * (1 - sa);
            auto mix = [&](uint8_t sc, int shift) {
                const float dc = ((d >> shift) & 0xff);
                return static_cast<uint32_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
            };
            out[px] = (static_cast<uint32_t>(std::lround(oa * 255)) << 24) | (mix(color.r, 16) << 16) |
                      (mix(color.g, 8) << 8) | mix(color.b, 0);
        }
    }
}

SDL_Surface* render_line(TTF_Font* font, const std::string& line) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

}  // namespace

// ---- fonts ---------------------------------------------------------------------------------

FontStore& fonts() {
    static FontStore store;
    return store;
}

FontStore::Face* FontStore::face(const std::string& name) {
    auto it = faces_.find(name);
    if (it != faces_.end()) return &it->second;
    Face& f = faces_[name];
    f.path = resolve(name);
    f.ok = true;
    return &f;
}

bool FontStore::load(const std::string& name) {
    Face* f = face(name);
    f->ok = true;  // an explicit load tries again and reports again
    return get(name, kProbeFontSize) != nullptr;
}

TTF_Font* FontStore::get(const std::string& name, int size) {
    size = std::max(1, size);
    Face* f = face(name);
    auto it = f->sizes.find(size);
    if (it != f->sizes.end()) return it->second;
    if (!f->ok) return nullptr;
    TTF_Font* font = TTF_OpenFont(f->path.c_str(), size);
    if (!font) {
        eng::log_error("text", "cannot open font " + f->path + ": " + TTF_GetError());
        f->ok = false;
        return nullptr;
    }
    f->sizes[size] = font;
    return font;
}

void FontStore::clear() {
    for (auto& [name, f] : faces_)
        for (auto& [size, font] : f.sizes) TTF_CloseFont(font);
    faces_.clear();
}

// ---- metrics -------------------------------------------------------------------------------

void TtfMetrics::measure(const std::string& font_file, double size, const std::string& utf8,
                         double& w, double& h) {
    static std::string scratch;
    TTF_Font* font = fonts().get(font_file, static_cast<int>(std::lround(size)));
    int lines = 0, widest = 0;
    if (!font) {
        // The font is reported missing at start-up; keep laying out roughly meanwhile.
        for_each_line(utf8, scratch, [&](const std::string& line) {
            ++lines;
            int chars = 0;
            for (unsigned char ch : line) chars += (ch & 0xc0) != 0x80;  // UTF-8 lead bytes
            widest = std::max(widest, chars);
        });
        w = widest * size * 0.55;
        h = lines * size * 1.2;
        return;
    }
    for_each_line(utf8, scratch, [&](const std::string& line) {
        ++lines;
        widest = std::max(widest, line_width(font, line));
    });
    w = widest;
    h = static_cast<double>(lines) * TTF_FontLineSkip(font);
}

// ---- rendering -----------------------------------------------------------------------------

bool render_text(const std::string& font_name, int pixel_size, const std::string& utf8, Align align,
                 bool embossed, int emboss_px, TextSurfaces& out) {
    out = TextSurfaces{};
    TTF_Font* font = fonts().get(font_name, pixel_size);
    if (!font) return false;
    std::string scratch;
    int lines = 0, widest = 0;
    for_each_line(utf8, scratch, [&](const std::string& line) {
        ++lines;
        widest = std::max(widest, line_width(font, line));
    });
    const int skip = TTF_FontLineSkip(font);
    if (widest <= 0 || skip <= 0) return false;

    const int pad = embossed ? std::max(1, emboss_px) : 0;
    out.pad = pad;
    out.fill = blank_surface(widest, lines * skip);
    if (embossed) out.shadow = blank_surface(widest + 2 * pad, lines * skip + 2 * pad);
    if (!out.fill || (embossed && !out.shadow)) {
        eng::log_error("text", std::string("cannot make a text surface: ") + SDL_GetError());
        SDL_FreeSurface(out.fill);
        SDL_FreeSurface(out.shadow);
        out = TextSurfaces{};
        return false;
    }

    int row = 0;
    for_each_line(utf8, scratch, [&](const std::string& line) {
        const int y = row++ * skip;
        const int lw = line_width(font, line);
        if (lw <= 0) return;
        SDL_Surface* glyphs = render_line(font, line);
        if (!glyphs) return;
        const int x = align == Align::Left ? 0 : align == Align::Center ? (widest - lw) / 2 : widest - lw;
        if (out.shadow) {
            composite(glyphs, out.shadow, x, y, kEmbossDark);
            composite(glyphs, out.shadow, x + 2 * pad, y + 2 * pad, kEmbossLight);
        }
        composite(glyphs, out.fill, x, y, SDL_Color{255, 255, 255, 255});
        SDL_FreeSurface(glyphs);
    });
    return true;
}

}  // namespace eng::sdl

namespace eng {

bool backend_load_font(const std::string& path) { return sdl::fonts().load(path); }

}  // namespace eng
