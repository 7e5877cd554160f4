// Pictures: decoded once with SDL_image, kept as ARGB8888 surfaces for the whole run,
// keyed by the file name the display objects carry.
//
// Start-up reads only each file's header (PNG or JPEG, a sane size), so a missing or
// damaged file still stops it naming the file; a picture is decoded when it is first
// drawn or asked for, and in the window the rest are decoded in the background after
// start-up (on a worker thread where there are threads, a picture a frame where not).
//
// Index of this file:
// [SECTION] Picture files
// [SECTION] Decoding in the background
// [SECTION] Backend interface
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

namespace {

// ============================================================================================
// [SECTION] Picture files
// ============================================================================================

std::string resolve(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return eng::device().resource_path(name);
}

bool all_opaque(SDL_Surface* s) {
    SDL_LockSurface(s);
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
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
    if (!claim(name) && !load(name)) return nullptr;
    it = by_name_.find(name);
    return it != by_name_.end() ? &it->second : nullptr;
}

namespace {

uint32_t be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }

// The size a PNG claims in its IHDR chunk.
bool png_size(std::FILE* f, const unsigned char* head, int& w, int& h) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char ihdr[16];
    if (!std::equal(kSignature, kSignature + 8, head) || std::fread(ihdr, 1, 16, f) != 16) return false;
    if (be32(ihdr) != 13 || !std::equal(ihdr + 4, ihdr + 8, "IHDR")) return false;
    const uint32_t pw = be32(ihdr + 8), ph = be32(ihdr + 12);
    if (pw > INT32_MAX || ph > INT32_MAX) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// The size a JPEG claims in its first frame header (SOF0..SOF15 but DHT, JPG and DAC),
// reached by walking the marker segments from SOI.
bool jpeg_size(std::FILE* f, const unsigned char* head, int& w, int& h) {
    if (head[0] != 0xff || head[1] != 0xd8) return false;
    // The first marker is in head[2..3], its segment length in head[4..5].
    unsigned char m[4] = {head[2], head[3], head[4], head[5]};
    if (std::fseek(f, 6, SEEK_SET) != 0) return false;
    for (int segments = 0; segments < 256; ++segments) {
        if (m[0] != 0xff) return false;
        const unsigned marker = m[1];
        const uint32_t len = be16(m + 2);
        if (len < 2) return false;
        const bool sof =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (sof) {
            unsigned char s[5];
            if (len < 7 || std::fread(s, 1, 5, f) != 5) return false;
            h = static_cast<int>(be16(s + 1));
            w = static_cast<int>(be16(s + 3));
            return true;
        }
        if (marker == 0xd9 || marker == 0xda) return false;  // end of image, or scan data before any frame
        if (std::fseek(f, static_cast<long>(len) - 2, SEEK_CUR) != 0 || std::fread(m, 1, 4, f) != 4)
            return false;
    }
    return false;
}

// A file cut short shows at its end: a PNG ends with its IEND chunk, a JPEG with its EOI
// marker (a few bytes of padding after it are let be).
bool ends_whole(std::FILE* f, bool png) {
    static const unsigned char kIend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    constexpr long kTail = 32;
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f);
    const long n = std::min(size, kTail);
    unsigned char tail[kTail];
    if (n < 12 || std::fseek(f, size - n, SEEK_SET) != 0 ||
        std::fread(tail, 1, static_cast<std::size_t>(n), f) != static_cast<std::size_t>(n))
        return false;
    if (png) return std::equal(kIend, kIend + 12, tail + n - 12);
    for (long i = n - 2; i >= 0; --i)
        if (tail[i] == 0xff && tail[i + 1] == 0xd9) return true;
    return false;
}

// Whether a picture file holds image data past its header, found by walking its structure
// without decoding: a PNG's chunks up to IEND must include an IDAT, a JPEG's segments
// must reach a scan (SOS) after its frame header. The file's header is already checked.
bool holds_image_data(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char head[8] = {};
    bool found = false;
    if (std::fread(head, 1, 8, f) == 8 && head[0] == 0x89) {
        unsigned char chunk[8];
        for (int chunks = 0; chunks < 1 << 16 && std::fread(chunk, 1, 8, f) == 8; ++chunks) {
            if (std::equal(chunk + 4, chunk + 8, "IDAT")) {
                found = true;
                break;
            }
            if (std::equal(chunk + 4, chunk + 8, "IEND") ||
                std::fseek(f, long(be32(chunk)) + 4, SEEK_CUR) != 0)
                break;
        }
    } else if (head[0] == 0xff && head[1] == 0xd8 && std::fseek(f, 2, SEEK_SET) == 0) {
        bool frame = false;
        unsigned char m[4];
        for (int segments = 0; segments < 1024 && std::fread(m, 1, 4, f) == 4 && m[0] == 0xff; ++segments) {
            const unsigned marker = m[1];
            if (marker == 0xda) {
                found = frame;
                break;
            }
            if (marker == 0xd9 || be16(m + 2) < 2) break;
            frame = frame ||
                    (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc);
            if (std::fseek(f, long(be16(m + 2)) - 2, SEEK_CUR) != 0) break;
        }
    }
    std::fclose(f);
    return found;
}

}  // namespace

bool read_picture_header(const std::string& path, int& w, int& h, std::string& error) {
    std::string why;
    std::FILE* f = eng::Device::open_regular(path, why);
    if (!f) {
        error = "cannot open " + path + ": " + why;
        return false;
    }
    unsigned char head[8] = {};
    const bool read = std::fread(head, 1, 8, f) == 8;
    w = h = 0;
    const bool png = read && png_size(f, head, w, h);
    const bool known = png || (read && std::fseek(f, 0, SEEK_SET) == 0 && jpeg_size(f, head, w, h));
    const bool whole = known && ends_whole(f, png);
    std::fclose(f);
    if (!known) {
        error = path + " is not a PNG or JPEG picture, or its header is damaged";
        return false;
    }
    if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide || int64_t(w) * h > kMaxPicturePixels) {
        error = path + " claims to be " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, more than a picture of this game can be";
        return false;
    }
    if (!whole) {
        error = path + " is cut short: it lacks the end a whole " + (png ? "PNG" : "JPEG") + " file has";
        return false;
    }
    return true;
}

namespace {

// Decodes one picture file to ARGB8888; nullptr with `error` set when it cannot. The
// header is checked first, so a file claiming an absurd size is refused before any
// memory is given to it. Touches no store, so it may run on any thread (SDL keeps its
// error text per thread).
SDL_Surface* decode(const std::string& path, std::string& error) {
    int w = 0, h = 0;
    if (!read_picture_header(path, w, h, error)) return nullptr;
    SDL_RWops* rw = open_asset(path, error);
    if (!rw) return nullptr;
    SDL_Surface* raw = IMG_Load_RW(rw, 1);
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

bool PictureStore::check(const std::string& name) {
    if (by_name_.count(name)) return true;
    if (failed_.count(name)) return false;
    int w = 0, h = 0;
    std::string error;
    if (read_picture_header(resolve(name), w, h, error)) return true;
    eng::log_error("render", error);
    failed_[name] = true;
    return false;
}

bool PictureStore::check_data(const std::string& name) {
    if (by_name_.count(name)) return true;
    if (!check(name)) return false;
    if (holds_image_data(resolve(name))) return true;
    eng::log_error("render", resolve(name) + " holds no image after its header");
    failed_[name] = true;
    return false;
}

bool PictureStore::load(const std::string& name) {
    if (by_name_.count(name)) return true;
    claim(name);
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
    auto it = by_name_.find(name);
    if (it != by_name_.end()) {
        // Decoded again after its pixels were dropped (or twice over: the first stays).
        if (it->second.surface)
            SDL_FreeSurface(argb);
        else
            it->second.surface = argb;
        return true;
    }
    add(name, argb);
    from_memory_.erase(name);
    return true;
}

SDL_Surface* PictureStore::pixels(const Picture& p) {
    if (p.surface || from_memory_.count(p.name)) return p.surface;
    claim(p.name);  // the background may have it in hand, or done
    if (!p.surface) {
        std::string error;
        keep(p.name, decode(resolve(p.name), error), error);
    }
    return p.surface;
}

void PictureStore::drop_pixels(const Picture& p) {
    if (!p.surface || from_memory_.count(p.name)) return;
    Picture* own = by_id_[static_cast<std::size_t>(p.id)];
    SDL_FreeSurface(own->surface);
    own->surface = nullptr;
}

void PictureStore::free_when_unshown(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        unshown_names_[n] = true;
        auto it = by_name_.find(n);
        if (it != by_name_.end()) it->second.free_unshown = true;
    }
}

namespace {
std::atomic<bool> g_no_threads{false};
}  // namespace

SDL_RWops* open_asset(const std::string& path, std::string& error) {
    std::string why;
    std::FILE* f = eng::Device::open_regular(path, why);
    SDL_RWops* rw = f ? SDL_RWFromFP(f, SDL_TRUE) : nullptr;
    if (!rw) {
        error = "cannot open " + path + ": " + (f ? std::string(SDL_GetError()) : why);
        if (f) std::fclose(f);
    }
    return rw;
}

bool decode_threads() { return kDecodeThreads && !g_no_threads.load(); }

bool start_worker(std::thread& t, std::function<void()> work) {
    try {
        t = std::thread(std::move(work));
        return true;
    } catch (const std::system_error& e) {
        if (!g_no_threads.exchange(true))
            eng::log_error("render", std::string("no thread can be started (") + e.what() +
                                         "); pictures and sounds decode on the game's own thread");
        return false;
    }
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
        decode_threads() ? std::max(1u, std::min(4u, std::thread::hardware_concurrency())) : 1u;
    std::vector<std::thread> pool(threads - 1);
    // A thread SDL did not start frees SDL's per-thread state (the error text of a failed
    // decode) itself, or it leaks. Without threads this one does it all.
    for (std::thread& t : pool)
        if (!start_worker(t, [&] {
                work();
                SDL_TLSCleanup();
            }))
            break;
    work();
    for (std::thread& t : pool)
        if (t.joinable()) t.join();
    // Kept in the order asked for, so picture ids do not depend on the threads.
    bool ok = true;
    for (std::size_t i = 0; i < todo.size(); ++i) ok &= keep(todo[i], decoded[i], errors[i]);
    return ok;
}

void PictureStore::load_now(const std::vector<std::string>& names) {
    std::vector<Later::Done> done;
    {
        std::lock_guard<std::mutex> lock(later_.mu);
        done.swap(later_.done);
    }
    keep_done(done);  // what the worker has finished is not decoded again
    std::vector<std::string> todo;
    {
        std::lock_guard<std::mutex> lock(later_.mu);
        for (const std::string& n : names) {
            if (by_name_.count(n) || failed_.count(n) || later_.busy == n ||
                std::find(todo.begin(), todo.end(), n) != todo.end())
                continue;
            later_.todo.erase(std::remove_if(later_.todo.begin(), later_.todo.end(),
                                             [&](const Later::Job& j) { return j.name == n; }),
                              later_.todo.end());
            todo.push_back(n);
        }
    }
    load_all(todo);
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
    p.name = name;
    p.w = surface->w;
    p.h = surface->h;
    p.surface = surface;
    p.opaque = all_opaque(surface);
    p.free_unshown = unshown_names_.count(name) != 0;
    from_memory_[name] = true;  // keep() says otherwise for a decoded file
    by_id_.push_back(&p);
    return &p;
}

// ============================================================================================
// [SECTION] Decoding in the background
// ============================================================================================

void PictureStore::decode_later(const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(later_.mu);
    for (const std::string& n : names)
        if (!by_name_.count(n) && !failed_.count(n)) later_.todo.push_back(Later::Job{n, resolve(n)});
    start_later();
}

void PictureStore::decode_soon(const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(later_.mu);
    for (auto n = names.rbegin(); n != names.rend(); ++n) {
        auto it = by_name_.find(*n);
        if ((it != by_name_.end() && it->second.surface) || failed_.count(*n) || later_.busy == *n) continue;
        later_.todo.erase(std::remove_if(later_.todo.begin(), later_.todo.end(),
                                         [&](const Later::Job& j) { return j.name == *n; }),
                          later_.todo.end());
        later_.todo.push_front(Later::Job{*n, resolve(*n)});
    }
    start_later();
}

// Under later_.mu: the worker starts when there is work and it is not running.
void PictureStore::start_later() {
    if (!decode_threads() || later_.todo.empty() || later_.running) return;
    later_.running = true;
    later_.quit = false;
    if (later_.worker.joinable()) later_.worker.join();
    // Without a thread adopt() decodes them, one a frame.
    if (!start_worker(later_.worker, [this] { work_later(); })) later_.running = false;
}

void PictureStore::work_later() {
    std::unique_lock<std::mutex> lock(later_.mu);
    while (!later_.quit && !later_.todo.empty()) {
        const Later::Job job = later_.todo.front();
        later_.todo.pop_front();
        later_.busy = job.name;
        lock.unlock();
        // Nothing of the engine here: it may be shutting down on the game thread.
        Later::Done d{job.name, nullptr, ""};
        d.surface = decode(job.path, d.error);
        lock.lock();
        later_.done.push_back(std::move(d));
        later_.busy.clear();
        later_.cv.notify_all();
    }
    later_.running = false;
    lock.unlock();
    SDL_TLSCleanup();  // a thread SDL did not start frees SDL's per-thread state itself
}

// Takes `name` from the background: waits while the worker decodes it, keeps it when it
// is done, or takes it off the list to be decoded now. True when it is kept now.
bool PictureStore::claim(const std::string& name) {
    std::vector<Later::Done> done;
    {
        std::unique_lock<std::mutex> lock(later_.mu);
        later_.cv.wait(lock, [&] { return later_.busy != name; });
        later_.todo.erase(std::remove_if(later_.todo.begin(), later_.todo.end(),
                                         [&](const Later::Job& j) { return j.name == name; }),
                          later_.todo.end());
        done.swap(later_.done);
    }
    keep_done(done);
    return by_name_.count(name) != 0;
}

void PictureStore::keep_done(std::vector<Later::Done>& done) {
    for (Later::Done& d : done) {
        auto it = by_name_.find(d.name);
        if (it != by_name_.end() && (it->second.surface || !d.surface)) {
            SDL_FreeSurface(d.surface);
            continue;
        }
        keep(d.name, d.surface, d.error);
    }
    done.clear();
}

std::vector<const Picture*> PictureStore::adopt() {
    std::vector<Later::Done> done;
    {
        std::lock_guard<std::mutex> lock(later_.mu);
        done.swap(later_.done);
        // Without threads, one picture a frame.
        if (!decode_threads() && !later_.running && !later_.todo.empty()) {
            const Later::Job job = later_.todo.front();
            later_.todo.pop_front();
            Later::Done d{job.name, nullptr, ""};
            d.surface = decode(job.path, d.error);
            done.push_back(std::move(d));
        }
    }
    std::vector<std::string> names;
    for (const Later::Done& d : done) names.push_back(d.name);
    keep_done(done);
    std::vector<const Picture*> kept;
    for (const std::string& n : names) {
        auto it = by_name_.find(n);
        if (it != by_name_.end()) kept.push_back(&it->second);
    }
    return kept;
}

void PictureStore::stop_later() {
    {
        std::lock_guard<std::mutex> lock(later_.mu);
        later_.quit = true;
        later_.todo.clear();
    }
    if (later_.worker.joinable()) later_.worker.join();
    std::lock_guard<std::mutex> lock(later_.mu);
    for (Later::Done& d : later_.done) SDL_FreeSurface(d.surface);
    later_.done.clear();
    later_.running = false;
}

void PictureStore::clear() {
    stop_later();
    for (auto& [name, p] : by_name_) SDL_FreeSurface(p.surface);
    by_name_.clear();
    failed_.clear();
    unshown_names_.clear();
    from_memory_.clear();
    by_id_.clear();
}

}  // namespace eng::sdl

namespace eng {

// ============================================================================================
// [SECTION] Backend interface
// ============================================================================================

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

bool backend_check_pictures(const std::vector<std::string>& names, std::string* first_failed) {
    bool ok = true;
    for (const std::string& n : names) {
        if (sdl::pictures().check(n)) continue;
        if (ok && first_failed) *first_failed = n;
        ok = false;
    }
    return ok;
}

void backend_decode_later(const std::vector<std::string>& names) {
    if (sdl::window_canvas()) sdl::pictures().decode_later(names);
}

// Headless nothing draws: the header, as start-up checks it, and image data after it say
// the picture can be shown, without decoding it (decoding each village's picture was a
// tenth of a whole game's time). In the window it is decoded (unless the background has
// it already) and its texture made, so its first frame does not wait for either.
bool backend_picture_ok(const std::string& name) {
    sdl::Canvas* c = sdl::window_canvas();
    if (!c) return sdl::pictures().check_data(name);
    const sdl::Picture* p = sdl::pictures().get(name);
    return p && c->texture(*p) != nullptr;
}

void backend_free_when_unshown(const std::vector<std::string>& names) {
    sdl::pictures().free_when_unshown(names);
}

void backend_decode_soon(const std::vector<std::string>& names) {
    if (sdl::window_canvas()) sdl::pictures().decode_soon(names);
}

namespace {

// The picture files of every object shown (visible up the tree), in drawing order.
void shown_pictures(const DisplayObject& obj, std::vector<std::string>& out) {
    if (!obj.visible) return;
    switch (obj.kind()) {
        case Kind::Group:
            for (const auto& child : static_cast<const Group&>(obj).children()) shown_pictures(*child, out);
            break;
        case Kind::Image: out.push_back(static_cast<const Image&>(obj).file); break;
        case Kind::Sprite:
            if (const SheetRef& sheet = static_cast<const Sprite&>(obj).sheet) out.push_back(sheet->file);
            break;
        default: break;
    }
}

}  // namespace

void backend_decode_shown() {
    if (!sdl::window_canvas()) return;
    std::vector<std::string> names;
    shown_pictures(eng::stage(), names);
    sdl::pictures().load_now(names);
}

}  // namespace eng

namespace eng::sdl {

void adopt_pictures() {
    Canvas* c = window_canvas();
    // The texture is made as the picture comes, so the first frame that shows it does
    // not stall on the upload.
    for (const Picture* p : pictures().adopt())
        if (c) c->texture(*p);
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
