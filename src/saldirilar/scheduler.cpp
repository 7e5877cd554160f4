// The wave scheduler: announcing and starting attacks, delayed batches, the teardown.
#include "depot/depot.h"
#include "enemy/enemy.h"
#include "fog/fog.h"
#include "rain/rain.h"
#include "saldirilar/saldirilar.h"
#include "view/view.h"

namespace {

// Only the Delayed case uses k: its batch finishes later and must write tamam back into this
// attack's state. The other kinds act at once.
void run_action(AttackState& k, const Action& a) {
    switch (a.kind) {
        case ActionKind::Batch: saldiri_yap(a.hizli, a.count, a.tur, a.path, a.health); break;
        case ActionKind::Delayed:
            gecikmeli_saldiri(a.hizli, a.slot, k, a.delay_ms, a.count, a.tur, a.path, a.health, a.done);
            break;
        case ActionKind::FogOn: create_fog(); break;
        case ActionKind::FogOff: fog_sil(); break;
        case ActionKind::RainOn: create_rain(); break;
        case ActionKind::RainOff: remove_rain(); break;
        case ActionKind::AirStrike: air_strike_ac(); break;
    }
}

// Hands out the address of the timer inside the state, so the handle stored through it is the one
// saldirilar_unload cancels.
eng::TimerId* slot_timer(AttackState& k, int slot) {
    switch (slot) {
        case 1: return &k.timer1;
        case 2: return &k.timer2;
        case 3: return &k.timer3;
        default: return nullptr;
    }
}

}  // namespace

void saldirilar_load() {
    GameState& g = game_state;
    g.saldirilar.saldirilar.clear();
    g.saldirilar.attack_states.clear();
    std::vector<AttackRecord> table = attack_table();
    // n counts from 1 and the table from 0, so attack 1 comes from table[0]. The record is moved
    // out first, so tamam is read from its new place.
    for (int n = 1; n <= static_cast<int>(table.size()); ++n) {
        g.saldirilar.saldirilar[n] = std::move(table[static_cast<std::size_t>(n - 1)]);
        g.saldirilar.attack_states[n].tamam = g.saldirilar.saldirilar[n].tamam;
    }
}

void saldirilar_unload() {
    GameState& g = game_state;
    // Cancel before clearing: a pending batch holds a raw pointer into attack_states and would
    // write through it after the state is gone.
    for (int n = 1; n <= g.saldirilar.attack_states.last(); ++n) {
        AttackState& k = g.saldirilar.attack_states[n];
        timercancel(k.timer1);
        timercancel(k.timer2);
        timercancel(k.timer3);
    }
    timercancel(g.saldirilar.attack_timer);
    timercancel(g.saldirilar.digermap_timer);
    g.saldirilar.attack_timer = g.saldirilar.digermap_timer = eng::TimerId{};
    g.saldirilar.attack_states.clear();
    g.saldirilar.saldirilar.clear();
}

const AttackRecord* attack_record(int n) {
    if (n < 1 || n > tun::attacks_total || n > game_state.saldirilar.saldirilar.last()) return nullptr;
    return &game_state.saldirilar.saldirilar[n];
}

AttackState* attack_state(int n) {
    if (n < 1 || n > tun::attacks_total || n > game_state.saldirilar.attack_states.last()) return nullptr;
    return &game_state.saldirilar.attack_states[n];
}

void saldiri_timer(int n, double delay_ms) {
    GameState& g = game_state;
    ataktext_goster();
    g.common.bolum_tamamlandi = 0;
    // With ten attacks per village, saldirino 23 gives (23 - 1) % 10 + 1 = 3. Outside the range
    // attack_no keeps its old value. This must precede attack_yaz.
    if (g.common.saldirino >= 1 && g.common.saldirino <= tun::attacks_total)
        g.common.attack_no = (g.common.saldirino - 1) % tun::attacks_per_village + 1;
    attack_yaz();
    g.saldirilar.attack_timer = eng::clock().after(delay_ms, [n] { saldiri_setup(n); });
}

void saldiri_setup(int n) {
    const AttackRecord* rec = attack_record(n);
    AttackState* state = attack_state(n);
    // Reached when n runs past the last record, such as 121 of 120; oyun_bitti is then left
    // untouched.
    if (!rec || !state) {
        console("bravotext_goster");
        bravotext_goster();
        return;
    }
    game_state.common.oyun_bitti = 0;
    // The smaller number wins: toplam 5 with three actions runs three, toplam 2 runs the first
    // two.
    const int count = std::min<int>(rec->toplam, static_cast<int>(rec->actions.size()));
    for (int i = 0; i < count; ++i) run_action(*state, rec->actions[static_cast<std::size_t>(i)]);
}

void gecikmeli_saldiri(int hizli, int slot, AttackState& attack, double delay_ms, int count, int tur,
                       int path, int health, int done) {
    eng::TimerId* t = slot_timer(attack, slot);
    if (!t) return;
    // The lambda copies what it captures, and capturing the reference would copy the whole
    // AttackState. The pointer makes the later write reach the stored state.
    AttackState* k = &attack;
    *t = eng::clock().after(delay_ms, [=] {
        // Spawn first, then tamam, so the attack never counts as fully sent before this batch is
        // out.
        saldiri_yap(hizli, count, tur, path, health);
        k->tamam = done;
    });
}
