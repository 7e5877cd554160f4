// Cached groups: a group marked `cache_settled` keeps its children that have stopped
// changing drawn into pictures of their own (segments), so a layer of thousands of still
// remains costs a copy or two a frame instead of thousands.
//
// A segment is a run of consecutive children, in child order, drawn once by the baker (a
// software renderer onto a transparent surface) and kept as premultiplied pixels of the
// target's size. The software renderer's canvas blends those pixels straight into its
// target; other renderers show them through a texture made of them. A child joins a segment once
// it has looked the same for two frames running, at either end of it: laid under it (a
// new remain goes second from the bottom, beneath the older ones) or over it. Every
// frame checks each segment against the children: one that changed, went or had another
// object put in its midst drops the segment (its children are drawn as they are again,
// and rebaked once settled), and a child that changed while kept is never kept again, so
// a range circle that comes and goes stays drawn by itself while the still remains on
// both sides of it are kept. The bottom child, the layer's backdrop, is never kept:
// objects put just above it would break the segment every time.
//
// Blending: the baker draws straight-alpha pictures onto transparent pixels with SDL's
// blending, which leaves them premultiplied; segments are laid together as premultiplied
// pixels and shown through a straight-alpha texture, so a kept child shows as it would
// drawn by itself, up to the round-off of 8-bit blending.
//
// Index of this file:
// [SECTION] The frame
// [SECTION] Segments
// [SECTION] Impostors
#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/sdl/layer_cache.h"
#include "platform/sdl/pixels.h"

namespace eng::sdl {

// Only what looks the same while nothing changes it may be kept: pictures and paused
// sprites without the wobble filter (which moves with the clock). A hidden or fully
// transparent object is not kept either: it costs nothing drawn by itself, and it is
// what comes back (placement areas, a gun's range square), which would break its
// segment each time.
bool keepable(const DisplayObject& o) {
    if (o.wobble > 0 || o.removed() || !o.visible || o.alpha < 0.5 / 255) return false;
    if (o.kind() == Kind::Image) return true;
    return o.kind() == Kind::Sprite && !static_cast<const Sprite&>(o).playing();
}

namespace {

bool same_affine(const Affine& a, const Affine& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.e == b.e && a.f == b.f;
}

// The pixels an object may touch on a w x h target (a pixel of margin for round-off).
SDL_Rect box_of(const DisplayObject& o, const Affine& parent_m, int w, int h) {
    const Affine m = o.local_transform().then(parent_m);
    double xs[4], ys[4];
    const double bw = o.width(), bh = o.height();
    m.apply(0, 0, xs[0], ys[0]);
    m.apply(bw, 0, xs[1], ys[1]);
    m.apply(bw, bh, xs[2], ys[2]);
    m.apply(0, bh, xs[3], ys[3]);
    const int x0 = std::max(0, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))) - 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))) - 2);
    const int x1 = std::min(w, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) + 2);
    const int y1 = std::min(h, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) + 2);
    if (x1 <= x0 || y1 <= y0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// ============================================================================================
// [SECTION] The frame
// ============================================================================================

Canvas::LayerCache& Canvas::layer_for(const Group& g) {
    for (auto& L : layers_)
        if (L->group == &g) return *L;
    layers_.push_back(std::make_unique<LayerCache>());
    layers_.back()->group = &g;
    return *layers_.back();
}

void Canvas::draw_cached_group(const Group& g, double alpha, const Affine& m) {
    LayerCache& L = layer_for(g);
    if (L.w != target_w_ || L.h != target_h_ || L.alpha != alpha || !same_affine(L.m, m)) {
        for (auto& s : L.segs) drop_segment(L, s.get());
        L.segs.clear();
        L.seen.clear();
        drop_impostors(L);
        L.w = target_w_;
        L.h = target_h_;
        L.alpha = alpha;
        L.m = m;
    }
    const ChildList& ch = g.children();
    const std::size_t n = ch.size();

    // 1. Walk the children: a segment that still matches stands for its run; every other
    //    child is drawn by itself, and is settled when it looks as it did last frame.
    struct Item {
        Segment* seg = nullptr;
        std::size_t index = 0;
        bool settled = false;
    };
    std::vector<Item> plan;
    plan.reserve(64);
    std::size_t next = 0;  // first segment not yet met
    for (std::size_t i = 0; i < n;) {
        const DisplayObject* o = ch[i].get();
        std::size_t t = next;
        while (t < L.segs.size() && L.segs[t]->objs.front().obj != o) ++t;
        if (t < L.segs.size()) {
            Segment& s = *L.segs[t];
            bool ok = i + s.objs.size() <= n;
            for (std::size_t j = 0; ok && j < s.objs.size(); ++j) {
                const DisplayObject* c = ch[i + j].get();
                // The object under the pointer is drawn brighter, so it is drawn by itself.
                if (c == s.objs[j].obj && c != highlight_ && s.objs[j].same(*c)) continue;
                if (c == s.objs[j].obj) L.seen[c].changes = true;
                ok = false;
            }
            for (std::size_t skipped = next; skipped < t; ++skipped) L.segs[skipped]->dead = true;
            next = t + 1;
            if (ok) {
                plan.push_back(Item{&s, 0, false});
                i += s.objs.size();
                continue;
            }
            s.dead = true;
        }
        Item it{nullptr, i, false};
        if (i > 0 && o != highlight_ && keepable(*o)) {
            auto seen = L.seen.find(o);
            it.settled = seen != L.seen.end() && !seen->second.changes && seen->second.snap.same(*o);
        }
        plan.push_back(it);
        ++i;
    }
    for (std::size_t t = next; t < L.segs.size(); ++t) L.segs[t]->dead = true;

    // 2. Settled children join the segment next to them, or start one.
    std::vector<Item> merged;
    merged.reserve(plan.size());
    std::vector<const DisplayObject*> run;
    for (std::size_t k = 0; k < plan.size();) {
        if (plan[k].seg || !plan[k].settled) {
            merged.push_back(plan[k++]);
            continue;
        }
        std::size_t end = k;
        run.clear();
        while (end < plan.size() && !plan[end].seg && plan[end].settled)
            run.push_back(ch[plan[end++].index].get());
        Segment* above = end < plan.size() ? plan[end].seg : nullptr;
        Segment* below = !merged.empty() ? merged.back().seg : nullptr;
        if (above) {
            bake(L, *above, run, true);
        } else if (below) {
            bake(L, *below, run, false);
        } else if (run.size() >= kLayerMinRun) {
            if (Segment* s = new_segment(L)) {
                bake(L, *s, run, false);
                merged.push_back(Item{s, 0, false});
            } else {
                for (std::size_t q = k; q < end; ++q) merged.push_back(plan[q]);
            }
        } else {
            for (std::size_t q = k; q < end; ++q) merged.push_back(plan[q]);
        }
        k = end;
    }
    // Segments that now touch become one.
    plan.clear();
    for (const Item& it : merged) {
        if (it.seg && !plan.empty() && plan.back().seg) {
            merge(L, *plan.back().seg, *it.seg);
            continue;
        }
        plan.push_back(it);
    }
    for (auto& s : L.segs)
        if (s->dead) drop_segment(L, s.get());
    L.segs.erase(std::remove_if(L.segs.begin(), L.segs.end(), [](const auto& s) { return s->dead; }),
                 L.segs.end());
    // Keep the segments in child order (new ones were appended).
    std::vector<std::unique_ptr<Segment>> ordered;
    for (const Item& it : plan) {
        if (!it.seg) continue;
        for (auto& s : L.segs)
            if (s.get() == it.seg) ordered.push_back(std::move(s));
    }
    L.segs = std::move(ordered);

    // 3. Draw, and remember how the unkept children looked. A settled child left out of
    //    every picture is copied from its impostor.
    std::unordered_map<const DisplayObject*, LayerCache::Seen> seen;
    std::unordered_map<const DisplayObject*, Impostor> kept;
    for (const Item& it : plan) {
        if (it.seg) {
            from_cache_ += it.seg->objs.size();
            const SDL_Rect& b = it.seg->box;
            if (b.w <= 0 || b.h <= 0) continue;
            if (SDL_Surface* target = writable_target()) {
                batch(nullptr);
                SDL_RenderFlush(r_);  // what lies beneath lands first
                blend_premultiplied(target, it.seg->premul.data(), L.w, b, 0, 0);
            } else if (texture_of(*it.seg, L)) {
                batch(it.seg->tex);
                SDL_RenderCopy(r_, it.seg->tex, &b, &b);
            }
            continue;
        }
        const DisplayObject& o = *ch[it.index];
        // Accelerated renderers draw a child as cheaply as its impostor, and copies of the
        // shared pages join into one draw call where an impostor's own texture would not.
        if (!it.settled || !whole_pixels_ || !draw_impostor(L, o, kept)) draw_object(o, alpha, m);
        // Every unkept child is remembered, kept or not, so one that changed while kept
        // stays marked through the frames it is hidden.
        if (it.index == 0) continue;
        auto old = L.seen.find(&o);
        seen[&o] = LayerCache::Seen{Snap::of(o), old != L.seen.end() && old->second.changes};
    }
    L.seen = std::move(seen);
    drop_impostors(L);  // what this frame did not copy: gone, kept in a picture, or changed
    L.impostors = std::move(kept);
}

// ============================================================================================
// [SECTION] Segments
// ============================================================================================

Canvas::Segment* Canvas::new_segment(LayerCache& L) {
    int live = 0;
    for (auto& s : L.segs) live += s->dead ? 0 : 1;
    if (live >= kLayerSegments) return nullptr;
    auto s = std::make_unique<Segment>();
    s->premul.assign(static_cast<std::size_t>(L.w) * static_cast<std::size_t>(L.h), 0);
    if (!writable_target() && !texture_of(*s, L)) return nullptr;
    L.segs.push_back(std::move(s));
    return L.segs.back().get();
}

// The segment's texture, made (and filled) when it has none; null when it cannot be.
SDL_Texture* Canvas::texture_of(Segment& s, const LayerCache& L) {
    if (s.tex) return s.tex;
    s.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, L.w, L.h);
    if (!s.tex) {
        eng::log_error("render", std::string("cannot make a layer picture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(s.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(s.tex, SDL_ScaleModeNearest);
    const SDL_Rect whole{0, 0, L.w, L.h};
    upload(s, whole);
    return s.tex;
}

void Canvas::drop_segment(LayerCache&, Segment* s) {
    if (s->tex) SDL_DestroyTexture(s->tex);
    s->tex = nullptr;
    s->dead = true;
}

bool Canvas::make_baker(int w, int h) {
    if (bake_surface_ && bake_surface_->w == w && bake_surface_->h == h) return true;
    baker_.reset();
    if (bake_renderer_) SDL_DestroyRenderer(bake_renderer_);
    SDL_FreeSurface(bake_surface_);
    bake_renderer_ = nullptr;
    bake_surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (bake_surface_) bake_renderer_ = SDL_CreateSoftwareRenderer(bake_surface_);
    if (!bake_renderer_) {
        eng::log_error("render", std::string("cannot make the layer baker: ") + SDL_GetError());
        SDL_FreeSurface(bake_surface_);
        bake_surface_ = nullptr;
        return false;
    }
    baker_ = std::make_unique<Canvas>(bake_renderer_);
    baker_->set_target_surface(bake_surface_);
    baker_->smooth_ = smooth_;  // kept children look as they do drawn by this canvas
    return true;
}

Canvas* Canvas::baker_over(LayerCache& L, const SDL_Rect& box) {
    if (!make_baker(L.w, L.h)) return nullptr;
    // Everything drawn lies inside box, so the baker needs no clip; the surface's own clip
    // rect is whatever the renderer last left there, and SDL_FillRect obeys it.
    SDL_SetClipRect(bake_surface_, nullptr);
    SDL_FillRect(bake_surface_, &box, 0);
    Canvas& b = *baker_;
    b.scale_ = scale_;
    b.now_ = now_;
    b.target_w_ = L.w;
    b.target_h_ = L.h;
    b.cpu_drawing_ = cpu_drawing_;  // kept children are drawn as this canvas draws them
    return &b;
}

void Canvas::bake(LayerCache& L, Segment& s, const std::vector<const DisplayObject*>& objs, bool under) {
    std::vector<Snap> snaps;
    snaps.reserve(objs.size());
    SDL_Rect r{0, 0, 0, 0};
    for (const DisplayObject* o : objs) {
        snaps.push_back(Snap::of(*o));
        if (o->visible && o->alpha * L.alpha >= 0.5 / 255) r = unite(r, box_of(*o, L.m, L.w, L.h));
    }
    s.objs.insert(under ? s.objs.begin() : s.objs.end(), snaps.begin(), snaps.end());
    if (r.w <= 0 || r.h <= 0) return;
    Canvas* b = baker_over(L, r);
    if (!b) return;
    for (const DisplayObject* o : objs) b->draw_object(*o, L.alpha, L.m);
    SDL_RenderFlush(bake_renderer_);
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(bake_surface_->pixels) + y * bake_surface_->pitch);
        uint32_t* dst = s.premul.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(L.w);
        for (int x = r.x; x < r.x + r.w; ++x)
            dst[x] = under ? over_premultiplied(dst[x], src[x]) : over_premultiplied(src[x], dst[x]);
    }
    s.box = unite(s.box, r);
    upload(s, r);
}

// ============================================================================================
// [SECTION] Impostors
// ============================================================================================

bool Canvas::draw_impostor(LayerCache& L, const DisplayObject& o,
                           std::unordered_map<const DisplayObject*, Impostor>& kept) {
    auto old = L.impostors.find(&o);
    SDL_Surface* target = writable_target();
    // A look kept as pixels shows only where the canvas writes its target, one kept as a
    // texture anywhere: one of the other kind is made again.
    if (old != L.impostors.end() && (!old->second.snap.same(o) || (!target && !old->second.tex))) {
        if (old->second.tex) SDL_DestroyTexture(old->second.tex);
        L.impostor_pixels -= static_cast<std::size_t>(old->second.box.w) * old->second.box.h;
        L.impostors.erase(old);
        old = L.impostors.end();
    }
    Impostor imp;
    if (old != L.impostors.end()) {
        imp = std::move(old->second);
        L.impostors.erase(old);
    } else {
        const SDL_Rect box = box_of(o, L.m, L.w, L.h);
        if (box.w <= 0 || box.h <= 0 || box.w * box.h > kImpostorMaxPixels) return false;
        const std::size_t pixels = static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h);
        if (L.impostor_pixels + pixels > kImpostorBudget) return false;
        if (!bake_impostor(L, o, box, target != nullptr, imp)) return false;
        imp.snap = Snap::of(o);
        imp.box = box;
        L.impostor_pixels += pixels;
    }
    if (imp.tex) {
        batch(imp.tex);
        SDL_RenderCopy(r_, imp.tex, nullptr, &imp.box);
    } else {
        batch(nullptr);
        SDL_RenderFlush(r_);  // what lies beneath lands first
        blend_premultiplied(target, imp.premul.data(), imp.box.w, imp.box, imp.box.x, imp.box.y);
    }
    ++from_impostors_;
    kept.emplace(&o, std::move(imp));
    return true;
}

bool Canvas::bake_impostor(LayerCache& L, const DisplayObject& o, const SDL_Rect& box, bool as_pixels,
                           Impostor& imp) {
    Canvas* b = baker_over(L, box);
    if (!b) return false;
    // Written, not blended: the box then holds the very pixels, tint and opacity applied,
    // that drawing o would blend onto the target, so copying them blends the same.
    b->replace_ = true;
    b->draw_object(o, L.alpha, L.m);
    b->replace_ = false;
    SDL_RenderFlush(bake_renderer_);
    const auto* pixels =
        static_cast<const uint8_t*>(bake_surface_->pixels) + box.y * bake_surface_->pitch + box.x * 4;
    if (as_pixels) {
        // Premultiplied, so laying them over the target is drawing o itself, product for product.
        imp.premul.resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
        for (int y = 0; y < box.h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(pixels + y * bake_surface_->pitch);
            uint32_t* out = imp.premul.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(box.w);
            for (int x = 0; x < box.w; ++x) out[x] = scaled(row[x] | 0xff000000u, row[x] >> 24);
        }
        return true;
    }
    imp.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, box.w, box.h);
    if (!imp.tex) return false;  // drawn as it is instead: no need to say so every frame
    SDL_UpdateTexture(imp.tex, nullptr, pixels, bake_surface_->pitch);
    SDL_SetTextureBlendMode(imp.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(imp.tex, SDL_ScaleModeNearest);
    return true;
}

void Canvas::drop_impostors(LayerCache& L) {
    for (auto& [o, imp] : L.impostors) {
        if (imp.tex) SDL_DestroyTexture(imp.tex);
        L.impostor_pixels -= static_cast<std::size_t>(imp.box.w) * static_cast<std::size_t>(imp.box.h);
    }
    L.impostors.clear();
}

// `upper` is laid over `lower`, which takes its children; `upper` goes.
void Canvas::merge(LayerCache& L, Segment& lower, Segment& upper) {
    lower.objs.insert(lower.objs.end(), upper.objs.begin(), upper.objs.end());
    const SDL_Rect& r = upper.box;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(L.w);
        for (int x = r.x; x < r.x + r.w; ++x)
            lower.premul[row + x] = over_premultiplied(upper.premul[row + x], lower.premul[row + x]);
    }
    if (r.w > 0 && r.h > 0) {
        lower.box = unite(lower.box, r);
        upload(lower, r);
    }
    drop_segment(L, &upper);
}

void Canvas::upload(Segment& s, const SDL_Rect& r) {
    if (!s.tex || r.w <= 0 || r.h <= 0) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(s.tex, nullptr, nullptr, &tw, &th);
    staging_.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
    for (int y = 0; y < r.h; ++y) {
        const uint32_t* src =
            s.premul.data() + static_cast<std::size_t>(r.y + y) * static_cast<std::size_t>(tw) + r.x;
        uint32_t* dst = staging_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(r.w);
        for (int x = 0; x < r.w; ++x) dst[x] = straight(src[x]);
    }
    SDL_UpdateTexture(s.tex, &r, staging_.data(), r.w * 4);
}

}  // namespace eng::sdl
