// COleDataObject: the receiving side of a data transfer, looking at a data source being dragged
// or at the clipboard. What it hands out is a copy that belongs to the caller.
#pragma once

#include "platform/WinTypes.h"
#include "platform/GlobalMemory.h"

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u
#define DROPEFFECT_SCROLL 0x80000000u

typedef WORD CLIPFORMAT;

class COleDataSource;

class COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject() = default;

    // Looks at a data source (not owned).
    void Attach(COleDataSource *source) { m_source = source, m_clipboard = false; }
    // Looks at the clipboard; FALSE when it holds nothing.
    BOOL AttachClipboard();
    void Release() { m_source = nullptr, m_clipboard = false; }

    BOOL IsDataAvailable(CLIPFORMAT format) const;
    // A copy of the data of a format (the caller frees it with GlobalFree); null when absent.
    HGLOBAL GetGlobalData(CLIPFORMAT format) const;

private:
    COleDataSource *m_source = nullptr;
    bool m_clipboard = false;
};

namespace plat::ui {
// A new block with the same bytes; null for an invalid handle or no memory.
HGLOBAL CopyGlobal(HGLOBAL memory);
} // namespace plat::ui
