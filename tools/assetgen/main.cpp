// assetgen OUT_DIR AUTHORED_DIR
#include <cstdio>
#include <thread>

#include "assetgen.h"

// Paints pictures on the main thread while a second one makes the sounds; exits 2 without both
// directories, 1 if either half fails.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "assetgen: usage: assetgen OUT_DIR AUTHORED_DIR\n");
        return 2;
    }
    const std::string out = argv[1], authored = argv[2];
    int sound_rc = 0;
    std::thread sounds([&] { sound_rc = generate_sounds(out); });
    int picture_rc = generate_pictures(out, authored);
    // Joining first makes sound_rc, written by the other thread, final before it is read.
    sounds.join();
    if (picture_rc != 0 || sound_rc != 0) {
        std::fprintf(stderr, "assetgen: generation failed\n");
        return 1;
    }
    return 0;
}
