// The player's settings: the file (read, damaged, newer lines kept), the volumes against
// the mixer, the keys as rebound, the language changed on every screen, the placement
// preview's colours as eyes without red or green cones see them, and the fewer flashes.
//
// Index of this file:
// [SECTION] The file
// [SECTION] Volumes
// [SECTION] Keys
// [SECTION] Language
// [SECTION] What a player sees: the preview's colours, the fewer flashes
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/desktop_internal.h"
#include "driver/driver.h"
#include "enemy/enemy.h"
#include "game_fixture.h"
#include "sesler/sesler.h"
#include "stringler/stringler.h"
#include "test_io.h"

namespace {

class SettingsTest : public GameTest {
protected:
    void TearDown() override {
        settings_open("", false, "en");  // the next test starts from the defaults
        GameTest::TearDown();
    }
    // A scratch directory of the test's own, gone when the test ends.
    std::string dir() { return temp_dir("settings"); }
};

// ============================================================================================
// [SECTION] The file
// ============================================================================================

TEST(SettingsFile, ReadsWhatItWritesAndKeepsTheLinesOfANewerGame) {
    PlayerSettings s;
    s.music = 35;
    s.effects = 0;
    s.language = "tr";
    s.hints = false;
    s.fewer_flashes = true;
    s.keys = {{"pause", {"j"}}, {"start", {"keypad enter", "return"}}};
    s.unknown = {"vibration 3", "colour_scheme dusk"};
    PlayerSettings back;
    ASSERT_TRUE(settings_parse(settings_format(s), back));
    EXPECT_EQ(back.music, 35);
    EXPECT_EQ(back.effects, 0);
    EXPECT_EQ(back.language, "tr");
    EXPECT_FALSE(back.hints);
    EXPECT_TRUE(back.fewer_flashes);
    EXPECT_EQ(back.keys, s.keys);
    EXPECT_EQ(back.unknown, s.unknown);
    EXPECT_EQ(settings_format(back), settings_format(s));
}

TEST(SettingsFile, ADamagedOrForeignTextGivesTheDefaults) {
    const std::string head = "brimholt settings 1\n";
    const char* const damaged[] = {
        "",                                  // empty
        "music 50\n",                        // no header
        "brimholt window 1\nx 1\n",          // another file of the game
        "brimholt settings 1\nmusic 101\n",  // out of range
        "brimholt settings 1\nmusic 33\n",   // not a step of 5
        "brimholt settings 1\nmusic -5\n",
        "brimholt settings 1\neffects loud\n",
        "brimholt settings 1\nlanguage de\n",
        "brimholt settings 1\nhints 2\n",
        "brimholt settings 1\nkey jump space\n",  // no such action
        "brimholt settings 1\nkey pause\n",       // no key
        "brimholt settings 1\nodd\x01line\n",     // control bytes
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        PlayerSettings s;
        s.music = 5;
        EXPECT_FALSE(settings_parse(text, s));
        EXPECT_EQ(settings_format(s), settings_format(PlayerSettings{}));
    }
    PlayerSettings s;
    EXPECT_TRUE(settings_parse(head, s));
    EXPECT_TRUE(settings_parse(head + "\nmusic 0\n\n", s));
    EXPECT_EQ(s.music, 0);
}

TEST_F(SettingsTest, TheFileIsWrittenSafelyKeepsNewerLinesAndLeavesTheProfileAlone) {
    const std::string d = dir();
    std::ofstream(d + "/settings.txt") << "brimholt settings 1\nmusic 40\ntheme dusk\n";
    settings_open(d, true, "en");
    start();
    const std::string profile = read_doc("profil.txt");
    EXPECT_EQ(player_settings().music, 40);
    PlayerSettings s = player_settings();
    s.effects = 55;
    player_settings_set(s);
    const std::string text = read_text(d + "/settings.txt");
    EXPECT_NE(text.find("effects 55\n"), std::string::npos) << text;
    EXPECT_NE(text.find("music 40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("theme dusk\n"), std::string::npos) << text;
    EXPECT_EQ(read_doc("profil.txt"), profile);
    for (const auto& e : std::filesystem::directory_iterator(d))
        EXPECT_EQ(e.path().filename(), "settings.txt");  // no temporary file left
}

TEST_F(SettingsTest, ADamagedFileIsSaidOnceTheDefaultsHoldAndItIsWrittenAfresh) {
    const std::string d = dir();
    std::ofstream(d + "/settings.txt") << "brimholt settings 1\nmusic 42\n";
    console_capture(nullptr);
    std::string said;
    console_capture(&said);
    settings_open(d, true, "en");
    console_capture(nullptr);
    EXPECT_NE(said.find("damaged or not the game's"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_EQ(player_settings().music, 100);
    start();
    PlayerSettings s = player_settings();
    s.hints = false;
    player_settings_set(s);
    PlayerSettings back;
    EXPECT_TRUE(settings_parse(read_text(d + "/settings.txt"), back));
    EXPECT_FALSE(back.hints);
}

TEST_F(SettingsTest, AHeadlessRunKeepsSettingsOnlyInTheDirectoryItIsGiven) {
    const std::string d = dir();
    std::ofstream(d + "/settings.txt") << "brimholt settings 1\nlanguage tr\n";
    std::ofstream(d + "/state.txt") << "state\n";
    std::ofstream(d + "/change.txt") << "key f2\nkey down\nkey down\nkey right\nkey right\nstate\n";
    HeadlessRun withconf = run_headless("--seed 1 --config " + d + " --script " + d + "/state.txt");
    EXPECT_NE(withconf.out.find("\"cihaz_dili\":\"tr\""), std::string::npos) << withconf.out;
    // --lang chooses the language of the run over the settings.
    HeadlessRun forced = run_headless("--seed 1 --lang en --config " + d + " --script " + d + "/state.txt");
    EXPECT_NE(forced.out.find("\"cihaz_dili\":\"en\""), std::string::npos) << forced.out;
    // Without --config a headless run reads and writes none, wherever the variables point.
    const std::string home = dir();
    HeadlessRun without = run_headless("--seed 1 --lang en --script " + d + "/change.txt",
                                       "XDG_CONFIG_HOME=" + home + " HOME=" + home);
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_NE(without.out.find("\"cihaz_dili\":\"tr\""), std::string::npos) << without.out;
    EXPECT_FALSE(std::filesystem::exists(home + "/brimholt"));
}

// ============================================================================================
// [SECTION] Volumes
// ============================================================================================

struct VolumeLog : eng::AudioBackend {
    std::map<int, double> fixed;  // last volume the device was told, by fixed channel
    double load(int, const std::string&) override { return 1000; }
    void play(int, eng::Channel ch, int, double v) override {
        if (ch.bank == eng::Bank::Fixed) fixed[ch.n] = v;
    }
    void stop(eng::Channel) override {}
    void fade_out(eng::Channel, double) override {}
    void set_volume(eng::Channel ch, double v) override {
        if (ch.bank == eng::Bank::Fixed) fixed[ch.n] = v;
    }
    void unload_all() override {}
};

TEST_F(SettingsTest, TheSlidersScaleTheChannelVolumesAndAreHeardAtOnce) {
    start();
    VolumeLog device;
    eng::mixer().set_backend(&device);
    eng::Mixer& m = eng::mixer();
    m.set_volume(eng::fixed_channel(kanal::bolum_muzik), 0.3);
    m.play(game_state.sesler.anamuzik_snd, eng::fixed_channel(kanal::ana_muzik), -1);
    m.play(game_state.sesler.kasa_snd, eng::fixed_channel(kanal::kasa), -1);
    run("key f2");  // the settings screen: music is its first line
    for (int i = 0; i < 6; ++i) run("key left");
    run("key down");
    for (int i = 0; i < 3; ++i) run("key left");
    EXPECT_EQ(player_settings().music, 70);
    EXPECT_EQ(player_settings().effects, 85);
    // The playing sounds were told at once; the game's own volumes did not change.
    EXPECT_NEAR(device.fixed[kanal::ana_muzik], 0.70, 1e-9);
    EXPECT_NEAR(device.fixed[kanal::kasa], 0.85, 1e-9);
    EXPECT_DOUBLE_EQ(m.volume(eng::fixed_channel(kanal::ana_muzik)), 1);
    EXPECT_NEAR(m.heard_volume(eng::fixed_channel(kanal::bolum_muzik)), 0.3 * 0.7, 1e-9);
    EXPECT_NEAR(m.heard_volume(eng::weapon_channel(3)), 0.85, 1e-9);
    // A drag along the slider sets it in steps of 5 while held.
    run("touch began 700 154\ntouch moved 830 154");
    EXPECT_EQ(player_settings().music, 50);
    EXPECT_NEAR(device.fixed[kanal::ana_muzik], 0.5, 1e-9);
    run("touch moved 2000 154\ntouch ended 2000 154");
    EXPECT_EQ(player_settings().music, 100);
    // The design's switch still rules: music off plays nothing whatever the slider says.
    run("key back");
    run("tap 50 50");
    EXPECT_EQ(game_state.common.muzikler_acik, 0);
    EXPECT_FALSE(m.playing(eng::fixed_channel(kanal::ana_muzik)));
    eng::mixer().set_backend(nullptr);
}

// ============================================================================================
// [SECTION] Keys
// ============================================================================================

TEST_F(SettingsTest, AReboundKeyStandsForItsActionAndAKeyInUseIsRefusedSayingWhich) {
    start();
    using desk::key_translate;
    EXPECT_EQ(key_translate("p", true), "space");
    EXPECT_EQ(key_translate("escape", true), "back");
    EXPECT_EQ(key_translate("left shift", true), "left shift");
    EXPECT_EQ(desk::rebind("pause", "j"), "");
    EXPECT_EQ(key_translate("j", true), "space");
    EXPECT_EQ(key_translate("p", true), "");  // a default bound to nothing now does nothing
    EXPECT_EQ(key_translate("space", true), "");
    EXPECT_EQ(desk::rebind("speed", "j"), "pause");
    EXPECT_EQ(key_translate("f", true), "f");
    // Through the screen: choose the speed's line, Enter, then a key pause holds.
    run("key f2");
    for (int i = 0; i < 6; ++i) run("key down");
    run("key return\nkey down\nkey return\nkey j");
    EXPECT_EQ(desk::keys_of("speed"), std::vector<std::string>{"f"});
    bool said = false;
    std::function<void(const GroupRef&)> find = [&](const GroupRef& g) {
        for (const eng::Ref& c : g->children()) {
            if (c->kind() == eng::Kind::Group) find(std::static_pointer_cast<eng::Group>(c));
            if (c->kind() == eng::Kind::Text && static_cast<eng::Text*>(c.get())->text() ==
                                                    "J" + strler[row::set_taken] + strler[row::help_do_pause])
                said = true;
        }
    };
    find(desk::layer().settings);
    EXPECT_TRUE(said);
    run("key k");  // nothing is waiting for a key now: k is no key of the game
    EXPECT_EQ(desk::keys_of("speed"), std::vector<std::string>{"f"});
    run("key return\nkey k");
    EXPECT_EQ(desk::keys_of("speed"), std::vector<std::string>{"k"});
    EXPECT_EQ(key_translate("k", true), "f");
    // The help lists the keys as bound; restore defaults gives the old ones back.
    bool listed = false;
    for (const eng::Ref& c : desk::layer().help->children())
        if (c->kind() == eng::Kind::Text && static_cast<eng::Text*>(c.get())->text() == "K") listed = true;
    EXPECT_TRUE(listed);
    const int restore = static_cast<int>(desk::actions().size());
    for (int i = 0; i < restore - 1; ++i) run("key down");
    run("key return");
    EXPECT_EQ(key_translate("p", true), "space");
    EXPECT_EQ(key_translate("k", true), "k");
}

// ============================================================================================
// [SECTION] Language
// ============================================================================================

TEST_F(SettingsTest, TheLanguageChangesAtOnceOnEveryScreen) {
    settings_open("", false, "en");  // the device speaks English
    start();
    auto to = [this](const std::string& lang) {
        PlayerSettings s = player_settings();
        s.language = lang;
        player_settings_set(s);
    };
    to("tr");
    EXPECT_EQ(game_state.common.cihaz_dili, "tr");
    EXPECT_EQ(game_state.aragui.basla_buton->text->text(), "BA\xc5\x9eLA");
    EXPECT_EQ(game_state.aragui.anamenu_pic->file, "anamenutr.jpg");
    EXPECT_EQ(game_state.aragui.credits_buton->text->text(), strler[row::credits]);
    EXPECT_NE(strler[row::credits], "CREDITS");
    to("en");
    EXPECT_EQ(game_state.aragui.basla_buton->text->text(), "START");
    EXPECT_EQ(game_state.aragui.anamenu_pic->file, "anamenu.jpg");
    enter_village(1);
    to("tr");
    EXPECT_EQ(game_state.ic_gui.moneytext1->text(), "PARA: ");
    EXPECT_EQ(game_state.level.no_text->text(), "HAYIR");
    EXPECT_EQ(game_state.level.yes_text->text(), "EVET");
    to("");  // the device's: English here
    EXPECT_EQ(game_state.ic_gui.moneytext1->text(), "MONEY: ");
    EXPECT_EQ(game_state.common.cihaz_dili, "en");
}

// ============================================================================================
// [SECTION] What a player sees: the preview's colours, the fewer flashes
// ============================================================================================

// Linear RGB from an 8-bit sRGB value, and the colour as a dichromat sees it (Vienot,
// Brettel and Mollon's protanope and deuteranope, in linear RGB).
double lin(double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
struct Rgb {
    double r, g, b;
};
Rgb dichromat(Rgb c, bool protan) {
    if (protan)
        return {0.11238 * c.r + 0.88762 * c.g, 0.11238 * c.r + 0.88762 * c.g,
                0.00401 * c.r - 0.00401 * c.g + c.b};
    return {0.29275 * c.r + 0.70725 * c.g, 0.29275 * c.r + 0.70725 * c.g,
            -0.02234 * c.r + 0.02234 * c.g + c.b};
}

Rgb pixel(SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 3;
    return {lin(p[0]), lin(p[1]), lin(p[2])};
}

TEST_F(SettingsTest, ThePreviewsTwoColoursStayApartForProtanopesAndDeuteranopes) {
    start();
    enter_village(2);
    const std::string d = dir();
    const ImageRef a = game_state.editor.place_red.get(1);
    ASSERT_TRUE(a);
    game_state.common.total_money = 5000;
    // Held by the centre of the machine gun's button: the test point is the corner + (40, 24).
    const double ok_x = a->x - 40 + 45, ok_y = a->y - 24 + 20;
    run("key 1\nhover " + num(ok_x) + " " + num(ok_y) + "\nscreenshot " + d + "/ok.png");
    const DesktopPreview ok = desktop_preview();
    ASSERT_TRUE(ok.ok);
    run("hover 640 700\nscreenshot " + d + "/no.png");
    const DesktopPreview no = desktop_preview();
    ASSERT_FALSE(no.ok);
    SDL_Surface* s_ok = SDL_ConvertSurfaceFormat(IMG_Load((d + "/ok.png").c_str()), SDL_PIXELFORMAT_RGB24, 0);
    SDL_Surface* s_no = SDL_ConvertSurfaceFormat(IMG_Load((d + "/no.png").c_str()), SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_TRUE(s_ok && s_no);
    // The square's edge, on its left side halfway down.
    const Rgb e_ok = pixel(s_ok, int(ok.x - ok.half), int(ok.y)),
              e_no = pixel(s_no, int(no.x - no.half), int(no.y - 40));
    for (bool protan : {true, false}) {
        const Rgb p = dichromat(e_ok, protan), q = dichromat(e_no, protan);
        const double dist =
            std::sqrt((p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b));
        EXPECT_GT(dist, 0.3) << (protan ? "protanope" : "deuteranope");
        EXPECT_GT(std::fabs(p.b - q.b), 0.3);  // the blue side tells them apart
    }
    SDL_FreeSurface(s_ok);
    SDL_FreeSurface(s_no);
    // The meaning is in the shape too: a tick when it buys, a cross when it does not.
    EXPECT_TRUE(desk::layer().preview_cross->visible);
    EXPECT_FALSE(desk::layer().preview_tick->visible);
}

// The largest change of one pixel's brightness between two screenshots, 0..255.
int largest_change(const std::string& a, const std::string& b) {
    SDL_Surface* x = SDL_ConvertSurfaceFormat(IMG_Load(a.c_str()), SDL_PIXELFORMAT_RGB24, 0);
    SDL_Surface* y = SDL_ConvertSurfaceFormat(IMG_Load(b.c_str()), SDL_PIXELFORMAT_RGB24, 0);
    int most = -1;
    if (x && y) {
        most = 0;
        for (int j = 0; j < x->h; ++j)
            for (int i = 0; i < x->w * 3; ++i) {
                const int u = static_cast<const Uint8*>(x->pixels)[j * x->pitch + i];
                const int v = static_cast<const Uint8*>(y->pixels)[j * y->pitch + i];
                most = std::max(most, std::abs(u - v));
            }
    }
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    return most;
}

TEST_F(SettingsTest, FewerFlashesDimsAnExplosionToAThirdOfItsChangeAndKeepsItsTiming) {
    start();
    enter_village(1);
    const std::string d = dir();
    run("screenshot " + d + "/before.png");
    patlamayap(640, 400);
    run("screenshot " + d + "/full.png");
    const int full = largest_change(d + "/before.png", d + "/full.png");
    run("wait 2000");
    PlayerSettings s = player_settings();
    s.fewer_flashes = true;
    player_settings_set(s);
    run("screenshot " + d + "/before2.png");
    patlamayap(640, 400);
    run("screenshot " + d + "/dim.png");
    const int dim = largest_change(d + "/before2.png", d + "/dim.png");
    EXPECT_GT(full, 90);
    EXPECT_LE(dim, full / 3 + 2);
    EXPECT_GT(dim, 0);  // still seen
}

}  // namespace
