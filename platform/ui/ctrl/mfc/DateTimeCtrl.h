// CDateTimeCtrl: a thin window object over the date and time picker.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/ctrl/CommCtrl.h"

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    DWORD GetTime(SYSTEMTIME *time) const {
        return static_cast<DWORD>(
            SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
    }
    BOOL SetTime(const SYSTEMTIME *time) {
        return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE,
                                             reinterpret_cast<LPARAM>(time)));
    }
    DWORD GetRange(SYSTEMTIME *min, SYSTEMTIME *max) const;
    BOOL SetRange(const SYSTEMTIME *min, const SYSTEMTIME *max);
    BOOL SetFormat(LPCTSTR format) {
        return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(format)));
    }
};
