// SDL state that is filled on first use, filled once on the main thread at start-up.
//
// SDL caches the CPU's features (and what it derives from them: the SIMD alignment, the
// blitters, the audio sample converters) the first time anything asks, without a lock.
// When two threads ask first at the same moment, one of them can read a cache that the
// other has only half filled and keep it for the whole run: SSE2 then counts as absent,
// and on x86-64 SDL has no sample converter without SSE2, so every mono sound fails to
// load. The picture decoders and the music decoder run on threads of their own, so all
// of this is settled before any of them starts.
#include "platform/sdl/backend_internal.h"

namespace eng::sdl {

namespace {

// One pixel through the conversion the picture decoders make (both source layouts the
// decoders produce), so the blitters are chosen here.
void settle_blitters() {
    for (Uint32 from : {SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_ABGR8888}) {
        SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, from);
        if (!one) continue;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(one, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(one);
    }
}

// A mono to stereo conversion with a rate change, as the sound decoders make.
void settle_audio_converters() {
    SDL_AudioCVT cvt;
    SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, kAudioRate);
    if (SDL_AudioStream* s = SDL_NewAudioStream(AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, kAudioRate))
        SDL_FreeAudioStream(s);
}

}  // namespace

void settle_lazy_state() {
    SDL_HasSSE2();  // the CPU feature cache, and the SIMD alignment with it
    SDL_SIMDGetAlignment();
    SDL_GetCPUCount();
    SDL_GetCPUCacheLineSize();
    SDL_GetSystemRAM();
    settle_blitters();
    settle_audio_converters();
    SDL_ClearError();
}

}  // namespace eng::sdl
