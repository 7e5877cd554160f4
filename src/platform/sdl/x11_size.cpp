// What the window code asks of the X server itself: the window's real size, and whether
// OpenGL could draw on a graphics card at all. Kept apart from window.cpp: Xlib's headers
// define macros (None, Status, Bool, ...) that must not reach the rest.
#include <cstdlib>
#include <cstring>

#include "platform/sdl/backend_internal.h"

#if defined(BRIMHOLT_X11)
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace eng::sdl {

bool server_window_size(SDL_Window* w, int& width, int& height) {
#if defined(BRIMHOLT_X11) && defined(SDL_VIDEO_DRIVER_X11)
    if (!w) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return false;
    width = a.width;
    height = a.height;
    return true;
#else
    (void)w;
    (void)width;
    (void)height;
    return false;
#endif
}

bool opengl_only_on_cpu(SDL_Window* w) {
    const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (soft && *soft && std::strcmp(soft, "0") != 0) return true;
#if defined(BRIMHOLT_X11) && defined(SDL_VIDEO_DRIVER_X11)
    if (!w) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // Mesa draws on a card only through the server's DRI3 or DRI2; NVIDIA's own driver
    // announces itself as NV-GLX. A server with none of them (Xvfb, a remote display)
    // leaves OpenGL to Mesa's software rasteriser.
    for (const char* ext : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(info.info.x11.display, ext, &opcode, &event, &error)) return false;
    }
    return true;
#else
    (void)w;
    return false;
#endif
}

}  // namespace eng::sdl
