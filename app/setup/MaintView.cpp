/*
 * Keeps the table of page makers by slot and builds the maintenance view, a window of its own
 * class with a tab strip 25 pixels high and the pages below it. CreateView adds the calibration
 * page first, then asks each registered maker in slot order for its page. The list m_pages, with
 * m_current pointing at the shown node, drives painting, clicks and ShowPage.
 */
#include "app/setup/MaintView.h"

#include "app/core/MachineParameters.h"
#include "records/PrintParam.h"
#include "app/res/CalibrationRes.h"
#include "app/res/SetupInfoRes.h"
#include "app/res/SetupMotionRes.h"
#include "app/res/SetupVoltageRes.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zira {

namespace {

struct SlotInfo {
    UINT templateId;
    UINT caption;
};
// Motion, voltage and temperature, media head, system information.
constexpr SlotInfo kSlots[4] = {{IDD_MOTION_PAGE, IDS_PAGE_MOTION},
                                {IDD_VOLTAGE_PAGE, IDS_PAGE_VOLTAGE},
                                {IDD_MEDIA_HEAD_PAGE, IDS_PAGE_MEDIA_HEAD},
                                {IDD_SYSINFO_PAGE, IDS_PAGE_SYSTEM_INFO}};

// A function-local static, so the table exists before any registration whatever the order of
// static initialisation. Each slot's maker stays empty until it is registered.
std::array<MaintPageMaker, 4> &Makers() {
    static std::array<MaintPageMaker, 4> makers;
    return makers;
}

} // namespace

MaintPage::~MaintPage() = default;

void RegisterMaintPage(MaintSlot slot, MaintPageMaker maker) {
    Makers()[static_cast<int>(slot)] = std::move(maker);
}

} // namespace zira

namespace {

constexpr char kClassName[] = "ZIRAMaintView";
constexpr COLORREF kTabPen = 0x8A8A8A;
constexpr UINT kTabText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Registers the window class on the first call only, and returns the name whatever RegisterClass
// reports.
const char *ViewClass() {
    static const char *name = [] {
        WNDCLASS cls{};
        cls.style = CS_HREDRAW | CS_VREDRAW | 0x0200 /* CS_NOCLOSE */;
        cls.lpfnWndProc = ::DefWindowProc;
        cls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        cls.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
        cls.lpszClassName = kClassName;
        RegisterClass(&cls);
        return kClassName;
    }();
    return name;
}

std::string Text(UINT id) {
    std::string text;
    plat::res::LoadChainString(id, text);
    return text;
}

} // namespace

IMPLEMENT_DYNAMIC(CMaintView, CWnd)

BEGIN_MESSAGE_MAP(CMaintView, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CMaintView::CMaintView(const zira::AppServices &services)
    : m_services(services), m_adjustPage(services.params, services.device, services.desk),
      m_current(m_pages.end()) {
    // A height of -13 asks GDI for an Arial character height of 13 pixels, used for the tab
    // captions.
    m_font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

CMaintView::~CMaintView() {
    // The window is destroyed here, before the member pages are destroyed.
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CMaintView::CreateView(const CRect &rect, CWnd *parent) {
    m_createRect = rect;
    if (!Create(ViewClass(), "MTV", WS_CHILD | WS_VISIBLE, rect, parent, 0)) return FALSE;
    m_inactive.LoadBitmap(IDB_TAB_INACTIVE);
    m_active.LoadBitmap(IDB_TAB_ACTIVE);
    // With defer FALSE the calibration page is created at once, and as the first node added it
    // becomes the current tab.
    AddPage(&m_adjustPage, IDD_ADJUST_PAGE, Text(IDS_PAGE_CALIBRATION).c_str(), FALSE);
    // The media-head slot is offered only when the parameters exist and machineOptions has bit
    // 0x10.
    const bool mediaHead = m_services.params && (m_services.params->Param().machineOptions & 0x10u);
    for (int slot = 0; slot < 4; ++slot) {
        const auto &maker = zira::Makers()[slot];
        if (!maker || (slot == int(zira::MaintSlot::MediaHead) && !mediaHead)) continue;
        m_others[slot] = maker(m_services);
        if (!m_others[slot]) continue;
        // The voltage page gets the view width before its window is created.
        if (slot == int(zira::MaintSlot::Voltage)) m_others[slot]->SetViewWidth(rect.Width());
        AddPage(&m_others[slot]->Window(), zira::kSlots[slot].templateId,
                Text(zira::kSlots[slot].caption).c_str(), TRUE);
        // owner is set before CreatePage, so creation goes through MaintPage::Create, which a slot
        // may override.
        m_pages.back().owner = m_others[slot].get();
        CreatePage(m_pages.back());
    }
    return TRUE;
}

void CMaintView::AddPage(CDialog *page, UINT templateId, const char *caption, BOOL defer) {
    PageNode node;
    node.page = page;
    node.templateId = templateId;
    // Copies at most 31 bytes. The zeroed last byte stays the terminator, so a longer caption is
    // cut short.
    std::strncpy(node.caption, caption ? caption : "", sizeof node.caption - 1);
    m_pages.push_back(node);
    // The first page added becomes current, and list iterators stay valid across later push_back
    // calls.
    if (m_current == m_pages.end()) m_current = m_pages.begin();
    if (!defer) CreatePage(m_pages.back());
}

void CMaintView::CreatePage(PageNode &node) {
    // Returns at once for a null page or one whose window already exists, so this can be called
    // repeatedly.
    if (!node.page || node.page->GetSafeHwnd()) return;
    const BOOL made = node.owner ? node.owner->Create(node.templateId, this)
                                 : node.page->Create(node.templateId, this);
    if (!made) return;
    CRect client;
    GetClientRect(&client);
    // The page sits below the strip: the top moves down by kStripHeight (25), while the height
    // shrinks by 24.
    node.page->MoveWindow(client.left, client.top + kStripHeight, client.Width(),
                          client.Height() - 24);
}

void CMaintView::LoadPageData() {
    m_adjustPage.LoadPageData();
    for (auto &page : m_others)
        if (page) page->LoadPageData();
}

void CMaintView::UpdatePages(BOOL save) {
    if (m_adjustPage.GetSafeHwnd()) m_adjustPage.ExchangeData(save);
    for (auto &page : m_others)
        if (page && page->Window().GetSafeHwnd()) page->UpdatePage(save);
}

void CMaintView::SetUiUnit(int unit, LPCTSTR text) {
    for (zira::MaintSlot slot : {zira::MaintSlot::Motion, zira::MaintSlot::MediaHead})
        if (zira::MaintPage *page = SlotPage(slot))
            if (page->Window().GetSafeHwnd()) page->SetUiUnit(unit, text);
}

void CMaintView::SetAccessLevel(int level) {
    m_adjustPage.SetAccessLevel(level);
    for (auto &page : m_others)
        if (page) page->SetAccessLevel(level);
}

// Gives the position of m_current in the list, or -1 when it is end(), as when no page has been
// added.
int CMaintView::CurrentIndex() const {
    int index = 0;
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it, ++index)
        if (it == m_current) return index;
    return -1;
}

void CMaintView::ShowCurPage() {
    // Always shows the first tab, whichever tab was current.
    ShowPage(0);
}

void CMaintView::ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return;
    auto node = std::next(m_pages.begin(), index);
    if (m_current != m_pages.end() && m_current != node && m_current->page &&
        m_current->page->GetSafeHwnd()) {
        // Pairs with ReloadIfParamsChanged below, because the calibration page notes the
        // parameters as it is hidden.
        if (m_current->page == &m_adjustPage) m_adjustPage.NoteParamsSeen();
        m_current->page->ShowWindow(SW_HIDE);
    }
    CreatePage(*node);
    m_current = node;
    // The calibration page shows what the parameters hold now when something else changed them
    // while it was out of sight; the operator's edits not yet stored stay otherwise.
    if (node->page == &m_adjustPage) m_adjustPage.ReloadIfParamsChanged();
    if (node->page) node->page->ShowWindow(SW_SHOW);
    // Repaints the strip so that the active tab's pattern follows m_current.
    Invalidate(FALSE);
}

void CMaintView::OnShowWindow(BOOL show, UINT status) {
    CWnd::OnShowWindow(show, status);
    // Only the calibration page, and only while it is current and created, follows the view's
    // visibility, in the same way ShowPage handles hiding and showing.
    if (m_current == m_pages.end() || m_current->page != &m_adjustPage ||
        !m_adjustPage.GetSafeHwnd())
        return;
    if (show)
        m_adjustPage.ReloadIfParamsChanged();
    else
        m_adjustPage.NoteParamsSeen();
}

void CMaintView::OnLButtonDown(UINT, CPoint point) {
    int index = 0;
    // Tabs are hit-tested against the rectangles that the last OnPaint stored. Before any paint
    // each has zero width, so no click matches.
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it, ++index)
        if (it->tab.PtInRect(point)) {
            if (it != m_current) ShowPage(index);
            return;
        }
}

void CMaintView::OnPaint() {
    CPaintDC target(this);
    CRect client;
    GetClientRect(&client);
    // The strip is drawn into a memory bitmap at least 1 pixel wide and kStripHeight high, then
    // copied to the screen in one BitBlt.
    CDC dc;
    dc.CreateCompatibleDC(&target);
    CBitmap strip;
    strip.CreateCompatibleBitmap(&target, std::max(1, client.Width()), kStripHeight);
    CBitmap *oldBitmap = dc.SelectObject(&strip);
    CPen pen(PS_SOLID, 1, kTabPen);
    CPen *oldPen = dc.SelectObject(&pen);
    CFont *oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0);
    CBrush inactive, active;
    inactive.CreatePatternBrush(&m_inactive);
    active.CreatePatternBrush(&m_active);
    dc.FillSolidRect(0, 0, client.Width(), kStripHeight, RGB(255, 255, 255));

    // Tabs start at x = -1, and each next tab starts at the previous right edge minus 1, so
    // neighbouring borders share one line.
    int x = -1;
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        CRect measure(0, 0, 0, 24);
        dc.DrawText(it->caption, static_cast<int>(std::strlen(it->caption)), &measure,
                    kTabText | DT_CALCRECT);
        // A tab's width is the caption width plus 60. For example, an 80-pixel caption at x = -1
        // gives the span -1..139, and the next tab starts at 138.
        it->tab = CRect(x, 0, x + measure.Width() + 60, 24);
        CBrush *oldBrush = dc.SelectObject(it == m_current ? &active : &inactive);
        dc.Rectangle(&it->tab);
        dc.SelectObject(oldBrush);
        CRect text = it->tab;
        dc.DrawText(it->caption, static_cast<int>(std::strlen(it->caption)), &text, kTabText);
        x = it->tab.right - 1;
    }
    CBrush *oldBrush = dc.SelectObject(&inactive);
    // The rest of the strip, to the right of the last tab, is filled with the inactive pattern.
    dc.Rectangle(x, 0, client.Width() + 1, 24);
    dc.SelectObject(oldBrush);

    // Each paint refits the current page to the client area, which keeps it sized after the view
    // is resized.
    if (m_current != m_pages.end() && m_current->page && m_current->page->GetSafeHwnd())
        m_current->page->MoveWindow(client.left, client.top + kStripHeight, client.Width(),
                                    client.Height() - 24);
    // Only 23 of the strip's 25 rows are copied.
    target.BitBlt(0, 0, client.Width(), 23, &dc, 0, 0, SRCCOPY);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBitmap);
}
