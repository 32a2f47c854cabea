#include "platform/ui/dlgs/FontDialog.h"

#include "platform/MessageBox.h"
#include "platform/String.h"
#include "platform/ui/StandardControls.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/dlgs/detail/CommonTemplate.h"
#include "platform/ui/dlgs/FontFamilies.h"
#include "platform/ui/gdi/DC.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMinTenths = 10;    // 1 point
constexpr int kMaxTenths = 16380; // 1638 points
constexpr int kSampleMaxPixels = 96;
constexpr LONG kMaxPixels = 8192;
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

bool FaceBefore(const std::string &a, const std::string &b) {
    return plat::CompareNoCase(a.c_str(), b.c_str()) < 0;
}

std::string FaceOf(const LOGFONT &font) {
    return std::string(font.lfFaceName, ::strnlen(font.lfFaceName, LF_FACESIZE));
}

// value * numerator / denominator, rounded.
int Scale(int value, int numerator, int denominator) {
    return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

// "12", "10.5": tenths of a point; 0 for anything else.
int ParseTenths(std::string text) {
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    double value = 0;
    double scale = 0; // of the next digit after the point; 0 before it
    int digits = 0;
    for (char c : text) {
        if (c == '.' && scale == 0) {
            scale = 0.1;
        } else if (c >= '0' && c <= '9' && digits < 8) {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
            ++digits;
        } else {
            return 0;
        }
    }
    if (digits == 0) return 0;
    const long tenths = std::lround(value * 10);
    return tenths >= kMinTenths && tenths <= kMaxTenths ? static_cast<int>(tenths) : 0;
}

std::string FormatTenths(int tenths) {
    CString text;
    if (tenths % 10 == 0)
        text.Format("%d", tenths / 10);
    else
        text.Format("%d.%d", tenths / 10, tenths % 10);
    return text.str();
}

// The em height of a font with a positive (cell) height, through its metrics.
int EmPixels(const LOGFONT &given) {
    // Beyond the largest size in pixels at any usual resolution the answer is the largest size.
    LOGFONT font = given;
    font.lfHeight = std::clamp<LONG>(font.lfHeight, -kMaxPixels, kMaxPixels);
    if (font.lfHeight <= 0) return -font.lfHeight;
    int em = font.lfHeight;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT handle = ::CreateFontIndirect(&font);
    if (dc && handle) {
        HGDIOBJ old = ::SelectObject(dc, handle);
        TEXTMETRIC metrics{};
        if (::GetTextMetrics(dc, &metrics) && metrics.tmHeight > metrics.tmInternalLeading)
            em = metrics.tmHeight - metrics.tmInternalLeading;
        ::SelectObject(dc, old);
    }
    if (handle) ::DeleteObject(handle);
    if (dc) ::DeleteDC(dc);
    return em;
}

} // namespace

IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

BEGIN_MESSAGE_MAP(CFontDialog, CDialog)
ON_CONTROL(LBN_SELCHANGE, lst1, OnFaceChange)
ON_CBN_SELCHANGE(cmb3, OnSizeChange)
ON_CBN_EDITCHANGE(cmb3, OnSizeChange)
END_MESSAGE_MAP()

CFontDialog::CFontDialog(LPLOGFONT initial, DWORD flags, CDC *printer, CWnd *parent) : m_lf{} {
    m_pParentWnd = parent;
    m_cf.Flags = flags;
    m_cf.lpLogFont = &m_lf;
    m_cf.hDC = printer ? printer->GetSafeHdc() : nullptr;
    if (initial) {
        m_lf = *initial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

CFontDialog::~CFontDialog() {
    if (m_sampleFont) ::DeleteObject(m_sampleFont);
}

int CFontDialog::PixelsPerInch() const {
    const int dpi =
        (m_cf.Flags & CF_PRINTERFONTS) && m_cf.hDC ? ::GetDeviceCaps(m_cf.hDC, LOGPIXELSY) : 96;
    return dpi > 0 ? dpi : 96;
}

INT_PTR CFontDialog::DoModal() {
    plat::ui::detail::CommonTemplate t("Font", 250, 160);
    t.Add("Static", "&Font:", IDC_STATIC, SS_LEFT, 7, 7, 100, 9);
    t.Add("ListBox", "", lst1, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 130, 100);
    t.Add("Static", "&Size:", IDC_STATIC, SS_LEFT, 144, 7, 40, 9);
    t.Add("ComboBox", "", cmb3, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 144, 18, 40, 90);
    t.Add("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 193, 18, 50, 14);
    t.Add("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 193, 36, 50, 14);
    t.Add("Button", "Sample", IDC_STATIC, BS_GROUPBOX, 7, 122, 236, 32);
    t.Add("Static", "AaBbYyZz", stc5, SS_CENTER, 12, 132, 226, 18);
    if (!InitModalIndirect(t.Get(), m_pParentWnd)) return -1;
    const INT_PTR result = CDialog::DoModal();
    if (m_sampleFont) ::DeleteObject(m_sampleFont);
    m_sampleFont = nullptr;
    return result;
}

BOOL CFontDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const bool given = (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) != 0;
    // Only a family whose name fits a LOGFONT can be asked for again by name.
    m_faces.clear();
    for (std::string &family : plat::ui::FontFamilies())
        if (family.size() < LF_FACESIZE) m_faces.push_back(std::move(family));
    const std::string initial = given ? FaceOf(m_lf) : "";
    int selected = -1;
    if (!initial.empty()) {
        auto found = std::find_if(m_faces.begin(), m_faces.end(), [&](const std::string &f) {
            return plat::CompareNoCase(f.c_str(), initial.c_str()) == 0;
        });
        if (found == m_faces.end())
            found = m_faces.insert(
                std::lower_bound(m_faces.begin(), m_faces.end(), initial, FaceBefore), initial);
        selected = static_cast<int>(found - m_faces.begin());
    }
    for (const std::string &face : m_faces)
        SendDlgItemMessage(lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.c_str()));
    SendDlgItemMessage(lst1, LB_SETCURSEL, static_cast<WPARAM>(selected));
    if (selected >= 0) SendDlgItemMessage(lst1, LB_SETTOPINDEX, static_cast<WPARAM>(selected));

    for (int size : kSizes)
        SendDlgItemMessage(cmb3, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(FormatTenths(size * 10).c_str()));
    if (given && m_lf.lfHeight != 0) {
        const int tenths = Scale(EmPixels(m_lf), 720, PixelsPerInch());
        const std::string text = FormatTenths(std::clamp(tenths, kMinTenths, kMaxTenths));
        const LRESULT index = SendDlgItemMessage(cmb3, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(text.c_str()));
        if (index >= 0)
            SendDlgItemMessage(cmb3, CB_SETCURSEL, static_cast<WPARAM>(index));
        else
            SetDlgItemText(cmb3, text.c_str());
    }
    ShowSample();
    return TRUE;
}

std::string CFontDialog::Face() const {
    const int index = static_cast<int>(SendDlgItemMessage(lst1, LB_GETCURSEL));
    return index >= 0 && index < static_cast<int>(m_faces.size())
               ? m_faces[static_cast<size_t>(index)]
               : std::string();
}

int CFontDialog::TypedSize() const {
    CString text;
    GetDlgItemText(cmb3, text);
    return ParseTenths(text.str());
}

void CFontDialog::OnFaceChange() {
    ShowSample();
}

void CFontDialog::OnSizeChange() {
    ShowSample();
}

void CFontDialog::ShowSample() {
    const std::string face = Face();
    const int tenths = TypedSize();
    if (face.empty() || tenths == 0) return; // the sample keeps the last font that was whole
    LOGFONT sample = m_lf;
    plat::CopyToFixedField(sample.lfFaceName, LF_FACESIZE, face.c_str());
    // Large sizes are shown at the largest the sample can hold.
    sample.lfHeight = -std::min(kSampleMaxPixels, Scale(tenths, PixelsPerInch(), 720));
    sample.lfWidth = 0;
    HFONT font = ::CreateFontIndirect(&sample);
    if (!font) return;
    SendDlgItemMessage(stc5, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (m_sampleFont) ::DeleteObject(m_sampleFont);
    m_sampleFont = font;
}

void CFontDialog::OnOK() {
    const std::string face = Face();
    if (face.empty()) {
        ::AfxMessageBox("Choose a font from the list.", MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(lst1));
        return;
    }
    const int tenths = TypedSize();
    if (tenths == 0) {
        ::AfxMessageBox("The size must be a number of points from 1 to 1638.", MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(cmb3));
        return;
    }
    plat::CopyToFixedField(m_lf.lfFaceName, LF_FACESIZE, face.c_str());
    m_lf.lfHeight = -Scale(tenths, PixelsPerInch(), 720);
    m_lf.lfWidth = 0;
    if (!(m_cf.Flags & CF_INITTOLOGFONTSTRUCT)) {
        m_lf.lfWeight = FW_NORMAL;
        m_lf.lfCharSet = DEFAULT_CHARSET;
    }
    m_cf.iPointSize = tenths;
    EndDialog(IDOK);
}

CString CFontDialog::GetFaceName() const {
    return CString(FaceOf(m_lf));
}

void CFontDialog::GetCurrentFont(LPLOGFONT font) const {
    if (font) *font = m_lf;
}
