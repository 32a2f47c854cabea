/*
 * Holds the layout library as owned items that mirror the folder's ".lay" files. LoadAll lists the
 * folder and loads each file through LoadLayFile and ReadLayData, which check size, checksum and
 * name; it also sets m_folder, from which every file path is built. Add, Rename and Delete change
 * the file first and the list only when that succeeded, so the list stays what the next LoadAll
 * would find.
 */
#include "app/core/PrtLayOutlMan.h"

#include "app/core/AppHelpers.h"
#include "app/core/LibraryFolder.h"
#include "formats/CfgFileIo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"

#include <cstring>
#include <string>

namespace {

constexpr size_t kWordBytes = sizeof tag_PrtLayoutItem::words;
// A file is the words followed by a 4-byte byte sum of them; with nine words that is 36 + 4 = 40
// bytes.
constexpr size_t kFileBytes = kWordBytes + 4;
constexpr size_t kExtensionLength = 4; // ".lay"

// A layout name: 1 to 31 bytes that can name a file of the folder.
bool IsLayoutName(const char *name) {
    return zira::IsRecordFileName(name) && std::strlen(name) < sizeof tag_PrtLayoutItem::name;
}

} // namespace

std::unique_ptr<tag_PrtLayoutItem> CPrtLayOutlMan::ReadLayData(const char *fileName,
                                                               const BYTE *data, size_t size) {
    if (!fileName || !data || size < kFileBytes) return nullptr;
    const size_t length = std::strlen(fileName);
    // The name is the file name less its last four characters and must fit the name field with its
    // terminator: "a.lay" gives "a", while ".lay" alone is refused as empty.
    if (length <= kExtensionLength || length - kExtensionLength >= sizeof tag_PrtLayoutItem::name)
        return nullptr;
    if (plat::ReadLe32(data + kWordBytes) != ComputeByteSum(data, kWordBytes)) return nullptr;
    auto layout = std::make_unique<tag_PrtLayoutItem>();
    // Zeroed first so that the name copied below, which carries no terminator of its own, ends in
    // one.
    std::memset(layout.get(), 0, sizeof *layout);
    std::memcpy(layout->words, data, kWordBytes);
    std::memcpy(layout->name, fileName, length - kExtensionLength);
    // The name names the file again when the layout is renamed or deleted.
    if (!zira::IsRecordFileName(layout->name)) return nullptr;
    return layout;
}

std::unique_ptr<tag_PrtLayoutItem> CPrtLayOutlMan::LoadLayFile(LPCTSTR path) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return nullptr;
    BYTE data[kFileBytes];
    size_t got = 0;
    // At most kFileBytes are read; a shorter file leaves got below that size, and ReadLayData
    // refuses it.
    if (!editcommon::ReadUpTo(file, data, sizeof data, &got)) return nullptr;
    const char *name = path + std::strlen(path);
    while (name > path && name[-1] != '/' && name[-1] != '\\')
        --name;
    return ReadLayData(name, data, got);
}

int CPrtLayOutlMan::LoadAll(LPCTSTR folder) {
    std::vector<std::string> names;
    if (!zira::ListFiles(folder, "*.lay", names)) return 0;
    m_folder = zira::WithSeparator(folder);
    // The list is cleared only after the listing succeeded, so a failed listing leaves the library
    // as it was.
    m_layouts.clear();
    for (const std::string &name : names)
        if (auto layout = LoadLayFile(m_folder + name.c_str()))
            m_layouts.push_back(std::move(layout));
    return 1;
}

tag_PrtLayoutItem *CPrtLayOutlMan::FindByName(LPCTSTR name) const {
    if (!name) return nullptr;
    for (const auto &layout : m_layouts)
        if (plat::CompareNoCase(layout->name, name) == 0) return layout.get();
    return nullptr;
}

tag_PrtLayoutItem *CPrtLayOutlMan::GetRecordPtr(int index) const {
    if (index < 0 || index >= GetRecordCount()) return nullptr;
    return m_layouts[static_cast<size_t>(index)].get();
}

CString CPrtLayOutlMan::FilePath(const char *name) const {
    return m_folder + name + ".lay";
}

int CPrtLayOutlMan::SaveLayFile(const UINT32 *words, LPCTSTR name) {
    if (!words || !IsLayoutName(name)) return 0;
    BYTE data[kFileBytes];
    std::memcpy(data, words, kWordBytes);
    const UINT32 sum = ComputeByteSum(data, kWordBytes);
    std::memcpy(data + kWordBytes, &sum, sizeof sum);
    return plat::WriteFileAtomically(FilePath(name), data, sizeof data) ? 1 : 0;
}

int CPrtLayOutlMan::Add(const UINT32 *words, LPCTSTR name) {
    // Exists compares without case, so "A" blocks "a". The file is written before the item is
    // made, so a failed write leaves the list unchanged.
    if (!words || !IsLayoutName(name) || Exists(name)) return 0;
    if (!SaveLayFile(words, name)) return 0;
    auto layout = std::make_unique<tag_PrtLayoutItem>();
    std::memset(layout.get(), 0, sizeof *layout);
    std::memcpy(layout->words, words, kWordBytes);
    plat::CopyToFixedField(layout->name, sizeof layout->name, name);
    m_layouts.push_back(std::move(layout));
    return 1;
}

int CPrtLayOutlMan::Rename(int index, LPCTSTR newName) {
    tag_PrtLayoutItem *layout = GetRecordPtr(index);
    if (!layout || !IsLayoutName(newName)) return 0;
    const tag_PrtLayoutItem *same = FindByName(newName);
    if (same && same != layout) return 0;
    if (std::strcmp(layout->name, newName) == 0) return 1;
    // Here same can only be this layout, since another layout was refused above, so the two names
    // differ only in case.
    if (same) {
        // Only the case changes: the file calls would find the old file under the new name.
        if (!zira::RenameInFolder(FilePath(layout->name), (std::string(newName) + ".lay").c_str()))
            return 0;
        plat::CopyToFixedField(layout->name, sizeof layout->name, newName);
        return 1;
    }
    if (!SaveLayFile(layout->words, newName)) return 0;
    // The new file is written first, so a failed write keeps the old one; an old file that is
    // already gone counts as deleted.
    if (!DeleteFile(FilePath(layout->name)) && !zira::IsGone(GetLastError())) {
        // Two files would give two layouts at the next start: the new one goes again.
        const DWORD error = GetLastError();
        DeleteFile(FilePath(newName));
        // The cleanup's DeleteFile may change the last error, so the old file's error is restored
        // for the caller.
        SetLastError(error);
        return 0;
    }
    plat::CopyToFixedField(layout->name, sizeof layout->name, newName);
    return 1;
}

int CPrtLayOutlMan::Delete(int index) {
    tag_PrtLayoutItem *layout = GetRecordPtr(index);
    if (!layout) return 0;
    if (!DeleteFile(FilePath(layout->name)) && !zira::IsGone(GetLastError())) return 0;
    m_layouts.erase(m_layouts.begin() + index);
    return 1;
}
