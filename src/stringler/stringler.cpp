// Index of this file:
// [SECTION] English rows (ASCII)
// [SECTION] Turkish rows, as code-page-1254 bytes (shown after conversion in the comments)

#include "stringler/stringler.h"

#include <utility>

std::vector<std::string> strler;

namespace {

using Row = std::pair<int, const char*>;

// The rows keep their own layout.
// clang-format off
// ============================================================================================
// [SECTION] English rows (ASCII)
// ============================================================================================
const Row kEnglish[] = {
    {0, "GET READY FOR\nATTACK 1!"},
    {1, "  CONGRATULATIONS!\n You saved all the villages!"},
    {2, "GAME OVER!"},
    {3, "    CONGRATULATIONS!\n    You saved the village! \n\nNow get ready for the next one!"},
    {4, "Power: "},
    {5, "Range: "},
    {6, "Boost\n ("},
    {7, "MACHINE GUN"},
    {8, "    Price: 300$"},
    {9, "RPG"},
    {10, "    Price: 800$"},
    {11, "GRENADE"},
    {12, "    Price: 1200$"},
    {13, "MINE"},
    {14, "    Price: "},
    {15, "LIFE: "},
    {16, "ATTACK: "},
    {17, "MONEY: "},
    {18, "EXCHANGE\n     +2000 $"},
    {20, "Call Air Strike"},
    {21, "Tiredness"},
    {22, "START"},
    {23, "YES"},
    {24, "NO"},
    {25, "Do you want to exit?"},
    {26, "BLUE= WEAPON PLACEMENT AREA"},
    {27, "GREEN= MINE PLACEMENT AREA"},
    {28, "GET READY FOR\n A NEW ATTACK"},
    {29, "VILLAGE 1"},
    {30, "VILLAGE 2"},
    {31, "VILLAGE 3"},
    {32, "VILLAGE 4"},
    {33, "VILLAGE 5"},
    {34, "VILLAGE 6"},
    {35, "VILLAGE 7"},
    {36, "VILLAGE 8"},
    {37, "VILLAGE 9"},
    {38, "VILLAGE 10"},
    {39, "VILLAGE 11"},
    {40, "VILLAGE 12"},
    {41, "Last Score\n   "},
    {42, "START"},
    {43, "RATE IT!"},
    {44, "Check out our other products!"},
    {45, "SHARE IT!"},
    {47, "   GAME CREATED BY: The Brimholt team\n\n   MUSIC BY: the Brimholt team\n   (made by the game's own synthesiser)\n\n   SOUND EFFECTS BY\n   the Brimholt team's sound generator\n\n   FONTS: Lobster (Pablo Impallari), League Spartan\n   (The League of Moveable Type), DejaVu Sans (DejaVu)"},
    {48, "CREDITS"},
    // the desktop player's layer
    {row::tip_price, "Price: "},
    {row::tip_damage, "Damage per hit: "},
    {row::tip_fires, "Fires at each enemy in range about every "},
    {row::tip_fires_end, " s"},
    {row::tip_range, "Range: "},
    {row::tip_square, " (a square "},
    {row::tip_square_end, " across)"},
    {row::tip_range_boost, "Range boost: "},
    {row::tip_for, "$ for +"},
    {row::tip_power_boost, "Power boost: "},
    {row::tip_up_to, ", up to "},
    {row::tip_trigger, "Trigger square: "},
    {row::tip_blast, "Blast square: "},
    {row::tip_power, "Power: "},
    {row::tip_no_upgrade, "A mine takes no upgrades"},
    {row::tip_name_tufek, "Machine gun"},
    {row::tip_name_rpg, "RPG launcher"},
    {row::tip_name_bomba, "Grenade launcher"},
    {row::tip_name_mayin, "Mine"},
    {row::help_title, "KEYS"},
    {row::help_close, "F1 or ? closes this help"},
    {row::help_hover, "Rest the pointer on a shop button or a weapon to learn more"},
    {row::help_key_pause, "Space, P"},
    {row::help_key_speed, "F"},
    {row::help_key_start, "Enter"},
    {row::help_key_air, "A"},
    {row::help_key_exchange, "E"},
    {row::help_key_boost, "R, U"},
    {row::help_key_pick, "1, 2, 3, 4"},
    {row::help_key_putback, "Esc, right click"},
    {row::help_key_next, "Tab"},
    {row::help_key_help, "F1, ?"},
    {row::help_key_back, "Esc, Backspace"},
    {row::help_key_full, "F11"},
    {row::help_do_pause, "pause / play"},
    {row::help_do_speed, "game speed"},
    {row::help_do_start, "the START button"},
    {row::help_do_air, "call the air strike"},
    {row::help_do_exchange, "exchange a diamond for 2000 $"},
    {row::help_do_boost, "range / power boost of the open panel"},
    {row::help_do_pick, "pick the machine gun, RPG, grenade or mine; a click drops it"},
    {row::help_do_putback, "put the picked weapon back"},
    {row::help_do_next, "show or hide the next attack"},
    {row::help_do_help, "this help"},
    {row::help_do_back, "back, or the exit panel in a village"},
    {row::help_do_full, "fullscreen"},
    {row::next_title, "NEXT ATTACK "},
    {row::next_red, "red road"},
    {row::next_green, "green road"},
    {row::next_health, "health "},
    {row::next_fast, "fast"},
    {row::next_after, "after "},
    {row::next_after_end, " s"},
    {row::next_none, "No attack left in this village"},
    // the dim over a paused level
    {row::paused, "PAUSED"},
    // tooltips of the HUD's controls
    {row::tip_exchange, "Diamond exchange: one diamond buys 2000 $\nDiamonds are kept from village to village"},
    {row::tip_range_boost_body, "$\nThe gun's range square grows by 50 on every side;\nrange boosts stack, without limit"},
    {row::tip_power_boost_body, "$\nDamage per hit +"},
    {row::tip_power_boost_end, "\nOne strong gun beats many weak ones"},
    {row::tip_air, "Air strike: bombs fall along both roads\nOne per village, one more from attack 6 on"},
    {row::tip_tiredness, "Tiredness: how many enemies have come into this village so far\nA touch here calls the air strike too"},
    {row::tip_pause, "Pause"},
    {row::tip_play, "Play on"},
    {row::tip_speed_fast, "Double speed"},
    {row::tip_speed_normal, "Back to normal speed"},
    {row::tip_start, "START: the village's first attack comes 5 s later;\nthe others follow by themselves"},
    {row::tip_lives, "Lives: each enemy that walks off the right edge costs one;\nwith none left the village is lost\nAttack: the attack under way, of the village's ten"},
    {row::tip_money, "Money for this village: weapons and boosts cost it, each kill pays 50\nWhat is left when the village is won is its score"},
    // a touch on a locked village
    {row::locked_before, "Win village "},
    {row::locked_after, " to open it"},
    // the one-time hint in village 1
    {row::hint_title, "HOW THE WINNERS PLAY"},
    {row::hint_body, "Range boosts stack: boost one gun's range again and again\nOne strong gun beats many weak ones\nDiamonds buy money: EXCHANGE gives 2000 $ for each\nThe tutorial's single gun alone does not hold attack 1"},
    {row::hint_close, "A touch or a key closes this"},
    // after the final banner
    {row::end_total, "All twelve villages saved! Your last scores add up to "},
    {row::end_leave, "\nLeave with the back button or Esc"},
    {row::tip_key, "Key: "},
    {row::set_title, "SETTINGS"},
    {row::set_music, "Music volume"},
    {row::set_effects, "Effects volume"},
    {row::set_language, "Language"},
    {row::set_lang_device, "the device's"},
    {row::set_lang_en, "English"},
    {row::set_lang_tr, "T\303\274rk\303\247e"},  // UTF-8 already: the English table is not converted
    {row::set_fullscreen, "Fullscreen"},
    {row::set_hints, "Show hints"},
    {row::set_flashes, "Fewer flashes"},
    {row::set_keys, "Keys"},
    {row::set_on, "on"},
    {row::set_off, "off"},
    {row::set_change, "change"},
    {row::set_restore, "Restore defaults"},
    {row::set_press, "Press a key for: "},
    {row::set_taken, " is already used by: "},
    {row::set_no_sound, "Sound unavailable"},
    {row::set_nav, "Up / Down: choose    Left / Right: change    Enter: select    Esc: back"},
    {row::set_keys_nav, "Click a line or press Enter, then the new key.    Esc: back"},
    {row::act_range, "range boost of the open panel"},
    {row::act_power, "power boost of the open panel"},
    {row::act_pick1, "pick the machine gun"},
    {row::act_pick2, "pick the RPG"},
    {row::act_pick3, "pick the grenade launcher"},
    {row::act_pick4, "pick the mine"},
    {row::act_settings, "settings (volume, language, keys)"},
    {row::key_space, "Space"},
    {row::key_right_button, "right button"},
    {row::key_none, "(none)"},
    {row::pad_title, "CONTROLLER"},
    {row::pad_move, "Left stick, d-pad"},
    {row::pad_move_do, "move the ring; the d-pad jumps to the next button"},
    {row::pad_a_do, "touch: press to tap, hold and move to drag"},
    {row::pad_shoulders, "LB / RB"},
    {row::pad_shoulders_do, "previous / next weapon of the shop"},
    {row::pad_select, "Back"},
    {row::act_yes, "YES of the exit panel"},
    {row::act_no, "NO of the exit panel"},
};

// ============================================================================================
// [SECTION] Turkish rows, as code-page-1254 bytes (shown after conversion in the comments)
// ============================================================================================
const Row kTurkish[] = {
    {0, "\335LK ATA\320A\nHAZIR OL!"},  // İLK ATAĞA\nHAZIR OL!
    {1, "  TEBR\335KLER!\n B\374t\374n kasabalar\375 kurtard\375n!"},  //   TEBRİKLER!\n Bütün kasabaları kurtardın!
    {2, "OYUN B\335TT\335!"},  // OYUN BİTTİ!
    {3, "    TEBR\335KLER!\n    Kasabay\375 kurtard\375n! \n\n\336imdi yenisine haz\375r ol!"},  //     TEBRİKLER!\n    Kasabayı kurtardın! \n\nŞimdi yenisine hazır ol!
    {4, "G\374\347: "},  // Güç: 
    {5, "Menzil: "},  // Menzil: 
    {6, "  Art\375r\n ("},  //   Artır\n (
    {7, "MAK\335NEL\335 T\334FEK"},  // MAKİNELİ TÜFEK
    {8, "    Fiyat: 300$"},  //     Fiyat: 300$
    {9, "RPG"},  // RPG
    {10, "    Fiyat: 800$"},  //     Fiyat: 800$
    {11, "EL BOMBASI"},  // EL BOMBASI
    {12, "    Fiyat: 1200$"},  //     Fiyat: 1200$
    {13, "MAYIN"},  // MAYIN
    {14, "    Fiyat: "},  //     Fiyat: 
    {15, "CAN: "},  // CAN: 
    {16, "  ATAK: "},  //   ATAK: 
    {17, "PARA: "},  // PARA: 
    {18, "    BOZDUR\n    +2000 $"},  //     BOZDUR\n    +2000 $
    {20, "Hava deste\360i"},  // Hava desteği
    {21, "Yorgunluk"},  // Yorgunluk
    {22, "BA\336LA"},  // BAŞLA
    {23, "EVET"},  // EVET
    {24, "HAYIR"},  // HAYIR
    {25, "\307\375kmak istiyor musun?"},  // Çıkmak istiyor musun?
    {26, "MAVI= S\335LAH YERLE\336T\335RMEK \335\307\335N"},  // MAVI= SİLAH YERLEŞTİRMEK İÇİN
    {27, "YE\336\335L= MAYIN YERLE\336T\335RMEK \335\307\335N"},  // YEŞİL= MAYIN YERLEŞTİRMEK İÇİN
    {28, "YEN\335 SALDIRIYA\n        HAZIR OL"},  // YENİ SALDIRIYA\n        HAZIR OL
    {29, "KASABA 1"},  // KASABA 1
    {30, "KASABA 2"},  // KASABA 2
    {31, "KASABA 3"},  // KASABA 3
    {32, "KASABA 4"},  // KASABA 4
    {33, "KASABA 5"},  // KASABA 5
    {34, "KASABA 6"},  // KASABA 6
    {35, "KASABA 7"},  // KASABA 7
    {36, "KASABA 8"},  // KASABA 8
    {37, "KASABA 9"},  // KASABA 9
    {38, "KASABA 10"},  // KASABA 10
    {39, "KASABA 11"},  // KASABA 11
    {40, "KASABA 12"},  // KASABA 12
    {41, "Son Skor\n   "},  // Son Skor\n   
    {42, "BA\336LA"},  // BAŞLA
    {43, "OY VER!"},  // OY VER!
    {44, "Di\360er \374r\374nlerimize g\366z at!"},  // Diğer ürünlerimize göz at!
    {45, " PAYLA\336!"},  //  PAYLAŞ!
    {47, "\tYAPIMCI\n\t   Brimholt ekibi\n\n\tM\334Z\335KLER\n\t   Brimholt ekibi (oyunun kendi sentezleyicisi)\n\n\tSES EFEKTLER\335\n\t   Brimholt ekibinin ses \374reticisi\n\n\tYAZI T\335PLER\335\n\t   Lobster (P. Impallari), League Spartan, DejaVu Sans"},  // \tYAPIMCI\n\t   Brimholt ekibi\n\n\tM\334Z\335KLER\n\t   Brimholt 
    {48, " JENER\335K"},  //  JENERİK
    // the desktop player's layer
    {row::tip_price, "Fiyat: "},  // Fiyat: 
    {row::tip_damage, "Vuru\376 ba\376\375na hasar: "},  // Vuruş başına hasar: 
    {row::tip_fires, "Menzildeki her d\374\376mana ortalama "},  // Menzildeki her düşmana ortalama 
    {row::tip_fires_end, " saniyede bir ate\376 eder"},  //  saniyede bir ateş eder
    {row::tip_range, "Menzil: "},  // Menzil: 
    {row::tip_square, " ("},  //  (
    {row::tip_square_end, " geni\376li\360inde bir kare)"},  //  genişliğinde bir kare)
    {row::tip_range_boost, "Menzil art\375\376\375: "},  // Menzil artışı: 
    {row::tip_for, "$ ile +"},  // $ ile +
    {row::tip_power_boost, "G\374\347 art\375\376\375: "},  // Güç artışı: 
    {row::tip_up_to, ", en \347ok "},  // , en çok 
    {row::tip_trigger, "Tetik karesi: "},  // Tetik karesi: 
    {row::tip_blast, "Patlama karesi: "},  // Patlama karesi: 
    {row::tip_power, "G\374\347: "},  // Güç: 
    {row::tip_no_upgrade, "May\375n geli\376tirilemez"},  // Mayın geliştirilemez
    {row::tip_name_tufek, "Makineli t\374fek"},  // Makineli tüfek
    {row::tip_name_rpg, "RPG atar"},  // RPG atar
    {row::tip_name_bomba, "Bomba atar"},  // Bomba atar
    {row::tip_name_mayin, "May\375n"},  // Mayın
    {row::help_title, "TU\336LAR"},  // TUŞLAR
    {row::help_close, "Bu yard\375m\375 F1 ya da ? kapat\375r"},  // Bu yardımı F1 ya da ? kapatır
    {row::help_hover, "Ayr\375nt\375 i\347in imleci bir d\374kkan d\374\360mesinin ya da silah\375n \374st\374nde tut"},  // Ayrıntı için imleci bir dükkan düğmesinin ya da silahın üstünde tut
    {row::help_key_pause, "Bo\376luk, P"},  // Boşluk, P
    {row::help_key_speed, "F"},  // F
    {row::help_key_start, "Enter"},  // Enter
    {row::help_key_air, "A"},  // A
    {row::help_key_exchange, "E"},  // E
    {row::help_key_boost, "R, U"},  // R, U
    {row::help_key_pick, "1, 2, 3, 4"},  // 1, 2, 3, 4
    {row::help_key_putback, "Esc, sa\360 t\375k"},  // Esc, sağ tık
    {row::help_key_next, "Tab"},  // Tab
    {row::help_key_help, "F1, ?"},  // F1, ?
    {row::help_key_back, "Esc, Backspace"},  // Esc, Backspace
    {row::help_key_full, "F11"},  // F11
    {row::help_do_pause, "duraklat / s\374rd\374r"},  // duraklat / sürdür
    {row::help_do_speed, "oyun h\375z\375"},  // oyun hızı
    {row::help_do_start, "BA\336LA d\374\360mesi"},  // BAŞLA düğmesi
    {row::help_do_air, "hava deste\360i \347a\360\375r"},  // hava desteği çağır
    {row::help_do_exchange, "bir elmas\375 2000 $ ile boz"},  // bir elması 2000 $ ile boz
    {row::help_do_boost, "a\347\375k paneldeki menzil / g\374\347 art\375\376\375"},  // açık paneldeki menzil / güç artışı
    {row::help_do_pick, "makineli t\374fek, RPG, bomba ya da may\375n se\347; t\375klay\375nca b\375rak\375l\375r"},  // makineli tüfek, RPG, bomba ya da mayın seç; tıklayınca bırakılır
    {row::help_do_putback, "se\347ilen silah\375 geri koy"},  // seçilen silahı geri koy
    {row::help_do_next, "s\375radaki ata\360\375 g\366ster ya da gizle"},  // sıradaki atağı göster ya da gizle
    {row::help_do_help, "bu yard\375m"},  // bu yardım
    {row::help_do_back, "geri; kasabada \347\375k\375\376 paneli"},  // geri; kasabada çıkış paneli
    {row::help_do_full, "tam ekran"},  // tam ekran
    {row::next_title, "SIRADAK\335 ATAK "},  // SIRADAKİ ATAK 
    {row::next_red, "k\375rm\375z\375 yol"},  // kırmızı yol
    {row::next_green, "ye\376il yol"},  // yeşil yol
    {row::next_health, "can "},  // can 
    {row::next_fast, "h\375zl\375"},  // hızlı
    {row::next_after, ""},  // 
    {row::next_after_end, " sn sonra"},  //  sn sonra
    {row::next_none, "Bu kasabada atak kalmad\375"},  // Bu kasabada atak kalmadı
    // the dim over a paused level
    {row::paused, "DURAKLATILDI"},  // DURAKLATILDI
    // tooltips of the HUD's controls
    {row::tip_exchange, "Elmas bozdurma: bir elmas 2000 $ eder\nElmaslar kasabadan kasabaya saklan\375r"},  // Elmas bozdurma: bir elmas 2000 $ eder\nElmaslar kasabadan kasabaya saklanır
    {row::tip_range_boost_body, "$\nSilah\375n menzil karesi her yandan 50 b\374y\374r;\nmenzil art\375\376lar\375 s\375n\375rs\375zca \374st \374ste eklenir"},  // $\nSilahın menzil karesi her yandan 50 büyür;\nmenzil artışları sınırsızca üst üste eklenir
    {row::tip_power_boost_body, "$\nVuru\376 ba\376\375na hasar +"},  // $\nVuruş başına hasar +
    {row::tip_power_boost_end, "\nBir g\374\347l\374 silah bir\347ok zay\375f silahtan iyidir"},  // \nBir güçlü silah birçok zayıf silahtan iyidir
    {row::tip_air, "Hava deste\360i: bombalar iki yol boyunca d\374\376er\nKasaba ba\376\375na bir tane, 6. ataktan sonra bir tane daha"},  // Hava desteği: bombalar iki yol boyunca düşer\nKasaba başına bir tane, 6. ataktan sonra bir tane daha
    {row::tip_tiredness, "Yorgunluk: bu kasabaya \376imdiye dek gelen d\374\376man say\375s\375\nBuraya dokunmak da hava deste\360i \347a\360\375r\375r"},  // Yorgunluk: bu kasabaya şimdiye dek gelen düşman sayısı\nBuraya dokunmak da hava desteği çağırır
    {row::tip_pause, "Duraklat"},  // Duraklat
    {row::tip_play, "S\374rd\374r"},  // Sürdür
    {row::tip_speed_fast, "\335ki kat h\375z"},  // İki kat hız
    {row::tip_speed_normal, "Normal h\375za d\366n"},  // Normal hıza dön
    {row::tip_start, "BA\336LA: kasaban\375n ilk ata\360\375 5 sn sonra gelir;\ndi\360erleri kendili\360inden gelir"},  // BAŞLA: kasabanın ilk atağı 5 sn sonra gelir;\ndiğerleri kendiliğinden gelir
    {row::tip_lives, "Can: sa\360 kenardan \347\375kan her d\374\376man bir can g\366t\374r\374r;\ncan kalmay\375nca kasaba kaybedilir\nAtak: s\374ren atak, kasaban\375n on ata\360\375ndan ka\347\375nc\375s\375"},  // Can: sağ kenardan çıkan her düşman bir can götürür;\ncan kalmayınca kasaba kaybedilir\nAtak: süren atak, kasabanın on atağından kaçıncısı
    {row::tip_money, "Bu kasaban\375n paras\375: silahlar ve art\375\376lar bununla al\375n\375r, her \366ld\374rme 50 getirir\nKasaba kazan\375ld\375\360\375nda kalan para skorudur"},  // Bu kasabanın parası: silahlar ve artışlar bununla alınır, her öldürme 50 getirir\nKasaba kazanıldığında kalan para skorudur
    // a touch on a locked village
    {row::locked_before, "A\347mak i\347in kasaba "},  // Açmak için kasaba 
    {row::locked_after, " kazan\375lmal\375"},  //  kazanılmalı
    // the one-time hint in village 1
    {row::hint_title, "KAZANANLAR NASIL OYNAR"},  // KAZANANLAR NASIL OYNAR
    {row::hint_body, "Menzil art\375\376lar\375 \374st \374ste eklenir: bir silah\375n menzilini tekrar tekrar art\375r\nBir g\374\347l\374 silah bir\347ok zay\375f silahtan iyidir\nElmaslar para eder: BOZDUR her biri i\347in 2000 $ verir\n\326\360reticideki tek silah 1. ata\360\375 tek ba\376\375na durduramaz"},  // Menzil artışları üst üste eklenir: bir silahın menzilini tekrar tekrar artır\nBir güçlü silah birçok zayıf silahtan iyidir\nElmaslar para eder: BOZDUR her biri için 2000 $ verir\nÖğreticideki tek silah 1. atağı tek başına durduramaz
    {row::hint_close, "Bir dokunu\376 ya da bir tu\376 bunu kapat\375r"},  // Bir dokunuş ya da bir tuş bunu kapatır
    // after the final banner
    {row::end_total, "On iki kasaban\375n hepsi kurtar\375ld\375! Son skorlar\375n\375n toplam\375: "},  // On iki kasabanın hepsi kurtarıldı! Son skorlarının toplamı: 
    {row::end_leave, "\n\307\375kmak i\347in geri d\374\360mesine ya da Esc tu\376una bas"},  // \nÇıkmak için geri düğmesine ya da Esc tuşuna bas
    {row::tip_key, "Tu\376: "},  // Tuş: 
    {row::set_title, "AYARLAR"},
    {row::set_music, "M\374zik sesi"},
    {row::set_effects, "Efekt sesi"},
    {row::set_language, "Dil"},
    {row::set_lang_device, "cihaz\375n dili"},
    {row::set_lang_en, "English"},
    {row::set_lang_tr, "T\374rk\347e"},
    {row::set_fullscreen, "Tam ekran"},
    {row::set_hints, "\335pu\347lar\375n\375 g\366ster"},
    {row::set_flashes, "Daha az parlama"},
    {row::set_keys, "Tu\376lar"},
    {row::set_on, "a\347\375k"},
    {row::set_off, "kapal\375"},
    {row::set_change, "de\360i\376tir"},
    {row::set_restore, "Varsay\375lanlara d\366n"},
    {row::set_press, "\336unun i\347in bir tu\376a bas: "},
    {row::set_taken, " zaten \376unda kullan\375l\375yor: "},
    {row::set_no_sound, "Ses kullan\375lam\375yor"},
    {row::set_nav, "Yukar\375 / A\376a\360\375: se\347    Sol / Sa\360: de\360i\376tir    Enter: se\347    Esc: geri"},
    {row::set_keys_nav, "Bir sat\375ra t\375kla ya da Enter'a bas, sonra yeni tu\376a.    Esc: geri"},
    {row::act_range, "a\347\375k paneldeki menzil art\375\376\375"},
    {row::act_power, "a\347\375k paneldeki g\374\347 art\375\376\375"},
    {row::act_pick1, "makineli t\374fe\360i se\347"},
    {row::act_pick2, "RPG'yi se\347"},
    {row::act_pick3, "bomba ataray\375 se\347"},
    {row::act_pick4, "may\375n\375 se\347"},
    {row::act_settings, "ayarlar (ses, dil, tu\376lar)"},
    {row::key_space, "Bo\376luk"},
    {row::key_right_button, "sa\360 t\375k"},
    {row::key_none, "(yok)"},
    {row::pad_title, "KUMANDA"},
    {row::pad_move, "Sol \347ubuk, y\366n tu\376lar\375"},
    {row::pad_move_do, "halkay\375 ta\376\375; y\366n tu\376lar\375 sonraki d\374\360meye atlar"},
    {row::pad_a_do, "dokunma: bas\375nca dokunur, bas\375l\375 tutup ta\376\375nca s\374r\374kler"},
    {row::pad_shoulders, "LB / RB"},
    {row::pad_shoulders_do, "d\374kkan\375n \366nceki / sonraki silah\375"},
    {row::pad_select, "Back"},
    {row::act_yes, "\347\375k\375\376 panelinde EVET"},
    {row::act_no, "\347\375k\375\376 panelinde HAYIR"},
};

// clang-format on

constexpr int kRows = row::end;  // rows 0..48 and the desktop layer's; rows 19, 46, 104 and 105 are empty

// The six letters where code page 1254 differs from Latin-1.
unsigned long cp1254_code_point(unsigned char b) {
    switch (b) {
        case 208: return 286;  // G with breve
        case 221: return 304;  // I with dot above
        case 222: return 350;  // S with cedilla
        case 240: return 287;  // g with breve
        case 253: return 305;  // dotless i
        case 254: return 351;  // s with cedilla
        default: return b;
    }
}

}  // namespace

std::string utf8_code_point(unsigned long c) {
    std::string out;
    if (c < 128) {
        out += static_cast<char>(c);
        return out;
    }
    // Lead byte value and number of continuation bytes by range.
    int extra;
    unsigned long lead;
    if (c < 2048) {
        extra = 1;
        lead = 192;
    } else if (c < 65536) {
        extra = 2;
        lead = 224;
    } else if (c < 2097152) {
        extra = 3;
        lead = 240;
    } else if (c < 67108864) {
        extra = 4;
        lead = 248;
    } else {
        extra = 5;
        lead = 252;
    }
    out += static_cast<char>(lead + (c >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i) out += static_cast<char>(128 + ((c >> (6 * i)) & 63));
    return out;
}

std::string utf8_encode(const std::string& cp1254) {
    std::string out;
    out.reserve(cp1254.size() * 2);
    for (char ch : cp1254) out += utf8_code_point(cp1254_code_point(static_cast<unsigned char>(ch)));
    return out;
}

void stringler_build(const std::string& cihaz_dili) {
    strler.assign(kRows, std::string());
    for (const Row& r : kEnglish) strler[r.first] = r.second;
    if (cihaz_dili != "tr") return;
    for (const Row& r : kTurkish) strler[r.first] = r.second;
    for (std::string& row : strler) row = utf8_encode(row);
}
