// CAdjWinzardDlg: the calibration wizard, opened modeless by the calibration page. Six steps, each
// with its chart print and a page for what the chart shows: head parallelism (0), media step (1),
// the channel X offsets of the two print directions (2, 3), the head Y offsets (4) and the
// bidirectional corrections (5). Pages store into the printer parameters before each chart print
// and on OK; the wizard never hands them to the print engine or saves them itself. Its end is
// posted to its owner (WM_ADJ_WIZARD_DONE, wParam 1 when OK stored the pages), which deletes it.
#pragma once

#include "app/setup/AWClrOffPage.h"
#include "app/setup/AWRetvPage.h"
#include "app/setup/AWStepPage.h"
#include "editors/common/PrintHeadOpt.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/gdi/GdiObject.h"
#include "skinui/HotTxtctrl.h"
#include "skinui/XPButton.h"

namespace zira {
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CAdjWinzardDlg : public CDialog {
    DECLARE_DYNAMIC(CAdjWinzardDlg)
public:
    static constexpr int kWidth = 800;
    static constexpr int kBannerHeight = 80;
    static constexpr int kIntroInset = 12;

    // The owner gets the end; the record starts zeroed.
    explicit CAdjWinzardDlg(zira::MachineParameters *params, CWnd *owner);
    ~CAdjWinzardDlg() override;

    // The calibration page's gray flag (read at every print and store).
    void SetGrayFlag(const int *gray) { m_gray = gray; }
    int Step() const { return m_step; }
    int ResolutionFactor() const { return m_factor; }
    tag_PrintHeadOpt &Record() { return m_record; }

    void Next();
    void Back();
    // The current step's chart print.
    void PrintStep();
    void PrintNozzleStatus();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose();

    CAWStepPage m_stepPage;
    CAWClrOffPage m_colourPage;
    CAWRetvPage m_bidirPage;

    DECLARE_MESSAGE_MAP()

private:
    void UpdateDisplay();
    void Finish(int stored);
    int Gray() const { return m_gray ? *m_gray : 0; }

    zira::MachineParameters *m_params;
    CWnd *m_owner;
    int m_step = -1;
    int m_factor = 1;
    const int *m_gray = nullptr;
    bool m_finished = false;
    tag_PrintHeadOpt m_record;
    CHotTxtctrl m_intro;
    CStatic m_banner;
    CStatic m_picture;
    CXPButton m_buttons[6];
    CBitmap m_start;
    CBitmap m_parallel;
    CBitmap m_stepBanners[6];
};
