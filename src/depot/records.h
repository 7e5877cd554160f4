// The game's records that are at the same time screen objects: an enemy is its
// animated sprite, a weapon its picture, a projectile its image, and so on. Each is
// made with make_object<T>(...), which puts it on top of the stage like every new
// object; the game keeps it by std::shared_ptr and tests it for presence.
//
// Index of this file:
// [SECTION] Enemies
// [SECTION] Weapons
// [SECTION] Menus
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"

// ============================================================================================
// [SECTION] Enemies
// ============================================================================================

struct Enemy : eng::Sprite {
    using eng::Sprite::Sprite;
    int tur = 0;        // kind 1..7
    std::string ceset;  // corpse picture
    int health = 0;
    int hizli = 0;     // fast flag
    int node_num = 0;  // node the current leg heads for
    int yol = 0;       // path walked: 1 red, 2 green
    double targetx = 0, targety = 0;
    double speed = 0;    // fixed part of the current leg's time
    eng::TweenId trans;  // running leg tween
    double xred = 1, xgreen = 1, xblue = 1;
};
using EnemyRef = std::shared_ptr<Enemy>;

// A wandering enemy of the main menu.
struct MenuEnemy : eng::Sprite {
    using eng::Sprite::Sprite;
    double targetx = 0, targety = 0;
    double speed = 0;
    eng::TweenId trans;
};
using MenuEnemyRef = std::shared_ptr<MenuEnemy>;

// ============================================================================================
// [SECTION] Weapons
// ============================================================================================

struct Weapon : eng::Image {
    using eng::Image::Image;
    int tur = 0;
    double selfx = 0, selfy = 0;  // home position
    int kanal = 0;                // own sound channel (weapon bank)
    int power = 0, max_power = 0, artirma = 0;
    int menzil = 0, menzil_price = 0, power_price = 0;
    std::shared_ptr<eng::Image> area;  // range circle
    eng::TweenId transition1, transition2;
    eng::TimerId timer1;  // repeating scan
    eng::TimerId timer3;  // a mine's fuse (the latest armed)
    bool armed = false;   // a mine arms once: later checks of the same tick leave it alone
};
using WeaponRef = std::shared_ptr<Weapon>;

struct Projectile : eng::Image {
    using eng::Image::Image;
    int tur = 0;  // 1 bullet, 2 rocket or grenade
    int power = 0;
    double targetx = 0, targety = 0;
};
using ProjectileRef = std::shared_ptr<Projectile>;

// A shop button: its kind, and the drag state it carries.
struct ShopButton : eng::Image {
    using eng::Image::Image;
    int tur = 0;
    double offx = 0, offy = 0;  // touch point minus button position at touch start
    bool focus = false;
};
using ShopButtonRef = std::shared_ptr<ShopButton>;

// ============================================================================================
// [SECTION] Menus
// ============================================================================================

// A village tile of the village select screen.
struct Tile : eng::Image {
    using eng::Image::Image;
    int num = 0;
    std::shared_ptr<eng::Text> text;            // title
    std::shared_ptr<eng::Text> lastscore_text;  // last score
    std::shared_ptr<eng::Image> lock;           // only on villages locked at start-up
};
using TileRef = std::shared_ptr<Tile>;

// A picture button with its caption.
struct Button : eng::Image {
    using eng::Image::Image;
    std::shared_ptr<eng::Text> text;
    int renk = 0;  // palette colour of the path editor's circles
};
using ButtonRef = std::shared_ptr<Button>;

// The weapon upgrade panel: the weapon kind's picture and six parts.
struct UpgradePanel {
    std::shared_ptr<eng::Image> picture;
    std::shared_ptr<eng::Text> text1, text2, text3, text4;
    std::shared_ptr<eng::Image> but1, but2;
};

// Makes a display object of type T (an engine class or a record above) on top of the
// stage, as every new object starts. The caller keeps the returned handle.
template <class T, class... A>
std::shared_ptr<T> make_object(A&&... args) {
    auto obj = std::make_shared<T>(std::forward<A>(args)...);
    eng::put_on_stage(obj);
    return obj;
}

// make_object<T>(...) followed by group.insert(position, obj), without the stop on the
// stage: the same lists in the end, for the objects made by the thousand (shots, remains).
template <class T, class... A>
std::shared_ptr<T> make_object_in(eng::Group& group, int position, A&&... args) {
    auto obj = std::make_shared<T>(std::forward<A>(args)...);
    group.insert(position, obj);
    return obj;
}
