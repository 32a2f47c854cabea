/*
 * Runs the calibration wizard. It copies the current head configuration record, hands the three
 * pages their share of it, the gray flag pointer and the resolution factor, then moves m_step from
 * -1 (the introduction) through steps 0..5. For each step it shows that step's banner and one of
 * the picture, step page, colour page or bidirectional page. PrintStep asks the current page for
 * its print argument and prints that step's chart through the calibration calls, and OK stores the
 * pages only once step 1 or later has been reached. OK, Cancel and Close all end in Finish, which
 * hides the window and posts the result to the owner at most once.
 */
#include "app/setup/AdjWinzardDlg.h"

#include "app/core/CalibPatternSettings.h"
#include "app/core/MachineParameters.h"
#include "editors/common/TELQOager.h"
#include "records/PrintParam.h"
#include "app/res/CalibrationRes.h"
#include "app/setup/AdjustPage.h"
#include "app/setup/CalibTables.h"
#include "app/setup/CalibrationCalls.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CAdjWinzardDlg, CDialog)

BEGIN_MESSAGE_MAP(CAdjWinzardDlg, CDialog)
ON_BN_CLICKED(IDC_WIZ_NEXT, Next)
ON_BN_CLICKED(IDC_WIZ_BACK, Back)
ON_BN_CLICKED(IDC_WIZ_PRINT, PrintStep)
ON_BN_CLICKED(IDC_WIZ_NOZZLE, PrintNozzleStatus)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CAdjWinzardDlg::CAdjWinzardDlg(zira::MachineParameters *params, CWnd *owner)
    : CDialog(IDD_ADJ_WIZARD, owner), m_stepPage(params), m_colourPage(params), m_bidirPage(params),
      m_params(params), m_owner(owner) {
    // Zeroed so that without parameters, or without a current head configuration record, the pages
    // still get a defined record.
    std::memset(&m_record, 0, sizeof m_record);
}

CAdjWinzardDlg::~CAdjWinzardDlg() {
    // The window can still exist here after Finish, because Finish only hides it.
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CAdjWinzardDlg::OnInitDialog() {
    m_start.LoadBitmap(IDB_WIZ_START);
    m_parallel.LoadBitmap(IDB_WIZ_PARALLEL);
    // The six step banners come from consecutive resource ids and are indexed by m_step in
    // UpdateDisplay.
    for (int i = 0; i < 6; ++i)
        m_stepBanners[i].LoadBitmap(IDB_WIZ_STEP0 + i);

    // The pages are initialised before they are created further down, so their Init calls see only
    // the record and these values.
    if (m_params)
        if (const tag_PrintHeadOpt *current = m_params->HeadConfig().GetCurHeadOpt())
            m_record = *current;
    if (m_params) {
        tag_PRINT_PARAM &p = m_params->Param();
        m_stepPage.Init(p, &m_record);
        // A calibration resolution below 500 is replaced by 720, so 360 gives 720 while 1440 stays
        // 1440.
        const float calibration = m_params->CalibPattern().resolution < 500.0f
                                      ? 720.0f
                                      : m_params->CalibPattern().resolution;
        m_factor = zira::calib::ResolutionFactor(p.xDpi, calibration);
        zira::calib::LoadCells(m_record, p, Gray() != 0, 0, true);
        m_colourPage.Init(&m_record, m_gray, m_factor, p.spotGroupCount);
    } else {
        m_colourPage.Init(&m_record, m_gray, 1, 0);
    }
    // Without parameters the factor stays at its initial 1.
    m_bidirPage.Init(m_gray, m_factor);

    CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    // The width is fixed to kWidth and the height of the dialog template is kept.
    SetWindowPos(nullptr, 0, 0, kWidth, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    CRect client;
    GetClientRect(&client);
    m_banner.SubclassDlgItem(IDC_WIZ_BANNER, this);
    m_banner.MoveWindow(0, 0, kWidth, kBannerHeight);
    m_banner.SetBitmap(m_start);
    m_intro.SubclassDlgItem(IDC_WIZ_INTRO, this);
    m_intro.EnableMultiLine(1);
    // The area starts one pixel under the banner and is 170 pixels shorter than the client area; a
    // client height of 600 gives top 81 and bottom 511.
    const CRect area(0, kBannerHeight + 1, kWidth, kBannerHeight + 1 + client.Height() - 170);
    // The introduction keeps off the window's edges; the pages and the picture fill the area.
    CRect introArea = area;
    introArea.DeflateRect(kIntroInset, kIntroInset, 0, 0);
    introArea.right = client.right - kIntroInset;
    m_intro.MoveWindow(&introArea);
    m_picture.SubclassDlgItem(IDC_WIZ_PICTURE, this);
    m_picture.MoveWindow(&area);
    m_picture.SetBitmap(m_parallel);
    // All three pages share the same area and start hidden; UpdateDisplay shows at most one of
    // them.
    for (CAdjPageDlg *page :
         {static_cast<CAdjPageDlg *>(&m_stepPage), static_cast<CAdjPageDlg *>(&m_bidirPage),
          static_cast<CAdjPageDlg *>(&m_colourPage)}) {
        page->Create(page == &m_stepPage    ? IDD_AW_STEP_PAGE
                     : page == &m_bidirPage ? IDD_AW_RETV_PAGE
                                            : IDD_AW_CLR_OFF_PAGE,
                     this);
        page->MoveWindow(&area);
        page->ShowWindow(SW_HIDE);
    }
    const int buttons[6] = {IDC_WIZ_PRINT, IDC_WIZ_NOZZLE, IDC_WIZ_BACK,
                            IDC_WIZ_NEXT,  IDOK,           IDCANCEL};
    for (int i = 0; i < 6; ++i)
        m_buttons[i].SubclassDlgItem(buttons[i], this);
    return TRUE;
}

void CAdjWinzardDlg::Next() {
    // The first press leaves the introduction for good, since Back never goes below step 0.
    if (m_step == -1) {
        m_intro.ShowWindow(SW_HIDE);
        GetDlgItem(IDC_WIZ_PRINT)->EnableWindow(TRUE);
    }
    if (m_step < 5) ++m_step;
    // Next is disabled at the last step; step 0 keeps Back disabled.
    if (m_step == 5) GetDlgItem(IDC_WIZ_NEXT)->EnableWindow(FALSE);
    if (m_step > 0) GetDlgItem(IDC_WIZ_BACK)->EnableWindow(TRUE);
    UpdateDisplay();
}

void CAdjWinzardDlg::Back() {
    if (m_step > 0) --m_step;
    if (m_step < 5) GetDlgItem(IDC_WIZ_NEXT)->EnableWindow(TRUE);
    if (m_step <= 0) GetDlgItem(IDC_WIZ_BACK)->EnableWindow(FALSE);
    UpdateDisplay();
}

void CAdjWinzardDlg::UpdateDisplay() {
    // The guard skips the banner at -1, where the start bitmap stays.
    if (m_step >= 0 && m_step < 6) m_banner.SetBitmap(m_stepBanners[m_step]);
    m_picture.ShowWindow(m_step == 0 ? SW_SHOW : SW_HIDE);
    m_stepPage.ShowWindow(m_step == 1 ? SW_SHOW : SW_HIDE);
    m_colourPage.ShowWindow(m_step >= 2 && m_step <= 4 ? SW_SHOW : SW_HIDE);
    m_bidirPage.ShowWindow(m_step == 5 ? SW_SHOW : SW_HIDE);
    // The colour page learns every step change, even when it is hidden.
    m_colourPage.SetStep(m_step);
}

void CAdjWinzardDlg::PrintStep() {
    zira::CalibrationCalls &calls = zira::Calls();
    const bool swapped = m_params && m_params->Param().headOption != 0;
    switch (m_step) {
    case 0:
        calls.PrintParallelismChart(Gray(), -1, 0);
        break;
    case 1:
        // A zero argument prints nothing.
        if (const int passes = m_stepPage.GetPrintArg()) calls.StartStepCalibration(passes);
        break;
    case 2:
    case 3: {
        const int level = m_colourPage.GetPrintArg();
        // Unswapped, step 2 prints direction 0 and step 3 prints direction 1; a nonzero headOption
        // reverses this.
        const int direction = swapped ? (m_step == 2) : (m_step != 2);
        if (level) calls.PrintColorCalibChart(direction, level, Gray(), 0);
        break;
    }
    case 4:
        // Called for its effect on the page; its result is not used.
        m_colourPage.GetPrintArg();
        calls.PrintHeadYOffsetChart(0);
        break;
    case 5:
        if (const int level = m_bidirPage.GetPrintArg()) calls.PrintBidirChart(level, Gray(), 0);
        break;
    default:
        break;
    }
}

void CAdjWinzardDlg::PrintNozzleStatus() {
    zira::Calls().PrintHeadStatus(Gray(), 1, 0);
}

void CAdjWinzardDlg::Finish(int stored) {
    // This guard means a later Close or Cancel after OK posts nothing more.
    if (m_finished) return;
    m_finished = true;
    ShowWindow(SW_HIDE);
    // Posted: the owner deletes the wizard, which must not happen inside its own handler.
    if (m_owner && m_owner->GetSafeHwnd()) m_owner->PostMessage(WM_ADJ_WIZARD_DONE, stored, 0);
}

void CAdjWinzardDlg::OnOK() {
    int stored = 0;
    // OK at the introduction or at step 0 stores nothing and posts 0.
    if (m_step > 0) {
        // A refused step factor keeps the wizard open with nothing stored.
        if (!m_stepPage.TakeFactor()) return;
        m_bidirPage.Store();
        m_stepPage.Store();
        m_colourPage.Store();
        stored = 1;
    }
    Finish(stored);
}

void CAdjWinzardDlg::OnCancel() {
    Finish(0);
}

void CAdjWinzardDlg::OnClose() {
    Finish(0);
}
