/*
 * Turns a jog button's lParam into a press or a stop, and runs the caller's start or stop action
 * while it keeps track of whether the jog counts as moving.
 */
#include "app/setup/JogHold.h"

#include "app/core/StaButton.h"
#include "app/core/DeviceOperations.h"

namespace zira {

JogEvent JogEventOf(LPARAM what) {
    return what == STA_BUTTON_RELEASED || what == STA_BUTTON_STOP ? JogEvent::Stop
                                                                  : JogEvent::Press;
}

BOOL JogHold::Handle(DeviceOperations &device, LPARAM what, const std::function<void()> &start,
                     const std::function<void()> &stop) {
    if (JogEventOf(what) == JogEvent::Stop) {
        if (!m_moving) return FALSE;
        m_moving = false;
        stop();
        return TRUE;
    }
    // The guard is held while start() runs. When the guard is refused, m_moving stays as it was
    // and nothing is called.
    DeviceActionGuard guard = device.GuardDeviceAction();
    if (!guard) return FALSE;
    m_moving = true;
    start();
    return TRUE;
}

} // namespace zira
