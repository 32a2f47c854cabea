// CSysMovDbgDlg: the motion test dialog: the axis positions and the limit-switch lamps every half
// second, press-and-hold jogs of the media, carriage and media-head axes, and twelve motion
// option bits of the flag word. Modal; opened from the main window.
#pragma once

#include "app/core/StaButton.h"
#include "app/core/StaticBox.h"
#include "app/core/XPDialogEx.h"
#include "app/setup/JogHold.h"

#include <array>

namespace zira {
class MachineParameters;
class DeviceOperations;
} // namespace zira

class ZIRA_EXPORT CSysMovDbgDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CSysMovDbgDlg)
public:
    static constexpr UINT_PTR kTimer = 123;
    static constexpr UINT kTimerMs = 500;
    static constexpr int kLamps = 21;
    static constexpr int kJogs = 8;
    static constexpr int kOptions = 12;
    struct OptionBit {
        UINT id;
        UINT32 bit;
    };
    static const std::array<OptionBit, kOptions> &Options();
    struct Lamp {
        UINT id;
        int bit;
        bool inverted; // lit when the switch bit is clear
        int only;      // 0 always, 1 not on machine variant 8, 2 with the media-head option
    };
    static const std::array<Lamp, kLamps> &Lamps();
    static const std::array<UINT, kJogs> &JogIds();

    CSysMovDbgDlg(zira::MachineParameters &params, zira::DeviceOperations &device, int accessLevel,
                  CWnd *parent = nullptr);

    // One timer tick: the positions and the lamps.
    void Tick();
    LRESULT OnJog(WPARAM id, LPARAM what);
    BOOL Save();
    void ToggleSize();
    bool Compact() const { return m_compact; }
    bool Moving(int axis) const { return m_jog[axis].Moving(); } // 0 X, 1 Y, 2 media head
    const CStaticBox &LampBox(int index) const { return m_lamps[index]; }
    int OptionChecked(int index) const { return m_options[index]; }
    void SetOption(int index, int on) { m_options[index] = on ? 1 : 0; }
    void SetSpeedText(const CString &text) { m_speedText = text; }
    void SetYFlagsCheck(int on) { m_yFlags = on ? 1 : 0; }

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnSave() { Save(); }
    void OnSize() { ToggleSize(); }
    void OnSpeedSelected();
    void OnTakeData();

    DECLARE_MESSAGE_MAP()

private:
    bool HasMediaHead() const;
    bool Variant8() const;

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    int m_level;
    std::array<CStaticBox, kLamps> m_lamps;
    std::array<CStaButton, kJogs> m_jogButtons;
    std::array<int, kOptions> m_options{};
    int m_yFlags = 0;
    CString m_speedText{"10"};
    std::array<zira::JogHold, 3> m_jog;
    CRect m_full{0, 0, 0, 0};
    CRect m_compactRect{0, 0, 0, 0};
    bool m_compact = false;
};
