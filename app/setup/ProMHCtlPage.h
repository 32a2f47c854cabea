// CProMHCtlPage: the maintenance view's page of the media-head unit (the lifter that sets the gap
// between heads and media), on machines with that unit: its heights, distances and speeds, the
// height detector, a jog of the head axis with its limit lamps, and the detection of the
// media-head height. Lengths are shown in the operator's display unit; the steps per millimetre
// and the jog speed are not lengths and are shown as they are.
#pragma once

#include "app/core/StaButton.h"
#include "app/core/StaticBox.h"
#include "app/setup/JogHold.h"
#include "skinui/HotTxtctrl.h"
#include "skinui/QZDialogEx.h"

#include <array>
#include <cstddef>

namespace zira {
class MachineParameters;
class DeviceOperations;
} // namespace zira
struct tag_PRINT_PARAM;

class ZIRA_EXPORT CProMHCtlPage : public CQZDialogEx {
    DECLARE_DYNAMIC(CProMHCtlPage)
public:
    struct Field {
        UINT id;
        size_t offset;
        bool length; // converted with the display unit
        bool ranged;
        FLOAT min, max; // millimetres for lengths
    };
    static constexpr int kFields = 10;
    static const std::array<Field, kFields> &Fields();
    struct Check {
        UINT id;
        size_t offset; // the flag word
        UINT32 bit;
    };
    static constexpr int kChecks = 6;
    static const std::array<Check, kChecks> &Checks();

    explicit CProMHCtlPage(zira::MachineParameters &params, zira::DeviceOperations &device,
                           CWnd *parent = nullptr);

    void LoadFromParam(const tag_PRINT_PARAM &p);
    void SetUiUnit(int unit, const char *unitText);
    // The media-head height (mm) set elsewhere.
    void SetHeadHeight(FLOAT mm);
    void SetDetectorCaption(int state);
    int DetectorState() const { return m_detector; }
    void SetAccessLevel(int unlocked, int full);
    // The head-height unit's state bits and position, from the status poll.
    void UpdateModuleState(UINT32 bits, UINT32 position);

    // Takes the dialog data (FALSE and nothing changed when a value is out of its range) and
    // stores it into the parameters and the engine.
    BOOL Apply();
    BOOL MoveToHeight();
    BOOL GoHome();
    BOOL DetectHeight();
    BOOL ToggleDetector();
    LRESULT OnJog(WPARAM id, LPARAM what);
    bool Jogging() const { return m_jog.Moving(); }

    FLOAT Shown(UINT id) const;
    void SetShown(UINT id, FLOAT value);
    int Checked(UINT id) const;
    void SetChecked(UINT id, int on);
    CString PositionText() const;

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL show, UINT status);
    void OnApply() { Apply(); }
    void OnMove() { MoveToHeight(); }
    void OnHome() { GoHome(); }
    void OnDetect() { DetectHeight(); }
    void OnDetector() { ToggleDetector(); }

    DECLARE_MESSAGE_MAP()

protected:
    // The detection height asked of the operator (IDOK with the value taken).
    virtual INT_PTR AskDetectionHeight(FLOAT &mm);

private:
    int IndexOf(UINT id) const;
    int CheckIndex(UINT id) const;
    void ShowPosition(UINT32 position);
    // The divisor of the position display: the steps per millimetre in use.
    double StepsInUse() const;

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    int m_unit = 0;
    CString m_unitText{"mm"};
    std::array<FLOAT, kFields> m_shown{};
    std::array<FLOAT, kFields> m_loaded{};
    std::array<int, kChecks> m_checks{};
    int m_jogFree = 0; // check 1137: the jog runs to the axis's own end
    int m_detector = 0;
    UINT32 m_lastBits = 0xFFFFFFFFu;
    UINT32 m_lastPosition = 0;
    CString m_positionText;
    zira::JogHold m_jog;
    CStaButton m_jogButtons[2];
    CStaticBox m_lamps[3];
    // The labels of the steps-per-millimetre and jog-speed fields, whose texts the page sets: drawn
    // as the page's other labels, on its background picture.
    CHotTxtctrl m_stepsLabel, m_speedLabel;
};
