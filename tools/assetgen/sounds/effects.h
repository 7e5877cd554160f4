// The game's sound effects, each synthesised whole from its own fixed seed.
#pragma once

#include "dsp.h"

namespace snd {

// ---- weapons (weapons.cpp) ---------------------------------------------------------------
Sound machine_gun_burst();  // light_machine_gun_fire.ogg: restarts at every shot
Sound rpg_launch();         // rpg.ogg: the thump and whoosh of a launch
Sound missile_flight();     // missile.ogg: the hiss of a rocket in flight
Sound explosion();          // patlama1.ogg: rocket hits and grenades
Sound deep_explosion();     // patlama2.ogg: bombs and mines, lower and longer
Sound jet_flyby();          // jet.ogg: left to right pass, its end starts the bombing run

// ---- voices and crowd (crowd.cpp) --------------------------------------------------------
Sound kill_cry();       // ah.ogg: a monster's dying groan
Sound cash_register();  // kasa.ogg: bell ding and the drawer
Sound applause();       // alkis.ogg: a wave is cleared
Sound booing();         // boo.ogg: the level is lost

// ---- weather (weather.cpp) ---------------------------------------------------------------
Sound rain_loop();      // rain_fast.ogg: loops without a seam
Sound thunder_close();  // thunder1.ogg: a near clap with its rumble
Sound thunder_far();    // thunder2.ogg: a distant rolling rumble

// Shared by the effects: adds a reverb of the sound to itself (`wet` of the room's output),
// letting the tail ring into the sound's own length.
void add_room(Sound& s, double room, double damp, double wet);

}  // namespace snd
