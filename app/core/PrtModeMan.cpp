#include "app/core/PrtModeMan.h"

#include "app/core/AppHelpers.h"
#include "app/core/LibraryFolder.h"
#include "formats/CfgFileIo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "platform/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kRecordBytes = sizeof(tag_PRTMODE_PARAM);
constexpr size_t kLegacyBytes = 764;
constexpr size_t kIdOffset = 0;
constexpr size_t kStoredOffset = 4;
constexpr size_t kNameOffset = 184;
constexpr size_t kNameBytes = 64;
constexpr size_t kClearedOffset = 280;
constexpr size_t kLegacyClearedByte = 368;
constexpr size_t kSumOffset = 760;
static_assert(kNameOffset + kNameBytes <= kClearedOffset);
static_assert(kSumOffset + 8 == kRecordBytes);

const char kExtension[] = ".pmc";
constexpr size_t kExtensionLength = sizeof kExtension - 1;

BYTE *Bytes(tag_PRTMODE_PARAM &record) {
    return reinterpret_cast<BYTE *>(&record);
}
const BYTE *Bytes(const tag_PRTMODE_PARAM &record) {
    return reinterpret_cast<const BYTE *>(&record);
}

void PutWord(tag_PRTMODE_PARAM &record, size_t offset, UINT32 value) {
    std::memcpy(Bytes(record) + offset, &value, sizeof value);
}

void SetName(tag_PRTMODE_PARAM &record, const char *name) {
    plat::CopyToFixedField(reinterpret_cast<char *>(Bytes(record) + kNameOffset), kNameBytes, name);
}

// A name as the library stores it: cut to 63 bytes at a character boundary.
std::string StoredName(const char *name) {
    char cut[kNameBytes];
    plat::CopyToFixedField(cut, sizeof cut, name);
    return cut;
}

// The file name without its ".pmc", when it has one.
std::string Stem(const std::string &fileName) {
    size_t n = fileName.size();
    if (n >= kExtensionLength &&
        plat::CompareNoCase(fileName.c_str() + n - kExtensionLength, kExtension) == 0)
        return fileName.substr(0, n - kExtensionLength);
    return fileName;
}

bool IsFile(const std::string &nativePath) {
    struct stat st;
    return ::stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void PrtModeDeleter::operator()(tag_PRTMODE_PARAM *record) const {
    if (!record) return;
    FreeModeDesc(record->customMask);
    delete record;
}

PrtModePtr NewPrtMode() {
    return PrtModePtr(new tag_PRTMODE_PARAM{});
}

UINT32 PrtModeId(const tag_PRTMODE_PARAM &record) {
    return plat::ReadLe32(Bytes(record));
}

std::string PrtModeName(const tag_PRTMODE_PARAM &record) {
    const char *name = reinterpret_cast<const char *>(Bytes(record) + kNameOffset);
    return std::string(name, ::strnlen(name, kNameBytes - 1));
}

PrtModePtr CPrtModeMan::ReadPmcData(const BYTE *data, size_t size) {
    if (!data) return nullptr;
    // Older files hold 764 bytes; newer ones 768, and only those are read of a longer file.
    const size_t read = std::min(size, kRecordBytes);
    if (read != kLegacyBytes && read != kRecordBytes) return nullptr;
    PrtModePtr record = NewPrtMode();
    BYTE *bytes = Bytes(*record);
    std::memcpy(bytes, data, read);
    // What a file holds at the pointers means nothing here (and must never be freed).
    record->deviceControlData = nullptr;
    record->customMask = nullptr;
    const UINT32 sum = ComputeByteSum(data, kSumOffset);
    if (read == kLegacyBytes) {
        if (plat::ReadLe32(bytes + kSumOffset) != sum) return nullptr;
        bytes[kLegacyClearedByte] = 0;
    } else {
        UINT64 stored;
        std::memcpy(&stored, bytes + kSumOffset, sizeof stored);
        if (stored != sum) return nullptr;
    }
    PutWord(*record, kClearedOffset, 0);
    bytes[kNameOffset + kNameBytes - 1] = 0;
    return record;
}

PrtModePtr CPrtModeMan::LoadPmcFile(LPCTSTR path, LPCTSTR fileName) const {
    if (!path || !fileName) return nullptr;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return nullptr;
    BYTE data[kRecordBytes];
    size_t got = 0;
    if (!editcommon::ReadUpTo(file, data, sizeof data, &got)) return nullptr;
    file.Abort();
    PrtModePtr record = ReadPmcData(data, got);
    if (!record) return nullptr;

    // The description lies in the folder named after the file: Fine.pmc has Fine/Fine.txt. Mode
    // names keep their case, so the folder and the text are taken in the file's own spelling.
    std::string folder = Stem(plat::ResolvePath(path)) + "/";
    std::string text = folder + Stem(fileName) + ".txt";
    if (IsFile(text))
        record->customMask = LoadModeDesc(folder.c_str(), text.c_str(), m_inks).release();
    return record;
}

int CPrtModeMan::LoadAll(LPCTSTR folder) {
    std::vector<std::string> names;
    if (!zira::ListFiles(folder, "*.pmc", names)) return 0;
    m_folder = zira::WithSeparator(folder);
    m_modes.clear();
    for (const std::string &name : names) {
        PrtModePtr record = LoadPmcFile((NativeFolder() + name).c_str(), name.c_str());
        if (!record) continue;
        PutWord(*record, kIdOffset, static_cast<UINT32>(m_modes.size()));
        PutWord(*record, kStoredOffset, 1);
        m_modes.push_back(std::move(record));
    }
    m_nextId = static_cast<UINT32>(m_modes.size());
    return 1;
}

tag_PRTMODE_PARAM *CPrtModeMan::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) throw std::invalid_argument("print mode index");
    return m_modes[static_cast<size_t>(index)].get();
}

std::vector<PrtModePtr>::const_iterator CPrtModeMan::Find(UINT32 id) const {
    return std::find_if(m_modes.begin(), m_modes.end(),
                        [id](const PrtModePtr &mode) { return PrtModeId(*mode) == id; });
}

tag_PRTMODE_PARAM *CPrtModeMan::FindById(UINT32 id) const {
    auto it = Find(id);
    return it == m_modes.end() ? nullptr : it->get();
}

tag_PRTMODE_PARAM *CPrtModeMan::FindByName(LPCTSTR name) const {
    if (!name) return nullptr;
    for (const PrtModePtr &mode : m_modes)
        if (plat::CompareNoCase(PrtModeName(*mode).c_str(), name) == 0) return mode.get();
    return nullptr;
}

// The library folder, found without regard to case, with its separator.
std::string CPrtModeMan::NativeFolder() const {
    std::string folder = plat::ResolvePath(m_folder);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The file of a mode: the name as it is, in the library folder.
std::string CPrtModeMan::FilePath(const char *name) const {
    return NativeFolder() + name + kExtension;
}

int CPrtModeMan::SavePmcFile(tag_PRTMODE_PARAM *record, LPCTSTR name) {
    if (!record) return 0;
    const std::string fileName = name ? std::string(name) : PrtModeName(*record);
    if (!zira::IsRecordFileName(fileName.c_str())) return 0;
    // The in-memory pointers mean nothing in a file: it holds 0 there.
    tag_PRTMODE_PARAM stored = *record;
    stored.deviceControlData = nullptr;
    stored.customMask = nullptr;
    PutWord(stored, kStoredOffset, 1);
    const UINT64 sum = ComputeByteSum(&stored, kSumOffset);
    std::memcpy(Bytes(stored) + kSumOffset, &sum, sizeof sum);
    plat::AtomicFileWriter writer;
    if (!writer.OpenNative(FilePath(fileName.c_str())) || !writer.Write(&stored, kRecordBytes) ||
        !writer.Commit())
        return 0;
    PutWord(*record, kStoredOffset, 1);
    std::memcpy(Bytes(*record) + kSumOffset, &sum, sizeof sum);
    return 1;
}

int CPrtModeMan::Add(PrtModePtr &record, LPCTSTR name) {
    if (!record || !name) return 0;
    const std::string stored = StoredName(name);
    if (!zira::IsRecordFileName(stored.c_str()) || Exists(stored.c_str())) return 0;
    const tag_PRTMODE_PARAM before = *record;
    PutWord(*record, kStoredOffset, 1);
    PutWord(*record, kIdOffset, m_nextId);
    SetName(*record, stored.c_str());
    // A description belongs to the record it was read for; a copy of a listed mode must not
    // free it a second time.
    for (const PrtModePtr &mode : m_modes)
        if (record->customMask && mode->customMask == record->customMask)
            record->customMask = nullptr;
    if (!SavePmcFile(record.get(), stored.c_str())) {
        *record = before;
        return 0;
    }
    m_modes.push_back(std::move(record));
    ++m_nextId;
    return 1;
}

int CPrtModeMan::Rename(UINT32 id, LPCTSTR newName) {
    auto it = Find(id);
    if (it == m_modes.end() || !newName) return 0;
    const std::string stored = StoredName(newName);
    if (!zira::IsRecordFileName(stored.c_str())) return 0;
    const tag_PRTMODE_PARAM *same = FindByName(stored.c_str());
    if (same && same != it->get()) return 0;
    const std::string oldName = PrtModeName(**it);
    if (oldName == stored) return 1;
    tag_PRTMODE_PARAM renamed = **it;
    SetName(renamed, stored.c_str());
    if (!SavePmcFile(&renamed, stored.c_str())) return 0;
    if (zira::IsRecordFileName(oldName.c_str()) &&
        ::unlink(FilePath(oldName.c_str()).c_str()) != 0 && errno != ENOENT) {
        // Two files would give two modes at the next start: the new one goes again.
        const int error = errno;
        ::unlink(FilePath(stored.c_str()).c_str());
        plat::SetLastErrorFromErrno(error);
        return 0;
    }
    **it = renamed;
    return 1;
}

int CPrtModeMan::Delete(UINT32 id) {
    auto it = Find(id);
    if (it == m_modes.end()) return 0;
    const std::string name = PrtModeName(**it);
    if (zira::IsRecordFileName(name.c_str()) && ::unlink(FilePath(name.c_str()).c_str()) != 0 &&
        errno != ENOENT) {
        plat::SetLastErrorFromErrno(errno);
        return 0;
    }
    // Moved, not freed: the record's address stays what the pointers to it hold.
    const auto pos = m_modes.begin() + (it - m_modes.cbegin());
    m_deleted.push_back(std::move(*pos));
    m_modes.erase(pos);
    return 1;
}
