// CMeThickDlg: the media thickness dialog the application shows before a print when the machine
// asks for a media check: the media-head height (set, or measured by the machine), the print gap,
// the detection height and the lifter. IDOK (1): the caller goes on; IDCANCEL (2): it does not.
#pragma once

#include "app/core/XPDialogEx.h"

namespace zira {
class MachineParameters;
class DeviceOperations;
class OperatorDesk;
class AppSettings;
} // namespace zira

class ZIRA_EXPORT CMeThickDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CMeThickDlg)
public:
    explicit CMeThickDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                         zira::OperatorDesk &desk, zira::AppSettings &settings,
                         CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;

    void OpenLifter();
    BOOL SetHeight();
    BOOL Detect();
    // The measurement: optional homing, the media brought under the detector (the media position
    // dialog), the detection and the new height. FALSE when a step was refused, stopped or failed
    // (the height is then kept); the roll mode is as before in every case.
    BOOL Measure();

    FLOAT m_height = 0.0f;         // mm
    FLOAT m_gap = 0.0f;            // mm
    FLOAT m_detectHeight = 100.0f; // mm
    int m_moveToStart = 0;         // set by the caller
    int m_movedToStart = 0;

    DECLARE_MESSAGE_MAP()

protected:
    // The media position dialog (IDOK to go on), with its Y target enabled or not.
    virtual INT_PTR RunMediaPosition(int yEnabled);
    virtual INT_PTR RunLifter();

private:
    void OnLifter() { OpenLifter(); }
    void OnSet() { SetHeight(); }
    void OnDetect() { Detect(); }
    void OnMeasure() { Measure(); }
    // The media moved once to the detector's Y position (machine kind 2).
    void MoveMediaToDetector();
    BOOL MeasureSteps();

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::OperatorDesk &m_desk;
    zira::AppSettings &m_settings;
};
