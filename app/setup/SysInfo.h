// What the system information page shows and does: the version, configuration and hardware lines,
// the default RIP type file ("Driver/RIP/default", the 4-byte signature of the default type), and
// the installation of a RIP description file (".rdv") into the RIP folder.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <string>

struct tag_Printer_Info;
class CRipManager;

namespace zira {

// "V2.1.2.3 <build date> CE STD S32", " ESY" for motion driver type 8 else " STD", " C<type>" or
// " G" for device type 0, " [<waveform name>]" when there is one.
ZIRA_EXPORT CString VersionLine(const char *buildDate, int motionDriverType, UINT32 deviceType,
                                const char *waveformName);
// "<machine type>    " when there is one, the head configuration's text, "  M<kind>", " ZE 2 ".
ZIRA_EXPORT CString ConfigurationLine(const char *machineType, const char *headConfigText,
                                      int machineKind);
// The main board's FPGA date and the card versions of the printer information.
ZIRA_EXPORT CString HardwareLine(const tag_Printer_Info &info);

// The RIP folder of a program folder and its default file.
ZIRA_EXPORT std::string RipFolder(const std::string &programFolder);
ZIRA_EXPORT std::string DefaultRipPath(const std::string &programFolder);
// The default type's signature: true when the file holds at least 4 bytes.
ZIRA_EXPORT bool ReadDefaultRip(const std::string &programFolder, UINT32 &signature);
ZIRA_EXPORT bool WriteDefaultRip(const std::string &programFolder, UINT32 signature);
ZIRA_EXPORT void DeleteDefaultRip(const std::string &programFolder);

// The result of an installation: 0 installed, or the id of the text shown (the same numbers as
// the text registry's IDS_RIP_..., checked where they are used).
enum RipInstallResult : int {
    kRipInstalled = 0,
    kRipWrongMagic = 51631, // not a description of the current form
    kRipDuplicate = 51632,  // its type is installed already
    kRipWrongSum = 51633,   // its checksum is wrong
    kRipNotCopied = 51636,  // the file could not be read or copied (nothing registered)
};
ZIRA_EXPORT int InstallRipDescription(const std::string &programFolder, const std::string &path,
                                      CRipManager &rips);

} // namespace zira
