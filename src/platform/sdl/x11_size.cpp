// The window's real size asked of the X server. Kept apart from window.cpp: Xlib's
// headers define macros (None, Status, Bool, ...) that must not reach the rest.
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

}  // namespace eng::sdl
