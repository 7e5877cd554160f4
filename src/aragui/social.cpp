// The three buttons that lead out of the game (RATE IT!, SHARE IT!, other products) and
// the social-network service: initialised last at start-up, the install reported once
// per profile.
//
// Index of this file:
// [SECTION] The project's own addresses (used when the game state holds none)
// [SECTION] Layout (the figures of play are in depot/tunables.h)
#include "aragui/aragui.h"
#include "depot/depot.h"
#include "depot/profile.h"
#include "stringler/stringler.h"

namespace {

// ============================================================================================
// [SECTION] The project's own addresses (used when the game state holds none)
// ============================================================================================
constexpr const char* kStoreUrl = "https://brimholt.example/store";
constexpr const char* kDeveloperUrl = "https://brimholt.example/games";
constexpr const char* kShareTitle = "Brimholt";

// ============================================================================================
// [SECTION] Layout (the figures of play are in depot/tunables.h)
// ============================================================================================
constexpr double kBottomY = 675;
constexpr double kRateLeft = 1, kShareLeft = 1080;  // bottom-left and bottom-right corners
constexpr double kRateCaptionDx = 10, kShareCaptionDx = 5;
constexpr double kCaptionSize = 40;
constexpr double kBannerX = 640, kBannerY = 680, kBannerW = 500, kBannerH = 70;
constexpr double kBannerCaptionDx = 70, kBannerCaptionSize = 30;

// A picture button whose caption sits inside it, its left edge `caption_dx` from the
// button's left edge.
ButtonRef corner_button(double left, double caption_dx, row::Id caption,
                        bool (*handler)(const eng::TouchEvent&)) {
    GameState& g = game_state;
    ButtonRef b = make_object<Button>("bloom3.png", kMenuButtonW, kMenuButtonH);
    place_c(*b, left + kMenuButtonW / 2, kBottomY);
    b->on_touch = handler;
    b->text = text_create(strler[caption], g.myfont, kCaptionSize, true, g.textred, g.textgreen, g.textblue);
    b->text->anchorX = 0;
    b->text->anchorY = 0.5;
    b->text->x = left + caption_dx;
    b->text->y = kBottomY;
    return b;
}

ButtonRef banner_button() {
    GameState& g = game_state;
    ButtonRef b = make_object<Button>("gozat.png", kBannerW, kBannerH);
    place_c(*b, kBannerX, kBannerY);
    b->on_touch = goz_buton_fnc;
    b->text = text_create(strler[row::other_products], g.myfont3, kBannerCaptionSize, false, g.textred,
                          g.textgreen, g.textblue);
    b->text->align = eng::Align::Center;
    place_c(*b->text, kBannerX + kBannerCaptionDx, kBannerY);
    return b;
}

// The store or listing opens outside the game; a failure is only noted on the console.
void open_address(const std::string& url) {
    if (!eng::device().open_url(url)) console("cannot open " + url);
}

bool touch_begins(const eng::TouchEvent& e) { return e.phase == eng::Phase::Began; }

void on_social_event(const eng::SocialEvent& ev) {
    GameState& g = game_state;
    switch (ev.type) {
        case eng::SocialEvent::Init:
            console("social network initialised");
            if (g.common.face_publish_edildi == 0) {
                eng::engine().social.publish_install();
                g.common.face_publish_edildi = 1;
                dosyaya_yaz();
            }
            break;
        case eng::SocialEvent::Dialog: console(ev.response); break;
        case eng::SocialEvent::Login:
        case eng::SocialEvent::Other: break;
    }
}

}  // namespace

void link_defaults() {
    GameState& g = game_state;
    if (g.aragui.store_url.empty()) g.aragui.store_url = kStoreUrl;
    if (g.aragui.developer_url.empty()) g.aragui.developer_url = kDeveloperUrl;
}

void link_buttons_make() {
    GameState& g = game_state;
    g.aragui.oyver_buton = corner_button(kRateLeft, kRateCaptionDx, row::rate, oy_buton_fnc);
    g.aragui.face_buton = corner_button(kShareLeft, kShareCaptionDx, row::share, face_buton_fnc);
    g.aragui.gozat_buton = banner_button();
}

// The three act as soon as a touch begins on them, so a touch dragged off still counts.
bool oy_buton_fnc(const eng::TouchEvent& e) {
    if (touch_begins(e)) open_address(game_state.aragui.store_url);
    return true;
}

bool face_buton_fnc(const eng::TouchEvent& e) {
    if (touch_begins(e)) eng::engine().social.show_share_dialog(game_state.aragui.store_url, kShareTitle);
    return true;
}

bool goz_buton_fnc(const eng::TouchEvent& e) {
    if (touch_begins(e)) open_address(game_state.aragui.developer_url);
    return true;
}

void social_init() { eng::engine().social.init(on_social_event); }
