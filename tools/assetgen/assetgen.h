// The asset generator: paints every picture and synthesises every sound the game names,
// deterministically from fixed seeds, into the build's asset directory.
#pragma once

#include <string>

// Writes every picture (PNG/JPEG) into out_dir. The village pictures are painted from
// the authored path and placement files in authored_dir. Returns 0 on success.
int generate_pictures(const std::string& out_dir, const std::string& authored_dir);

// Writes every sound and music loop (Ogg Vorbis) into out_dir. Returns 0 on success.
int generate_sounds(const std::string& out_dir);
