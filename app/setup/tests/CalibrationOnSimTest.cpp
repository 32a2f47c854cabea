// The calibration page and the wizard on the simulated printer, through the application object,
// the real KTX, Vodrak, Ombel and the board: the nozzle-status print, a bidirectional chart and
// the wizard's step chart land on the media canvas; a store changes the print engine's live
// parameters and "sysparam.cfg"; the same prints are refused while a job prints.
#include "app/machine/tests/PrintFixture.h"
#include "app/res/MainRes.h"
#include "app/setup/AdjWinzardDlg.h"
#include "app/setup/tests/CalibFixture.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/gdi/DC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace calibtest {
namespace {

class CalibrationOnSim : public zira::test::PrintOnSim {
protected:
    void SetUp() override {
        PrintOnSim::SetUp();
        Start();
        if (HasFatalFailure()) return;
        board->GetMachine().KeepCanvasCells(true);
        calls.real = true;
        calls.UseServices(app->Services());
        zira::SetCalibrationCalls(&calls);
        coretest::MakeHost(host, 1000, 640);
        page = std::make_unique<CAdjustPage>(&*app, &*app, &*app, &host);
        page->LoadPageData();
        ASSERT_TRUE(page->Create(IDD_ADJUST_PAGE, &host));
        plat::ui::test::PumpUntilIdle();
    }
    void TearDown() override {
        if (page && page->GetSafeHwnd()) page->DestroyWindow();
        page.reset();
        if (host.GetSafeHwnd()) host.DestroyWindow();
        plat::ui::test::PumpUntilIdle();
        zira::SetCalibrationCalls(nullptr);
        PrintOnSim::TearDown();
    }
    // The engine messages handled as the application thread does, the windows' messages
    // dispatched, until nothing prints (machine time passes while the thread sleeps).
    void PumpAll() { zira::test::RunWhilePrinting(*app); }
    size_t Passes() { return board->GetMachine().CanvasPasses().size(); }
    // The canvas as a picture: x across (in steps of four cells when wide), each channel a band
    // of its nozzle rows, passes further down as the media moved.
    void CanvasPicture(const std::string &name) {
        const auto dots = board->GetMachine().CanvasDots();
        ASSERT_FALSE(dots.empty());
        LONG x0 = dots[0].x, x1 = x0, y0 = dots[0].y, y1 = y0;
        int channels = 1;
        for (const auto &d : dots) {
            x0 = std::min(x0, d.x), x1 = std::max(x1, d.x);
            y0 = std::min(y0, d.y), y1 = std::max(y1, d.y);
            channels = std::max(channels, d.channel + 1);
        }
        const int step = x1 - x0 >= 2000 ? 4 : 1;
        const int w = std::min<LONG>((x1 - x0) / step + 1, 4000);
        const int h = std::min<LONG>(channels * 36 + (y1 - y0) / 64 + 1, 4000);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        CBitmap *old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        const COLORREF inks[5] = {RGB(0, 174, 239), RGB(236, 0, 140), RGB(255, 200, 0), 0,
                                  RGB(160, 160, 160)};
        for (const auto &d : dots) {
            const int x = (d.x - x0) / step, y = d.channel * 36 + d.row + (d.y - y0) / 64;
            if (x < w && y < h) dc.SetPixel(x, y, inks[d.channel % 5]);
        }
        dc.SelectObject(old);
        coretest::Picture(static_cast<HBITMAP>(bitmap.GetSafeHandle()), name);
    }

    RecordingCalls calls;
    CDialog host;
    std::unique_ptr<CAdjustPage> page;
};

TEST_F(CalibrationOnSim, NozzleStatusAndABidirectionalChartLandOnTheCanvas) {
    if (HasFatalFailure()) return;
    const size_t before = Passes();
    page->SendMessage(WM_COMMAND, IDC_NOZZLE_STATUS, 0);
    EXPECT_EQ(calls.calls.back(), "status " + std::to_string(page->m_gray) + " 1 0");
    EXPECT_GT(Passes(), before);
    CanvasPicture("canvas_nozzle_status");

    board->GetMachine().ClearCanvas();
    page->SendMessage(WM_COMMAND, ID_BIDIR_LOW, 0);
    ASSERT_EQ(1, app->m_printing.load());
    PumpAll();
    ASSERT_EQ(1u, screen.records.size());
    EXPECT_EQ(0u, screen.records[0].result);
    EXPECT_GT(Passes(), 0u);
    CanvasPicture("canvas_bidir_chart");
}

TEST_F(CalibrationOnSim, TheWizardsStepChartPrints) {
    if (HasFatalFailure()) return;
    app->m_param.machineOptions &= ~0x10u; // no media thickness question before it
    page->SendMessage(WM_COMMAND, IDC_OPEN_WIZARD, 0);
    CAdjWinzardDlg *w = page->Wizard();
    ASSERT_NE(w, nullptr);
    w->Next();
    w->Next();
    board->GetMachine().ClearCanvas();
    w->PrintStep();
    EXPECT_EQ(calls.calls.back(), "step calibration 2");
    PumpAll();
    EXPECT_GT(Passes(), 0u);
    CanvasPicture("canvas_wizard_step");
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    plat::ui::test::PumpUntilIdle();
    EXPECT_EQ(page->Wizard(), nullptr);
}

TEST_F(CalibrationOnSim, AStoreReachesTheEngineAndTheParameterFile) {
    if (HasFatalFailure()) return;
    const int ch = app->m_param.channelMap[0][0][1];
    ASSERT_LT(ch, app->m_param.channelCount);
    page->m_record.xOffset2[0][0][1][0] += 7;
    page->m_shown[2] = 3.0f;
    page->RefreshControls();
    page->UpdateData(FALSE);
    const INT32 expected = page->m_record.xOffset2[0][0][1][0];
    page->SendMessage(WM_COMMAND, IDC_STORE, 0);
    EXPECT_EQ(calls.Count("apply 0 1"), 1);
    EXPECT_EQ(calls.Count("save"), 1);
    const tag_PRINT_PARAM *live = app->m_ktx.GetCurrentParameter();
    ASSERT_NE(live, nullptr);
    // The page works on the tables of its mode (the gray default of the machine).
    const bool gray = page->m_gray != 0;
    auto check = [&](const tag_PRINT_PARAM &p) {
        EXPECT_EQ((gray ? p.grayChannelXOffset : p.channelXOffset)[0][ch][0], expected);
        EXPECT_EQ((gray ? p.grayBidirCorrection : p.xPassValue)[2], 3 * page->m_factor);
    };
    check(*live);
    auto saved = std::make_unique<tag_PRINT_PARAM>();
    ASSERT_TRUE(app->LoadSysParam(saved.get(), (folder.Path() + "/sysparam.cfg").c_str()));
    check(*saved);
}

TEST_F(CalibrationOnSim, PrintsAreRefusedWhileAJobPrints) {
    if (HasFatalFailure()) return;
    auto job = Job("job");
    ASSERT_TRUE(app->StartPrintTask(job.get(), TRUE));
    screen.calls.clear();
    for (UINT command : {UINT(IDC_NOZZLE_STATUS), UINT(ID_BIDIR_LOW), UINT(IDC_PARALLELISM_CHART),
                         UINT(IDC_COLOR_CHART)})
        page->SendMessage(WM_COMMAND, command, 0);
    EXPECT_EQ(std::count(screen.calls.begin(), screen.calls.end(), "status 2 0"), 4);
    EXPECT_EQ(calls.Count("apply"), 0); // the job that prints keeps its parameters
    EXPECT_TRUE(screen.queue.empty());  // no chart waits behind the job either
    PumpAll();
    ASSERT_EQ(1u, screen.records.size());
    EXPECT_EQ(0u, screen.records[0].result);
}

} // namespace
} // namespace calibtest
