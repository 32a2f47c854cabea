#include "platform/ui/ctrl/mfc/StatusBar.h"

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
        m_panes.push_back(Pane{
            ids[i],
            static_cast<UINT>(ids[i] == ID_SEPARATOR ? SBPS_STRETCH | SBPS_NOBORDERS : SBPS_NORMAL),
            static_cast<int>(size.cx)});
        texts.push_back(text);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    UpdateParts();
    for (int i = 0; i < count; ++i)
        SetPaneText(i, texts[static_cast<size_t>(i)].c_str(), FALSE);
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
    m_panes[static_cast<size_t>(index)] = Pane{id, style, width};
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
    const UINT borders = m_panes[static_cast<size_t>(index)].style & (SBPS_NOBORDERS | SBPS_POPOUT);
    const BOOL ok = static_cast<BOOL>(SendMessage(SB_SETTEXT, static_cast<WPARAM>(index) | borders,
                                                  reinterpret_cast<LPARAM>(text)));
    if (update) UpdateWindow();
    return ok;
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE) UpdateParts();
    return result;
}
