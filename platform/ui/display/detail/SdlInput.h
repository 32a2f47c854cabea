// SDL's keys and text in the window layer's terms.
#pragma once

#include "platform/ui/WinUser.h"

#include <SDL.h>

#include <vector>

namespace plat::ui::display {

// The virtual key of an SDL key (0 for a key the layer does not know).
UINT VirtualKeyOf(SDL_Keycode key);
// Whether the window layer types a character for this key itself (TranslateMessage), so that the
// text SDL reports for the same key press must not be typed a second time.
bool KeyTypes(UINT virtualKey, bool control);
// The code points of UTF-8 text; malformed bytes are skipped.
std::vector<UINT> CodePoints(const char *utf8);

} // namespace plat::ui::display
