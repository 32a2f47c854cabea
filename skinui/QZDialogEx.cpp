#include "skinui/QZDialogEx.h"

#include "platform/ui/WindowDC.h"
#include "platform/Clock.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/display/WindowRgn.h"
#include "platform/ui/res/ImageResources.h"
#include "skinui/GroupStatic.h"
#include "skinui/HotTxtctrl.h"
#include "skinui/QZEditEx.h"
#include "skinui/SkinRes.h"
#include "skinui/XPButton.h"
#include "skinui/XPComboBox.h"
#include "skinui/detail/SkinDraw.h"

#include <strings.h>

namespace {

constexpr UINT kMinBtnId = 12000;
constexpr UINT kMaxBtnId = 12001;
constexpr UINT kCloseBtnId = 12002;
constexpr int kTitleBandHeight = 30;
constexpr DWORD kDragStepMs = 100;

// Window classes the frame knows; only the first few get a skinned wrapper.
const char *const kKnownClasses[] = {
    "Button",           "Edit",          "ComboBox",        "ListBox",
    "ScrollBar",        "Static",        "#32770",          "msctls_hotkey32",
    "SysIPAddress32",   "SysListView32", "SysTreeView32",   "SysDateTimePick32",
    "msctls_updown32",  "SysMonthCal32", "SysTabControl32", "msctls_progress32",
    "msctls_trackbar32"};

int ClassIndex(HWND hwnd) {
    char name[64] = {};
    ::GetClassName(hwnd, name, sizeof(name));
    for (int i = 0; i < static_cast<int>(std::size(kKnownClasses)); ++i)
        if (strcasecmp(name, kKnownClasses[i]) == 0) return i;
    return -1;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND> *>(list)->push_back(hwnd);
    return TRUE;
}

} // namespace

IMPLEMENT_DYNAMIC(CQZDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CQZDialogEx, CDialog)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
ON_COMMAND(kCloseBtnId, OnBnClickedCloseBtn)
ON_COMMAND(kMinBtnId, OnBnClickedMinBtn)
ON_COMMAND(kMaxBtnId, OnBnClickedMaxBtn)
END_MESSAGE_MAP()

CQZDialogEx::CQZDialogEx(UINT templateId, CWnd *parent) : CDialog(templateId, parent) {
    Init();
}

CQZDialogEx::CQZDialogEx(CWnd *parent) {
    m_pParentWnd = parent;
    Init();
}

void CQZDialogEx::Init() {
    m_titleFont.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

CQZDialogEx::~CQZDialogEx() {
    DeleteAllChild();
    for (FrameImage &piece : m_pieces)
        if (piece.bitmap) ::DeleteObject(piece.bitmap);
    if (m_hWnd) DestroyWindow();
}

// Settings.

void CQZDialogEx::SetBkColor(COLORREF color) {
    m_bkColor = color;
    m_bkImageOn = 0;
}

void CQZDialogEx::SetBkImage(UINT id) {
    m_bkImage.DeleteObject();
    HBITMAP bitmap = ::LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    m_bkImageOn = bitmap != nullptr;
    if (bitmap) m_bkImage.Attach(bitmap);
}

HICON CQZDialogEx::SetIconText(HICON icon, const char *title, COLORREF titleColor) {
    m_icon = icon;
    if (title) m_title = title;
    m_titleColor = titleColor;
    return m_icon;
}

void CQZDialogEx::SetMinWindowSize(int width, int height) {
    m_minWidth = width;
    m_minHeight = height;
}

void CQZDialogEx::EnableMinBtn(int enable) {
    m_minButton = enable;
}
void CQZDialogEx::EnableSizeBtn(int enable) {
    m_sizeButton = enable;
}
void CQZDialogEx::EnableClsBtn(int enable) {
    m_closeButton = enable;
}
void CQZDialogEx::EnableMoveWnd(int enable) {
    m_moveWindow = enable;
}
void CQZDialogEx::EableAllSubWnd(int enable) {
    m_allStatics = enable;
}
void CQZDialogEx::EnableDrawCenter(int enable) {
    m_drawCenter = enable;
}
void CQZDialogEx::SetTitlePostion(UINT position) {
    m_titlePosition = position;
}

void CQZDialogEx::SetTitleFont(const char *face, UINT height, UINT weight) {
    m_titleFont.DeleteObject();
    m_titleFontSet =
        m_titleFont.CreateFont(static_cast<int>(height), 0, 0, 0, static_cast<int>(weight), 0, 0, 0,
                               ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face)
            ? 1
            : 0;
}

void CQZDialogEx::SwapUnit(CQZStaticEx &control, const CString &unit) {
    CString text = control.GetSourceText();
    if (text.Replace("mm", unit) > 0) control.SetWindowText(text);
}

void CQZDialogEx::SetUiUnitTxt(const char *unit) {
    m_unitText = unit ? unit : "";
    m_unitSet = 1;
    if (!m_hWnd) return;
    for (CQZStaticEx *control : m_unitControls)
        if (control->GetSafeHwnd() && ::IsWindow(control->GetSafeHwnd()))
            SwapUnit(*control, m_unitText);
}

// Frame images.

void CQZDialogEx::SetPieceFromResource(Piece piece, UINT id) {
    FrameImage &image = m_pieces[piece];
    if (image.bitmap) ::DeleteObject(image.bitmap);
    image.bitmap = ::LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    const SIZE size = zov::BitmapSize(image.bitmap);
    image.width = size.cx;
    image.height = size.cy;
}

void CQZDialogEx::SetPieceFromHandle(Piece piece, HBITMAP bitmap) {
    if (!bitmap) return;
    FrameImage &image = m_pieces[piece];
    if (image.bitmap && image.bitmap != bitmap) ::DeleteObject(image.bitmap);
    image.bitmap = bitmap;
    const SIZE size = zov::BitmapSize(bitmap);
    image.width = size.cx;
    image.height = size.cy;
}

bool CQZDialogEx::SetPieceFromFile(Piece piece, const CString &path) {
    auto bitmap =
        static_cast<HBITMAP>(::LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) return false;
    SetPieceFromHandle(piece, bitmap);
    return true;
}

#define ZOV_FRAME_SETTERS(Name, piece)                                                             \
    void CQZDialogEx::Set##Name##Image(UINT id) {                                                  \
        SetPieceFromResource(piece, id);                                                           \
    }                                                                                              \
    void CQZDialogEx::Set##Name##Image(HBITMAP bitmap) {                                           \
        SetPieceFromHandle(piece, bitmap);                                                         \
    }
ZOV_FRAME_SETTERS(TopLeft, TL)
ZOV_FRAME_SETTERS(TopMid, TM)
ZOV_FRAME_SETTERS(TopRight, TR)
ZOV_FRAME_SETTERS(CenterLeft, ML)
ZOV_FRAME_SETTERS(CenterMid, MC)
ZOV_FRAME_SETTERS(CenterRight, MR)
ZOV_FRAME_SETTERS(BottomLeft, BL)
ZOV_FRAME_SETTERS(BottomMid, BM)
ZOV_FRAME_SETTERS(BottomRight, BR)
#undef ZOV_FRAME_SETTERS

void CQZDialogEx::SetTopLeftImage(const CString &path) {
    SetPieceFromFile(TL, path);
}
void CQZDialogEx::SetTopMidImage(const CString &path) {
    SetPieceFromFile(TM, path);
}
void CQZDialogEx::SetTopRightImage(const CString &path) {
    SetPieceFromFile(TR, path);
}
void CQZDialogEx::SetCenterLeftImage(const CString &path) {
    SetPieceFromFile(ML, path);
}
int CQZDialogEx::SetCenterMidImage(const CString &path) {
    return SetPieceFromFile(MC, path);
}
void CQZDialogEx::SetCenterRightImage(const CString &path) {
    SetPieceFromFile(MR, path);
}
void CQZDialogEx::SetBottomLeftImage(const CString &path) {
    SetPieceFromFile(BL, path);
}
void CQZDialogEx::SetBottomMidImage(const CString &path) {
    SetPieceFromFile(BM, path);
}
void CQZDialogEx::SetBottomRightImage(const CString &path) {
    SetPieceFromFile(BR, path);
}

// Queries.

int CQZDialogEx::GetWorkArea(RECT *rect) {
    if (!rect) return 0;
    *rect =
        RECT{m_lastClient.left + m_pieces[ML].width, m_lastClient.top + m_pieces[TM].height,
             m_lastClient.right - m_pieces[MR].width, m_lastClient.bottom - m_pieces[BM].height};
    return 1;
}

int CQZDialogEx::GetWorkArea2(RECT *rect) {
    if (!rect) return 0;
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    *rect = RECT{client.left + m_pieces[ML].width, client.top + m_pieces[TM].height,
                 client.right - m_pieces[MR].width, client.bottom - m_pieces[BM].height};
    return 1;
}

// Initialisation.

BOOL CQZDialogEx::OnInitDialog() {
    ModifyStyle(WS_CAPTION, 0);
    const BOOL result = CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    SubclassChildren();
    UpdateData(FALSE);
    CreateCaptionButtons();
    return result;
}

void CQZDialogEx::SubclassChildren() {
    std::vector<HWND> children;
    ::EnumChildWindows(m_hWnd, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
        // A control that already has its object (bound by the dialog itself, or skinned by an
        // embedded skinned page) keeps it: wrapping it again would chain it to itself.
        if (CWnd::FromHandlePermanent(child)) continue;
        const DWORD style = static_cast<DWORD>(::GetWindowLong(child, GWL_STYLE));
        CWnd *wrapper = nullptr;
        CQZStaticEx *unitCandidate = nullptr;
        switch (ClassIndex(child)) {
        case 0:
            if ((style & 0x1F) == BS_GROUPBOX) {
                auto *group = new CGroupStatic;
                wrapper = unitCandidate = group;
            } else {
                auto *button = new CXPButton;
                button->SetButtonType(static_cast<int>(style & 0x1F));
                wrapper = button;
            }
            break;
        case 1:
            wrapper = new CQZEditEx;
            break;
        case 2:
            wrapper = new CXPComboBox;
            break;
        case 5:
            // IDC_STATIC, whether the template kept it as -1 or as its 16-bit form.
            if (::GetDlgCtrlID(child) == IDC_STATIC || ::GetDlgCtrlID(child) == 0xFFFF ||
                m_allStatics) {
                auto *text = new CHotTxtctrl;
                wrapper = unitCandidate = text;
            }
            break;
        default:
            break;
        }
        if (!wrapper) continue;
        if (!wrapper->SubclassWindow(child)) {
            delete wrapper;
            continue;
        }
        m_childWrappers.push_back(wrapper);
        if (unitCandidate && m_unitSet) {
            CString text;
            unitCandidate->GetWindowText(text);
            unitCandidate->SetSourceText(text);
            if (text.Replace("mm", m_unitText) > 0) {
                unitCandidate->SetWindowText(text);
                m_unitControls.push_back(unitCandidate);
            }
        }
    }
}

void CQZDialogEx::CreateCaptionButtons() {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    int place = 0;
    auto make = [&](CSkinBtn &button, UINT id, UINT normal, UINT hover, UINT pressed) {
        const int x = zov::CaptionPlaceX(w, place++);
        button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(x, 5, x + 16, 21), this, id);
        button.SetImage(normal, hover, pressed, normal);
    };
    if (m_closeButton)
        make(m_closeBtn, kCloseBtnId, IDB_CLOSE_NORMAL, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED);
    if (m_sizeButton) make(m_maxBtn, kMaxBtnId, IDB_MAX_NORMAL, IDB_MAX_HOVER, IDB_MAX_PRESSED);
    if (m_minButton) make(m_minBtn, kMinBtnId, IDB_MIN_NORMAL, IDB_MIN_HOVER, IDB_MIN_PRESSED);
}

void CQZDialogEx::PlaceCaptionButtons(int w) {
    int place = 0;
    for (CSkinBtn *button : {&m_closeBtn, &m_maxBtn, &m_minBtn}) {
        if (!button->GetSafeHwnd()) continue;
        const int x = zov::CaptionPlaceX(w, place++);
        CRect r;
        button->GetWindowRect(&r);
        button->SetWindowPos(nullptr, x, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Painting.

void CQZDialogEx::DrawDialog(CDC &dc) {
    CRect client;
    GetClientRect(&client);
    m_lastClient = client;
    const int W = client.Width(), H = client.Height();
    PlaceCaptionButtons(W);
    if (W <= 0 || H <= 0) return;

    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, W, H);
    CBitmap *oldBitmap = mem.SelectObject(&picture);
    const HDC m = mem.GetSafeHdc();

    if (m_bkImageOn)
        zov::FillPattern(m, static_cast<HBITMAP>(m_bkImage.GetSafeHandle()), client);
    else
        mem.FillSolidRect(&client, m_bkColor);

    const FrameImage *p = m_pieces;
    if (p[MC].bitmap && m_drawCenter)
        zov::DrawOpaque(m, p[MC].bitmap, W - p[MR].width - p[MC].width,
                        H - p[BM].height - p[MC].height);

    if (p[TL].bitmap && p[TM].bitmap && p[TR].bitmap) {
        auto corner = [&](Piece piece, int x, int y) {
            if (p[piece].bitmap) zov::DrawOpaque(m, p[piece].bitmap, x, y);
        };
        auto tile = [&](Piece piece, int l, int t, int r, int b) {
            if (p[piece].bitmap) zov::TileBitmap(m, p[piece].bitmap, RECT{l, t, r, b});
        };
        corner(TL, 0, 0);
        tile(TM, p[TL].width, 0, W - p[TR].width, p[TM].height);
        corner(TR, W - p[TR].width, 0);
        tile(ML, 0, p[TL].height, p[ML].width, H - p[BL].height);
        tile(MR, W - p[MR].width, p[TR].height, W, H - p[BR].height);
        corner(BL, 0, H - p[BL].height);
        tile(BM, p[BL].width, H - p[BM].height, W - p[BR].width, H);
        corner(BR, W - p[BR].width, H - p[BR].height);
    }

    if (m_icon) ::DrawIconEx(m, 6, 6, m_icon, 16, 16, 0, nullptr, DI_NORMAL);

    if (!m_title.IsEmpty()) {
        HGDIOBJ font = m_titleFontSet ? m_titleFont.GetSafeHandle()
                                      : reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
        HGDIOBJ oldFont = font ? ::SelectObject(m, font) : nullptr;
        mem.SetTextColor(m_titleColor);
        mem.SetBkMode(TRANSPARENT);
        const int xEnd = zov::TitleEnd(W, m_closeBtn.GetSafeHwnd() != nullptr,
                                       m_maxBtn.GetSafeHwnd() != nullptr);
        int left = 12;
        if (m_titlePosition) left = (xEnd - mem.GetTextExtent(m_title).cx) / 2;
        if (m_icon) left += 12;
        CRect band(left, 0, xEnd, kTitleBandHeight);
        mem.DrawText(m_title, &band, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        if (oldFont) ::SelectObject(m, oldFont);
    }

    // The region is derived from the composed picture; the window takes it without a repaint,
    // which would paint again and loop.
    ::SetWindowRgn(m_hWnd, zov::CornerRegion(m, W, H, m_keyColor), FALSE);

    dc.BitBlt(0, 0, W, H, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(oldBitmap);
}

void CQZDialogEx::OnPaint() {
    CPaintDC dc(this);
    if (!IsIconic()) {
        if (dc.GetSafeHdc()) DrawDialog(dc);
        return;
    }
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect client;
    GetClientRect(&client);
    const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
    if (m_icon) dc.DrawIcon((client.Width() - cx + 1) / 2, (client.Height() - cy + 1) / 2, m_icon);
}

BOOL CQZDialogEx::OnEraseBkgnd(CDC *) {
    return TRUE;
}

void CQZDialogEx::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // The corner region was cut for the old size and would clip the paint at the new one to the
    // old outline; the next paint cuts it again from the new picture.
    ::SetWindowRgn(m_hWnd, nullptr, FALSE);
    Invalidate(TRUE);
}

void CQZDialogEx::ReDrawCrl(CDC *dc) {
    static int lastWidth = -1, lastHeight = -1;
    if (!dc || !m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    if (lastWidth < 0) {
        lastWidth = client.Width();
        lastHeight = client.Height();
    }
    if (client.Width() == lastWidth && client.Height() == lastHeight && !m_dragging) return;
    lastWidth = client.Width();
    lastHeight = client.Height();
    CFont font;
    font.CreatePointFont(90, "Arial");
    CFont *oldFont = dc->SelectObject(&font);
    CRect window;
    GetWindowRect(&window);
    for (CSkinBtn *button : {&m_closeBtn, &m_minBtn, &m_maxBtn}) {
        if (!button->GetSafeHwnd() || button->GetPaintImage()->IsNull()) continue;
        CRect r;
        button->GetWindowRect(&r);
        CQZImage *image = button->GetPaintImage();
        image->TransparentBlt(dc->GetSafeHdc(), r.left - window.left, r.top - window.top,
                              image->GetWidth(), image->GetHeight(), zov::kMagenta);
    }
    dc->SelectObject(oldFont);
}

// Caption commands.

void CQZDialogEx::OnBnClickedCloseBtn() {
    SendMessage(WM_CLOSE);
}
void CQZDialogEx::OnBnClickedMinBtn() {
    ShowWindow(SW_MINIMIZE);
}
void CQZDialogEx::OnBnClickedMaxBtn() {
    ShowWindow(IsZoomed() ? SW_RESTORE : SW_MAXIMIZE);
}

// Moving and resizing.

void CQZDialogEx::SetHitRegion(CPoint point) {
    m_hitRegion = zov::HitRegion(m_lastClient, point, m_borderWidth);
}

void CQZDialogEx::OnLButtonDown(UINT flags, CPoint point) {
    if (CWnd::GetCapture() != this) SetCapture();
    m_captured = true;
    m_dragging = true;
    m_dragTick = GetTickCount();
    ::GetCursorPos(&m_pressPoint);
    GetWindowRect(&m_dragRect);
    SetHitRegion(point);
    CDialog::OnLButtonDown(flags, point);
}

void CQZDialogEx::OnMouseMove(UINT flags, CPoint point) {
    if (m_moveWindow || m_sizeButton) {
        if (m_dragging) {
            const DWORD now = GetTickCount();
            if (now - m_dragTick > kDragStepMs) {
                ChangeWndSizeOrPos();
                m_dragTick = now;
            }
        } else {
            GetWindowRect(&m_dragRect);
            SetHitRegion(point);
            // Over the border the frame keeps the mouse so that it hears the cursor leave; the
            // size cursor needs nothing more.
            const bool inside = m_lastClient.PtInRect(point);
            if (m_sizeButton && inside && m_hitRegion != 5) {
                if (CWnd::GetCapture() != this) SetCapture();
                m_captured = true;
            } else if (m_captured || CWnd::GetCapture() == this) {
                ::ReleaseCapture();
                m_captured = false;
            }
        }
    }
    CDialog::OnMouseMove(flags, point);
}

void CQZDialogEx::ChangeWndSizeOrPos() {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const int dx = cursor.x - m_pressPoint.x, dy = cursor.y - m_pressPoint.y;
    CRect r = m_dragRect;
    switch (m_hitRegion) {
    case 1:
        r.left += dx;
        r.top += dy;
        break;
    case 2:
        r.top += dy;
        break;
    case 3:
        r.top += dy;
        r.right += dx;
        break;
    case 4:
        r.left += dx;
        break;
    case 5:
        r.OffsetRect(dx, dy);
        break;
    case 6:
        r.right += dx;
        break;
    case 7:
        r.left += dx;
        r.bottom += dy;
        break;
    case 8:
        r.bottom += dy;
        break;
    case 9:
        r.right += dx;
        r.bottom += dy;
        break;
    default:
        return;
    }
    // The rectangles are on the screen; a frame that is a child window moves in its parent.
    CRect place = r;
    if ((GetStyle() & WS_CHILD) && GetParent()) GetParent()->ScreenToClient(&place);
    if (m_moveWindow && m_hitRegion == 5) {
        MoveWindow(&place);
    } else if (m_sizeButton && r.Width() > m_minWidth && r.Height() > m_minHeight) {
        MoveWindow(&place);
        if (m_hitRegion != 5) Invalidate(FALSE);
        m_dragRect = r;
        m_pressPoint = cursor;
    }
}

void CQZDialogEx::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragging) {
        if (m_hitRegion != 5) Invalidate(FALSE);
        m_dragging = false;
    }
    if (m_captured || CWnd::GetCapture() == this) ::ReleaseCapture();
    m_captured = false;
    m_hitRegion = 5;
    CDialog::OnLButtonUp(flags, point);
}

BOOL CQZDialogEx::OnSetCursor(CWnd *wnd, UINT hitTest, UINT message) {
    if (!m_sizeButton) return CDialog::OnSetCursor(wnd, hitTest, message);
    const int id = zov::SizeCursorId(m_hitRegion, !IsWindowEnabled());
    ::SetCursor(::LoadCursor(nullptr, MAKEINTRESOURCE(id)));
    return TRUE;
}

void CQZDialogEx::OnTimer(UINT_PTR id) {
    // Ids 1 to 9 belong to the frame; no drag runs on timers, so they only repaint.
    if (id >= 1 && id <= 9) {
        Invalidate(FALSE);
        return;
    }
    CDialog::OnTimer(id);
}

// Teardown.

void CQZDialogEx::DeleteAllChild() {
    for (CWnd *wrapper : m_childWrappers) {
        if (wrapper->GetSafeHwnd() && ::IsWindow(wrapper->GetSafeHwnd())) wrapper->DestroyWindow();
        delete wrapper;
    }
    m_childWrappers.clear();
    m_unitControls.clear();
}

BOOL CQZDialogEx::DestroyWindow() {
    DeleteAllChild();
    return CDialog::DestroyWindow();
}

void CQZDialogEx::OnDestroy() {
    DeleteAllChild();
    CDialog::OnDestroy();
}

void CQZDialogEx::DoDataExchange(CDataExchange *) {}

LRESULT CQZDialogEx::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::DefWindowProc(message, wParam, lParam);
}
