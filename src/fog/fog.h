// fog: a hundred drifting smoke images over the battlefield.
#pragma once

#include "depot/game_state.h"

void fog_load();  // start-up: nothing is built until fog is switched on
// At the end of the run: any fog removed at once (no fading), its drift stopped.
void fog_unload();
// An attack action: a hundred fog images fade in at random places and drift to and fro
// (fog_trans1 and fog_trans2 call each other) until fog_sil; a second switch-on is ignored.
void create_fog();
// Fades every fog image out; each is removed when its fade ends (fog_sil_devam). fog_acik 0.
void fog_sil();
void fog_sil_devam(const ImageRef& img);
void fog_trans1(const ImageRef& img);
void fog_trans2(const ImageRef& img);
