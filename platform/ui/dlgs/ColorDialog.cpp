#include "platform/ui/dlgs/ColorDialog.h"

#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/dlgs/detail/CommonTemplate.h"
#include "platform/ui/gdi/DC.h"

namespace {

constexpr int kColumns = 8;

// Eight hues (red, orange, yellow, green, cyan, blue, violet, magenta) from pale to dark, and a
// row of greys from black to white.
const COLORREF kBasicColors[COLOR_BASIC_COUNT] = {
    RGB(255, 192, 192), RGB(255, 224, 192), RGB(255, 255, 192), RGB(192, 255, 192),
    RGB(192, 255, 255), RGB(192, 192, 255), RGB(224, 192, 255), RGB(255, 192, 255),
    RGB(255, 128, 128), RGB(255, 192, 128), RGB(255, 255, 128), RGB(128, 255, 128),
    RGB(128, 255, 255), RGB(128, 128, 255), RGB(192, 128, 255), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 128, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
    RGB(0, 255, 255),   RGB(0, 0, 255),     RGB(128, 0, 255),   RGB(255, 0, 255),
    RGB(192, 0, 0),     RGB(192, 96, 0),    RGB(192, 192, 0),   RGB(0, 192, 0),
    RGB(0, 192, 192),   RGB(0, 0, 192),     RGB(96, 0, 192),    RGB(192, 0, 192),
    RGB(128, 0, 0),     RGB(128, 64, 0),    RGB(128, 128, 0),   RGB(0, 128, 0),
    RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(64, 0, 128),    RGB(128, 0, 128),
    RGB(0, 0, 0),       RGB(64, 64, 64),    RGB(96, 96, 96),    RGB(128, 128, 128),
    RGB(160, 160, 160), RGB(192, 192, 192), RGB(224, 224, 224), RGB(255, 255, 255),
};

void Frame(HDC dc, RECT r, COLORREF color, int width) {
    CDC *cdc = CDC::FromHandle(dc);
    for (int i = 0; i < width; ++i) {
        cdc->FillSolidRect(r.left, r.top, r.right - r.left, 1, color);
        cdc->FillSolidRect(r.left, r.bottom - 1, r.right - r.left, 1, color);
        cdc->FillSolidRect(r.left, r.top, 1, r.bottom - r.top, color);
        cdc->FillSolidRect(r.right - 1, r.top, 1, r.bottom - r.top, color);
        InflateRect(&r, -1, -1);
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

BEGIN_MESSAGE_MAP(CColorDialog, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, COLOR_BASIC_FIRST, COLOR_BASIC_FIRST + COLOR_BASIC_COUNT - 1,
                 OnBasicColor)
ON_CONTROL_RANGE(EN_CHANGE, COLOR_RED, COLOR_BLUE, OnValueChange)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd *parent) {
    m_pParentWnd = parent;
    m_cc.Flags = flags;
    m_cc.rgbResult = initial;
    if (initial != 0) m_cc.Flags |= CC_RGBINIT;
}

CColorDialog::~CColorDialog() = default;

COLORREF CColorDialog::BasicColor(int index) {
    return index >= 0 && index < COLOR_BASIC_COUNT ? kBasicColors[index] : RGB(0, 0, 0);
}

INT_PTR CColorDialog::DoModal() {
    plat::ui::detail::CommonTemplate t("Color", 232, 124);
    t.Add("Static", "&Basic colors:", IDC_STATIC, SS_LEFT, 7, 7, 100, 9);
    for (int i = 0; i < COLOR_BASIC_COUNT; ++i) {
        const short x = static_cast<short>(7 + (i % kColumns) * 17);
        const short y = static_cast<short>(18 + (i / kColumns) * 14);
        t.Add("Button", "", COLOR_BASIC_FIRST + i,
              BS_OWNERDRAW | (i == 0 ? WS_GROUP : 0) | WS_TABSTOP, x, y, 15, 12);
    }
    t.Add("Static", "", COLOR_CURRENT, SS_OWNERDRAW, 156, 18, 69, 36);
    const char *names[] = {"&Red:", "&Green:", "Bl&ue:"};
    for (int i = 0; i < 3; ++i) {
        const short y = static_cast<short>(60 + i * 16);
        t.Add("Static", names[i], IDC_STATIC, SS_LEFT, 156, static_cast<short>(y + 2), 34, 9);
        t.Add("Edit", "", COLOR_RED + i, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 192, y,
              33, 12);
    }
    t.Add("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 118, 104, 50, 14);
    t.Add("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 175, 104, 50, 14);
    if (!InitModalIndirect(t.Get(), m_pParentWnd)) return -1;
    return CDialog::DoModal();
}

BOOL CColorDialog::OnInitDialog() {
    m_current = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0);
    m_red = GetRValue(m_current);
    m_green = GetGValue(m_current);
    m_blue = GetBValue(m_current);
    m_showing = true;
    CDialog::OnInitDialog(); // the values into their fields
    for (int id = COLOR_RED; id <= COLOR_BLUE; ++id)
        SendDlgItemMessage(id, EM_LIMITTEXT, 3);
    m_showing = false;
    Show(m_current, false);
    return TRUE;
}

void CColorDialog::DoDataExchange(CDataExchange *dx) {
    DDX_Text(dx, COLOR_RED, m_red);
    DDV_MinMaxInt(dx, m_red, 0, 255);
    DDX_Text(dx, COLOR_GREEN, m_green);
    DDV_MinMaxInt(dx, m_green, 0, 255);
    DDX_Text(dx, COLOR_BLUE, m_blue);
    DDV_MinMaxInt(dx, m_blue, 0, 255);
}

void CColorDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_cc.rgbResult = RGB(m_red, m_green, m_blue);
    EndDialog(IDOK);
}

void CColorDialog::OnBasicColor(UINT id) {
    Show(BasicColor(static_cast<int>(id) - COLOR_BASIC_FIRST), true);
}

void CColorDialog::OnValueChange(UINT) {
    if (m_showing) return;
    // A field that does not hold a value in range keeps its part of the colour until OK.
    int parts[3] = {GetRValue(m_current), GetGValue(m_current), GetBValue(m_current)};
    for (int i = 0; i < 3; ++i) {
        BOOL number = FALSE;
        const int value = static_cast<int>(GetDlgItemInt(COLOR_RED + i, &number, TRUE));
        if (number && value >= 0 && value <= 255) parts[i] = value;
    }
    Show(RGB(parts[0], parts[1], parts[2]), false);
}

void CColorDialog::Show(COLORREF color, bool values) {
    const COLORREF before = m_current;
    m_current = color;
    if (values) {
        m_showing = true;
        SetDlgItemInt(COLOR_RED, GetRValue(color), FALSE);
        SetDlgItemInt(COLOR_GREEN, GetGValue(color), FALSE);
        SetDlgItemInt(COLOR_BLUE, GetBValue(color), FALSE);
        m_showing = false;
    }
    if (CWnd *swatch = GetDlgItem(COLOR_CURRENT)) swatch->Invalidate();
    // The cells that gain or lose their mark.
    for (int i = 0; i < COLOR_BASIC_COUNT; ++i) {
        if (kBasicColors[i] == before || kBasicColors[i] == color)
            if (CWnd *cell = GetDlgItem(COLOR_BASIC_FIRST + i)) cell->Invalidate();
    }
}

void CColorDialog::OnDrawItem(int id, tagDRAWITEMSTRUCT *draw) {
    if (!draw) return;
    RECT r = draw->rcItem;
    CDC *dc = CDC::FromHandle(draw->hDC);
    if (id == COLOR_CURRENT) {
        dc->FillSolidRect(&r, m_current);
        Frame(draw->hDC, r, GetSysColor(COLOR_WINDOWFRAME), 1);
        return;
    }
    const int index = id - COLOR_BASIC_FIRST;
    if (index < 0 || index >= COLOR_BASIC_COUNT) return;
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    // The cell of the current colour is framed in black.
    if (kBasicColors[index] == m_current) Frame(draw->hDC, r, RGB(0, 0, 0), 2);
    InflateRect(&r, -2, -2);
    dc->FillSolidRect(&r, kBasicColors[index]);
    Frame(draw->hDC, r, GetSysColor(COLOR_BTNSHADOW), 1);
    if (draw->itemState & ODS_FOCUS) {
        RECT focus = draw->rcItem;
        ::DrawFocusRect(draw->hDC, &focus);
    }
}
