/*
 * Implements the fixture helpers and a test double for the calibration calls. RecordingCalls
 * writes each call down as a text line in `calls`, so tests can count calls by prefix. Prints and
 * parameter calls reach the base CalibrationCalls only when `real` is set; otherwise they return
 * fixed results, and dialogs return preset answers and values. CalibApp::SetUp loads the
 * configuration, writes the small layout into the parameters and the current head record, and
 * installs `calls`. TearDown destroys the page and host and pumps messages before uninstalling
 * `calls`.
 */
#include "app/setup/tests/CalibFixture.h"

#include "platform/ui/TestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace calibtest {

int RecordingCalls::ApplyPrintParameter(int flag, int recompute) {
    Note("apply " + std::to_string(flag) + " " + std::to_string(recompute));
    // With `real` unset the parameters are not applied and 0 is returned.
    return real ? CalibrationCalls::ApplyPrintParameter(flag, recompute) : 0;
}

BOOL RecordingCalls::SaveSysParam() {
    Note("save");
    return real ? CalibrationCalls::SaveSysParam() : TRUE;
}

void RecordingCalls::SetDefaultGray(int gray) {
    Note("gray " + std::to_string(gray));
    // Unlike the other calls, this one always forwards to the base, whatever `real` holds.
    CalibrationCalls::SetDefaultGray(gray);
}

int RecordingCalls::Ask(UINT textId) {
    Note("ask " + std::to_string(textId));
    // An empty queue answers IDNO, so a question a test did not queue an answer for is declined.
    if (answers.empty()) return IDNO;
    const int a = answers.front();
    answers.pop_front();
    return a;
}

// Records the text, then returns the base call's result when `real` is set, or `printResult`
// otherwise; it must be the last statement of the body it is used in.
#define RECORDED(text, call)                                                                       \
    Note(text);                                                                                    \
    return real ? CalibrationCalls::call : printResult

BOOL RecordingCalls::PrintHeadStatus(int gray, int level, int direction) {
    RECORDED("status " + std::to_string(gray) + " " + std::to_string(level) + " " +
                 std::to_string(direction),
             PrintHeadStatus(gray, level, direction));
}

BOOL RecordingCalls::PrintColorCalibChart(int variant, int level, int gray, int alternative) {
    RECORDED("colour " + std::to_string(variant) + " " + std::to_string(level) + " " +
                 std::to_string(gray) + " " + std::to_string(alternative),
             PrintColorCalibChart(variant, level, gray, alternative));
}

BOOL RecordingCalls::PrintBidirChart(int level, int gray, int alternative) {
    RECORDED("bidir " + std::to_string(level) + " " + std::to_string(gray) + " " +
                 std::to_string(alternative),
             PrintBidirChart(level, gray, alternative));
}

BOOL RecordingCalls::PrintParallelismChart(int gray, int variant, int alternative) {
    RECORDED("parallel " + std::to_string(gray) + " " + std::to_string(variant) + " " +
                 std::to_string(alternative),
             PrintParallelismChart(gray, variant, alternative));
}

BOOL RecordingCalls::PrintHeadYOffsetChart(int gray) {
    RECORDED("head y " + std::to_string(gray), PrintHeadYOffsetChart(gray));
}

BOOL RecordingCalls::PrintStepChart(int index) {
    RECORDED("step chart " + std::to_string(index), PrintStepChart(index));
}

BOOL RecordingCalls::StartStepCalibration(int passCount) {
    RECORDED("step calibration " + std::to_string(passCount), StartStepCalibration(passCount));
}

#undef RECORDED

int RecordingCalls::RunColorCorrection(CWnd *, const tag_PrintHeadOpt &, int mode,
                                       std::vector<float> &values) {
    Note("correction " + std::to_string(mode));
    // The preset values replace the caller's vector even when the answer is IDCANCEL.
    values = correction;
    return correctionAnswer;
}

BOOL RecordingCalls::RunStepTest(CWnd *, float factor, float *changed) {
    Note("step test");
    // A factor of zero means the dialog closes without taking one: FALSE is returned and
    // `*changed` is left as it was.
    if (stepTestFactor == 0.0f) return FALSE;
    (void)factor;
    *changed = stepTestFactor;
    return TRUE;
}

int RecordingCalls::RunMediaList(CWnd *, const tag_Medium_Property &shot,
                                 tag_Medium_Property *chosen) {
    Note("media list");
    // Keeps the snapshot the page passed so tests can inspect it, and hands back `mediaRecord` as
    // the chosen medium.
    snapshot = shot;
    *chosen = mediaRecord;
    return mediaAnswer;
}

int RecordingCalls::Count(const std::string &prefix) const {
    int n = 0;
    for (const std::string &c : calls)
        if (c.rfind(prefix, 0) == 0) ++n;
    return n;
}

void SmallLayout(tag_PRINT_PARAM &p, tag_PrintHeadOpt &r) {
    p.colourCount = 2;
    p.headsPerColour = 2;
    p.rowsPerHead = 4;
    p.channelCount = 12;
    p.headType = 0;
    // Entries outside the 2x2x4 layout keep all their bytes at 0xFF.
    std::memset(p.channelMap, 0xFF, sizeof p.channelMap);
    r.colorCount = 2;
    r.groupCount = 2;
    r.splitCount = 4;
    r.jetRate = 1;
    r.jetsPerGroup = 100;
    std::memset(r.xOffset, 0, sizeof r.xOffset);
    std::memset(r.yOffset, 0, sizeof r.yOffset);
    int ch = 0;
    for (int g = 0; g < 2; ++g)
        for (int h = 0; h < 2; ++h) {
            for (int c = 0; c < 4; ++c) {
                // Channels are numbered in order, skipping the one cell set to 300: group 0 gets
                // 0-3 and 4-7, group 1 head 0 gets 8-11, and group 1 head 1 gets 300, 12, 13, 14.
                const int index = (g == 1 && h == 1 && c == 0) ? 300 : ch++;
                p.channelMap[g][h][c] = index;
                r.channel[g][h][c] = static_cast<UINT32>(index);
            }
            // Head 0 sits at 480 and head 1 at 5280, in both groups.
            p.calibrationHeadY[g][h] = 480 + 4800 * h;
        }
    for (int speed = 0; speed < 4; ++speed)
        for (int i = 0; i < 256; ++i) {
            // For example, speed 2 and channel 3 give 32 and 37, while the gray table holds -32
            // and -37.
            p.channelXOffset[speed][i][0] = i * 10 + speed;
            p.channelXOffset[speed][i][1] = i * 10 + 5 + speed;
            p.grayChannelXOffset[speed][i][0] = -(i * 10 + speed);
            p.grayChannelXOffset[speed][i][1] = -(i * 10 + 5 + speed);
        }
    for (int i = 0; i < 256; ++i)
        r.channelInUse[i] = 1;
    // Each gray and multi-bit entry is the negative of its partner, so a test can tell which table
    // a value came from.
    const INT32 bidir[5] = {-2, 4, 6, 8, 10};
    const INT32 second[5] = {7, -7, 3, 0, 1};
    for (int i = 0; i < 5; ++i) {
        p.xPassValue[i] = bidir[i];
        p.grayBidirCorrection[i] = -bidir[i];
        p.bidirCorrection1Bit[i] = second[i];
        p.bidirCorrectionMultiBit[i] = -second[i];
    }
    for (int i = 0; i < 24; ++i)
        p.colourFactor[i] = 1.0f + i / 100.0f;
    p.axisTail108 = 0.99f;
}

void CalibApp::SetUp() {
    AppInFolder::SetUp();
    app->LoadConfigFiles();
    // Current() dereferences this record, so SetUp stops here if there is none.
    ASSERT_NE(app->m_headCfgMan.GetCurHeadOpt(), nullptr);
    app->m_defaultGray = 0;
    app->m_calibPattern.resolution = 720.0f;
    P().xDpi = 720.0f;
    P().headOption = 0;
    // Runs after LoadConfigFiles so that the loaded values do not overwrite the layout.
    SmallLayout(P(), Current());
    calls.UseServices(app->Services());
    zira::SetCalibrationCalls(&calls);
}

void CalibApp::TearDown() {
    // The page is a child of the host, so it is destroyed first.
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    page.reset();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    // Pending messages are handled while the recorder is still installed.
    plat::ui::test::PumpUntilIdle();
    zira::SetCalibrationCalls(nullptr);
    AppInFolder::TearDown();
}

CAdjustPage &CalibApp::OpenPage() {
    coretest::MakeHost(host, 1000, 640);
    page = std::make_unique<CAdjustPage>(&*app, &*app, &*app, &host);
    page->LoadPageData();
    EXPECT_TRUE(page->Create(IDD_ADJUST_PAGE, &host));
    page->MoveWindow(0, 0, 1000, 640);
    page->ShowWindow(SW_SHOW);
    plat::ui::test::PumpUntilIdle();
    return *page;
}

void EditSecondChannelCell(CChromaticCtrl &grid, const char *value) {
    CRect area;
    grid.GetClientRect(&area);
    CPoint cell(-1, -1);
    // Scans the client area in 4-pixel steps until the first hit on group 0, head 0, row 2; the
    // click lands 2 pixels further in, inside that step.
    for (int y = 0; y < area.bottom && cell.x < 0; y += 4)
        for (int x = 0; x < area.right && cell.x < 0; x += 4) {
            const auto hit = grid.HitCell(CPoint(x, y));
            if (hit && hit->group == 0 && hit->head == 0 && hit->row == 2)
                cell = CPoint(x + 2, y + 2);
        }
    ASSERT_GE(cell.x, 0);
    // The press on the cell opens its editor.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cell.x, cell.y));
    ASSERT_NE(grid.Editor(), nullptr);
    grid.Editor()->SetWindowText(value);
    grid.Commit();
    // The value shown at (0, 0, 1) for the current component must equal the typed text read as an
    // integer.
    ASSERT_EQ(grid.Shown(0, 0, 1, grid.GetComponent()), std::atoi(value));
}

} // namespace calibtest
