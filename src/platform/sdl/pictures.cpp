// Pictures: decoded once with SDL_image, kept as ARGB8888 surfaces for the whole run,
// keyed by the file name the display objects carry.
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <thread>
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

namespace {

// Decodes one picture file to ARGB8888; nullptr with `error` set when it cannot. Touches
// no store, so it may run on any thread (SDL keeps its error text per thread).
SDL_Surface* decode(const std::string& path, std::string& error) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        error = "cannot load " + path + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!argb) error = "cannot convert " + path + ": " + SDL_GetError();
    return argb;
}

}  // namespace

bool PictureStore::load(const std::string& name) {
    if (by_name_.count(name)) return true;
    std::string error;
    SDL_Surface* argb = decode(resolve(name), error);
    return keep(name, argb, error);
}

bool PictureStore::keep(const std::string& name, SDL_Surface* argb, const std::string& error) {
    if (!argb) {
        eng::log_error("render", error);
        failed_[name] = true;
        return false;
    }
    failed_.erase(name);
    return add(name, argb) != nullptr;
}

bool PictureStore::load_all(const std::vector<std::string>& names) {
    std::vector<std::string> todo;
    for (const std::string& n : names)
        if (!by_name_.count(n)) todo.push_back(n);
    std::vector<SDL_Surface*> decoded(todo.size(), nullptr);
    std::vector<std::string> errors(todo.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < todo.size();) decoded[i] = decode(resolve(todo[i]), errors[i]);
    };
    const unsigned threads =
        kDecodeThreads ? std::max(1u, std::min(4u, std::thread::hardware_concurrency())) : 1u;
    std::vector<std::thread> pool;
    // A thread SDL did not start frees SDL's per-thread state (the error text of a failed
    // decode) itself, or it leaks.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back([&] {
        work();
        SDL_TLSCleanup();
    });
    work();
    for (std::thread& t : pool) t.join();
    // Kept in the order asked for, so picture ids do not depend on the threads.
    bool ok = true;
    for (std::size_t i = 0; i < todo.size(); ++i) ok &= keep(todo[i], decoded[i], errors[i]);
    return ok;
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

bool backend_load_pictures(const std::vector<std::string>& names, std::string* first_failed) {
    const bool ok = sdl::pictures().load_all(names);
    sdl::Canvas* c = sdl::window_canvas();
    bool named = false;
    for (const std::string& n : names) {
        const sdl::Picture* p = sdl::pictures().get(n);  // a failed name is not tried again
        if (p && c) c->texture(*p);
        if (!p && first_failed && !named) {
            *first_failed = n;
            named = true;
        }
    }
    return ok;
}

bool backend_load_picture(const std::string& path) {
    if (!sdl::pictures().load(path)) return false;
    const sdl::Picture* p = sdl::pictures().get(path);
    // In the window the texture is made now, so the first frame that shows it does not
    // stall on the upload.
    if (sdl::Canvas* c = sdl::window_canvas()) c->texture(*p);
    return true;
}

}  // namespace eng
