// COleDataSource: the offering side of a data transfer inside the application: blocks cached by
// format, put on the clipboard or dragged to a registered drop target with DoDragDrop.
//
// DoDragDrop runs its own message loop until a mouse button is released (a drop on the target
// under the pointer when it accepts one of the allowed effects) or Esc is pressed (cancel).
// Mouse positions come from the mouse messages of the queue, whichever window they are for, so
// the same loop serves the screen and tests that post the pointer's moves.
#pragma once

#include "platform/ui/dnd/OleDataObject.h"

#include <map>

class COleDropSource;

class COleDataSource {
public:
    COleDataSource() = default;
    virtual ~COleDataSource(); // frees the cached blocks
    COleDataSource(const COleDataSource &) = delete;
    COleDataSource &operator=(const COleDataSource &) = delete;

    // Takes ownership of the block; data of the same format is replaced.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL memory);
    void Empty();
    BOOL HasData(CLIPFORMAT format) const;
    // The cached block (still owned by the source); null when absent.
    HGLOBAL Peek(CLIPFORMAT format) const;
    // Puts copies of every cached block on the clipboard (emptying it first).
    BOOL SetClipboard();

    // The effect the target performed, or DROPEFFECT_NONE when cancelled or refused.
    DROPEFFECT DoDragDrop(DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT startDrag = nullptr, COleDropSource *dropSource = nullptr);

private:
    std::map<CLIPFORMAT, HGLOBAL> m_data;
};
