// CWorkView: the print status panel, the print screen's second face. It shows the job that prints
// (or the queued job the operator clicked): its facts, a preview with the line of the print's
// progress, the passes as text and bar, the rate and length, the remaining time; and it holds the
// print origin, the speed level and direction choices and the buttons to add files, shift the
// print position, take the carriage's place as the origin and print the nozzle status chart.
#pragma once

#include "app/core/DigtalLED.h"
#include "app/workspace/PicScreen.h"
#include "engine/print/PrintTaskItem.h"
#include "skinui/HotTxtctrl.h"
#include "skinui/QZDialogEx.h"
#include "skinui/QZProgressCtrlEx.h"
#include "skinui/SkinBtn.h"

#include <memory>

class CDoublePrtDlg;

namespace zira {
class DeviceOperations;
class JobControl;
class MachineParameters;
class OperatorDesk;
class PrintControl;
} // namespace zira

class ZIRA_EXPORT CWorkView : public CQZDialogEx {
    DECLARE_DYNAMIC(CWorkView)
public:
    // The parameters come from params; the carriage's place from the device's print manager; the
    // speed, direction, nozzle chart and the preview's image source from print; the origin's
    // display and the strip from desk; the files added go to jobs.
    CWorkView(zira::MachineParameters &params, zira::DeviceOperations &device,
              zira::PrintControl &print, zira::OperatorDesk &desk, zira::JobControl &jobs);
    ~CWorkView() override;

    // The template of the machine: 282 (with the Y origin) on a flatbed or roll machine, else 102.
    static UINT TemplateFor(int machineKind);
    // Made as a child of parent from the machine's template.
    BOOL CreatePanel(CWnd *parent);

    // Fills the panel from a task without touching the progress: 1 (also for no task).
    int ShowTaskInfo(const tag_PRINT_TASKITEM *task);
    // A task started: the panel shows it at its first pass.
    void ShowTask(const tag_PRINT_TASKITEM *task);
    // what bit 0: the state (0 idle, 1 printing, 2 paused, 3 stopped); bit 1: the figures.
    void UpdatePrintProgress(int state, int pass, FLOAT rate, FLOAT length, UINT32 seconds,
                             int what);
    void SetPrtOrigin(FLOAT xMm, FLOAT yMm);
    void SetUiUnit(int unit, const char *caption);
    void SelectSpeedLevel(int level);

    // What the panel shows (tests read it).
    CString FieldText(UINT id) const;
    CPicScreen &Preview() { return m_preview; }
    int TotalPasses() const { return m_totalPasses; }
    bool YOriginShown() const { return m_yShown; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    // The operator's commands.
    void AddFiles();
    void ShowShiftDialog();
    void TakeOriginHere();
    void PrintNozzleStatus();

protected:
    afx_msg BOOL OnEraseBkgnd(CDC *dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void SetField(UINT id, const CString &text);
    void ShowOrigins();
    void ReadOrigin(UINT id);
    void IdleButtons();
    void FillChoices();

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::PrintControl &m_print;
    zira::OperatorDesk &m_desk;
    zira::JobControl &m_jobs;
    CSkinBtn m_buttons[3]; // 40000, 40002, 40003
    CQZProgressCtrlEx m_progress;
    CHotTxtctrl m_texts[8];
    CDigtalLED m_remaining;
    CPicScreen m_preview;
    std::unique_ptr<CDoublePrtDlg> m_shift;
    int m_totalPasses = 0;
    int m_unit = 0;
    FLOAT m_originX = 0, m_originY = 0; // in the display unit
    bool m_yShown = false;
    bool m_writing = false; // the origin fields are being written by the panel itself
};
