// The "ComboBox" class: a selection field, an edit for the editable kinds, and a drop-down list
// (a "ComboLBox" list box that holds the items) shown below the field. Drop-down lists, editable
// combo boxes, owner-drawn items with their data, and the CBN_ notifications.
#include "platform/ui/ctrl/detail/Control.h"
#include "platform/ui/ctrl/detail/ListBoxLink.h"
#include "platform/ui/ctrl/detail/Look.h"

#include <algorithm>

namespace plat::ctrl {

namespace {

constexpr int kEditId = 1001;

class ComboBox : public Control {
public:
    using Control::Control;
    LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void Paint(HDC dc, const RECT &client) override;

private:
    DWORD Kind() const { return Style() & 3; }
    bool OwnerDrawn() const {
        return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    }
    void Create(const CREATESTRUCT &cs);
    LRESULT List(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessage(m_list, message, wParam, lParam);
    }
    int Current() const { return static_cast<int>(List(LB_GETCURSEL)); }
    std::string ItemText(int index) const;
    RECT ButtonRect() const;
    void ShowCurrent();
    void Drop();
    void CloseUp(bool ok);
    void OnChildCommand(HWND from, UINT code);
    void OnKey(WPARAM key);
    void SetEditText(const std::string &text);

    HWND m_list = nullptr;
    HWND m_edit = nullptr;
    int m_fieldHeight = 20;
    int m_dropHeight = 100;
    int m_droppedWidth = 0;
    bool m_dropped = false;
    bool m_settingEdit = false;
    int m_selAtDrop = -1;
};

void ComboBox::Create(const CREATESTRUCT &cs) {
    const DWORD style = Style();
    int itemHeight = TextMeasure(m_hwnd).Height();
    if (OwnerDrawn()) {
        // The selection field is measured as item -1.
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = static_cast<UINT>(Id());
        mis.itemID = static_cast<UINT>(-1);
        mis.itemHeight = static_cast<UINT>(itemHeight);
        if (HWND parent = Parent())
            SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if (mis.itemHeight > 0 && mis.itemHeight < 256)
            itemHeight = static_cast<int>(mis.itemHeight);
    }
    m_fieldHeight = itemHeight + 6;
    m_dropHeight = std::max(cs.cy - m_fieldHeight, itemHeight + 2);
    DWORD listStyle = WS_POPUP | WS_BORDER | LBS_NOTIFY;
    if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    m_list = CreateWindowEx(WS_EX_TOOLWINDOW, detail::kComboListClass, "", listStyle, 0, 0, cs.cx,
                            m_dropHeight, m_hwnd, nullptr, nullptr, m_hwnd);
    if (Kind() != CBS_DROPDOWNLIST)
        m_edit = CreateWindowEx(0, WC_EDIT, cs.lpszName, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 2,
                                2, std::max(0, cs.cx - look::kArrowWidth - 4), m_fieldHeight - 4,
                                m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                nullptr, nullptr);
    // The height given at creation is that of the field and the dropped list together.
    SetWindowPos(m_hwnd, nullptr, 0, 0, cs.cx, m_fieldHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string ComboBox::ItemText(int index) const {
    const LRESULT len = List(LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (len < 0 || !(Style() & CBS_HASSTRINGS || !OwnerDrawn())) return std::string();
    std::string text(static_cast<size_t>(len) + 1, '\0');
    List(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    return text;
}

RECT ComboBox::ButtonRect() const {
    const RECT c = Client();
    return RECT{c.right - look::kArrowWidth - 1, c.top + 1, c.right - 1, c.bottom - 1};
}

void ComboBox::SetEditText(const std::string &text) {
    if (!m_edit) return;
    m_settingEdit = true;
    SetWindowText(m_edit, text.c_str());
    m_settingEdit = false;
}

// The field shows the current item.
void ComboBox::ShowCurrent() {
    const int current = Current();
    const std::string text = current >= 0 ? ItemText(current) : std::string();
    Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (m_edit && current >= 0) SetEditText(text);
    Invalidate();
}

void ComboBox::Drop() {
    if (m_dropped || !m_list) return;
    Command(CBN_DROPDOWN);
    RECT r;
    GetWindowRect(m_hwnd, &r);
    const int itemHeight = static_cast<int>(List(LB_GETITEMHEIGHT));
    const int count = std::max<int>(1, static_cast<int>(List(LB_GETCOUNT)));
    const int height =
        std::clamp(count * itemHeight + 2, itemHeight + 2, std::max(m_dropHeight, itemHeight + 2));
    const int width = std::max<int>(m_droppedWidth, r.right - r.left);
    SetWindowPos(m_list, HWND_TOPMOST, r.left, r.bottom, width, height,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_selAtDrop = Current();
    m_dropped = true;
    Invalidate();
}

void ComboBox::CloseUp(bool ok) {
    if (!m_dropped) return;
    m_dropped = false;
    ShowWindow(m_list, SW_HIDE);
    if (!ok && Current() != m_selAtDrop) {
        // Cancelling goes back to the item selected before the list dropped.
        List(LB_SETCURSEL, static_cast<WPARAM>(m_selAtDrop));
        ShowCurrent();
    }
    Command(ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Command(CBN_CLOSEUP);
    Invalidate();
}

void ComboBox::OnChildCommand(HWND from, UINT code) {
    if (from == m_list) {
        if (code == LBN_SELCHANGE) {
            ShowCurrent();
            Command(CBN_SELCHANGE);
        } else if (code == detail::kListChosen) {
            if (Current() != m_selAtDrop) {
                ShowCurrent();
                Command(CBN_SELCHANGE);
            }
            CloseUp(true);
        }
        return;
    }
    if (from != m_edit) return;
    switch (code) {
    case EN_CHANGE:
        if (m_settingEdit) return;
        {
            const int n = GetWindowTextLength(m_edit);
            std::string text(static_cast<size_t>(n) + 1, '\0');
            GetWindowText(m_edit, text.data(), n + 1);
            Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        Command(CBN_EDITUPDATE);
        Command(CBN_EDITCHANGE);
        return;
    case EN_SETFOCUS:
        Command(CBN_SETFOCUS);
        return;
    case EN_KILLFOCUS:
        CloseUp(false);
        Command(CBN_KILLFOCUS);
        return;
    default:
        return;
    }
}

void ComboBox::OnKey(WPARAM key) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (m_dropped)
            CloseUp(true);
        else
            Drop();
        return;
    }
    if (m_dropped && key == VK_RETURN) {
        CloseUp(true);
        return;
    }
    if (m_dropped && key == VK_ESCAPE) {
        CloseUp(false);
        return;
    }
    if (key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END || key == VK_PRIOR ||
        key == VK_NEXT)
        List(WM_KEYDOWN, key);
}

LRESULT ComboBox::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        Create(*reinterpret_cast<const CREATESTRUCT *>(lParam));
        return Default(message, wParam, lParam);
    case WM_DESTROY:
        if (m_list) DestroyWindow(m_list);
        m_list = nullptr;
        return Default(message, wParam, lParam);
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_dropped ? DLGC_WANTALLKEYS : 0);
    case WM_COMMAND:
        OnChildCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return 0;
    case WM_SETTEXT: {
        const char *text = lParam ? reinterpret_cast<const char *>(lParam) : "";
        if (Kind() == CBS_DROPDOWNLIST) {
            // A drop-down list shows only its items: the text picks the item it names.
            const LRESULT index = List(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (index < 0) return CB_ERR;
            List(LB_SETCURSEL, static_cast<WPARAM>(index));
            ShowCurrent();
            return TRUE;
        }
        Default(message, wParam, reinterpret_cast<LPARAM>(text));
        SetEditText(text);
        return TRUE;
    }
    case CB_ADDSTRING:
        return List(LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING:
        return List(LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const int before = Current();
        const LRESULT r = List(LB_DELETESTRING, wParam);
        if (r >= 0 && before != Current()) ShowCurrent();
        return r;
    }
    case CB_RESETCONTENT:
        List(LB_RESETCONTENT);
        if (Kind() == CBS_DROPDOWNLIST) ShowCurrent();
        return CB_OKAY;
    case CB_GETCOUNT:
        return List(LB_GETCOUNT);
    case CB_GETCURSEL:
        return List(LB_GETCURSEL);
    case CB_SETCURSEL: {
        const LRESULT r = List(LB_SETCURSEL, wParam);
        ShowCurrent();
        if (r < 0 && m_edit) SetEditText(std::string());
        return r;
    }
    case CB_SELECTSTRING: {
        const LRESULT r = List(LB_SELECTSTRING, wParam, lParam);
        if (r >= 0) ShowCurrent();
        return r;
    }
    case CB_GETLBTEXT:
        return List(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return List(LB_GETTEXTLEN, wParam);
    case CB_GETITEMDATA:
        return List(LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA:
        return List(LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
        return List(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return List(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        return static_cast<INT_PTR>(wParam) == -1 ? m_fieldHeight - 6 : List(LB_GETITEMHEIGHT);
    case CB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return CB_ERR;
        if (static_cast<INT_PTR>(wParam) == -1) {
            m_fieldHeight = LOWORD(lParam) + 6;
            RECT r;
            GetWindowRect(m_hwnd, &r);
            SetWindowPos(m_hwnd, nullptr, 0, 0, r.right - r.left, m_fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        return List(LB_SETITEMHEIGHT, 0, lParam);
    case CB_SHOWDROPDOWN:
        if (wParam)
            Drop();
        else
            CloseUp(false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return m_dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam) return CB_ERR;
        RECT r;
        GetWindowRect(m_hwnd, &r);
        r.bottom = r.top + m_fieldHeight + m_dropHeight;
        *reinterpret_cast<RECT *>(lParam) = r;
        return TRUE;
    }
    case CB_SETDROPPEDWIDTH:
        m_droppedWidth = static_cast<int>(wParam);
        return m_droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT r;
        GetWindowRect(m_hwnd, &r);
        return std::max<int>(m_droppedWidth, r.right - r.left);
    }
    case CB_LIMITTEXT:
        if (m_edit) SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        return m_edit ? SendMessage(m_edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!m_edit) return CB_ERR;
        SendMessage(m_edit, EM_SETSEL,
                    static_cast<WPARAM>(static_cast<INT_PTR>(static_cast<short>(LOWORD(lParam)))),
                    static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
        return TRUE;
    case CB_GETCOMBOBOXINFO: {
        auto *info = reinterpret_cast<COMBOBOXINFO *>(lParam);
        if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
        const RECT c = Client();
        info->rcButton = ButtonRect();
        info->rcItem = RECT{c.left + 2, c.top + 2, info->rcButton.left - 1, c.bottom - 2};
        info->stateButton = 0;
        info->hwndCombo = m_hwnd;
        info->hwndItem = m_edit;
        info->hwndList = m_list;
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(m_edit ? m_edit : m_hwnd);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT button = ButtonRect();
        if (Kind() == CBS_DROPDOWNLIST || PtInRect(&button, p)) {
            if (m_dropped)
                CloseUp(true);
            else
                Drop();
        }
        return 0;
    }
    case WM_KEYDOWN:
        OnKey(wParam);
        return 0;
    case WM_CHAR:
        // A typed letter picks the next item that starts with it.
        if (Kind() == CBS_DROPDOWNLIST && wParam >= 0x20 && wParam < 0x80) {
            const char prefix[2] = {static_cast<char>(wParam), 0};
            const LRESULT index = List(LB_FINDSTRING, static_cast<WPARAM>(Current()),
                                       reinterpret_cast<LPARAM>(prefix));
            if (index >= 0 && index != Current()) {
                List(LB_SETCURSEL, static_cast<WPARAM>(index));
                ShowCurrent();
                Command(CBN_SELCHANGE);
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (m_edit) {
            SetFocus(m_edit);
            return 0;
        }
        Invalidate();
        Command(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (m_edit) return 0; // the edit reports it
        CloseUp(false);
        Invalidate();
        Command(CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        if (m_edit) EnableWindow(m_edit, static_cast<BOOL>(wParam));
        return Control::Proc(message, wParam, lParam);
    case WM_SIZE:
        if (m_edit)
            MoveWindow(m_edit, 2, 2, std::max(0, LOWORD(lParam) - look::kArrowWidth - 4),
                       std::max(0, HIWORD(lParam) - 4), TRUE);
        return Default(message, wParam, lParam);
    case WM_ERASEBKGND:
        return TRUE;
    default:
        return Control::Proc(message, wParam, lParam);
    }
}

void ComboBox::Paint(HDC dc, const RECT &client) {
    const bool enabled = Enabled();
    HBRUSH background = ParentBrush(dc, WM_CTLCOLOREDIT, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    FillRect(dc, &client, background);
    look::Frame(dc, client, GetSysColor(COLOR_BTNSHADOW));
    const RECT button = ButtonRect();
    look::Fill(dc, button, GetSysColor(m_dropped ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    look::DownArrow(dc, button, enabled);
    if (m_edit) return; // the edit shows the text
    const RECT item{client.left + 2, client.top + 2, button.left - 1, client.bottom - 2};
    const int current = Current();
    const bool focused = Focused() && !m_dropped;
    if (OwnerDrawn()) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(Id());
        dis.itemID = static_cast<UINT>(current);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) |
                        (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = m_hwnd;
        dis.hDC = dc;
        dis.rcItem = item;
        dis.itemData =
            current >= 0
                ? static_cast<ULONG_PTR>(List(LB_GETITEMDATA, static_cast<WPARAM>(current)))
                : 0;
        if (HWND parent = Parent())
            SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    if (focused) look::Fill(dc, item, GetSysColor(COLOR_HIGHLIGHT));
    HGDIOBJ oldFont = SelectFont(dc);
    RECT text{item.left + 2, item.top, item.right, item.bottom};
    look::Label(dc, Text(), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, enabled,
                focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor(dc));
    SelectObject(dc, oldFont);
}

} // namespace

void RegisterComboBoxClass() {
    RegisterControlClass(WC_COMBOBOX, ControlProc<ComboBox>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_PARENTDC);
}

} // namespace plat::ctrl
