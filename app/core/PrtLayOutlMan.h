// The layer-layout library: one ".lay" file per layout in the library folder, named after the
// layout: the nine words (row count 1..8, then the row words) and the byte sum of their 36 bytes.
// A layout's name is its file name without the extension, 1 to 31 bytes; names are compared
// without regard to case and must be usable as file names in the library folder
// (zira::IsRecordFileName). Every file is written atomically. Used on the application thread.
#pragma once

#include "app/core/PrtLayoutItem.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class ZIRA_EXPORT CPrtLayOutlMan {
public:
    // Loads every "*.lay" file of the folder (byte-wise order of the file names; folders and bad
    // files skipped) in place of what the library held. 0 when the folder cannot be listed (the
    // library unchanged).
    int LoadAll(LPCTSTR folder);
    // A layout when the file holds at least 40 bytes, the sum of the first 36 is the next word
    // and the file name without its last four characters is a layout name; else null.
    static std::unique_ptr<tag_PrtLayoutItem> LoadLayFile(LPCTSTR path);
    // The same on the file's name and bytes.
    static std::unique_ptr<tag_PrtLayoutItem> ReadLayData(const char *fileName, const BYTE *data,
                                                          size_t size);

    tag_PrtLayoutItem *FindByName(LPCTSTR name) const;
    int Exists(LPCTSTR name) const { return FindByName(name) ? 1 : 0; }
    // Null for an index outside the list.
    tag_PrtLayoutItem *GetRecordPtr(int index) const;
    int GetRecordCount() const { return static_cast<int>(m_layouts.size()); }

    // Writes the nine words and their sum under name: 1 when written; 0 for a bad name (also
    // one outside 1..31 bytes) or a failed write (the old file then stays).
    int SaveLayFile(const UINT32 *words, LPCTSTR name);
    // Adds a layout: 1 when its file was written and it is in the list; 0 (nothing written) when
    // a layout of that name exists or the name is bad.
    int Add(const UINT32 *words, LPCTSTR name);
    // Writes the file of the new name first and only then deletes the old one. 0 (name and file
    // kept) for an index outside the list, a name another layout has or a bad one, or a failed
    // write. A name that differs only in case renames the file; the same name changes nothing.
    int Rename(int index, LPCTSTR newName);
    // Deletes the layout and its file. 0 for an index outside the list, or when its file exists
    // and cannot be deleted (the layout then stays).
    int Delete(int index);

    CString GetFolder() const { return m_folder; }

private:
    CString FilePath(const char *name) const;

    CString m_folder;
    std::vector<std::unique_ptr<tag_PrtLayoutItem>> m_layouts;
};
