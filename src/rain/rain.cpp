// Rain: eleven tilted sheets falling over the battlefield, an endless rain loop and two
// thunders on timers. Pure decoration; its sounds play whatever the sound switch says.
#include "rain/rain.h"

#include <string>

#include "depot/depot.h"
#include "sesler/sesler.h"

namespace {

// ============================================================================================
// [SECTION] Picture and tag (the figures are in depot/tunables.h)
// ============================================================================================
constexpr const char* kPicture = "scrollrain.png";
// Shared by the falls of all sheets, so a single cancel_tag in remove_rain ends them together.
constexpr const char* kFallTag = "rainTrans";

// Stores the mixer's answer in `field` even when it is empty; a failure is logged and returned,
// and the caller decides whether to go on.
bool load(eng::SoundId& field, const std::string& file) {
    field = eng::mixer().load(eng::device().resource_path(file), file);
    if (!field) eng::log_error("rain", "cannot load " + eng::device().resource_path(file));
    return static_cast<bool>(field);
}

void stop_channel(int ch) { eng::mixer().stop(eng::fixed_channel(ch)); }

}  // namespace

// Forgets old timers, channels and sheets without cancelling or stopping anything, so a rain still
// falling has to go through remove_rain first.
bool rain_load() {
    GameState& g = game_state;
    g.rain.rain_acik = 0;
    g.rain.rain_timer1 = eng::TimerId{};
    g.rain.rain_timer2 = eng::TimerId{};
    g.rain.rainhandle1 = g.rain.rainhandle2 = g.rain.rainhandle3 = 0;
    g.rain.rains.clear();
    bool ok = load(g.rain.rain1_snd, "rain_fast.ogg");
    // `&=` does not short-circuit: after one failure the remaining sounds are still tried, and
    // each missing file gets its own log line.
    ok &= load(g.rain.thunder1_snd, "thunder1.ogg");
    ok &= load(g.rain.thunder2_snd, "thunder2.ogg");
    return ok;
}

void create_rain() {
    GameState& g = game_state;
    // A second switch-on would double the thunder timers; the wave tables never ask
    // for it, so it is ignored.
    if (g.rain.rain_acik == 1) return;
    eng::Scheduler& clock = eng::clock();
    // A count of 0 repeats without end; the first thunder comes one full interval after the
    // switch-on.
    g.rain.rain_timer1 = clock.after(tun::thunder1_ms, thunder1_fnc, 0);
    g.rain.rain_timer2 = clock.after(tun::thunder2_ms, thunder2_fnc, 0);
    g.rain.rainhandle3 = eng::mixer().play(g.rain.rain1_snd, eng::fixed_channel(kanal::any), -1);
    for (int i = tun::rain_first_sheet; i <= tun::rain_last_sheet; ++i) {
        ImageRef sheet = pan_create(kPicture, tun::rain_sheet_w, tun::rain_sheet_h);
        sheet->rotation = tun::rain_tilt;
        sheet->alpha = tun::rain_opacity;
        sheet->set_scale(1);
        g.common.foggrup->add(sheet);
        g.rain.rains[i] = sheet;
        rain_trans1(sheet);
    }
    g.rain.rain_acik = 1;
}

// Puts the sheet at a random place above the screen and starts its fall. With side 600 and draws
// of 100 and 50, y is -750.
void rain_trans1(const ImageRef& sheet) {
    eng::Random& rng = eng::rng();
    const int side = static_cast<int>(tun::rain_sheet_h);
    const int r1 = rng.range(side);
    const int r2 = rng.range(side);
    sheet->y = -(side + r1 + r2);
    sheet->x = -tun::rain_left_offset + rng.range(tun::rain_x_range);
    rain_trans2(sheet);
}

// Only y is tweened; the other targets stay NaN and are left alone. The time is drawn apart from
// the distance, so sheets fall at different speeds.
void rain_trans2(const ImageRef& sheet) {
    eng::TweenTo to;
    to.y = game_state.common.screen_sizey;
    eng::TweenOptions opt;
    opt.tag = kFallTag;
    // A new tween per fall, not an endless one, which would repeat from the same start;
    // rain_trans1 draws a fresh place each time.
    opt.on_complete = [sheet] { rain_trans1(sheet); };
    eng::tweens().to(sheet, to, tun::rain_fall_base_ms + eng::rng().range(tun::rain_fall_random_ms), opt);
}

void thunder1_fnc() {
    game_state.rain.rainhandle1 =
        eng::mixer().play(game_state.rain.thunder1_snd, eng::fixed_channel(kanal::thunder1), 0);
}

void thunder2_fnc() {
    game_state.rain.rainhandle2 =
        eng::mixer().play(game_state.rain.thunder2_snd, eng::fixed_channel(kanal::thunder2), 0);
}

void remove_rain() {
    GameState& g = game_state;
    timercancel(g.rain.rain_timer1);
    timercancel(g.rain.rain_timer2);
    stop_channel(g.rain.rainhandle1);
    stop_channel(g.rain.rainhandle2);
    stop_channel(g.rain.rainhandle3);
    // Cancelling never runs on_complete, so no sheet starts another fall.
    eng::tweens().cancel_tag(kFallTag);
    for (int i = tun::rain_first_sheet; i <= tun::rain_last_sheet; ++i) {
        safe_remove(g.rain.rains.get(i));
        if (g.rain.rains.get(i)) g.rain.rains[i] = nullptr;
    }
    g.rain.rain_acik = 0;
}

void rain_unload() {
    GameState& g = game_state;
    // Must come before the resets below: it needs the timer ids and channel numbers they wipe.
    remove_rain();
    g.rain.rains.clear();
    g.rain.rain_timer1 = eng::TimerId{};
    g.rain.rain_timer2 = eng::TimerId{};
    g.rain.rainhandle1 = g.rain.rainhandle2 = g.rain.rainhandle3 = 0;
    g.rain.rain1_snd = g.rain.thunder1_snd = g.rain.thunder2_snd = eng::SoundId{};
}
