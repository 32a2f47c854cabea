// CRecentFileList: the most-recently-used file list of the File menu, kept in the application
// profile as section "Recent File List", entries "File1" .. "FileN" (the newest first).
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <vector>

#define AFX_ABBREV_FILENAME_LEN 30

class CCmdUI;

class CRecentFileList {
public:
    // start: the command id of the first entry (ID_FILE_MRU_FILE1); size: entries kept (1-16).
    CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size,
                    int maxDisplayLength = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_names.size()); }
    // Entry index (empty when unused or out of range).
    CString operator[](int index) const;

    // Puts the full path at the top; an entry naming the same file (any letter case) moves up
    // instead of appearing twice, and the oldest entry drops out when the list is full.
    virtual void Add(LPCTSTR pathName);
    virtual void Remove(int index);
    // The text shown for entry index: the path when it fits maxDisplayLength, else its file name
    // behind "...\"; FALSE for an empty entry.
    virtual BOOL GetDisplayName(CString &name, int index, LPCTSTR currentDir, int currentDirLength,
                                BOOL atLeastName = TRUE) const;

    // The File menu's recent-file items, from the item of cmdUI (the first entry's command) on:
    // one item "&1 name" ... per entry, or the item's first text, disabled, when the list is
    // empty.
    virtual void UpdateMenu(CCmdUI *cmdUI);

    virtual void ReadList();
    virtual void WriteList();

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nMaxDisplayLength;

private:
    std::vector<CString> m_names;
    CString m_strOriginal; // the menu's placeholder text
};
