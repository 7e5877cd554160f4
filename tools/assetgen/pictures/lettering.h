// Lettering for the painted title and menu pictures: a line of text rendered through the
// system's fonts into a white coverage image, for the painter to colour, outline and shade.
#pragma once

#include <string>

#include "raster.h"

namespace pic {

// Font files the lettering uses (Debian packages fonts-urw-base35 and fonts-lobster).
constexpr const char* kTitleFont = "/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf";
constexpr const char* kScriptFont = "/usr/share/fonts/opentype/lobster/lobster.otf";

// White text on transparency, `size` pixels high, trimmed to its ink with `pad` pixels of
// margin. Returns an empty image (w == 0) after logging when the font cannot be used.
// Safe to call from several threads (the font library is used under a lock).
Image text_mask(const char* font_file, int size, const std::string& utf8, int pad = 0);

// Grows a coverage image's alpha outwards by r pixels (a round max filter), in place.
void dilate(Image& im, int r);

}  // namespace pic
