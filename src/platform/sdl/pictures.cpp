// Pictures: decoded once with SDL_image, kept as ARGB8888 surfaces for the whole run,
// keyed by the file name the display objects carry.
#include <SDL_image.h>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

Canvas* window_canvas();  // window.cpp; nullptr headless

namespace {

std::string resolve(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return eng::device().resource_path(name);
}

bool all_opaque(SDL_Surface* s) {
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                            y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

PictureStore& pictures() {
    static PictureStore store;
    return store;
}

const Picture* PictureStore::get(const std::string& name) {
    auto it = by_name_.find(name);
    if (it != by_name_.end()) return &it->second;
    if (name.empty() || failed_.count(name)) return nullptr;
    if (!load(name)) return nullptr;
    return &by_name_.find(name)->second;
}

bool PictureStore::load(const std::string& name) {
    if (by_name_.count(name)) return true;
    const std::string path = resolve(name);
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        eng::log_error("render", "cannot load " + path + ": " + IMG_GetError());
        failed_[name] = true;
        return false;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!argb) {
        eng::log_error("render", "cannot convert " + path + ": " + SDL_GetError());
        failed_[name] = true;
        return false;
    }
    failed_.erase(name);
    return add(name, argb) != nullptr;
}

const Picture* PictureStore::add(const std::string& name, SDL_Surface* surface) {
    SDL_assert(surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
               "pictures are kept as ARGB8888");
    auto it = by_name_.find(name);
    if (it != by_name_.end()) {
        // A name keeps its first picture: renderers hold textures made from it.
        SDL_FreeSurface(surface);
        return &it->second;
    }
    Picture& p = by_name_[name];
    p.id = static_cast<int>(by_id_.size());
    p.surface = surface;
    p.opaque = all_opaque(surface);
    by_id_.push_back(&p);
    return &p;
}

void PictureStore::clear() {
    for (auto& [name, p] : by_name_) SDL_FreeSurface(p.surface);
    by_name_.clear();
    failed_.clear();
    by_id_.clear();
}

}  // namespace eng::sdl

namespace eng {

bool backend_load_picture(const std::string& path) {
    if (!sdl::pictures().load(path)) return false;
    const sdl::Picture* p = sdl::pictures().get(path);
    // In the window the texture is made now, so the first frame that shows it does not
    // stall on the upload.
    if (sdl::Canvas* c = sdl::window_canvas()) c->texture(*p);
    return true;
}

}  // namespace eng
