#include "platform/ui/ctrl/mfc/DateTimeCtrl.h"

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id) {
    return CWnd::Create(DATETIMEPICK_CLASS, nullptr, style, rect, parent, id);
}

DWORD CDateTimeCtrl::GetRange(SYSTEMTIME *min, SYSTEMTIME *max) const {
    SYSTEMTIME range[2] = {};
    const DWORD flags =
        static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)));
    if (min) *min = range[0];
    if (max) *max = range[1];
    return flags;
}

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME *min, const SYSTEMTIME *max) {
    SYSTEMTIME range[2] = {};
    WPARAM flags = 0;
    if (min) {
        range[0] = *min;
        flags |= GDTR_MIN;
    }
    if (max) {
        range[1] = *max;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(range)));
}
