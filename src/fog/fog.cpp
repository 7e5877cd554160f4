// Fog: a hundred faint smoke images that fade in, drift without end under the wobble
// filter, and fade out together when the fog is switched off. Pure decoration.
#include "fog/fog.h"

#include <functional>

#include "depot/depot.h"

namespace {

// ============================================================================================
// [SECTION] Picture and tag (the figures are in depot/tunables.h)
// ============================================================================================
constexpr const char* kPicture = "smog2_gray.png";
constexpr const char* kDriftTag = "fogTrans";

void fade(const ImageRef& img, double alpha, std::function<void()> done = {}) {
    eng::TweenTo to;
    to.alpha = alpha;
    eng::TweenOptions opt;
    opt.on_complete = std::move(done);
    eng::tweens().to(img, to, tun::fog_fade_ms, opt);
}

// One drift step to a random point that may lie up to a side's length off the top and
// left edges; `next` starts the following step.
void drift(const ImageRef& img, void (*next)(const ImageRef&)) {
    eng::Random& rng = eng::rng();
    const int w = static_cast<int>(img->w), h = static_cast<int>(img->h);
    eng::TweenTo to;
    to.x = -w + rng.range(static_cast<int>(game_state.common.screen_sizex) + w);
    to.y = -h + rng.range(static_cast<int>(game_state.common.screen_sizey) + h);
    const double ms = tun::fog_drift_base_ms + rng.range(tun::fog_drift_random_ms);
    eng::TweenOptions opt;
    opt.tag = kDriftTag;
    opt.on_complete = [img, next] { next(img); };
    eng::tweens().to(img, to, ms, opt);
}

bool present(const ImageRef& img) { return img && !img->removed(); }

}  // namespace

void fog_load() {
    game_state.fog.fog_acik = 0;
    game_state.fog.fogs.clear();
}

void create_fog() {
    GameState& g = game_state;
    // A second switch-on while the fog is up would leave the first hundred drifting for
    // good; the wave tables never ask for it, so it is ignored.
    if (g.fog.fog_acik == 1) return;
    g.fog.fog_acik = 1;
    eng::Random& rng = eng::rng();
    for (int i = 1; i <= tun::fog_images; ++i) {
        ImageRef img = pan_create(kPicture, tun::fog_side, tun::fog_side);
        img->x = tun::fog_start_offset + rng.range(static_cast<int>(g.common.screen_sizex));
        img->y = tun::fog_start_offset + rng.range(static_cast<int>(g.common.screen_sizey));
        img->rotation = rng.range(tun::fog_turns);
        img->alpha = 0;
        img->set_scale(1);
        fade(img, tun::fog_opacity);
        img->wobble = tun::fog_wobble;
        g.common.foggrup->add(img);
        g.fog.fogs[i] = img;
        fog_trans1(img);
    }
}

void fog_trans1(const ImageRef& img) { drift(img, fog_trans2); }
void fog_trans2(const ImageRef& img) { drift(img, fog_trans1); }

void fog_sil() {
    GameState& g = game_state;
    for (int i = 1; i <= tun::fog_images; ++i) {
        ImageRef img = g.fog.fogs.get(i);
        if (!present(img)) continue;
        fade(img, 0, [img, i] {
            fog_sil_devam(img);
            // Forget the image unless a new fog has taken its slot meanwhile.
            if (game_state.fog.fogs.get(i) == img) game_state.fog.fogs[i] = nullptr;
        });
    }
    g.fog.fog_acik = 0;
}

void fog_sil_devam(const ImageRef& img) {
    eng::tweens().cancel_tag(kDriftTag);
    safe_remove(img);
}

void fog_unload() {
    GameState& g = game_state;
    eng::tweens().cancel_tag(kDriftTag);
    for (int i = 1; i <= g.fog.fogs.last(); ++i) safe_remove(g.fog.fogs.get(i));
    g.fog.fogs.clear();
    g.fog.fog_acik = 0;
}
