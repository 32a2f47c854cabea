// CMediaPosDlg: moves the carriage and the media to a position relative to the media origin
// (millimetres, kept in the profile), shows the positions the status poll last read every half
// second, and jogs the media head.
#pragma once

#include "app/core/StaButton.h"
#include "app/setup/JogHold.h"
#include "platform/ui/Dialog.h"

#include <functional>

namespace zira {
class MachineParameters;
class DeviceOperations;
class AppSettings;
} // namespace zira

class ZIRA_EXPORT CMediaPosDlg : public CDialog {
    DECLARE_DYNAMIC(CMediaPosDlg)
public:
    static constexpr UINT_PTR kTimer = 12;
    static constexpr UINT kTimerMs = 500;
    // The carriage position (home at 80,000,000) and the media position (1/48 dot).
    using PositionSource = std::function<void(UINT32 &carriage, INT32 &media)>;

    explicit CMediaPosDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                          zira::AppSettings &settings, CWnd *parent = nullptr);

    // Where the shown positions come from; by default the device controller is asked.
    void SetPositionSource(PositionSource source) { m_positions = std::move(source); }

    // Go: stops X and Y when a previous Go still moves them, else moves to the targets.
    void Go();
    // The moves to the targets: FALSE when refused (a task prints).
    BOOL MoveToTargets();
    // The shown positions now.
    void ShowPositions();
    LRESULT OnJog(WPARAM id, LPARAM what);
    bool Jogging() const { return m_jog.Moving(); }

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();

    UINT m_x = 0;
    UINT m_y = 0;
    int m_yEnabled = 1;
    bool m_moved = false;

    DECLARE_MESSAGE_MAP()

private:
    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::AppSettings &m_settings;
    PositionSource m_positions;
    zira::JogHold m_jog;
    CStaButton m_jogButtons[2];
};
