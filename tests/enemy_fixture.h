// A started game with a village loaded, and small tools to set up enemies, paths and
// weapons by hand for the enemy unit's tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "depot/depot.h"
#include "editor/editor.h"
#include "enemy/enemy.h"
#include "game_fixture.h"
#include "saldirilar/saldirilar.h"

class EnemyTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
        wait(0);  // start-up's own first events (the social service answers) run now
        enter_village(1);
        console_output();
    }

    // The way into a village through the menus, without the touches.
    void enter_village(int n) {
        show_screen(screen::level);
        ASSERT_TRUE(map_yukle(n));
    }

    // Replaces a path by the given points.
    static void set_path(List1<CircleRef>& nodes, int& count,
                         const std::vector<std::pair<double, double>>& pts) {
        for (int i = 1; i <= nodes.last(); ++i) safe_remove(nodes.get(i));
        nodes.clear();
        count = static_cast<int>(pts.size());
        for (int i = 1; i <= count; ++i)
            nodes[i] = eng::new_circle(pts[static_cast<std::size_t>(i - 1)].first,
                                       pts[static_cast<std::size_t>(i - 1)].second, 20);
    }
    static void set_red(const std::vector<std::pair<double, double>>& pts) {
        set_path(game_state.editor.node_red, game_state.editor.total_node_red, pts);
    }
    static void set_green(const std::vector<std::pair<double, double>>& pts) {
        set_path(game_state.editor.node_green, game_state.editor.total_node_green, pts);
    }

    // Spawns a batch and returns its enemies.
    static std::vector<EnemyRef> spawn(int count, int tur = GameState::kabak, int yol = GameState::kirmizi,
                                       int health = 100, int hizli = 0) {
        const int first = game_state.enemy.total_enemy_for_count + 1;
        saldiri_yap(hizli, count, tur, yol, health);
        std::vector<EnemyRef> out;
        for (int i = first; i <= game_state.enemy.total_enemy_for_count; ++i)
            out.push_back(game_state.enemy.enemys.get(i));
        return out;
    }

    // One enemy standing still at (x, y).
    static EnemyRef standing(double x, double y, int health = 100, int tur = GameState::kabak) {
        EnemyRef e = spawn(1, tur, GameState::kirmizi, health).front();
        trans_stop(e->trans);
        e->x = x;
        e->y = y;
        return e;
    }

    // A weapon of kind `tur` placed at (x, y) with its kind's numbers, in the weapon list,
    // without its scan timer: the tests run its ticks themselves.
    static WeaponRef weapon(int tur, double x, double y) {
        GameState& g = game_state;
        const bool mine = tur == GameState::mayin;
        WeaponRef w =
            make_object<Weapon>(mine ? "mayin.png" : "machine1.png", mine ? 36 : 84, mine ? 36 : 96);
        w->tur = tur;
        w->x = w->selfx = x;
        w->y = w->selfy = y;
        g.ic_gui.ses_kanali += 1;
        w->kanal = g.ic_gui.ses_kanali;
        w->power = tur == GameState::tufek ? 1 : mine ? 100 : 20;
        w->menzil = mine ? 25 : 130;
        g.ic_gui.toplam_silah += 1;
        g.ic_gui.silahlar[g.ic_gui.toplam_silah] = w;
        if (mine)
            g.common.enemygrup->insert(1, w);
        else
            g.common.silahgrup->add(w);
        return w;
    }

    // Runs a routine now and then every 100 ms for `ms` of game time.
    static void ticks(void (*routine)(const WeaponRef&), const WeaponRef& w, double ms) {
        for (double t = 0; t < ms; t += tun::scan_ms) {
            routine(w);
            eng::clock().advance(tun::scan_ms);
        }
    }

public:
    static int count_lines(const std::string& text, const std::string& line) {
        int n = 0;
        std::size_t pos = 0;
        const std::string needle = line + "\n";
        while ((pos = text.find(needle, pos)) != std::string::npos) {
            if (pos == 0 || text[pos - 1] == '\n') ++n;
            pos += needle.size();
        }
        return n;
    }

    // Remains currently in the background layer (everything above the village picture
    // and the areas is counted by the lists, so the tests read the lists).
    static int live(const List1<ImageRef>& list) {
        int n = 0;
        for (int i = 1; i <= list.last(); ++i)
            if (list.get(i) && !list.get(i)->removed()) ++n;
        return n;
    }

    static std::vector<eng::SoundLogEntry> sounds() { return eng::mixer().take_log(); }
    static int plays_of(const std::vector<eng::SoundLogEntry>& log, const std::string& file) {
        int n = 0;
        for (const eng::SoundLogEntry& s : log)
            if (s.file == file) ++n;
        return n;
    }
};
