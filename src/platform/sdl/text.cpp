// Fonts and text: SDL_ttf faces opened per whole-number size on demand, the layout
// metrics the engine measures text boxes with, and the rendering of a text's lines
// (and its embossing) into surfaces.
//
// Index of this file:
// [SECTION] Letters a face lacks
// [SECTION] Fonts
// [SECTION] Metrics
// [SECTION] Coverage
// [SECTION] Rendering
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// ============================================================================================
// [SECTION] Letters a face lacks
// ============================================================================================
// Some display faces lack a few accented capitals and lower-case letters (the Turkish
// dotted capital I and the s with cedilla). Such a letter is drawn as its base letter with
// the accent laid over it from the same face, so the text keeps one look.

struct Decomposition {
    uint32_t letter, base, accent;
    bool above;
};
constexpr Decomposition kDecompositions[] = {
    {0x0130, 'I', 0x02D9, true},   // I with dot above
    {0x015E, 'S', 0x00B8, false},  // S with cedilla
    {0x015F, 's', 0x00B8, false},  // s with cedilla
    {0x0162, 'T', 0x00B8, false},  // T with cedilla
    {0x0163, 't', 0x00B8, false},  // t with cedilla
};

struct Accent {
    std::size_t byte;  // where the base letter starts in the composed line
    uint32_t base, accent;
    bool above;
};

// Decodes one UTF-8 sequence at i (advancing i); invalid bytes come out as themselves.
uint32_t next_code_point(const std::string& s, std::size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    while (extra-- > 0 && i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

const Decomposition* missing_letter(TTF_Font* font, uint32_t cp) {
    if (cp < 0x100) return nullptr;
    for (const Decomposition& d : kDecompositions)
        if (d.letter == cp && !TTF_GlyphIsProvided32(font, cp) && TTF_GlyphIsProvided32(font, d.base))
            return &d;
    return nullptr;
}

// The line with every letter the face lacks replaced by its base letter; `accents`
// (when given) says where to lay each accent.
const std::string& composed(TTF_Font* font, const std::string& line, std::vector<Accent>* accents) {
    static std::string out;
    bool any = false;
    for (unsigned char c : line) any |= c >= 0xC4;  // only letters from U+0100 up can be missing
    if (!any) return line;
    out.clear();
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t start = i;
        const uint32_t cp = next_code_point(line, i);
        if (const Decomposition* d = missing_letter(font, cp)) {
            if (accents) accents->push_back(Accent{out.size(), d->base, d->accent, d->above});
            out += static_cast<char>(d->base);
        } else {
            out.append(line, start, i - start);
        }
    }
    return out;
}

int line_width(TTF_Font* font, const std::string& line) {
    if (line.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, composed(font, line, nullptr).c_str(), &w, &h) != 0) return 0;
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

SDL_Surface* render_glyphs(TTF_Font* font, const std::string& text) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

std::string utf8_of(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Lays one accent over its base letter, centred on the letter's advance: a dot just above
// the letter's top, a cedilla where the face itself puts it (below the baseline).
void lay_accent(TTF_Font* font, SDL_Surface* line, const std::string& text, const Accent& a) {
    int x = 0, h = 0;
    TTF_SizeUTF8(font, text.substr(0, a.byte).c_str(), &x, &h);
    int bminx, bmaxx, bminy, bmaxy, base_adv;
    TTF_GlyphMetrics32(font, a.base, &bminx, &bmaxx, &bminy, &bmaxy, &base_adv);
    const uint32_t accent = TTF_GlyphIsProvided32(font, a.accent) ? a.accent : (a.above ? '.' : ',');
    int minx, maxx, miny, maxy, accent_adv;
    TTF_GlyphMetrics32(font, accent, &minx, &maxx, &miny, &maxy, &accent_adv);
    SDL_Surface* mark = render_glyphs(font, utf8_of(accent));
    if (!mark) return;
    // Rows in a rendered line are counted from the ascent line down.
    const int gap = std::max(1, TTF_FontHeight(font) / 20);
    const int dy = a.above ? miny - bmaxy - gap : 0;
    const int dx = x + (bminx + bmaxx) / 2 - (minx + maxx) / 2;
    composite(mark, line, dx, dy, SDL_Color{255, 255, 255, 255});
    SDL_FreeSurface(mark);
}

SDL_Surface* render_line(TTF_Font* font, const std::string& line) {
    std::vector<Accent> accents;
    const std::string text = composed(font, line, &accents);
    SDL_Surface* s = render_glyphs(font, text);
    if (!s) return s;
    for (const Accent& a : accents) lay_accent(font, s, text, a);
    return s;
}

}  // namespace

// ============================================================================================
// [SECTION] Fonts
// ============================================================================================

namespace {

// A regular file's bytes, SDL_malloc'ed; false with SDL's error set when there are none.
bool read_whole(const std::string& path, void*& data, std::size_t& bytes) {
    std::string error;
    SDL_RWops* rw = open_asset(path, error);
    if (!rw) {
        SDL_SetError("%s", error.c_str());
        return false;
    }
    struct stat st {};
    const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const Sint64 size = regular ? SDL_RWsize(rw) : -1;
    bool ok = size > 0 && static_cast<uint64_t>(size) <= kMaxFontBytes;
    if (!ok) SDL_SetError("not a font file (%s)", regular ? "empty or too large" : "not a regular file");
    void* buffer = ok ? SDL_malloc(static_cast<std::size_t>(size)) : nullptr;
    ok =
        buffer && SDL_RWread(rw, buffer, 1, static_cast<std::size_t>(size)) == static_cast<std::size_t>(size);
    SDL_RWclose(rw);
    if (!ok) {
        SDL_free(buffer);
        return false;
    }
    data = buffer;
    bytes = static_cast<std::size_t>(size);
    return true;
}

}  // namespace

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
    f->ok = true;            // an explicit load tries again and reports again
    if (f->sizes.empty()) {  // and reads the file afresh, while no size holds its bytes
        SDL_free(f->data);
        f->data = nullptr;
    }
    return get(name, kProbeFontSize) != nullptr;
}

TTF_Font* FontStore::get(const std::string& name, int size) {
    size = std::max(1, size);
    Face* f = face(name);
    auto it = f->sizes.find(size);
    if (it != f->sizes.end()) return it->second;
    if (!f->ok) return nullptr;
    TTF_Font* font = f->data || read_whole(f->path, f->data, f->bytes)
                         ? TTF_OpenFontRW(SDL_RWFromConstMem(f->data, static_cast<int>(f->bytes)), 1, size)
                         : nullptr;
    if (!font) {
        eng::log_error("text", "cannot open font " + f->path + ": " + TTF_GetError());
        f->ok = false;
        return nullptr;
    }
    f->sizes[size] = font;
    return font;
}

void FontStore::clear() {
    for (auto& [name, f] : faces_) {
        for (auto& [size, font] : f.sizes) TTF_CloseFont(font);
        SDL_free(f.data);
    }
    faces_.clear();
}

// ============================================================================================
// [SECTION] Metrics
// ============================================================================================

void TtfMetrics::measure(const std::string& font_file, double size, const std::string& utf8, double& w,
                         double& h) {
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

// Rows of a rendered line are counted from the face's ascent line down; a glyph's top is
// ascent - maxy and its bottom ascent - miny. The box is laid out at the size in units, so
// the rows are measured at that size (rounded as the texture is).
bool TtfMetrics::ink(const std::string& font_file, double size, const std::string& utf8, double& top,
                     double& bottom) {
    static std::string scratch;
    TTF_Font* font = fonts().get(font_file, static_cast<int>(std::lround(size)));
    if (!font) return false;
    const int ascent = TTF_FontAscent(font), skip = TTF_FontLineSkip(font);
    int row = 0, lowest = 0, highest = 0;
    bool any = false;
    for_each_line(utf8, scratch, [&](const std::string& line) {
        const std::string& text = composed(font, line, nullptr);
        for (std::size_t i = 0; i < text.size();) {
            const uint32_t cp = next_code_point(text, i);
            int minx, maxx, miny, maxy, adv;
            if (cp == ' ' || cp == '\t' ||
                TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0)
                continue;
            const int t = row * skip + ascent - maxy, b = row * skip + ascent - miny;
            highest = any ? std::min(highest, t) : t;
            lowest = any ? std::max(lowest, b) : b;
            any = true;
        }
        ++row;
    });
    if (!any) return false;
    top = highest;
    bottom = lowest;
    return true;
}

// ============================================================================================
// [SECTION] Coverage
// ============================================================================================

bool can_draw(const std::string& font_name, const std::string& utf8, uint32_t& missing) {
    TTF_Font* font = fonts().get(font_name, kProbeFontSize);
    if (!font) return false;
    for (std::size_t i = 0; i < utf8.size();) {
        const uint32_t cp = next_code_point(utf8, i);
        if (cp == '\n' || cp == '\t' || TTF_GlyphIsProvided32(font, cp) || missing_letter(font, cp)) continue;
        missing = cp;
        return false;
    }
    return true;
}

// ============================================================================================
// [SECTION] Rendering
// ============================================================================================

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
            // A dark rim all round over the light copy below-right, which shows as a glint
            // at the letters' lower right corners: coloured letters keep their contrast on
            // the game's wood and over busy pictures.
            composite(glyphs, out.shadow, x + 2 * pad, y + 2 * pad, kEmbossLight);
            for (int dy = 0; dy <= 2 * pad; dy += pad)
                for (int dx = 0; dx <= 2 * pad; dx += pad)
                    if ((dx != pad || dy != pad) && (dx != 2 * pad || dy != 2 * pad))
                        composite(glyphs, out.shadow, x + dx, y + dy, kEmbossDark);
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
