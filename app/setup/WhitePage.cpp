/*
 * Gives a page's static children the white brush; For returns null for edits, other control kinds
 * or a missing brush, leaving default painting.
 */
#include "app/setup/WhitePage.h"

#include "platform/ui/gdi/DC.h"

#include <string_view>

namespace zira {

WhitePageColours::WhitePageColours() {
    m_white.CreateSolidBrush(RGB(255, 255, 255));
}

HBRUSH WhitePageColours::For(CDC *dc, CWnd *child, UINT ctlColor) {
    char className[16] = {};
    if (child) ::GetClassName(child->GetSafeHwnd(), className, sizeof className);
    const bool edit = std::string_view(className) == "Edit";
    // The difference is the CTLCOLOR_STATIC index OnCtlColor receives.
    if (ctlColor != WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX || edit || !m_white.GetSafeHandle())
        return nullptr;
    dc->SetBkColor(RGB(255, 255, 255));
    return static_cast<HBRUSH>(m_white.GetSafeHandle());
}

} // namespace zira
