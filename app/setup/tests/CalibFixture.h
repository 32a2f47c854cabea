// What the calibration tests share: the application object on a program folder with the default
// machine (its parameters and head configuration loaded, no board), a small head layout put into
// both (2 groups of 2 heads of 4 channels, one channel index past the table, three channels not
// installed), the calibration calls written down, and the calibration page made on a host.
#pragma once

#include "app/core/tests/CoreTestSupport.h"
#include "app/machine/tests/AppFixture.h"
#include "app/setup/AdjustPage.h"
#include "app/res/CalibrationRes.h"
#include "app/setup/CalibrationCalls.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace calibtest {

// The calls written down; questions answered from a queue (No when empty). With `real` the
// prints and the parameter calls also go to the application.
class RecordingCalls : public zira::CalibrationCalls {
public:
    int ApplyPrintParameter(int flag, int recompute) override;
    BOOL SaveSysParam() override;
    void SetDefaultGray(int gray) override;
    int Ask(UINT textId) override;
    void UpdateMaintStepValue() override { Note("step value"); }
    BOOL PrintHeadStatus(int gray, int level, int direction) override;
    BOOL PrintColorCalibChart(int variant, int level, int gray, int alternative) override;
    BOOL PrintBidirChart(int level, int gray, int alternative) override;
    BOOL PrintParallelismChart(int gray, int variant, int alternative) override;
    BOOL PrintHeadYOffsetChart(int gray) override;
    BOOL PrintStepChart(int index) override;
    BOOL StartStepCalibration(int passCount) override;
    int RunColorCorrection(CWnd *parent, const tag_PrintHeadOpt &record, int mode,
                           std::vector<float> &values) override;
    BOOL RunStepTest(CWnd *parent, float factor, float *changed) override;
    int RunMediaList(CWnd *parent, const tag_Medium_Property &snapshot,
                     tag_Medium_Property *chosen) override;

    void Note(const std::string &line) { calls.push_back(line); }
    int Count(const std::string &prefix) const;

    bool real = false;
    BOOL printResult = TRUE;
    std::vector<std::string> calls;
    std::deque<int> answers;
    // The colour correction dialog's answer and values.
    int correctionAnswer = IDCANCEL;
    std::vector<float> correction;
    // The media list: its answer, the snapshot it got and the record it gives.
    int mediaAnswer = IDCANCEL;
    tag_Medium_Property snapshot{};
    tag_Medium_Property mediaRecord{};
    float stepTestFactor = 0.0f;
};

// The application on the default machine's files, with the small layout.
class CalibApp : public zira::test::AppInFolder {
protected:
    void SetUp() override;
    void TearDown() override;
    tag_PRINT_PARAM &P() { return app->m_param; }
    tag_PrintHeadOpt &Current() { return *app->m_headCfgMan.GetCurHeadOpt(); }
    // The calibration page on a host window, created from its template.
    CAdjustPage &OpenPage();

    RecordingCalls calls;
    CDialog host;
    std::unique_ptr<CAdjustPage> page;
};

// The small layout into the parameters and the record: groups 2, heads 2, channels 4; channel
// indexes in order from 0, with channel [1][1][0] at 300; 12 channels installed; offsets of
// channel ch (ch x 10 + speed, ch x 10 + 5 + speed) in the normal tables and their negatives in
// the gray ones; head Y 480 then 480 + 4800 per head.
void SmallLayout(tag_PRINT_PARAM &p, tag_PrintHeadOpt &r);

// Types `value` into the grid's cell of group 0, head 0, the second channel (channel 1 of the
// small layout), through the editor a press on the cell opens, and takes the edit.
void EditSecondChannelCell(CChromaticCtrl &grid, const char *value);

} // namespace calibtest
