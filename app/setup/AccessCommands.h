// The main window's access commands: the code entry (or the lock when unlocked) and the codes of
// the connected machine.
#pragma once

#include "app/setup/AccessCodes.h"

class CWnd;
namespace zira {
class DeviceOperations;
class OperatorDesk;
class AppSettings;
} // namespace zira

namespace zira {

// The codes of the connected machine: the settings of the OEM settings file, the device type
// kept at the printer's start and the machine identity.
ZIRA_EXPORT AccessCodes AppAccessCodes(const DeviceOperations &device, const AppSettings &settings);

// Locks at once when a level is open; otherwise asks for a code and opens its level. The level
// afterwards, for the main window to hand to every page.
ZIRA_EXPORT int RunOperatorAccess(CWnd *parent, OperatorDesk &desk, const DeviceOperations &device,
                                  const AppSettings &settings);

} // namespace zira
