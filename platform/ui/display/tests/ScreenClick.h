// A left click pushed into SDL at a point of a screen window, as the screen would give it, for the
// smoke tests that drive a real window under Xvfb.
#pragma once

#include "platform/ui/WinUser.h"

#include <SDL.h>

#include <cstdint>

namespace plat::ui::test {

inline void PushScreenClick(uint32_t window, POINT at) {
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window;
            e.motion.x = at.x;
            e.motion.y = at.y;
        } else {
            e.button.windowID = window;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = at.x;
            e.button.y = at.y;
        }
        SDL_PushEvent(&e);
    }
}

} // namespace plat::ui::test
