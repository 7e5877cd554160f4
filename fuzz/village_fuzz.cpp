// A village built from any path and placement files the readers accept, then played: the
// files stand in for village 2's in a resource directory of their own, the player enters
// it, puts every kind of weapon on its areas, presses START, calls the air strike and
// waits through the attacks. This is where what the readers let through meets the game.
//
// The input is the path file, then a line "%%", then the placement file; without the
// line, village 2's own placement file is used. Files a reader refuses end the run (the
// level start refuses them too: the faults tests cover that).
//
// Promises checked: no crash, no sanitizer report, no hang, and after every step the
// state keeps the rules of state_checks.h.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "depot/depot.h"
#include "depot/profile.h"
#include "driver/driver.h"
#include "editor/editor.h"
#define BRIMHOLT_FUZZ_GAME
#include "fuzz_common.h"
#include "main/main.h"
#include "platform/backend.h"
#include "state_checks.h"

namespace fs = std::filesystem;

namespace {

std::string g_dir, g_docs, g_assets, g_console;

void step(const std::string& line) {
    std::ostringstream out;
    std::string error;
    bool quit = false;
    FUZZ_REQUIRE(driver_line(line, out, error, quit), line + ": " + error);
    const std::string f = state_checks::fault(nlohmann::json::parse(driver_state_json()));
    FUZZ_REQUIRE(f.empty(), f + " after: " + line);
    g_console.clear();
}

std::string at(double x, double y) {
    std::ostringstream s;
    s.precision(17);
    s << x << " " << y;
    return s.str();
}

void start_game() {
    std::error_code ec;
    fs::remove_all(g_docs, ec);
    fs::create_directories(g_docs, ec);
    ProfileValues v{};
    v[0] = 50;
    for (std::size_t i = 1; i <= 12; ++i) v[i] = 1;
    v[25] = v[26] = 1;
    FUZZ_REQUIRE(eng::Device::write_file_atomic(g_docs + "/build34txt", "0"), "docs");
    FUZZ_REQUIRE(eng::Device::write_file_atomic(g_docs + "/profil.txt", profile_format(v)), "docs");
    eng::engine_init();
    StartOptions opt;
    opt.headless = true;
    opt.docs = g_docs;
    opt.assets = g_assets;
    opt.seeded = true;
    opt.seed = 1;
    opt.lang = "en";
    FUZZ_REQUIRE(main_startup(opt), "start-up failed");
}

// Every shop button dragged onto areas of its kind, in turn.
void arm() {
    const GameState& g = game_state;
    const ShopButtonRef buttons[] = {g.ic_gui.add_tufek, g.ic_gui.add_rpg,   g.ic_gui.add_bomba,
                                     g.ic_gui.add_mayin, g.ic_gui.add_tufek, g.ic_gui.add_rpg};
    int weapon_area = 0, mine_area = 0;
    for (const ShopButtonRef& b : buttons) {
        const bool mine = b == g.ic_gui.add_mayin;
        const int count = mine ? g.editor.total_place_green : g.editor.total_place_red;
        if (count == 0) continue;
        const int i = 1 + (mine ? mine_area++ : weapon_area++) % count;
        const ImageRef area = mine ? g.editor.place_green.get(i) : g.editor.place_red.get(i);
        if (!area) continue;
        step("drag " + at(b->x + 40, b->y + 24) + " " + at(area->x, area->y));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = fuzz_game_setup("brimholt-fuzz-village");
    g_docs = g_dir + "/docs";
    g_assets = g_dir + "/assets";
    fs::create_directories(g_assets);
    for (const auto& e : fs::directory_iterator(BRIMHOLT_ASSET_DIR)) {
        const std::string name = e.path().filename().string();
        if (name != "map2.txt" && name != "map2_place.txt")
            fs::create_symlink(e.path(), g_assets + "/" + name);
    }
    fs::copy_file(std::string(BRIMHOLT_ASSET_DIR) + "/map2_place.txt", g_dir + "/map2_place.txt");
    console_capture(&g_console);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\n%%\n");
    const std::string path = input.substr(0, cut);
    std::string place;
    if (cut == std::string::npos)
        eng::Device::read_file(g_dir + "/map2_place.txt", place);
    else
        place = input.substr(cut + 4);
    PathFile p;
    PlaceFile q;
    std::string error;
    if (!parse_path_file(path, p, error) || !parse_place_file(place, q, error)) return 0;
    FUZZ_REQUIRE(eng::Device::write_file_atomic(g_assets + "/map2.txt", path), "assets");
    FUZZ_REQUIRE(eng::Device::write_file_atomic(g_assets + "/map2_place.txt", place), "assets");

    start_game();
    step("tap 640 260");
    step("tap 485 160");
    FUZZ_REQUIRE(game_state.common.nerdeyim == 3 && game_state.common.mapno == 2, "village 2 did not open");
    arm();
    step("tap 640 125");
    for (int i = 0; i < 6; ++i) step("wait 10000");
    step("tap 1050 110");
    for (int i = 0; i < 6; ++i) step("wait 10000");
    step("tap 100 690");
    for (int i = 0; i < 6; ++i) step("wait 10000");
    return 0;
}
