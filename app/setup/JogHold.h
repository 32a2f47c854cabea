// The press-and-hold rule every jog button of the set-up follows: a press starts a move, a
// release stops it, and so does a press cancelled by the right button (which no release follows,
// so treating it as a press would leave the axis running). A press is refused while a task prints
// or starts: the machine is the print's then.
#pragma once

#include "platform/WinTypes.h"

#include <functional>

namespace zira {

class DeviceOperations;

// What a WM_STA_BUTTON's lParam asks of a jog.
enum class JogEvent { Press, Stop };
ZIRA_EXPORT JogEvent JogEventOf(LPARAM what);

class ZIRA_EXPORT JogHold {
public:
    // Press: when the device action is allowed, start() runs and the jog counts as moving (also
    // when start() reports a failure: the stop that follows is harmless). Stop: when it counts as
    // moving, stop() runs. TRUE when something was called.
    BOOL Handle(DeviceOperations &device, LPARAM what, const std::function<void()> &start,
                const std::function<void()> &stop);
    bool Moving() const { return m_moving; }
    void Clear() { m_moving = false; }
    void Set() { m_moving = true; }

private:
    bool m_moving = false;
};

} // namespace zira
