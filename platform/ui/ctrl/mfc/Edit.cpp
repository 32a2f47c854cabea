#include "platform/ui/ctrl/mfc/Edit.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    return CWnd::Create(WC_EDIT, nullptr, style, rect, parent, id);
}

int CEdit::GetLine(int line, LPTSTR buffer, int max) const {
    if (!buffer || max < static_cast<int>(sizeof(WORD))) return 0;
    const WORD capacity = static_cast<WORD>(std::min(max, 0xFFFF));
    memcpy(buffer, &capacity, sizeof capacity);
    const int n = static_cast<int>(
        SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
    if (n < max) buffer[n] = '\0';
    return n;
}
