#include "platform/ui/dnd/OleDataObject.h"

#include "platform/ui/dnd/Clipboard.h"
#include "platform/ui/dnd/OleDataSource.h"

#include <cstring>

namespace plat::ui {

HGLOBAL CopyGlobal(HGLOBAL memory) {
    SetLastError(ERROR_SUCCESS);
    SIZE_T size = GlobalSize(memory);
    const void *bytes = GlobalLock(memory);
    if (!bytes) return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy) {
        if (size) std::memcpy(GlobalLock(copy), bytes, size);
        GlobalUnlock(copy);
    }
    GlobalUnlock(memory);
    return copy;
}

} // namespace plat::ui

BOOL COleDataObject::AttachClipboard() {
    m_source = nullptr;
    m_clipboard = CountClipboardFormats() > 0;
    return m_clipboard ? TRUE : FALSE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format) const {
    if (m_source) return m_source->HasData(format);
    if (m_clipboard) return IsClipboardFormatAvailable(format);
    return FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format) const {
    if (m_source) return plat::ui::CopyGlobal(m_source->Peek(format));
    if (!m_clipboard || !OpenClipboard(nullptr)) return nullptr;
    HGLOBAL copy = plat::ui::CopyGlobal(GetClipboardData(format));
    CloseClipboard();
    return copy;
}
