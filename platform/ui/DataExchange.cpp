#include "platform/ui/DataExchange.h"

#include "platform/ui/StandardControls.h"
#include "platform/ui/Wnd.h"

#include "platform/MessageBox.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

CDataExchange::CDataExchange(CWnd *dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    if (!control) m_bFailed = TRUE; // a missing control is a fault of the dialog, not the operator
    m_lastControl = control;
    m_lastIsEdit = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
    HWND control = PrepareCtrl(id);
    m_lastIsEdit = TRUE;
    return control;
}

void CDataExchange::Fail() {
    m_bFailed = TRUE;
    if (!m_bSaveAndValidate || !m_lastControl) return;
    ::SetFocus(m_lastControl);
    if (m_lastIsEdit) ::SendMessage(m_lastControl, EM_SETSEL, 0, -1);
}

namespace {

bool Skip(CDataExchange *dx) {
    return dx->m_bFailed != FALSE;
}

CString TextOf(HWND control) {
    CString text;
    CWnd::FromHandle(control)->GetWindowText(text);
    return text;
}

void Tell(CDataExchange *dx, const CString &text) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    dx->Fail();
}

// Whole-text parsing: blanks around the number are allowed, nothing else.
bool ParseSigned(const char *text, long long &out) {
    char *end = nullptr;
    errno = 0;
    out = strtoll(text, &end, 10);
    if (end == text || errno) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

bool ParseUnsigned(const char *text, unsigned long long &out) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '-') return false;
    char *end = nullptr;
    errno = 0;
    out = strtoull(text, &end, 10);
    if (end == text || errno) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

bool ParseReal(const char *text, double &out) {
    char *end = nullptr;
    errno = 0;
    out = strtod(text, &end);
    if (end == text || errno || !std::isfinite(out)) return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

template <class T> void TextSigned(CDataExchange *dx, int id, T &value) {
    if (Skip(dx)) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format("%lld", static_cast<long long>(value));
        ::SetWindowText(control, text);
        return;
    }
    long long parsed;
    if (!ParseSigned(TextOf(control), parsed) || parsed < std::numeric_limits<T>::min() ||
        parsed > std::numeric_limits<T>::max()) {
        Tell(dx, "Please enter an integer.");
        return;
    }
    value = static_cast<T>(parsed);
}

template <class T> void TextUnsigned(CDataExchange *dx, int id, T &value) {
    if (Skip(dx)) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format("%llu", static_cast<unsigned long long>(value));
        ::SetWindowText(control, text);
        return;
    }
    unsigned long long parsed;
    if (!ParseUnsigned(TextOf(control), parsed) || parsed > std::numeric_limits<T>::max()) {
        Tell(dx, "Please enter a positive integer.");
        return;
    }
    value = static_cast<T>(parsed);
}

template <class T> void TextReal(CDataExchange *dx, int id, T &value, int digits) {
    if (Skip(dx)) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format("%.*g", digits, static_cast<double>(value));
        ::SetWindowText(control, text);
        return;
    }
    double parsed;
    if (!ParseReal(TextOf(control), parsed) ||
        std::fabs(parsed) > static_cast<double>(std::numeric_limits<T>::max())) {
        Tell(dx, "Please enter a number.");
        return;
    }
    value = static_cast<T>(parsed);
}

template <class T> void Range(CDataExchange *dx, T value, T minValue, T maxValue, bool real) {
    if (Skip(dx) || !dx->m_bSaveAndValidate) return;
    if (value >= minValue && value <= maxValue) return;
    CString text;
    if (real)
        text.Format("Please enter a number between %.*g and %.*g.", DBL_DIG,
                    static_cast<double>(minValue), DBL_DIG, static_cast<double>(maxValue));
    else if (std::numeric_limits<T>::is_signed)
        text.Format("Please enter an integer between %lld and %lld.",
                    static_cast<long long>(minValue), static_cast<long long>(maxValue));
    else
        text.Format("Please enter an integer between %llu and %llu.",
                    static_cast<unsigned long long>(minValue),
                    static_cast<unsigned long long>(maxValue));
    Tell(dx, text);
}

} // namespace

void DDX_Text(CDataExchange *dx, int id, int &value) {
    TextSigned(dx, id, value);
}
void DDX_Text(CDataExchange *dx, int id, UINT &value) {
    TextUnsigned(dx, id, value);
}
void DDX_Text(CDataExchange *dx, int id, BYTE &value) {
    TextUnsigned(dx, id, value);
}
void DDX_Text(CDataExchange *dx, int id, short &value) {
    TextSigned(dx, id, value);
}
void DDX_Text(CDataExchange *dx, int id, float &value) {
    TextReal(dx, id, value, FLT_DIG);
}
void DDX_Text(CDataExchange *dx, int id, double &value) {
    TextReal(dx, id, value, DBL_DIG);
}

void DDX_Text(CDataExchange *dx, int id, CString &value) {
    if (Skip(dx)) return;
    HWND control = dx->PrepareEditCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        value = TextOf(control);
    else
        ::SetWindowText(control, value);
}

void DDX_Check(CDataExchange *dx, int id, int &value) {
    if (Skip(dx)) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
    else if (value >= 0 && value <= 2)
        ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange *dx, int id, int &value) {
    if (Skip(dx)) return;
    HWND first = dx->PrepareCtrl(id);
    if (!first) return;
    // The group: this radio button and the radio buttons after it up to the next WS_GROUP.
    if (dx->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND control = first; control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        if (control != first && (::GetWindowLong(control, GWL_STYLE) & WS_GROUP)) break;
        if (::SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (dx->m_bSaveAndValidate) {
                if (::SendMessage(control, BM_GETCHECK, 0, 0) != 0) value = index;
            } else {
                ::SendMessage(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED,
                              0);
            }
            ++index;
        }
    }
}

void DDX_CBIndex(CDataExchange *dx, int id, int &index) {
    if (Skip(dx)) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange *dx, int id, CString &value) {
    if (Skip(dx)) return;
    HWND control = dx->PrepareCtrl(id);
    if (!control) return;
    if (dx->m_bSaveAndValidate) {
        value = TextOf(control);
    } else if (::SendMessage(control, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == CB_ERR) {
        ::SetWindowText(control, value);
    }
}

void DDX_Control(CDataExchange *dx, int id, CWnd &control) {
    if (Skip(dx) || control.m_hWnd) return;
    HWND item = dx->PrepareCtrl(id);
    if (item) control.SubclassWindow(item);
}

void DDV_MinMaxInt(CDataExchange *dx, int value, int minValue, int maxValue) {
    Range(dx, value, minValue, maxValue, false);
}
void DDV_MinMaxUInt(CDataExchange *dx, UINT value, UINT minValue, UINT maxValue) {
    Range(dx, value, minValue, maxValue, false);
}
void DDV_MinMaxLong(CDataExchange *dx, LONG value, LONG minValue, LONG maxValue) {
    Range(dx, value, minValue, maxValue, false);
}
void DDV_MinMaxDWord(CDataExchange *dx, DWORD value, DWORD minValue, DWORD maxValue) {
    Range(dx, value, minValue, maxValue, false);
}
void DDV_MinMaxByte(CDataExchange *dx, BYTE value, BYTE minValue, BYTE maxValue) {
    Range(dx, value, minValue, maxValue, false);
}
void DDV_MinMaxFloat(CDataExchange *dx, float value, float minValue, float maxValue) {
    Range(dx, value, minValue, maxValue, true);
}
void DDV_MinMaxDouble(CDataExchange *dx, double value, double minValue, double maxValue) {
    Range(dx, value, minValue, maxValue, true);
}

void DDV_MaxChars(CDataExchange *dx, const CString &value, int maxChars) {
    if (Skip(dx)) return;
    if (!dx->m_bSaveAndValidate) {
        // Typing beyond the limit is refused by the edit itself.
        if (HWND edit = dx->LastControl())
            ::SendMessage(edit, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
        return;
    }
    if (value.GetLength() > maxChars) {
        CString text;
        text.Format("Please enter no more than %d characters.", maxChars);
        Tell(dx, text);
    }
}
