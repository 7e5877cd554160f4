// The readers' two halves, for the level start: reading and checking a file, then
// building from what was read, so a damaged file never leaves half a village.
#pragma once

#include <string>

#include "editor/editor.h"

bool read_path_file(const std::string& file, PathFile& out, std::string& error);
bool read_place_file(const std::string& file, PlaceFile& out, std::string& error);
void map_yarat_from(const PathFile& p);
void place_yukle_from(const PlaceFile& p);
