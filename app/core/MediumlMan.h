// The media library: one ".mat" file per medium (tag_Medium_Property) in the library folder,
// named after the medium. A file is read when it holds at least 17312 bytes and the byte sum of
// its first 17308 bytes is the word at +17308. Names (at most 31 bytes, longer ones are cut) are
// compared without regard to case, and must be usable as file names in the library folder
// (zira::IsRecordFileName). Every file is written atomically. Used on the application thread.
#pragma once

#include "app/core/MediumProperty.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class ZIRA_EXPORT CMediumlMan {
public:
    // Loads every "*.mat" file of the folder (byte-wise order of the file names; folders and bad
    // files skipped) in place of what the library held; the id counter becomes the id of the last
    // medium read. 0 when the folder cannot be listed (the library unchanged).
    int LoadAll(LPCTSTR folder);
    static std::unique_ptr<tag_Medium_Property> LoadMatFile(LPCTSTR path);
    // The same on the file's bytes.
    static std::unique_ptr<tag_Medium_Property> ReadMatData(const BYTE *data, size_t size);

    tag_Medium_Property *FindByName(LPCTSTR name) const;
    int Exists(LPCTSTR name) const { return FindByName(name) ? 1 : 0; }
    // Null for an index outside the list.
    tag_Medium_Property *GetRecordPtr(int index) const;
    int GetRecordCount() const { return static_cast<int>(m_media.size()); }

    // Sets the record's sum and writes it to the folder under name: 1 when written; 0 for a bad
    // name or a failed write (the old file then stays).
    int Save(tag_Medium_Property *record, LPCTSTR name);
    // Adds a copy of record under name: the counter grows by one and becomes the record's id, the
    // name (cut to 31 bytes) goes into the record, the file is written. 0 (the library and record
    // unchanged) when a medium of that name exists, the name is bad or the file is not written.
    int Add(tag_Medium_Property *record, LPCTSTR name);
    // Writes the file of the new name first and only then deletes the old one. 0 (name and file
    // kept) for an index outside the list, a name another medium has or a bad one, or a failed
    // write. A name that differs only in case renames the file; the same name changes nothing.
    int Rename(int index, LPCTSTR newName);
    // Deletes the medium and its file. 0 for an index outside the list, or when its file exists
    // and cannot be deleted (the medium then stays).
    int Delete(int index);

    UINT32 GetIdCounter() const { return m_counter; }
    CString GetFolder() const { return m_folder; }

private:
    CString FilePath(const char *name) const;

    UINT32 m_counter = 0;
    CString m_folder;
    std::vector<std::unique_ptr<tag_Medium_Property>> m_media;
};
