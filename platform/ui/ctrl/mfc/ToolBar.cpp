#include "platform/ui/ctrl/mfc/ToolBar.h"

#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"

#include <vector>

IMPLEMENT_DYNAMIC(CToolBar, CToolBarCtrl)

namespace {

const LPCTSTR kToolbarType = MAKEINTRESOURCE(241);

WORD Word(const BYTE *p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

} // namespace

CToolBar::~CToolBar() {
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
    if (m_bitmap) DeleteObject(m_bitmap);
}

BOOL CToolBar::Create(CWnd *parent, DWORD style, UINT id) {
    return CreateEx(parent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd *parent, DWORD ctrlStyle, DWORD style, CRect, UINT id) {
    return CWnd::Create(TOOLBARCLASSNAME, nullptr,
                        (style & ~CBRS_TOP) | (ctrlStyle & 0xFFFF) | WS_CHILD, CRect(0, 0, 0, 0),
                        parent, id);
}

BOOL CToolBar::LoadToolBar(UINT id) {
    DWORD size = 0;
    const BYTE *data = plat::res::FindChainResource(MAKEINTRESOURCE(id), kToolbarType, &size);
    if (!data || size < 8 || Word(data) != 1) return FALSE;
    const WORD width = Word(data + 2), height = Word(data + 4), count = Word(data + 6);
    if (size < 8u + 2u * count || width == 0 || height == 0) return FALSE;
    std::vector<UINT> ids;
    for (WORD i = 0; i < count; ++i)
        ids.push_back(Word(data + 8 + 2 * i));
    SetSizes(CSize(width + 7, height + 7), CSize(width, height));
    return LoadBitmap(id) && SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::LoadBitmap(UINT id) {
    HBITMAP bitmap = ::LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    return bitmap ? SetBitmap(bitmap) : FALSE;
}

BOOL CToolBar::SetBitmap(HBITMAP bitmap) {
    if (!bitmap) return FALSE;
    if (m_bitmap && m_bitmap != bitmap) DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(bitmap)};
    SendMessage(TB_ADDBITMAP, 1, reinterpret_cast<LPARAM>(&add));
    Invalidate();
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT *ids, int count) {
    if (!m_hWnd || count < 0) return FALSE;
    while (GetButtonCount() > 0)
        DeleteButton(0);
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        const UINT id = ids ? ids[i] : ID_SEPARATOR;
        if (id == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
        } else {
            b.iBitmap = image++;
            b.idCommand = static_cast<int>(id);
            b.fsState = TBSTATE_ENABLED;
        }
        buttons.push_back(b);
    }
    return buttons.empty() || AddButtons(static_cast<int>(buttons.size()), buttons.data());
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
}

UINT CToolBar::GetItemID(int index) const {
    TBBUTTON b{};
    if (!GetButton(index, &b)) return ID_SEPARATOR;
    return (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

UINT CToolBar::GetButtonStyle(int index) const {
    TBBUTTON b{};
    if (!GetButton(index, &b)) return 0;
    UINT style = b.fsStyle | (static_cast<UINT>(b.fsState) << 8);
    if (!(b.fsState & TBSTATE_ENABLED)) style |= TBBS_DISABLED;
    return style & ~(TBSTATE_ENABLED << 8);
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    TBBUTTON b{};
    if (!GetButton(index, &b)) return;
    BYTE state = static_cast<BYTE>((style >> 8) & ~TBSTATE_ENABLED);
    if (!(style & TBBS_DISABLED)) state |= TBSTATE_ENABLED;
    b.fsStyle = static_cast<BYTE>(style & 0xFF);
    b.fsState = state;
    SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index));
    SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
}

namespace {

// A button's state; only a change touches the bar (the idle update repeats itself).
class CToolCmdUI : public CCmdUI {
public:
    explicit CToolCmdUI(CToolBar &bar) : m_bar(bar) {}
    void Enable(BOOL on) override {
        m_bEnableChanged = TRUE;
        const int id = static_cast<int>(m_nID);
        if (m_bar.IsButtonEnabled(id) != (on ? TRUE : FALSE)) m_bar.EnableButton(id, on);
    }
    void SetCheck(int check) override {
        const int id = static_cast<int>(m_nID);
        if (m_bar.IsButtonChecked(id) != (check ? TRUE : FALSE)) m_bar.CheckButton(id, check);
    }
    void SetText(LPCTSTR) override {} // buttons show pictures only

private:
    CToolBar &m_bar;
};

} // namespace

void CToolBar::OnUpdateCmdUI(CCmdTarget *target, BOOL disableIfNoHandler) {
    CToolCmdUI state(*this);
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetButtonCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = GetItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID != ID_SEPARATOR) state.DoUpdate(target, disableIfNoHandler);
    }
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_IDLEUPDATECMDUI) {
        if (CWnd *parent = GetParent()) OnUpdateCmdUI(parent, static_cast<BOOL>(wParam));
        return 0;
    }
    return CToolBarCtrl::WindowProc(message, wParam, lParam);
}
