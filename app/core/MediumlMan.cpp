/*
 * Keeps the media library in memory as owned records that mirror the folder's .mat files. LoadAll
 * rebuilds the list from disk. FindByName and GetRecordPtr hand out pointers into the list, which
 * stay valid until a reload or until that entry is erased. Save, Add, Rename and Delete change the
 * file first and touch the list only after the file step succeeded. They restore or remove files
 * when a later step fails.
 */
#include "app/core/MediumlMan.h"

#include "app/core/AppHelpers.h"
#include "app/core/LibraryFolder.h"
#include "formats/CfgFileIo.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"

#include <cstring>

namespace {

constexpr size_t kRecordBytes = sizeof(tag_Medium_Property);
constexpr size_t kSummedBytes = offsetof(tag_Medium_Property, checksum);

// A name as the library stores it: cut to 31 bytes at a character boundary.
std::string StoredName(const char *name) {
    char cut[sizeof tag_Medium_Property::name];
    plat::CopyToFixedField(cut, sizeof cut, name);
    return cut;
}

std::string RecordName(const tag_Medium_Property &record) {
    // strnlen bounds the name by its field, so a name that fills all 32 bytes without a NUL gives
    // 32 bytes instead of reading past the field.
    return std::string(record.name, ::strnlen(record.name, sizeof record.name));
}

} // namespace

std::unique_ptr<tag_Medium_Property> CMediumlMan::ReadMatData(const BYTE *data, size_t size) {
    // Bytes beyond one record are ignored; a shorter buffer fails.
    if (!data || size < kRecordBytes) return nullptr;
    auto record = std::make_unique<tag_Medium_Property>();
    std::memcpy(record.get(), data, kRecordBytes);
    if (record->checksum != ComputeByteSum(record.get(), kSummedBytes)) return nullptr;
    // The last name byte is forced to NUL after the sum check, so every record read has a
    // terminated name.
    record->name[sizeof record->name - 1] = 0;
    return record;
}

std::unique_ptr<tag_Medium_Property> CMediumlMan::LoadMatFile(LPCTSTR path) {
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return nullptr;
    // Only one record's worth is read. ReadMatData then rejects a short file by the byte count
    // got.
    std::vector<BYTE> data(kRecordBytes);
    size_t got = 0;
    if (!editcommon::ReadUpTo(file, data.data(), data.size(), &got)) return nullptr;
    return ReadMatData(data.data(), got);
}

int CMediumlMan::LoadAll(LPCTSTR folder) {
    std::vector<std::string> names;
    // An unlistable folder returns before anything is cleared, so the library keeps what it had.
    if (!zira::ListFiles(folder, "*.mat", names)) return 0;
    m_folder = zira::WithSeparator(folder);
    m_media.clear();
    m_counter = 0;
    for (const std::string &name : names) {
        auto record = LoadMatFile(m_folder + name.c_str());
        if (!record) continue;
        // Example: files read in order with ids 7 then 3 leave the counter at 3, and the next Add
        // gives id 4.
        m_counter = record->id;
        m_media.push_back(std::move(record));
    }
    return 1;
}

tag_Medium_Property *CMediumlMan::FindByName(LPCTSTR name) const {
    if (!name) return nullptr;
    for (const auto &medium : m_media)
        if (plat::CompareNoCase(RecordName(*medium).c_str(), name) == 0) return medium.get();
    return nullptr;
}

tag_Medium_Property *CMediumlMan::GetRecordPtr(int index) const {
    if (index < 0 || index >= GetRecordCount()) return nullptr;
    return m_media[static_cast<size_t>(index)].get();
}

CString CMediumlMan::FilePath(const char *name) const {
    return m_folder + name + ".mat";
}

int CMediumlMan::Save(tag_Medium_Property *record, LPCTSTR name) {
    if (!record || !zira::IsRecordFileName(name)) return 0;
    // The sum is written into the caller's record, so the record changes even when the write
    // fails.
    record->checksum = ComputeByteSum(record, kSummedBytes);
    return plat::WriteFileAtomically(FilePath(name), record, kRecordBytes) ? 1 : 0;
}

int CMediumlMan::Add(tag_Medium_Property *record, LPCTSTR name) {
    if (!record || !name) return 0;
    const std::string stored = StoredName(name);
    if (!zira::IsRecordFileName(stored.c_str()) || Exists(stored.c_str())) return 0;
    // This copy lets a failed write put back the id, name and sum that were written into the
    // caller's record.
    const tag_Medium_Property before = *record;
    record->id = m_counter + 1;
    plat::CopyToFixedField(record->name, sizeof record->name, stored.c_str());
    if (!Save(record, stored.c_str())) {
        *record = before;
        return 0;
    }
    // The counter moves only once the file exists, so a failed add uses no id.
    ++m_counter;
    m_media.push_back(std::make_unique<tag_Medium_Property>(*record));
    return 1;
}

int CMediumlMan::Rename(int index, LPCTSTR newName) {
    tag_Medium_Property *record = GetRecordPtr(index);
    if (!record || !newName) return 0;
    const std::string stored = StoredName(newName);
    if (!zira::IsRecordFileName(stored.c_str())) return 0;
    const tag_Medium_Property *same = FindByName(stored.c_str());
    // The lookup ignores case, so finding the record itself means the new name differs from the
    // old at most in case.
    if (same && same != record) return 0;
    const std::string oldName = RecordName(*record);
    // The name is unchanged byte for byte, so there is nothing to write.
    if (oldName == stored) return 1;
    tag_Medium_Property renamed = *record;
    plat::CopyToFixedField(renamed.name, sizeof renamed.name, stored.c_str());
    if (same) {
        // Only the case changes: the file calls would find the old file under the new name, so
        // it is rewritten in place and then renamed.
        if (!Save(&renamed, oldName.c_str())) return 0;
        if (!zira::RenameInFolder(FilePath(oldName.c_str()), (stored + ".mat").c_str())) {
            const DWORD error = GetLastError();
            // The old contents go back under the old name, so the file matches the unchanged
            // record. The rename's error code is kept for the caller.
            Save(record, oldName.c_str());
            SetLastError(error);
            return 0;
        }
        *record = renamed;
        return 1;
    }
    if (!Save(&renamed, stored.c_str())) return 0;
    // A file that is already gone counts as deleted. A name that cannot be a file name has no file
    // to delete.
    if (zira::IsRecordFileName(oldName.c_str()) && !DeleteFile(FilePath(oldName.c_str())) &&
        !zira::IsGone(GetLastError())) {
        // Two files would give two media at the next start: the new one goes again.
        const DWORD error = GetLastError();
        DeleteFile(FilePath(stored.c_str()));
        SetLastError(error);
        return 0;
    }
    *record = renamed;
    return 1;
}

int CMediumlMan::Delete(int index) {
    tag_Medium_Property *record = GetRecordPtr(index);
    if (!record) return 0;
    const std::string name = RecordName(*record);
    if (zira::IsRecordFileName(name.c_str()) && !DeleteFile(FilePath(name.c_str())) &&
        !zira::IsGone(GetLastError()))
        return 0;
    // Erasing frees the record and moves later indexes down by one, so pointers to it and old
    // indexes are no longer valid.
    m_media.erase(m_media.begin() + index);
    return 1;
}
