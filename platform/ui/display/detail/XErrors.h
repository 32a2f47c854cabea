// Errors the X server reports back to the display.
#pragma once

namespace plat::ui::display {

// Lets the program live through the one error the screen cannot prevent: SDL wakes its event
// wait by an event sent to one of the screen's windows over a second connection to the server, so
// a wake sent just as the display thread closes that window can reach the server after the window
// is gone. Xlib's own handler ends the program on any error; this one lets that error pass and
// hands every other to the handler that was there before. Call before SDL opens the display, so
// that SDL's own handler hands such errors on to this one, and SDL puts this one back at its end
// (an error can still arrive as SDL closes its connections); calling it again changes nothing.
void LetWakesToClosedWindowsPass();

// How many such errors were let pass since the program started.
unsigned WakesToClosedWindows();

} // namespace plat::ui::display
