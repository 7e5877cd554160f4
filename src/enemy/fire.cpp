// The fire ticks of the machine gun, the RPG and the grenade launcher, the hits of their
// shots and the small explosion effect.
//
// A tick runs every 100 ms for every placed gun and rolls once for every enemy slot
// spawned in the level, so it is the game's hot loop: it walks the enemy list's storage
// directly and does nothing per slot but two distances, one roll and the tests. Firing is
// rare and may take its time.
//
// Index of this file:
// [SECTION] The shared tick
// [SECTION] Firing
// [SECTION] Hits
// [SECTION] Operations

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include "depot/depot.h"
#include "enemy/enemy.h"
#include "sesler/sesler.h"

namespace {

// ============================================================================================
// [SECTION] The shared tick
// ============================================================================================

// The chance of 1 in N: N is the kind's base at normal speed, half of it at double speed.
int chance(int base) { return game_state.common.global_speed == tun::fast_speed ? base / 2 : base; }

// Highest slot a tick looks at: one past the spawned count, as far as the list reaches.
int last_slot() {
    const GameState& g = game_state;
    return std::min(g.enemy.total_enemy_for_count + 1, g.enemy.enemys.last());
}

// Whether weapon w shoots at enemy e once its roll has come up. Every test is made (they
// only read), so a run of rolls can ask it of several enemies without a branch each.
bool in_sight(const Weapon& w, const Enemy& e, double range) {
    return (std::fabs(e.x - w.x) < range) & (std::fabs(e.y - w.y) < range) & e.visible & (e.health > 0) &
           (game_state.common.pause == 0);
}

// Which slots of the enemy list hold an enemy, a bit a slot, worked out again only when
// the list has changed (an enemy came, the village ended): every tick of every weapon
// asks it of runs of kAhead slots.
class Presence {
public:
    // Whether slots i .. i + kAhead - 1 all hold an enemy (and lie within the tick's reach).
    bool run_present(const List1<EnemyRef>& list, int i, int last) {
        if (i + eng::Random::kAhead - 1 > last) return false;
        if (list.serial() != serial_) fill(list);
        const std::size_t word = static_cast<std::size_t>(i) >> 6;
        const unsigned shift = static_cast<unsigned>(i) & 63;
        uint64_t run = bits_[word] >> shift;
        if (shift != 0) run |= bits_[word + 1] << (64 - shift);
        return run == ~uint64_t(0);
    }

private:
    void fill(const List1<EnemyRef>& list) {
        const EnemyRef* slots = list.data();
        const std::size_t n = static_cast<std::size_t>(list.last()) + 1;
        bits_.assign(n / 64 + 2, 0);  // a word beyond the last, for the run's second half
        for (std::size_t i = 0; i < n; ++i) bits_[i >> 6] |= uint64_t(slots[i] != nullptr) << (i & 63);
        serial_ = list.serial();
    }
    uint64_t serial_ = 0;  // no list has serial 0
    std::vector<uint64_t> bits_;
};
Presence g_presence;

// One tick of weapon w: a roll for every enemy present, `fire(w, slot)` for each shot.
// The roll comes first and the enemy is read only when it succeeds (one slot in N): the
// roll does not depend on the enemy, and the tests after it read nothing the roll moves,
// so the draws and the shots are the same as testing in the order the rules list them.
// Where the generator can look ahead cheaply, a run of present slots is taken 64 at a
// time: the enemies of the rolls that will give N are read together, and the draws up to
// the first shot (or the first draw that may be taken again) are skipped at once, as
// rolling them one by one would. Nothing fires before that shot, so the weapon has not
// moved for the tests made ahead of it.
// After all slots a weapon whose channel has fallen silent turns back to white.
template <class Fire>
void fire_tick(Weapon& w, int base_chance, Fire fire) {
    const GameState& g = game_state;
    eng::Random& rng = eng::rng();
    const int n = chance(base_chance);
    const double range = w.menzil;
    const bool look_ahead = n > 1 && eng::Random::ahead_is_cheap();
    const EnemyRef* slots = g.enemy.enemys.data();
    int last = last_slot();
    for (int i = 1; i <= last; ++i) {
        if (look_ahead && g_presence.run_present(g.enemy.enemys, i, last)) {
            const eng::Random::Ahead ahead = rng.ahead(n);
            uint64_t stop = ahead.may_redraw;
            for (uint64_t rolls = ahead.gives_n; rolls != 0; rolls &= rolls - 1) {
                const int k = __builtin_ctzll(rolls);
                stop |= uint64_t(in_sight(w, *slots[i + k], range)) << k;
            }
            if (stop == 0) {
                rng.skip(eng::Random::kAhead);
                i += eng::Random::kAhead - 1;
                continue;
            }
            const int plain = __builtin_ctzll(stop);
            rng.skip(plain);
            i += plain;
        }
        if (!slots[i]) continue;
        if (rng.range(n) != n) continue;
        if (in_sight(w, *slots[i], range)) {
            fire(w, i);
            slots = g.enemy.enemys.data();
            last = last_slot();
        }
    }
    if (!eng::mixer().playing(eng::weapon_channel(w.kanal))) w.set_tint(1, 1, 1);
}

// Recoil: each axis moves by -1..+2, then is held within c of the home position.
void recoil(Weapon& w, double c) {
    eng::Random& rng = eng::rng();
    w.x = w.x - 2 + rng.range(4);
    w.y = w.y - 2 + rng.range(4);
    xset_minmax(w, w.selfx - c, w.selfx + c);
    yset_minmax(w, w.selfy - c, w.selfy + c);
}

void tint_firing(Weapon& w) {
    w.set_tint(GameState::silahlarred, GameState::silahlargreen, GameState::silahlarblue);
}

void load_shot(Projectile& p, const Weapon& w, const Enemy& target, int tur) {
    p.tur = tur;
    p.power = w.power;
    p.x = w.x;
    p.y = w.y;
    p.targetx = target.x;
    p.targety = target.y;
}

// Weapon sounds play in the weapon bank, so they never cut the fixed channels.
void weapon_sound(const Weapon& w, eng::SoundId s, double volume) {
    const eng::Channel ch = eng::weapon_channel(w.kanal);
    eng::mixer().set_volume(ch, volume);
    eng::mixer().play(s, ch);
}

// Flight to the target point; on arrival mermi_sil (mermi_sil_bomba for a bomb) gets the
// shot and whatever enemy then holds slot `slot`. Nothing reads a shot's place in flight, only on arrival.
void fly(const ProjectileRef& p, double ms, double end_scale, bool bomb, int slot) {
    eng::TweenTo to;
    to.x = p->targetx;
    to.y = p->targety;
    if (!std::isnan(end_scale)) to.xScale = to.yScale = end_scale;
    eng::TweenOptions opt;
    opt.shown_only = true;
    // A plain pointer: the tween keeps the shot alive until this has run, and a capture of
    // 16 bytes that copies trivially lives inside the std::function (no allocation a shot).
    struct Land {
        Projectile* shot;
        int32_t slot;
        bool bomb;
        void operator()() const {
            const ProjectileRef p = std::static_pointer_cast<Projectile>(shot->shared_from_this());
            const EnemyRef e = game_state.enemy.enemys.get(slot);
            bomb ? mermi_sil_bomba(p, e) : mermi_sil(p, e);
        }
    };
    static_assert(sizeof(Land) <= 16 && std::is_trivially_copyable_v<Land>, "kept inside the std::function");
    opt.on_complete = Land{p.get(), slot, bomb};
    eng::tweens().to(p, to, ms * game_state.common.global_speed, std::move(opt));
}

// ============================================================================================
// [SECTION] Firing
// ============================================================================================

struct GunShot {
    int tur;
    const char* file;
    double w, h;
    double recoil;
    double flight_ms;
    double end_scale;  // NaN: the flight does not scale
};

constexpr GunShot kBullet{
    1, "mermi.png", tun::bullet_w, tun::bullet_h, tun::gun_recoil, tun::bullet_flight_ms, NAN};
constexpr GunShot kRocket{2,
                          "fuze.png",
                          tun::rocket_size,
                          tun::rocket_size,
                          tun::rpg_recoil,
                          tun::rocket_flight_ms,
                          tun::rocket_end_scale};

void gun_sound(const Weapon& w, int tur) {
    if (game_state.common.sesler_acik != 1) return;
    if (tur == 1) {
        weapon_sound(w, game_state.sesler.tufek_snd, tun::gun_volume);
        return;
    }
    weapon_sound(w, game_state.sesler.rpg_snd, tun::rpg_volume);
    eng::mixer().play(game_state.sesler.missile_snd, eng::fixed_channel(kanal::missile));
}

// A bullet or rocket at the enemy of `slot`, in the order the shot is built.
void fire_gun(Weapon& w, int slot, const GunShot& k) {
    const Enemy& target = *game_state.enemy.enemys.get(slot);
    ProjectileRef p = make_object_in<Projectile>(*game_state.common.arkagrup, 2, k.file, k.w, k.h);
    tint_firing(w);
    recoil(w, k.recoil);
    load_shot(*p, w, target, k.tur);
    gun_sound(w, k.tur);
    p->rotation = angleBetween(p->targetx, p->targety, p->x, p->y);
    fly(p, k.flight_ms, k.end_scale, false, slot);
}

void fire_grenade(Weapon& w, int slot) {
    const Enemy& target = *game_state.enemy.enemys.get(slot);
    ProjectileRef p = make_object_in<Projectile>(*game_state.common.arkagrup, 2, "grenade2.png",
                                                 tun::grenade_size, tun::grenade_size);
    tint_firing(w);
    recoil(w, tun::grenade_recoil);
    load_shot(*p, w, target, 2);
    if (game_state.common.sesler_acik == 1) weapon_sound(w, game_state.sesler.rpg_snd, tun::rpg_volume);
    p->rotation = eng::rng().range(360);
    fly(p, tun::rocket_flight_ms, tun::rocket_end_scale, true, slot);
}

// ============================================================================================
// [SECTION] Hits
// ============================================================================================

eng::Color half_tint(const Enemy& e) {
    return eng::Color{static_cast<float>(e.xred / 2), static_cast<float>(e.xgreen / 2),
                      static_cast<float>(e.xblue / 2)};
}

eng::Color full_tint(const Enemy& e) {
    return eng::Color{static_cast<float>(e.xred), static_cast<float>(e.xgreen), static_cast<float>(e.xblue)};
}

// The rocket's decoration around its target: sound, explosion, three splashes, a crater.
void rocket_extras(const Projectile& p, const Enemy& e) {
    if (game_state.common.sesler_acik == 1) {
        eng::mixer().set_volume(eng::fixed_channel(kanal::missile_hit), tun::hit_volume);
        eng::mixer().play(game_state.sesler.patlama_snd, eng::fixed_channel(kanal::missile_hit));
    }
    patlamayap(p.x, p.y);
    kan_sicrat(e, tun::blast_splash, 1, half_tint(e));
    kan_sicrat(e, tun::blast_splash, 1, full_tint(e));
    kan_sicrat(e, tun::blast_splash, 1, half_tint(e));
    krater_ekle(p.x, p.y, tun::shot_crater_alpha, tun::shot_crater_scale, false);
}

// Every enemy present within the grenade's square of the landing point takes its power.
void grenade_blast(const Projectile& p) {
    GameState& g = game_state;
    // A kill runs the outcome check, which may clear the list: re-read it every slot, and
    // hold a handle only on an enemy that is hit (the kill may drop the list's own).
    for (int i = 1; i <= g.enemy.total_enemy_for_count; ++i) {
        const Enemy* seen = i <= g.enemy.enemys.last() ? g.enemy.enemys.data()[i].get() : nullptr;
        if (!seen || std::fabs(seen->x - p.x) >= tun::grenade_blast ||
            std::fabs(seen->y - p.y) >= tun::grenade_blast || seen->health <= 0)
            continue;
        EnemyRef e = g.enemy.enemys.get(i);
        kan_sicrat(*e, tun::blast_splash, 1, eng::Color{});
        e->health -= p.power;
        if (e->health < 1 && e->visible) dusman_oldur(e, false);
    }
}

void explosion(double x, double y, double scale, double end_scale, double end_alpha) {
    eng::Random& rng = eng::rng();
    ImageRef img = pan_create("explosion.png", tun::explosion_w, tun::explosion_h);
    img->x = x;
    img->y = y;
    img->set_scale(scale);
    img->rotation = rng.range(360);
    const double a = rng.real();
    const double b = rng.real();
    img->set_tint(static_cast<float>(0.5 + a), static_cast<float>(0.4 + b), 0.5f);
    eng::TweenTo to;
    to.xScale = to.yScale = end_scale;
    to.alpha = end_alpha;
    eng::TweenOptions opt;
    opt.shown_only = true;
    opt.on_complete = [o = img.get()] { o->remove_self(); };  // the tween keeps it alive till then
    eng::tweens().to(img, to, tun::explosion_ms * game_state.common.global_speed, std::move(opt));
}

}  // namespace

// ============================================================================================
// [SECTION] Operations
// ============================================================================================

void tufek_kur(const WeaponRef& w) {
    assert(w && "tufek_kur: a weapon");
    fire_tick(*w, weapon_kind(GameState::tufek).chance,
              [](Weapon& wp, int slot) { fire_gun(wp, slot, kBullet); });
}

void rpg_kur(const WeaponRef& w) {
    assert(w && "rpg_kur: a weapon");
    fire_tick(*w, weapon_kind(GameState::rpg).chance,
              [](Weapon& wp, int slot) { fire_gun(wp, slot, kRocket); });
}

void bomba_kur(const WeaponRef& w) {
    assert(w && "bomba_kur: a weapon");
    fire_tick(*w, weapon_kind(GameState::bomba).chance, [](Weapon& wp, int slot) { fire_grenade(wp, slot); });
}

void mermi_sil(const ProjectileRef& p, const EnemyRef& e) {
    if (!e || e->health < 1) {
        safe_remove(p);
        return;
    }
    e->health -= p->power;
    if (eng::rng().range(tun::splash_odds) > tun::splash_odds_above)
        kan_sicrat(*e, tun::hit_splash, tun::hit_splash_scale, half_tint(*e));
    if (p->tur == 2) rocket_extras(*p, *e);
    safe_remove(p);
    if (e->health < 1 && e->visible) dusman_oldur(e, true);
}

void mermi_sil_bomba(const ProjectileRef& p, const EnemyRef& e) {
    if (!e || e->health < 1) {
        safe_remove(p);
        return;
    }
    krater_ekle(p->x, p->y, tun::shot_crater_alpha, tun::shot_crater_scale, false);
    if (game_state.common.sesler_acik == 1) {
        eng::mixer().set_volume(eng::fixed_channel(kanal::grenade), tun::hit_volume);
        eng::mixer().play(game_state.sesler.patlama_snd, eng::fixed_channel(kanal::grenade));
    }
    patlamayap(p->x, p->y);
    grenade_blast(*p);
    safe_remove(p);
}

void patlamayap(double x, double y) {
    explosion(x, y, tun::small_blast_scale, tun::small_blast_end, tun::small_blast_alpha);
}

void patlamayap_mayin(double x, double y) {
    explosion(x, y, tun::mine_blast_scale, tun::mine_blast_end, tun::mine_blast_alpha);
}

void xset_minmax(eng::DisplayObject& o, double lo, double hi) {
    o.x = std::min(o.x, hi);
    o.x = std::max(o.x, lo);
}

void yset_minmax(eng::DisplayObject& o, double lo, double hi) {
    o.y = std::min(o.y, hi);
    o.y = std::max(o.y, lo);
}
