// The kill operation, dropped diamonds, and the remains left on the ground.
//
// Remains (corpses, blood pools, splashes, craters) go into the background layer at the
// second position: above the village picture, beneath the remains already there. They
// stay until the attack is cleared or the level's enemies are cleared. Diamonds in flight
// belong to no layer and survive both clearings.
//
// Index of this file:
// [SECTION] The kill's pieces
// [SECTION] Diamonds
// [SECTION] Operations

#include <cassert>

#include "depot/depot.h"
#include "depot/profile.h"
#include "enemy/enemy.h"
#include "view/view.h"

namespace {

// ============================================================================================
// [SECTION] The kill's pieces
// ============================================================================================

void bullet_extras(const Enemy& e) {
    if (eng::rng().range(tun::diamond_chance) == tun::diamond_chance) elmas_yarat(e.x, e.y);
    my_sndplay(game_state.sesler.ah_snd, 0);
}

// A splash or a crater already in the back layer, counted among the remains.
void note_splash(const ImageRef& img) {
    GameState& g = game_state;
    g.enemy.kan_sicrama_sayisi += 1;
    g.enemy.kan_sicrama[g.enemy.kan_sicrama_sayisi] = img;
}

void pay_kill() {
    game_state.common.total_money = counter_add(game_state.common.total_money, tun::dusman_oldurme_parasi);
    money_hesapla();
}

void leave_corpse(const Enemy& e) {
    GameState& g = game_state;
    ImageRef c = back_create(e.ceset, tun::olu_boyutu, tun::olu_boyutu);
    c->x = e.x;
    c->y = e.y;
    c->rotation = e.rotation;
    c->set_tint(static_cast<float>(e.xred), static_cast<float>(e.xgreen), static_cast<float>(e.xblue));
    g.enemy.ceset_sayisi += 1;
    g.enemy.cesetler[g.enemy.ceset_sayisi] = c;
}

// Only a dev bleeds a pool; bullet and rocket kills tint it like the body at half strength.
void leave_pool(const Enemy& e, bool bullet_or_rocket) {
    GameState& g = game_state;
    ImageRef p = back_create("bloodpool.png", tun::pool_size, tun::pool_size);
    p->x = e.x;
    p->y = e.y;
    p->set_scale(tun::pool_start_scale);
    if (bullet_or_rocket)
        p->set_tint(static_cast<float>(e.xred / 2), static_cast<float>(e.xgreen / 2),
                    static_cast<float>(e.xblue / 2));
    g.enemy.kan_sayisi += 1;
    g.enemy.kanlar[g.enemy.kan_sayisi] = p;
    eng::TweenTo to;
    to.xScale = to.yScale = tun::pool_end_scale;
    eng::TweenOptions opt;
    opt.shown_only = true;
    eng::tweens().to(p, to, tun::pool_grow_ms * g.common.global_speed, std::move(opt));
}

// Removes every image of a remains list, leaving the entries empty; the background's
// children are gone over once for the whole list.
void empty_list(List1<ImageRef>& list) {
    std::vector<eng::DisplayObject*> images;
    for (int i = 1; i <= list.last(); ++i) images.push_back(list[i].get());
    eng::DisplayObject::remove_all(images);
    for (int i = 1; i <= list.last(); ++i) list[i] = nullptr;
}

// ============================================================================================
// [SECTION] Diamonds
// ============================================================================================

// The slot for a new diamond: the counter's slot, or the first free one when a diamond
// launched earlier still flies there (slots free up in arrival order, not launch order).
int diamond_slot() {
    GameState& g = game_state;
    g.enemy.total_yaratilan_elmas += 1;
    if (!g.enemy.yarailtan_elmas.get(g.enemy.total_yaratilan_elmas)) return g.enemy.total_yaratilan_elmas;
    int i = 1;
    while (g.enemy.yarailtan_elmas.get(i)) ++i;
    return i;
}

// Finishes the flight of `d` wherever it sits in the list now.
void diamond_arrived(const ImageRef& d) {
    List1<ImageRef>& list = game_state.enemy.yarailtan_elmas;
    for (int i = 1; i <= list.last(); ++i)
        if (list.get(i) == d) {
            yar_elmas_sil(i);
            return;
        }
}

}  // namespace

// ============================================================================================
// [SECTION] Operations
// ============================================================================================

void arka_ekle(const ImageRef& img) { game_state.common.arkagrup->insert(2, img); }

ImageRef back_create(const std::string& file, double w, double h) {
    return pan_create_in(*game_state.common.arkagrup, 2, file, w, h);
}

void kan_sicrama_ekle(const ImageRef& img) {
    arka_ekle(img);
    note_splash(img);
}

void kan_sicrat(const Enemy& e, double size, double scale, eng::Color tint) {
    eng::Random& rng = eng::rng();
    ImageRef s = back_create("bloodpool.png", size, size);
    s->x = e.x - tun::splash_jitter / 2 + rng.range(tun::splash_jitter);
    s->y = e.y - tun::splash_jitter / 2 + rng.range(tun::splash_jitter);
    s->set_scale(scale);
    s->tint = tint;
    note_splash(s);
}

void krater_ekle(double x, double y, double alpha, double scale, bool random_scale) {
    eng::Random& rng = eng::rng();
    ImageRef c = back_create("hole.png", tun::crater_w, tun::crater_h);
    c->x = x;
    c->y = y;
    c->rotation = rng.range(360);
    c->alpha = alpha;
    c->set_scale(random_scale ? 1 + rng.range(3) : scale);
    note_splash(c);
}

void dusman_oldur(const EnemyRef& e, bool bullet_or_rocket) {
    assert(e && "dusman_oldur: an enemy to kill");
    e->visible = false;
    if (bullet_or_rocket) bullet_extras(*e);
    pay_kill();
    e->health = 0;
    trans_stop(e->trans);
    e->pause();
    leave_corpse(*e);
    if (e->tur == GameState::dev) leave_pool(*e, bullet_or_rocket);
    game_state.enemy.toplam_enemy -= 1;
    enemy_left_play();
}

void elmas_yarat(double x, double y) {
    const int slot = diamond_slot();
    ImageRef d = pan_create("elmas.png", tun::diamond_size, tun::diamond_size);
    d->x = x;
    d->y = y;
    d->alpha = tun::diamond_alpha;
    d->set_tint(0, 1, 0);
    game_state.enemy.yarailtan_elmas[slot] = d;
    eng::TweenTo to;
    to.x = tun::diamond_target_x;
    to.y = tun::diamond_target_y;
    eng::TweenOptions opt;
    opt.shown_only = true;
    opt.on_complete = [d] { diamond_arrived(d); };
    eng::tweens().to(d, to, tun::diamond_flight_ms, std::move(opt));
}

void yar_elmas_sil(int index) {
    GameState& g = game_state;
    safe_remove(g.enemy.yarailtan_elmas.get(index));
    if (index >= 1) g.enemy.yarailtan_elmas[index] = nullptr;
    g.enemy.total_yaratilan_elmas -= 1;
    g.common.toplam_elmas = counter_add(g.common.toplam_elmas, 1);
    elmas_yaz();
    dosyaya_yaz();
}

void kan_ve_ceset_sil() {
    GameState& g = game_state;
    empty_list(g.enemy.kanlar);
    empty_list(g.enemy.cesetler);
    empty_list(g.enemy.kan_sicrama);
}

// The counters of corpses and pools keep counting across levels; the other three go to 0.
void dusmanlari_sil() {
    GameState& g = game_state;
    empty_list(g.enemy.kan_sicrama);
    g.enemy.kan_sicrama.clear();
    g.enemy.kan_sicrama_sayisi = 0;
    // The enemies leave their layer in one pass over it (held by the list meanwhile).
    std::vector<eng::DisplayObject*> leaving;
    for (int i = 1; i <= g.enemy.total_enemy_for_count; ++i) {
        const EnemyRef e = g.enemy.enemys.get(i);
        if (!e) continue;
        trans_stop(e->trans);
        leaving.push_back(e.get());
    }
    eng::DisplayObject::remove_all(leaving);
    for (int i = 1; i <= g.enemy.total_enemy_for_count; ++i)
        if (g.enemy.enemys.get(i)) g.enemy.enemys[i] = nullptr;
    g.enemy.enemys.clear();
    empty_list(g.enemy.kanlar);
    empty_list(g.enemy.cesetler);
    g.enemy.total_enemy_for_count = 0;
    g.enemy.ti = 0;
    g.enemy.toplam_enemy = 0;
}
