// The seven enemy kinds: their sheets and how each one looks.
//
// A kind decides only the look of an enemy and what it leaves when it dies; health,
// speed and path come with every spawned batch.
//
// Index of this file:
// [SECTION] The kind table
// [SECTION] Operations

#include <array>
#include <cassert>
#include <memory>

#include "depot/depot.h"
#include "enemy/enemy.h"

namespace {

// ============================================================================================
// [SECTION] The kind table
// ============================================================================================

struct KindRow {
    const char* file;   // sheet picture
    int sheet_frames;   // frames in the sheet
    int frames;         // frames played, from frame 1
    double cycle_base;  // ms
    double scale;
    const char* ceset;
};

// Indexed by kind; row 0 unused. dev plays 7 of its sheet's 8 frames.
constexpr std::array<KindRow, 8> kKinds{{
    {nullptr, 0, 0, 0, 0, nullptr},
    {"kabak_sheet.png", 8, 8, 1000, 0.2, "zomolu2.png"},    // kabak
    {"ant_sheet.png", 8, 7, 500, 0.4, "zomolu1.png"},       // dev
    {"zombi_sheet.png", 12, 12, 1000, 0.3, "zomolu2.png"},  // zombi
    {"garg_sheet.png", 8, 8, 500, 0.4, "zomolu2.png"},      // garg
    {"demon_sheet.png", 8, 8, 500, 0.4, "zomolu2.png"},     // demon
    {"basi_sheet.png", 8, 8, 500, 0.8, "zomolu2.png"},      // basi
    {"watcher_sheet.png", 7, 7, 500, 0.8, "zomolu2.png"},   // gozcu
}};

// The appearance the spawner reads; the sheets are filled by enemy_sheets_create.
std::array<EnemyKind, 8> g_kinds{};

eng::SheetRef make_sheet(const KindRow& row) {
    return std::make_shared<const eng::SpriteSheet>(
        eng::SpriteSheet{row.file, 100, 100, row.sheet_frames, 0});
}

eng::SheetRef* sheet_field(int tur) {
    GameState& g = game_state;
    switch (tur) {
        case GameState::kabak: return &g.enemy.kabak_sheet;
        case GameState::dev: return &g.enemy.dev_sheet;
        case GameState::zombi: return &g.enemy.zombi_sheet1;
        case GameState::garg: return &g.enemy.garg_sheet1;
        case GameState::demon: return &g.enemy.demon_sheet1;
        case GameState::basi: return &g.enemy.basi_sheet1;
        case GameState::gozcu: return &g.enemy.gozcu_sheet1;
        default: return nullptr;
    }
}

}  // namespace

// ============================================================================================
// [SECTION] Operations
// ============================================================================================

void enemy_sheets_create() {
    for (int tur = 1; tur <= 7; ++tur) {
        const KindRow& row = kKinds[tur];
        eng::SheetRef sheet = make_sheet(row);
        *sheet_field(tur) = sheet;
        g_kinds[tur] = EnemyKind{sheet, row.frames, row.cycle_base, row.scale, row.ceset};
    }
}

const EnemyKind* enemy_kind(int tur) {
    if (tur < 1 || tur > 7) return nullptr;
    assert(g_kinds[tur].sheet && "enemy_kind: the sheets are made at start-up first");
    return &g_kinds[tur];
}

// The unit's own lists start empty; the sheets already exist (made with the game state).
namespace {
OutcomeHook g_outcome_hook = nullptr;  // the level's outcome check; see enemy_outcome_hook
}  // namespace

void enemy_outcome_hook(OutcomeHook check) { g_outcome_hook = check; }

void enemy_left_play() {
    if (g_outcome_hook) g_outcome_hook();
}

void enemy_load() {
    GameState& g = game_state;
    g.enemy.enemys.clear();
    g.enemy.total_enemy_for_count = g.enemy.ti = g.enemy.toplam_enemy = 0;
    g.enemy.kan_sicrama.clear();
    g.enemy.kan_sicrama_sayisi = 0;
    g.enemy.kanlar.clear();
    g.enemy.kan_sayisi = 0;
    g.enemy.cesetler.clear();
    g.enemy.ceset_sayisi = 0;
    g.enemy.yarailtan_elmas.clear();
    g.enemy.total_yaratilan_elmas = 0;
}

// At the end of the run: every enemy and remains removed, the lists empty, the seven sheets
// let go (enemy_sheets_create's too).
void enemy_unload() {
    GameState& g = game_state;
    dusmanlari_sil();
    for (List1<ImageRef>* list : {&g.enemy.kanlar, &g.enemy.cesetler, &g.enemy.yarailtan_elmas}) {
        for (int i = 1; i <= list->last(); ++i) safe_remove(list->get(i));
        list->clear();
    }
    g.enemy.kan_sayisi = g.enemy.ceset_sayisi = g.enemy.total_yaratilan_elmas = 0;
    for (int tur = 1; tur <= 7; ++tur) {
        *sheet_field(tur) = nullptr;
        g_kinds[tur] = EnemyKind{};
    }
}
