// The error texts of the application: a list of {code, title, description} read once from the
// binary list "INFODES.edl" (an MFC archive) or, when that cannot be opened, from its text twin
// (".txt" in place of ".edl"). The message strip, the start-up list and the print records look
// codes up here.
#pragma once

#include "platform/String.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

class ZIRA_EXPORT CERMan {
public:
    struct Entry {
        INT32 code;
        CString title;
        CString description;
    };

    // The binary list's first word.
    static constexpr UINT32 kMagic = 0x4D54AABBu;

    // TRUE at once when the list holds entries. Otherwise reads the binary list, or its text
    // twin when the binary one cannot be opened. FALSE for a binary list with another first word,
    // one that ends before its counted entries (those read before stay), or a twin that cannot
    // be opened.
    BOOL Load(LPCTSTR path);
    // The text form: FALSE when the file cannot be opened, else TRUE.
    BOOL LoadText(LPCTSTR path);
    // The binary form from bytes (the archive without its file).
    BOOL LoadBinary(const BYTE *data, size_t size);
    // The text form from its bytes.
    void ParseText(const char *text, size_t size);

    // The first entry with the code: TRUE with its title and description. Otherwise FALSE, the
    // title string 51611 formatted with the code and the description empty.
    BOOL GetErrorText(INT32 code, CString &title, CString &description) const;

    const std::vector<Entry> &Entries() const { return m_entries; }
    void Free() { m_entries.clear(); }

    // The title of a code that no entry has: string 51611 formatted with the code.
    static CString UnknownCodeText(INT32 code);

    // A decimal code: at most 11 digits, or "-" and at most 9 digits.
    static bool IsCodeText(const CString &text);

private:
    std::vector<Entry> m_entries;
};
