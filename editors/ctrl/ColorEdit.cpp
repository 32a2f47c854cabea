#include "editors/ctrl/ColorEdit.h"

#include "platform/ui/MessageMap.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Holding a key makes the multiplier grow tenfold every 100 steps; it stops growing where one
// more increase would leave a 32-bit integer (after about 10^11 held steps: never in practice,
// but the arithmetic stays defined).
constexpr INT32 kMaxMultiplier = 1000000000;
constexpr INT32 kStepsPerIncrease = 100;

// The leading integer of a text, as the standard conversion reads it (0 when there is none),
// saturated to 32 bits.
long long LeadingInteger(const char *text) {
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return v;
}

// A float bound truncated toward zero, kept within 32 bits.
long long TruncatedBound(FLOAT bound) {
    if (!(bound == bound)) return 0;
    if (bound >= 2147483647.0f) return INT_MAX;
    if (bound <= -2147483648.0f) return INT_MIN;
    return static_cast<long long>(std::trunc(bound));
}

} // namespace

IMPLEMENT_DYNAMIC(CColorEdit, CEdit)

BEGIN_MESSAGE_MAP(CColorEdit, CEdit)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CColorEdit::CColorEdit(editctrl::ColorEditVariant variant)
    : m_fStep(variant == editctrl::ColorEditVariant::HeadCfg ? 0.1f : 0.01f), m_variant(variant) {
    m_bkBrush.CreateSolidBrush(m_bkColor);
}

CColorEdit::~CColorEdit() {
    if (m_hWnd) DestroyWindow();
}

void CColorEdit::SetColor(COLORREF text, COLORREF background) {
    // The ink configuration editor's cells keep the colours they were made with.
    if (m_variant == editctrl::ColorEditVariant::InkCfg) return;
    m_textColor = text;
    m_bkColor = background;
    m_bkBrush.DeleteObject();
    m_bkBrush.CreateSolidBrush(m_bkColor);
    if (m_variant != editctrl::ColorEditVariant::Setup && m_hWnd) Invalidate(TRUE);
}

HBRUSH CColorEdit::CtlColor(CDC *dc, UINT) {
    dc->SetTextColor(m_textColor);
    dc->SetBkColor(m_bkColor);
    return m_bkBrush;
}

const char *CColorEdit::FloatFormat() const {
    // Compared as stored (float), so that a step of 0.01 counts as 0.01 and shows two decimals,
    // and a step of 0.1 shows one, whatever the binary rounding of the two makes of them.
    if (m_variant == editctrl::ColorEditVariant::Setup && m_fStep < 0.01f) return "%0.5f";
    if (m_fStep < 0.1f) return "%0.2f";
    return "%0.1f";
}

void CColorEdit::StepValue(int direction) {
    if (direction == 0) return;
    const INT32 steps = (direction > 0 ? 1 : -1) * m_multiplier;
    if (m_bFloat)
        StepFloat(steps);
    else
        StepInteger(steps);
    const int length = GetWindowTextLength();
    SetSel(0, length);
    if (++m_stepCount >= kStepsPerIncrease) {
        if (m_multiplier <= kMaxMultiplier / 10) m_multiplier *= 10;
        m_stepCount = 0;
    }
}

void CColorEdit::StepFloat(INT32 steps) {
    CString text;
    GetWindowText(text);
    FLOAT v = static_cast<FLOAT>(std::atof(text.GetString()));
    v = v + static_cast<FLOAT>(steps) * m_fStep;
    if (m_fMin > v) v = m_fMin;
    if (v > m_fMax) v = m_fMax;
    char shown[64];
    std::snprintf(shown, sizeof shown, FloatFormat(), static_cast<double>(v));
    SetWindowText(shown);
}

void CColorEdit::StepInteger(INT32 steps) {
    CString text;
    GetWindowText(text);
    // The ink configuration variant has no integer step of its own: it steps by 1.
    const INT32 unit = m_variant == editctrl::ColorEditVariant::InkCfg ? 1 : m_nStep;
    long long v = LeadingInteger(text.GetString()) + static_cast<long long>(unit) * steps;
    if (static_cast<FLOAT>(v) > m_fMax) v = TruncatedBound(m_fMax);
    if (m_fMin > static_cast<FLOAT>(v)) v = TruncatedBound(m_fMin);
    // Bounds beyond 32 bits: the shown value stays a 32-bit integer.
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%d", static_cast<int>(v));
    SetWindowText(shown);
}

void CColorEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    if (ch == VK_UP)
        StepValue(1);
    else if (ch == VK_DOWN)
        StepValue(-1);
    else if (ch == VK_TAB) {
        CWnd *parent = GetParent();
        if (parent) parent->SendMessage(WM_COLOREDIT_TAB, 0, 0);
    }
    CEdit::OnKeyDown(ch, repeat, flags);
}

void CColorEdit::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
    m_stepCount = 0;
    m_multiplier = 1;
    CEdit::OnKeyUp(ch, repeat, flags);
}

BOOL CColorEdit::OnMouseWheel(UINT flags, short delta, CPoint point) {
    StepValue(delta > 0 ? 1 : -1);
    return CEdit::OnMouseWheel(flags, delta, point);
}
