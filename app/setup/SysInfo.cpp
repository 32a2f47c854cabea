/*
 * Builds the system information lines, keeps the default RIP type file and installs RIP
 * description files. An installed description is read in one bounded read and checked for the
 * magic word, its checksum and a duplicate signature. It is then copied into the RIP folder under
 * its own name and registered with the RIP manager, and the copy is removed if registration fails.
 */
#include "app/setup/SysInfo.h"

#include "app/core/AppHelpers.h"
#include "app/core/FileBytes.h"
#include "app/res/TextIds.h"
#include "records/PrinterInfo.h"
#include "imgsrc/RipItem.h"
#include "imgsrc/RipManager.h"
#include "platform/AtomicFile.h"
#include "platform/String.h"

#include <cstring>
#include <filesystem>
#include <vector>

// The result codes double as text ids, so these must stay equal to the resource ids.
static_assert(zira::kRipWrongMagic == IDS_RIP_WRONG_MAGIC &&
              zira::kRipDuplicate == IDS_RIP_DUPLICATE && zira::kRipWrongSum == IDS_RIP_WRONG_SUM &&
              zira::kRipNotCopied == IDS_RIP_NOT_COPIED);

namespace zira {

namespace {

// Expected file layout: the magic word, a tag_RIPITEM, up to kMaxTables tables of kTableBytes
// bytes each, then a 4-byte sum.
constexpr UINT32 kCurrentMagic = RDV_MAGIC_TABLE40;
constexpr size_t kTableBytes = 40;
constexpr int kMaxTables = 16;

// memcpy reads the value at any alignment, in host byte order.
template <typename T> T At(const BYTE *p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

} // namespace

CString VersionLine(const char *buildDate, int motionDriverType, UINT32 deviceType,
                    const char *waveformName) {
    CString line;
    line.Format("V2.1.2.3 %s CE STD S32%s", buildDate ? buildDate : "",
                motionDriverType == 8 ? " ESY" : " STD");
    CString part;
    if (deviceType != 0)
        part.Format(" C%u", deviceType);
    else
        part = " G";
    line += part;
    if (waveformName && *waveformName) {
        part.Format(" [%s]", waveformName);
        line += part;
    }
    return line;
}

CString ConfigurationLine(const char *machineType, const char *headConfigText, int machineKind) {
    CString line;
    if (machineType && *machineType) line = CString(machineType) + "    ";
    CString tail;
    tail.Format("%s  M%d ZE %d ", headConfigText ? headConfigText : "", machineKind, 2);
    return line + tail;
}

CString HardwareLine(const tag_Printer_Info &info) {
    // The record is read as raw bytes at fixed offsets: a 16-bit value at 10, bytes 9 and 8, and
    // 32-bit values at 12, 16, 28 and 32.
    const auto *p = reinterpret_cast<const BYTE *>(&info);
    CString line;
    line.Format("MB: %04x-%02x-%02x CB:%08X / %08X  DP:%X / %X ",
                static_cast<unsigned>(At<UINT16>(p, 10)), static_cast<unsigned>(p[9]),
                static_cast<unsigned>(p[8]), At<UINT32>(p, 12), At<UINT32>(p, 16),
                At<UINT32>(p, 28), At<UINT32>(p, 32));
    return line;
}

std::string RipFolder(const std::string &programFolder) {
    return programFolder + "/Driver/RIP/";
}

std::string DefaultRipPath(const std::string &programFolder) {
    return RipFolder(programFolder) + "default";
}

bool ReadDefaultRip(const std::string &programFolder, UINT32 &signature) {
    std::vector<BYTE> bytes;
    // A failed read and a file shorter than 4 bytes both return false and leave signature
    // untouched.
    if (!ReadFileHead(DefaultRipPath(programFolder).c_str(), bytes, 4, nullptr) || bytes.size() < 4)
        return false;
    signature = At<UINT32>(bytes.data(), 0);
    return true;
}

bool WriteDefaultRip(const std::string &programFolder, UINT32 signature) {
    return plat::WriteFileAtomically(DefaultRipPath(programFolder).c_str(), &signature, 4) != FALSE;
}

void DeleteDefaultRip(const std::string &programFolder) {
    std::error_code ignored;
    // The error_code overload makes a missing file or a failed removal silent.
    std::filesystem::remove(DefaultRipPath(programFolder), ignored);
}

int InstallRipDescription(const std::string &programFolder, const std::string &path,
                          CRipManager &rips) {
    std::vector<BYTE> bytes;
    // Enough for the largest accepted layout; a longer file is read only up to here.
    const size_t most = 4 + sizeof(tag_RIPITEM) + kMaxTables * kTableBytes + 4;
    if (!ReadFileHead(path.c_str(), bytes, most, nullptr)) return kRipNotCopied;
    if (bytes.size() < 4 || At<UINT32>(bytes.data(), 0) != kCurrentMagic) return kRipWrongMagic;
    // The smallest valid file: magic, item and sum with no tables.
    if (bytes.size() < 4 + sizeof(tag_RIPITEM) + 4) return kRipWrongSum;
    const BYTE *item = bytes.data() + 4;
    const UINT32 tables = At<UINT32>(item, offsetof(tag_RIPITEM, colorTableCount));
    // The table count is capped at kMaxTables; e.g. 3 tables sum sizeof(tag_RIPITEM) + 120 bytes,
    // with the stored sum read right after them.
    const size_t summed = sizeof(tag_RIPITEM) + std::min<UINT32>(tables, kMaxTables) * kTableBytes;
    if (bytes.size() < 4 + summed + 4) return kRipWrongSum;
    if (ComputeByteSum(item, summed) != At<UINT32>(item, summed)) return kRipWrongSum;
    if (rips.IsExistSignautre(At<UINT32>(item, 0))) return kRipDuplicate;

    // Copied under its own name, never over a file of that name; registered only when copied.
    const std::string name = std::filesystem::path(path).filename().string();
    const std::string target = RipFolder(programFolder) + name;
    std::error_code ec;
    std::filesystem::create_directories(RipFolder(programFolder), ec);
    // An empty name, an existing file of that name or a failed copy all give kRipNotCopied; a
    // failed create_directories surfaces here through the copy.
    if (name.empty() || std::filesystem::exists(target, ec) ||
        !std::filesystem::copy_file(path, target, ec) || ec)
        return kRipNotCopied;
    tag_RIPITEM *added = rips.InsertRsp(target.c_str(), 1);
    if (!added) {
        // The copy is removed so no unregistered file stays in the folder.
        std::filesystem::remove(target, ec);
        return kRipNotCopied;
    }
    // The item's file name, held within its field, as the registry names the files it finds.
    plat::CopyToFixedField(added->rdvName, sizeof added->rdvName, name.c_str());
    return kRipInstalled;
}

} // namespace zira
