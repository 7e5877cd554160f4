// fog: a hundred drifting smoke images over the battlefield.
#pragma once

#include "depot/game_state.h"

void fog_load();  // start-up: nothing is built until fog is switched on
// At the end of the run: any fog removed at once (no fading), its drift stopped.
void fog_unload();
void create_fog();
void fog_sil();
void fog_sil_devam(const ImageRef& img);
void fog_trans1(const ImageRef& img);
void fog_trans2(const ImageRef& img);
