#include "platform/ui/ctrl/mfc/StatusBar.h"

#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/res/ResourceChain.h"

#include <string>

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

BOOL CStatusBar::Create(CWnd *parent, DWORD style, UINT id) {
    return CWnd::CreateEx(0, STATUSCLASSNAME, nullptr, (style & ~CBRS_BOTTOM) | WS_CHILD,
                          CRect(0, 0, 0, 0), parent, id);
}

BOOL CStatusBar::SetIndicators(const UINT *ids, int count) {
    if (!m_hWnd || count < 0 || (count && !ids)) return FALSE;
    m_panes.clear();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        std::string text;
        if (ids[i] != ID_SEPARATOR) plat::res::LoadChainString(ids[i], text);
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        const UINT style = ids[i] == ID_SEPARATOR ? static_cast<UINT>(SBPS_STRETCH | SBPS_NOBORDERS)
                                                  : static_cast<UINT>(SBPS_NORMAL);
        m_panes.push_back(Pane{ids[i], style, static_cast<int>(size.cx), std::string()});
        texts.push_back(text);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    UpdateParts();
    for (int i = 0; i < count; ++i) {
        m_panes[static_cast<size_t>(i)].text = texts[static_cast<size_t>(i)];
        ShowPaneText(i, FALSE);
    }
    return TRUE;
}

void CStatusBar::UpdateParts() {
    if (!m_hWnd || m_panes.empty()) return;
    CRect client;
    GetClientRect(&client);
    const int margin = 8;
    int fixed = 0;
    for (const Pane &pane : m_panes)
        if (!(pane.style & SBPS_STRETCH)) fixed += pane.width + margin;
    std::vector<int> edges;
    int x = 0;
    for (const Pane &pane : m_panes) {
        const int width =
            (pane.style & SBPS_STRETCH) ? std::max(0, client.Width() - fixed) : pane.width + margin;
        x += width;
        edges.push_back(x);
    }
    edges.back() = -1;
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

int CStatusBar::CommandToIndex(UINT id) const {
    for (size_t i = 0; i < m_panes.size(); ++i)
        if (m_panes[i].id == id) return static_cast<int>(i);
    return -1;
}

UINT CStatusBar::GetItemID(int index) const {
    return index >= 0 && index < static_cast<int>(m_panes.size())
               ? m_panes[static_cast<size_t>(index)].id
               : ID_SEPARATOR;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
    if (rect &&
        !SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)))
        *rect = RECT{};
}

void CStatusBar::GetPaneInfo(int index, UINT &id, UINT &style, int &width) const {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return;
    const Pane &pane = m_panes[static_cast<size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return;
    Pane &pane = m_panes[static_cast<size_t>(index)];
    const bool shownChanged = (pane.style ^ style) & SBPS_DISABLED;
    pane.id = id;
    pane.style = style;
    pane.width = width;
    if (shownChanged) ShowPaneText(index, FALSE);
    UpdateParts();
    Invalidate();
}

CString CStatusBar::GetPaneText(int index) const {
    const LRESULT len = LOWORD(SendMessage(SB_GETTEXTLENGTH, static_cast<WPARAM>(index)));
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendMessage(SB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return CString(text.c_str());
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update) {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return FALSE;
    std::string &kept = m_panes[static_cast<size_t>(index)].text;
    // The idle update sets the same texts again and again: only a change repaints.
    if (kept == (text ? text : "") && !update) return TRUE;
    kept = text ? text : "";
    ShowPaneText(index, update);
    return TRUE;
}

void CStatusBar::ShowPaneText(int index, BOOL update) {
    const Pane &pane = m_panes[static_cast<size_t>(index)];
    const UINT borders = pane.style & (SBPS_NOBORDERS | SBPS_POPOUT);
    const char *shown = (pane.style & SBPS_DISABLED) ? "" : pane.text.c_str();
    SendMessage(SB_SETTEXT, static_cast<WPARAM>(index) | borders, reinterpret_cast<LPARAM>(shown));
    if (update) UpdateWindow();
}

BOOL CStatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= static_cast<int>(m_panes.size())) return FALSE;
    Pane &pane = m_panes[static_cast<size_t>(index)];
    if (pane.style == style) return TRUE;
    const bool layout = (pane.style ^ style) & SBPS_STRETCH;
    pane.style = style;
    if (layout) UpdateParts();
    ShowPaneText(index, FALSE);
    return TRUE;
}

namespace {

// A pane's state: disabled panes show nothing, a checked pane pops out.
class CStatusCmdUI : public CCmdUI {
public:
    explicit CStatusCmdUI(CStatusBar &bar) : m_bar(bar) {}
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        UINT id = 0, style = 0;
        int width = 0;
        m_bar.GetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
        m_bar.SetPaneStyle(static_cast<int>(m_nIndex),
                           on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED));
    }
    void SetCheck(int check) override {
        UINT id = 0, style = 0;
        int width = 0;
        m_bar.GetPaneInfo(static_cast<int>(m_nIndex), id, style, width);
        m_bar.SetPaneStyle(static_cast<int>(m_nIndex),
                           check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT));
    }
    void SetText(LPCTSTR text) override {
        m_bar.SetPaneText(static_cast<int>(m_nIndex), text, FALSE);
    }

private:
    CStatusBar &m_bar;
};

} // namespace

void CStatusBar::OnUpdateCmdUI(CCmdTarget *target, BOOL) {
    CStatusCmdUI state(*this);
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        // Panes are indicators, not commands: one without a handler keeps its state.
        state.DoUpdate(target, FALSE);
    }
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_IDLEUPDATECMDUI) {
        CWnd *parent = GetParent();
        if (parent) OnUpdateCmdUI(parent, static_cast<BOOL>(wParam));
        return 0;
    }
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE) UpdateParts();
    return result;
}
