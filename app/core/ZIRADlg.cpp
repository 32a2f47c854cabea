// The main window: construction, initialisation, layout and drawing, the views of the work area
// and the end of the window.
#include "app/core/ZIRADlg.h"

#include "app/core/AppStrings.h"
#include "app/core/DoublePrtDlg.h"
#include "app/core/MainMessages.h"
#include "app/core/MainViews.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/PumpingWait.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"
#include "app/res/MainRes.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Sync.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/res/ImageResources.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CZIRADlg, CQZDialogEx)

BEGIN_MESSAGE_MAP(CZIRADlg, CQZDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(WM_DEVICECHANGE, OnDeviceChange)
ON_MESSAGE(WM_SKINTAB_SELCHANGE, OnSwitchView)
ON_MESSAGE(WM_STATUS_FLAGS, OnStatusFlags)
ON_MESSAGE(WM_STARTUP_PROGRESS, OnStartupProgress)
ON_MESSAGE(WM_NET_JOB, OnNetJob)
END_MESSAGE_MAP()

namespace zira {

namespace {

// Machine-function bits shared between the window and its worker threads; atomic because the
// workers read them while the user-interface thread sets them.
std::atomic<UINT32> g_machineFunctions{0};

// Tool buttons: id, images (normal, disabled), text.
struct ToolSpec {
    UINT id;
    UINT image;
    UINT disabled;
    UINT text;
    // Serves both as the button's window text and as the fallback when the string resource in text
    // cannot be loaded.
    const char *windowText;
    // True picks the OEM tab text colour for the button's caption; false keeps it black.
    bool oemColour;
};

constexpr ToolSpec kTools[kToolButtons] = {
    {13013, IDB_TOOL_PRINT, IDB_TOOL_PRINT_OFF, IDS_TASK_PRINTING, "打印", false},
    {13014, IDB_TOOL_STOP, IDB_TOOL_STOP_OFF, IDS_BUTTON_STOP, "停止", false},
    {13007, IDB_TOOL_MEASURE, IDB_TOOL_MEASURE_OFF, IDS_BUTTON_MEASURE, "寻边", true},
    {13008, IDB_TOOL_FLASH, IDB_TOOL_FLASH_OFF, IDS_BUTTON_FLASH, "闪喷", false},
    {13015, IDB_TOOL_SHOVE, IDB_TOOL_SHOVE_OFF, IDS_BUTTON_SHOVE, "Shove", true},
    {13009, IDB_TOOL_CLEAN, IDB_TOOL_CLEAN_OFF, IDS_BUTTON_CLEAN, "清洗", true},
    {13017, IDB_TOOL_CAPPED, IDB_TOOL_CAP_OFF, IDS_BUTTON_CAP, "Wipe", true},
    {13010, IDB_TOOL_HOME, IDB_TOOL_HOME_OFF, IDS_BUTTON_HOME, "回零", false},
    {13003, IDB_TOOL_LEFT, IDB_TOOL_LEFT_OFF, IDS_BUTTON_LEFT, "左移", false},
    {13004, IDB_TOOL_RIGHT, IDB_TOOL_RIGHT_OFF, IDS_BUTTON_RIGHT, "右移", false},
    {13011, IDB_TOOL_STOP_MOVE, IDB_TOOL_STOP_MOVE_OFF, IDS_BUTTON_STOP_MOVE, "停止", false},
    {13005, IDB_TOOL_MEDIA_BACK, IDB_TOOL_MEDIA_BACK_OFF, IDS_BUTTON_MEDIA_BACK, "退料", false},
    {13006, IDB_TOOL_MEDIA_FORWARD, IDB_TOOL_MEDIA_FORWARD_OFF, IDS_BUTTON_MEDIA_FORWARD, "进料",
     false},
};

// Maps a button id to its slot in the tool arrays by searching kToolOrder; returns -1 for an id
// that is not a tool button, and callers check for that before indexing.
int ToolIndex(UINT id) {
    for (int i = 0; i < kToolButtons; ++i)
        if (kToolOrder[i] == id) return i;
    return -1;
}

// The build date as the title shows it, in figures (year-month-day): the compiler's English month
// name would be the only English word of the title.
CString BuildDate() {
    // Three letters per month, so a month's offset divided by three gives its index: "Mar" is
    // found at offset 6, and 6 / 3 + 1 gives 3.
    static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[4] = {};
    int day = 0, year = 0;
    // The %d conversions skip the padding space that __DATE__ puts before a single-digit day.
    std::sscanf(__DATE__, "%3s %d %d", month, &day, &year);
    const char *found = std::strstr(kMonths, month);
    // A month name that is not found gives 0, so the title shows a zero month instead of failing.
    const int number = found ? static_cast<int>(found - kMonths) / 3 + 1 : 0;
    CString text;
    text.Format("%d-%02d-%02d", year, number, day);
    return text;
}

// The title of an error code from the application's error texts (the strip's messages without
// text); looked up on the user-interface thread.
bool ErrorTitle(int code, CString &title) {
    CZIRAApp *app = CZIRAApp::Current();
    CString description;
    // False when there is no application, when the lookup fails, or when the code has a
    // description but an empty title.
    return app && app->m_errorTexts.GetErrorText(code, title, description) && !title.IsEmpty();
}

} // namespace

UINT32 MachineFunctions() {
    return g_machineFunctions;
}
void SetMachineFunctions(UINT32 bits) {
    g_machineFunctions = bits;
}

} // namespace zira

using namespace zira;

// The connection icons are a strip of 45-pixel images with magenta as the transparent colour; the
// alarm event auto-resets and starts unsignalled, so each WakeAlarm wakes the alarm thread once.
CZIRADlg::CZIRADlg(CWnd *parent) : CQZDialogEx(IDD, parent) {
    m_connectionIcons.Create(IDB_CONNECTION, 45, 0, RGB(255, 0, 255));
    m_font.CreatePointFont(120, "Arial");
    m_windowIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    m_alarmWake = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CZIRADlg::~CZIRADlg() {
    // The workers end with the window; none may outlive the object they were handed.
    m_alarmStop = 1;
    // The stop flag is set before the wake, so the woken alarm thread sees it and ends instead of
    // waiting again.
    WakeAlarm();
    m_pollRunning = 0;
    // Waits without limit for each worker; threads that OnDestroy could not stop within its
    // timeout are still held here and are waited for now.
    for (HANDLE *thread : {&m_startThread, &m_pollThread, &m_alarmThread, &m_shutdownThread})
        StopThread(*thread, INFINITE);
    if (m_alarmWake) ::CloseHandle(m_alarmWake);
    Unlink();
}

// Clears each application link only while it still points at this window, so a link since handed
// to another object is left alone.
void CZIRADlg::Unlink() {
    CZIRAApp &app = App();
    if (app.PrintScreen() == static_cast<zira::PrintScreenLink *>(this))
        app.SetPrintScreenLink(nullptr);
    if (app.WindowLink() == this) app.SetWindowLink(nullptr);
}

CZIRAApp &CZIRADlg::App() const {
    // Falls back to the current application when none was given to the window.
    return m_app ? *m_app : *CZIRAApp::Current();
}

bool CZIRADlg::HasToolButton(UINT id) const {
    const int i = ToolIndex(id);
    // False for buttons that MakeToolButtons skipped because the machine lacks the function, as
    // well as for ids that are not tool buttons.
    return i >= 0 && m_tools[i] != nullptr;
}

CSkinBtn *CZIRADlg::ToolButton(UINT id) {
    const int i = ToolIndex(id);
    return i >= 0 ? m_tools[i].get() : nullptr;
}

CXCPosCtl *CZIRADlg::PositionDisplay(int index) {
    // Only indices 0 to 2 are valid; anything else gives null instead of reading past the three
    // displays.
    return index >= 0 && index < 3 ? m_displays[index].get() : nullptr;
}

CRect CZIRADlg::WorkArea() {
    CRect work;
    GetWorkArea2(&work);
    return work;
}

BOOL CZIRADlg::OnInitDialog() {
    CZIRAApp &app = App();
    app.SetWindowLink(this);
    // The print control reaches the print buttons, the job list and the work view through the
    // window from now on, before the views exist: a job may be queued during the start-up.
    app.SetPrintScreenLink(this);
    BindUiThread();
    SetMsgBoxTitle(app.m_msgTitle);
    SetErrorTitleSource(ErrorTitle);
    // The frame's buttons and smallest size.
    EnableMinBtn(1);
    EnableSizeBtn(1);
    SetMinWindowSize(240, 560);
    // The title and its font from the OEM settings.
    CString title = app.m_oem.GetStrValue(oem::kAppTitle);
    // With no OEM title the window reads "ZIRA [year-month-day]", the build date in figures.
    if (title.IsEmpty()) title = "ZIRA";
    title += " [" + BuildDate() + "]";
    SetIconText(nullptr, title, 0xAA7B43);
    SetTitlePostion(static_cast<UINT>(app.m_oem.GetNumValue(oem::kTitlePos)));
    const CString titleFont = app.m_oem.GetStrValue(oem::kTitleFont);
    if (!titleFont.IsEmpty())
        SetTitleFont(titleFont, static_cast<UINT>(app.m_oem.GetNumValue(oem::kTitleSize)),
                     static_cast<UINT>(app.m_oem.GetNumValue(oem::kTitleWeight)));
    // Horizontal offset of the tool-button row from the work area's left edge, used by
    // PlaceControls.
    m_buttonOffset = app.m_oem.GetNumValue(oem::kMBtnOffset);
    // The machine functions are fixed before any worker reads them.
    SetMachineFunctions(app.m_param.machineOptions);
    // The dialog itself, on top.
    CQZDialogEx::OnInitDialog();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowText(title);
    // The OEM pictures.
    const std::string folder = app.m_strProgramFolder.GetString();
    m_logo.Load((folder + "/OEM/MLogo.bmp").c_str(), 0);
    m_exitPicture.Load((folder + "/OEM/ExitShow.bmp").c_str(), 0);
    // The window icon (the about item is WM_SYSCOMMAND 16, below).
    if (m_windowIcon) {
        SetIcon(m_windowIcon, TRUE);
        SetIcon(m_windowIcon, FALSE);
    }
    // The skin of the frame.
    SetTopLeftImage(UINT(IDB_MAIN_TOP_LEFT));
    SetTopMidImage(UINT(IDB_MAIN_TOP_MID));
    SetTopRightImage(UINT(IDB_MAIN_TOP_RIGHT));
    SetCenterLeftImage(UINT(IDB_MAIN_MID_LEFT));
    // An OEM product logo file in the program folder takes precedence; the built-in logo is used
    // only when that file cannot be set.
    if (!SetCenterMidImage(CString((folder + "/OEM/ProductLogo.bmp").c_str())))
        SetCenterMidImage(UINT(IDB_MAIN_LOGO));
    SetCenterRightImage(UINT(IDB_MAIN_MID_RIGHT));
    SetBottomLeftImage(UINT(IDB_MAIN_BOTTOM_LEFT));
    SetBottomMidImage(UINT(IDB_MAIN_BOTTOM_MID));
    SetBottomRightImage(UINT(IDB_MAIN_BOTTOM_RIGHT));
    // The tab strip.
    const COLORREF tabText = static_cast<COLORREF>(app.m_oem.GetNumValue(oem::kMTabTxtColor));
    m_tabs = std::make_unique<CSkinTab>();
    m_tabs->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 100, 400), this, kIdTabs);
    // Five tabs of 80 pixels stacked in the 100 by 400 strip; their labels come from consecutive
    // string ids starting at IDS_TAB_OPTIONS, and the fifth tab is the exit handled in
    // OnSwitchView.
    m_tabs->SetCount(5);
    for (int i = 0; i < 5; ++i) {
        m_tabs->SetRect(i, CRect(0, 80 * i, 100, 80 * i + 80));
        m_tabs->SetSkin(i, UINT(IDB_TAB_NORMAL), UINT(IDB_TAB_HOT), UINT(IDB_TAB_SELECTED));
        m_tabs->SetIcon(i, CString(), LoadAppString(IDS_TAB_OPTIONS + UINT(i), ""));
    }
    m_tabs->SetBitmapList(CString((folder + "/WFACE/MTAB.BMP").c_str()), "");
    m_tabs->SetTextColor(tabText);
    m_tabs->SetFont(&m_font);
    // The menu button, the message strip and its buttons, the tool buttons.
    m_menuButton.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 101, 32), this,
                        kIdMenuButton);
    m_menuButton.SetImage(IDB_MENU_BUTTON, IDB_MENU_BUTTON_HOVER, IDB_MENU_BUTTON_PRESSED,
                          IDB_MENU_BUTTON);
    m_menuButton.SetButtonText(LoadAppString(IDS_MENU_BUTTON, "Menu"), &m_font, CPoint(40, 7),
                               DT_LEFT | DT_SINGLELINE);
    m_strip.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 24), this, kIdStrip);
    m_msgButton.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 24, 24), this,
                       kIdMsgButton);
    m_msgButton.EnableHotRect(0);
    m_msgButton.SetIconRect(24, 24);
    m_msgButton.SetIcon(CString((folder + "/WFACE/MsgHelper.ico").c_str()),
                        CString((folder + "/WFACE/MsgHelper.ico").c_str()));
    m_listButton.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 24, 24), this,
                        kIdPrintList);
    m_listButton.EnableHotRect(0);
    m_listButton.SetIconRect(24, 24);
    m_listButton.SetIcon(CString((folder + "/WFACE/PrtList.ico").c_str()),
                         CString((folder + "/WFACE/PrtList.ico").c_str()));
    // Runs after SetMachineFunctions above, since it decides from those bits which tool buttons
    // exist.
    MakeToolButtons();
    // The whole screen, disabled until the printer's start-up thread has run.
    MoveWindow(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    m_programFolder = app.m_strProgramFolder + "/";
    // Input stays off until the start-up thread enables the window again; the hardware device is
    // initialised before that thread starts.
    EnableWindow(FALSE);
    app.m_ktx.InitHwDevice();
    if (m_runWorkers)
        m_startThread = ::CreateThread(nullptr, 0, DeviceStartThread, this, 0, nullptr);
    // Only a failed thread creation reaches this message, which shows the system error code in
    // hexadecimal.
    if (m_runWorkers && !m_startThread) {
        CString text;
        text.Format("Error:%08X\r\n", static_cast<unsigned>(::GetLastError()));
        AfxMessageBox(text, MB_OK);
    }
    // The automation object, on every start: a start by the automation bus (--automation)
    // must take the bus name too, or the RIP that had ZIRA started would find nobody there. Its
    // service on the bus runs a thread of its own, as the window's workers do; without a bus the
    // program runs on (the strip says so).
    m_automationProxy = 1;
    if (m_runWorkers) app.CreateAutomationObject();
    // The alarm thread.
    m_alarmStop = 0;
    if (m_runWorkers) m_alarmThread = ::CreateThread(nullptr, 0, AlarmThread, this, 0, nullptr);
    return TRUE;
}

void CZIRADlg::MakeToolButtons() {
    const CZIRAApp &app = App();
    // Read once here; a change to the bits later does not add or remove buttons.
    const UINT32 functions = MachineFunctions();
    const bool rollCapable = app.m_rollCapable != 0;
    const COLORREF oemColour = static_cast<COLORREF>(app.m_oem.GetNumValue(oem::kMTabTxtColor));
    // A skipped button leaves its slot null, and PlaceControls steps only over existing buttons,
    // so the remaining ones close up in the row.
    for (int i = 0; i < kToolButtons; ++i) {
        const ToolSpec &t = kTools[i];
        if (t.id == kIdMeasure && !(functions & kFnMediaMeasure)) continue;
        // The clean button exists when the machine has the cleaning function or is roll-capable;
        // on a roll-capable machine it is relabelled as the flat button below.
        if (t.id == kIdClean && !(functions & kFnCleaning) && !rollCapable) continue;
        if (t.id == kIdCapping && !(functions & kFnCapping)) continue;
        auto button = std::make_unique<CSkinBtn>();
        button->Create(t.windowText, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 70, 59),
                       this, t.id);
        button->SetImage(t.image, t.image, t.image, t.disabled);
        if (t.id == kIdShove) button->SetImgAlignMode(1);
        UINT text = t.text;
        if (t.id == kIdClean && rollCapable) text = IDS_BUTTON_FLAT;
        // Machine kind 1 swaps the captions of the two media buttons while keeping their ids and
        // images.
        if (app.m_machineKind == 1 && t.id == kIdMediaBack) text = IDS_BUTTON_MEDIA_FORWARD;
        if (app.m_machineKind == 1 && t.id == kIdMediaForward) text = IDS_BUTTON_MEDIA_BACK;
        const COLORREF colour = t.oemColour ? oemColour : RGB(0, 0, 0);
        button->SetColor(colour, colour);
        button->SetButtonText(LoadAppString(text, t.windowText), &m_font, CPoint(0, 38),
                              DT_CENTER | DT_SINGLELINE);
        // Every tool button starts disabled; other code enables them once the printer state
        // allows.
        button->EnableWindow(FALSE);
        m_tools[i] = std::move(button);
    }
}

// ---- Layout and drawing ----

void CZIRADlg::PlaceControls(const CRect &w) {
    // Called with no device context, this only hands the start-up list its area; OnPaint draws it.
    m_startupList.DrawLines(nullptr, CRect(w.left + 20, w.top + 20, w.right - 100, w.bottom));
    if (m_tabs && m_tabs->GetSafeHwnd())
        m_tabs->MoveWindow(w.left - 100, w.top, 100,
                           400 + (m_currentView && m_currentView == m_printOptView ? 1 : 0), FALSE);
    if (m_currentView && m_currentView->GetSafeHwnd()) m_currentView->MoveWindow(&w, FALSE);
    if (m_menuButton.GetSafeHwnd()) m_menuButton.MoveWindow(0, w.bottom + 1, 101, 32, FALSE);
    // The message strip runs from the work area's left edge to 132 pixels short of its right edge,
    // 6 pixels below it, leaving room for the two 24-pixel buttons placed next.
    m_stripRect = CRect(w.left, w.bottom + 6, w.right - 132, w.bottom + 30);
    if (m_strip.GetSafeHwnd()) m_strip.MoveWindow(&m_stripRect, FALSE);
    if (m_msgButton.GetSafeHwnd())
        m_msgButton.MoveWindow(w.right - 130, w.bottom + 6, 24, 24, FALSE);
    if (m_listButton.GetSafeHwnd())
        m_listButton.MoveWindow(w.right - 98, w.bottom + 6, 24, 24, FALSE);
    // The status row.
    if (m_inkControl && m_inkControl->GetSafeHwnd()) {
        CRect ink;
        m_inkControl->GetWindowRect(&ink);
        const int iw = ink.Width(), ih = ink.Height();
        // The ink control keeps its current size, right-aligned 5 pixels inside the work area and
        // ending 64 pixels below its bottom edge.
        const CRect inkRect(w.right - 5 - iw, w.bottom + 62 - ih, w.right - 5, w.bottom + 64);
        m_inkControl->MoveWindow(&inkRect, FALSE);
        const int top = inkRect.top + 5;
        const int height = inkRect.Height() - 5;
        // Displays go leftwards from the ink control: with the ink control's left edge at 1200,
        // display 0 sits at 1110, display 1 at 1025 and display 2 at 940, each 80 pixels wide.
        int left = inkRect.left - 10 - 80;
        int leftmost = left;
        if (m_displays[0] && m_displays[0]->GetSafeHwnd())
            m_displays[0]->MoveWindow(left, top, 80, height, FALSE);
        for (int i = 1; i < 3; ++i) {
            if (!m_displays[i] || !m_displays[i]->GetSafeHwnd()) continue;
            left -= 85;
            m_displays[i]->MoveWindow(left, top, 80, height, FALSE);
            // Displays 1 and 2 are hidden once their left edge would fall below 501; display 0 is
            // never hidden here.
            const bool shown = left >= 501;
            m_displays[i]->ShowWindow(shown ? SW_SHOWNA : SW_HIDE);
            if (shown) leftmost = left;
        }
        if (m_runInfo && m_runInfo->GetSafeHwnd()) {
            // The run information fills the row from x 5 to 2 pixels short of the leftmost display
            // that is shown.
            const CRect info(5, top, leftmost - 2, top + height);
            m_runInfo->MoveWindow(&info, FALSE);
            m_runInfo->SetArea(CRect(0, 0, info.Width(), info.Height()));
        }
    }
    // The tool-button row.
    int x = w.left + m_buttonOffset;
    for (const auto &button : m_tools) {
        if (!button) continue;
        // Buttons are 70 by 59 pixels, placed 60 pixels above the work area's top edge at 80-pixel
        // steps.
        button->MoveWindow(x, w.top - 60, 70, 59, FALSE);
        x += 80;
    }
}

void CZIRADlg::DrawConnection(CDC &dc, const CRect &w) {
    // Image 1 means not connected, 2 connected with a nonzero board kind, 0 connected with board
    // kind 0.
    const int image = !m_connected ? 1 : m_boardKind != 0 ? 2 : 0;
    m_connectionIcons.Draw(&dc, image, CPoint(w.right - 60, w.bottom + 4), ILD_TRANSPARENT);
}

// Layout is redone on every paint, so a call to Invalidate is enough to move the controls after
// the work area or the current view changes.
void CZIRADlg::OnPaint() {
    if (IsIconic()) {
        CQZDialogEx::OnPaint();
        return;
    }
    CPaintDC dc(this);
    if (!dc.GetSafeHdc()) return;
    // In exit-picture mode only the exit picture is drawn, stretched over the whole client area,
    // or plain white when the picture failed to load.
    if (m_exitPictureMode) {
        CRect client;
        GetClientRect(&client);
        if (m_exitPicture.IsNull())
            dc.FillSolidRect(&client, RGB(255, 255, 255));
        else
            m_exitPicture.StretchBlt(&dc, &client);
        return;
    }
    DrawDialog(dc);
    const CRect w = WorkArea();
    PlaceControls(w);
    // The start-up lines show only while no view covers the work area.
    if (!m_currentView || !m_currentView->IsWindowVisible())
        m_startupList.DrawLines(&dc, CRect(w.left + 20, w.top + 20, w.right - 100, w.bottom));
    DrawConnection(dc, w);
    // The logo is drawn with magenta as transparent, its bottom edge one pixel above the work
    // area's top.
    if (!m_logo.IsNull())
        m_logo.TransparentBlt(dc.GetSafeHdc(), 4, w.top - m_logo.GetHeight() - 1, m_logo.GetWidth(),
                              m_logo.GetHeight(), RGB(255, 0, 255));
}

BOOL CZIRADlg::OnEraseBkgnd(CDC *dc) {
    // Exit-picture mode paints the same picture here as OnPaint does, so no other background shows
    // through while the window ends.
    if (!m_exitPictureMode) return CQZDialogEx::OnEraseBkgnd(dc);
    CRect client;
    GetClientRect(&client);
    if (m_exitPicture.IsNull())
        dc->FillSolidRect(&client, RGB(255, 255, 255));
    else
        m_exitPicture.StretchBlt(dc, &client);
    return FALSE;
}

LRESULT CZIRADlg::OnQueryDragIcon(WPARAM, LPARAM) {
    // Hands the system the window icon to show while a minimised window is dragged.
    return reinterpret_cast<LRESULT>(m_windowIcon);
}

void CZIRADlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == 16) {
        CDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    CQZDialogEx::OnSysCommand(id, lParam);
}

void CZIRADlg::RedrawLineNow(int index) {
    // Does nothing before the window has a handle, since no client device context can be made
    // then.
    if (!m_hWnd) return;
    CClientDC dc(this);
    try {
        // An invalid_argument from the list's redraw is dropped, so a caller asking for a line the
        // list refuses is not ended by it.
        m_startupList.RedrawLine(index, &dc);
    } catch (const std::invalid_argument &) {
    }
}

// ---- Views ----

int CZIRADlg::CreateWorkView() {
    // Returns 1 only when the view was created by this call; 0 both when it already existed and
    // when creation failed.
    if (m_workView) return 0;
    m_workView = Views().CreateWorkView(this, WorkArea());
    return m_workView ? 1 : 0;
}

void CZIRADlg::ShowView(int index) {
    const CRect w = WorkArea();
    CWnd *view = nullptr;
    // Tab 0 is the print options view, tabs 1 and 2 are two panes of the one work view, tab 3 is
    // maintenance; views are created at first use and kept afterwards.
    switch (index) {
    case 0:
        if (!m_printOptView) m_printOptView = Views().CreatePrintOptView(this, w);
        view = m_printOptView;
        break;
    case 1:
    case 2:
        CreateWorkView();
        view = m_workView;
        Views().ShowWorkPane(m_workView, index);
        break;
    case 3:
        if (!m_maintView) m_maintView = Views().CreateMaintView(this, w);
        view = m_maintView;
        break;
    default:
        return;
    }
    // The previous view is only hidden, not destroyed, so its state survives a later switch back.
    if (m_currentView && m_currentView != view) m_currentView->ShowWindow(SW_HIDE);
    if (view) {
        view->MoveWindow(&w);
        view->ShowWindow(SW_SHOW);
        // Once a view covers the work area, the frame stops drawing its centre image beneath it.
        EnableDrawCenter(0);
    }
    m_currentView = view;
    // Triggers OnPaint, which places the new view and the controls around it.
    Invalidate(FALSE);
}

void CZIRADlg::ShowFirstView() {
    constexpr int kFirstTab = 1;
    // Works only while no tab has been chosen yet (m_lastTab negative), so a later call does not
    // undo the operator's choice.
    if (m_lastTab >= 0) return;
    MarkTab(kFirstTab);
    m_lastTab = kFirstTab;
    ShowView(kFirstTab);
}

LRESULT CZIRADlg::OnSwitchView(WPARAM, LPARAM index) {
    const int tab = static_cast<int>(index);
    if (tab == 4) {
        // An exit the operator declined leaves the view, and the strip marks it again.
        if (!RequestExit()) MarkTab(m_lastTab);
        return 0;
    }
    // Values outside tabs 0 to 3 are ignored.
    if (tab < 0 || tab > 3) return 0;
    // However the switch came (a click, or a program's message), the strip shows the view.
    MarkTab(tab);
    // Choosing the tab already shown re-marks the strip but does not show the view again.
    if (tab == m_lastTab) return 0;
    m_lastTab = tab;
    ShowView(tab);
    return 0;
}

void CZIRADlg::MarkTab(int tab) {
    if (m_tabs && m_tabs->GetSafeHwnd()) m_tabs->SelectTab(tab);
}

void CZIRADlg::DestroyChildViews() {
    if (m_shiftDialog && m_shiftDialog->GetSafeHwnd()) m_shiftDialog->DestroyWindow();
    m_shiftDialog.reset();
    // The view pointers are cleared right after the views are destroyed, so later layout or
    // painting finds none to touch.
    Views().DestroyAll();
    m_printOptView = m_workView = m_maintView = m_inkControl = nullptr;
    m_currentView = nullptr;
    if (m_tabs && m_tabs->GetSafeHwnd()) m_tabs->DestroyWindow();
    m_tabs.reset();
    if (m_runInfo && m_runInfo->GetSafeHwnd()) m_runInfo->DestroyWindow();
    m_runInfo.reset();
    if (m_displayTips.GetSafeHwnd()) m_displayTips.DestroyWindow();
    for (auto &display : m_displays) {
        if (display && display->GetSafeHwnd()) display->DestroyWindow();
        display.reset();
    }
}

void CZIRADlg::OnDestroy() {
    // Stop flag first, then the wake, so the alarm thread can end within the one-second wait
    // below.
    m_alarmStop = 1;
    WakeAlarm();
    KillTimer(kJogTimer);
    // No engine message reaches the window once its views and job list go.
    Unlink();
    DestroyChildViews();
    // A thread still running after the second is kept and waited for again, without limit, by the
    // destructor.
    StopThread(m_alarmThread, 1000);
    CQZDialogEx::OnDestroy();
}

void CZIRADlg::StopThread(HANDLE &thread, DWORD timeoutMs) {
    // A null handle means the thread was never started or was already stopped.
    if (!thread) return;
    // Pumping while waiting: the thread may be sending to this one. One still running is kept.
    if (!zira::WaitPumping(thread, timeoutMs)) return;
    ::CloseHandle(thread);
    // Nulled only after a finished wait, so the same thread is never closed twice.
    thread = nullptr;
}
