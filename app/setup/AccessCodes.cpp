/*
 * Reads three settings from section ACCESS of a profile file, builds the factory, service and
 * machine codes from them and the machine's device type and identity, and checks typed text
 * against those codes. A missing setting gives an empty code, and Matches never accepts an empty
 * code.
 */
#include "app/setup/AccessCodes.h"

#include "platform/Profile.h"

#include <strings.h>

namespace zira {

namespace {

constexpr char kSection[] = "ACCESS";

CString ReadSetting(const char *key, const char *iniPath) {
    char text[256] = {};
    // A missing key yields the "" default. Values longer than 255 characters are cut off by the
    // buffer.
    GetPrivateProfileString(kSection, key, "", text, sizeof text, iniPath);
    return TrimBlanks(text);
}

bool Matches(const CString &code, const CString &typed) {
    // The comparison ignores case (strcasecmp). An empty code never matches, which keeps an unset
    // code disabled.
    return !code.IsEmpty() && strcasecmp(code, typed) == 0;
}

} // namespace

AccessCodeSettings ReadAccessCodeSettings(const char *iniPath) {
    AccessCodeSettings s;
    if (!iniPath) return s;
    s.factoryCode = ReadSetting("FactoryCode", iniPath);
    s.servicePrefix = ReadSetting("ServicePrefix", iniPath);
    s.machineLetter = ReadSetting("MachineLetter", iniPath);
    return s;
}

CString ServiceCode(const AccessCodeSettings &settings, UINT32 deviceType) {
    CString code;
    if (settings.servicePrefix.IsEmpty()) return code;
    // For example, prefix "AB" with device type 7 gives "AB007". Device types above 999 print more
    // digits.
    code.Format("%s%03u", static_cast<const char *>(settings.servicePrefix), deviceType);
    return code;
}

CString MachineCode(const AccessCodeSettings &settings, UINT32 machineId) {
    CString code;
    if (settings.machineLetter.IsEmpty()) return code;
    // For example, letter "M" with identity 0x123456 is masked to 0x23456, giving "M23456".
    code.Format("%s%05X", static_cast<const char *>(settings.machineLetter),
                machineId & kMachineIdMask);
    return code;
}

CString DeviceStoreCode(UINT32 machineId) {
    CString code;
    code.Format("%05X", machineId & kMachineIdMask);
    return code;
}

AccessCodes MakeAccessCodes(const AccessCodeSettings &settings, UINT32 deviceType,
                            UINT32 machineId) {
    return {settings.factoryCode, ServiceCode(settings, deviceType),
            MachineCode(settings, machineId)};
}

int CheckAccessCode(const AccessCodes &codes, const char *typed) {
    CString text = TrimBlanks(typed ? typed : "");
    // The text is cut to kMaxCodeLength before the length test. The service code is checked first,
    // so if it equals the factory code, level 2 wins.
    if (text.GetLength() > kMaxCodeLength) text = text.Left(kMaxCodeLength);
    if (text.GetLength() < 2) return 0;
    if (Matches(codes.service, text)) return 2;
    if (Matches(codes.factory, text)) return 1;
    if (Matches(codes.machine, text)) return 3;
    return 0;
}

CString TrimBlanks(const char *text) {
    CString s(text ? text : "");
    s.Trim();
    return s;
}

INT32 PasswordSum(const char *password) {
    INT32 sum = 0;
    for (const char *p = password; p && *p; ++p)
        sum += static_cast<signed char>(*p);
    return sum;
}

} // namespace zira
