// The operator access codes. Their forms are fixed (service: a prefix and the device type as three
// digits; machine: a letter and the low 20 bits of the machine identity as five hexadecimal
// digits; device store: those five digits alone), but the secret parts come from the
// installation's settings (section "ACCESS" of the OEM settings file): the factory code, the
// service prefix and the machine letter. A code whose setting is missing is never accepted.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

namespace zira {

inline constexpr UINT32 kMachineIdMask = 0xFFFFF;
// The longest code text compared (what is typed beyond is cut off).
inline constexpr int kMaxCodeLength = 100;

struct AccessCodeSettings {
    CString factoryCode;
    CString servicePrefix;
    CString machineLetter;
};

// The settings from the OEM settings file (missing keys: empty).
ZIRA_EXPORT AccessCodeSettings ReadAccessCodeSettings(const char *iniPath);

// The codes of a machine; an empty code is disabled.
struct AccessCodes {
    CString factory; // level 1
    CString service; // level 2
    CString machine; // level 3
};

ZIRA_EXPORT CString ServiceCode(const AccessCodeSettings &settings, UINT32 deviceType);
ZIRA_EXPORT CString MachineCode(const AccessCodeSettings &settings, UINT32 machineId);
ZIRA_EXPORT CString DeviceStoreCode(UINT32 machineId);
ZIRA_EXPORT AccessCodes MakeAccessCodes(const AccessCodeSettings &settings, UINT32 deviceType,
                                        UINT32 machineId);

// The level a typed code opens (blanks on both sides ignored, case ignored, at most the first
// kMaxCodeLength characters): the service code first, then the factory code, then the machine
// code; 0 for a code shorter than two characters or one that matches none.
ZIRA_EXPORT int CheckAccessCode(const AccessCodes &codes, const char *typed);

// The text with blanks (spaces, tabs, line ends) removed on both sides.
ZIRA_EXPORT CString TrimBlanks(const char *text);

// The operator password as the profile stores it (SEC/PWD): the sum of its characters taken as
// signed bytes. It opens nothing; it is kept for the stations that read it.
ZIRA_EXPORT INT32 PasswordSum(const char *password);

} // namespace zira
