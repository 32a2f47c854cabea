// The ink configurations of the application: the ".ifg" files of one folder (written by the ink
// configuration editor), listed by name and loaded with their colour blocks turned one place for
// the heads: the loaded record's block 0 is the file's block 1, block 1 its block 2, block 2 its
// block 3 and block 3 its block 0, and the word at +1620 is 1. A file is an ink configuration
// when its first 1752 bytes (only those are read) are a record whose byte sum of the first 1748
// is the word at +1748 and that is within the editor's limits (the editors' strict reader).
// Application thread only.
#pragma once

#include "editors/common/InkConfig.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

class ZIRA_EXPORT CInkFMan {
public:
    // Keeps the folder and lists the names (without ".ifg", byte-wise order) of its valid ".ifg"
    // files: 1 when at least one was found, else 0 (an empty list).
    int ScanFolder(LPCTSTR folder);
    // Loads a configuration: by full path when byPath, else by name in the folder (".ifg"
    // appended when the name does not hold it). 1 when valid; out (when given) then receives the
    // turned record. 0 otherwise, out untouched.
    int LoadInkCfg(LPCTSTR nameOrPath, InkConfigRecord *out, BOOL byPath = FALSE) const;
    // The same on a file's bytes.
    static int ReadInkCfgData(const BYTE *data, size_t size, InkConfigRecord *out);

    int GetCount() const { return static_cast<int>(m_names.size()); }
    // Throws std::invalid_argument for an index outside the list.
    CString GetName(int index) const;
    CString GetFilePath(LPCTSTR name) const { return m_folder + name + ".ifg"; }
    // The folder of the list (with its trailing separator; empty before ScanFolder).
    const CString &GetFolder() const { return m_folder; }
    int Exists(LPCTSTR name) const;
    int IsValidInkCfg(LPCTSTR fileName) const {
        return LoadInkCfg(m_folder + fileName, nullptr, TRUE);
    }

private:
    CString m_folder;
    std::vector<std::string> m_names;
};
