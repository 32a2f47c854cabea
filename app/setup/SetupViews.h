// The main window's view set with the maintenance view of the set-up: the view made, filled and
// shown on the first switch to it, the access level, display unit, parameter reloads, step
// factor and media-head state passed on to its pages; the ink boxes, the access code command, the
// device block store, the usage statistics and the ink estimate. The other views stay the plain
// ones until their parts take them over (a set derived from this one). Its pages and dialogs get
// the application's services it was made with (without them, none that needs one opens).
#pragma once

#include "app/core/AppServices.h"
#include "app/core/MainViews.h"

#include <memory>

class CMaintView;

namespace zira {

class ZIRA_EXPORT SetupViews : public MainViews {
public:
    // The services also become the calibration page's (its standard calls) while the set lives.
    explicit SetupViews(const AppServices &services = {});
    ~SetupViews() override;

    CWnd *CreateMaintView(CWnd *parent, const CRect &area) override;
    void SetAccessLevel(int level) override;
    void SetDisplayUnit(int unit, const char *caption) override;
    void ReloadParameterFields() override;
    void InvalidateCalibrationPage() override;
    void UpdateStepValue(float factor) override;
    bool MediaHeadPageVisible() override;
    void ShowMediaHeadState(unsigned state, unsigned position) override;
    bool VoltagePageVisible() override;
    void RefreshVoltagePage() override;
    void SetWaveInfo(const char *name) override;
    // The motion debug dialog, the media thickness dialog before a print, and the head height
    // measured by a print's media check shown on the media-head page.
    void RunMotionTest(CWnd *parent) override;
    BOOL RunMediaThicknessDialog(CWnd *parent, MediaThicknessQuestion &question) override;
    void SetHeadHeight(FLOAT height) override;
    // The ink boxes with the head configuration's channel map and colours.
    CWnd *CreateInkControl(CWnd *parent, int channels, const CPoint &bottomRight) override;
    void SetInkStates(CWnd *inkControl, UINT32 changedBits, UINT32 inputWord) override;
    void RestartInkBlink(CWnd *inkControl) override;
    int RunAccessDialog(CWnd *parent, int level) override;
    void RunDeviceBlockWriter(CWnd *parent) override;
    void RunUsageDialog(CWnd *parent) override;
    bool TaskIdResetAllowed(int level) override;
    // The ink estimate dialog on the first image source, in the head configuration's colours.
    bool InkEstimateAvailable() override { return true; }
    void RunInkEstimate(CWnd *parent, const tag_PRINT_TASKITEM &task) override;
    void DestroyAll() override;

    CMaintView *MaintView() const { return m_maint; }

private:
    AppServices m_services;
    CMaintView *m_maint = nullptr;
    std::unique_ptr<CWnd> m_ink;
    int m_level = 0;
};

} // namespace zira
