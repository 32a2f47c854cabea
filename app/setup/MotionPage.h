// CMotionPage: the maintenance view's page of the motion parameters: travel limits per speed
// level, move modules the machine measures, travel ranges the machine measures, and the
// distances, offsets and flags of the carriage, media and cleaning motion. Lengths are shown in
// the operator's display unit; X distances are stored in dots, Y distances in 1/48 dot.
//
// The page reads its fields from the application's parameters whenever it is refreshed or shown,
// and Save writes back only the words its controls edit (as the access level allows), so values
// other windows stored meanwhile (the step factor at +108, a calibrated move module) stay.
#pragma once

#include "skinui/QZDialogEx.h"

#include <array>
#include <cstddef>

namespace zira {
class MachineParameters;
class DeviceOperations;
class OperatorDesk;
} // namespace zira

class ZIRA_EXPORT CMotionPage : public CQZDialogEx {
    DECLARE_DYNAMIC(CMotionPage)
public:
    // How a field is shown and stored.
    enum class Kind {
        XWholeMm, // X dots, shown as whole millimetres
        YWholeMm, // 1/48 Y dots, shown as whole millimetres of the dot count
        XTenths,  // X dots, shown in tenths of millimetres
        FloatMm,  // float millimetres
        IntMm,    // int32 whole millimetres
        FloatRaw, // float, no unit
        UIntRaw,  // uint32, no unit
    };
    enum class Level { Always, Basic, Full }; // stored always, from level 1, from level 2
    struct Field {
        UINT id;
        Kind kind;
        size_t offset;
        Level level;
        bool whole; // an unsigned edit of whole display units (millimetres cut first)
    };
    static constexpr int kFields = 31;
    static const std::array<Field, kFields> &Fields();
    // The controls the access level shows, hides, enables and disables.
    static constexpr int kAccessIds = 68;
    static const std::array<UINT, kAccessIds> &AccessIds();

    explicit CMotionPage(zira::MachineParameters &params, zira::DeviceOperations &device,
                         zira::OperatorDesk &desk, CWnd *parent = nullptr);

    void SetUiUnit(int unit, const char *unitText);
    // The base media step factor changed elsewhere (the calibration wizard).
    void SetYMoveModule(FLOAT value);
    void SetAccessLevel(int level);
    int AccessLevel() const { return m_level; }
    // The shown values from the parameters, shown when the window exists.
    void Refresh();
    // The shown values into the parameters as the access level allows.
    void Apply();
    // Takes the dialog data, Apply, the pulse argument, and the parameters to the engine. FALSE
    // when the dialog data was refused.
    BOOL Save();
    void RedrawIndicators();
    // The machine measures: FALSE when refused (a task prints) or the measurement failed.
    BOOL MeasureXModule();
    BOOL MeasureYModule();
    BOOL MeasureXRange();
    BOOL MeasureYRange();

    // The shown value of a field's control (display units), and a change of it (as typed).
    FLOAT Shown(UINT id) const;
    void SetShown(UINT id, FLOAT value);
    int Flag6() const { return m_flag6; }
    void SetFlag6(int on) { m_flag6 = on; }

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL show, UINT status);
    void OnSave() { Save(); }
    void OnMeasureX() { MeasureXModule(); }
    void OnMeasureY() { MeasureYModule(); }
    void OnRangeX() { MeasureXRange(); }
    void OnRangeY() { MeasureYRange(); }
    void OnReload();

    DECLARE_MESSAGE_MAP()

private:
    int IndexOf(UINT id) const;
    BOOL MeasureModule(bool x);
    BOOL MeasureRange(bool x);
    bool LevelAllows(Level level) const;

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::OperatorDesk &m_desk;
    int m_unit = 0;
    int m_level = 0;
    std::array<FLOAT, kFields> m_shown{};
    std::array<UINT, kFields> m_whole{};
    // The shown values as last loaded: Apply writes the fields that differ from them.
    std::array<FLOAT, kFields> m_loadedShown{};
    std::array<UINT, kFields> m_loadedWhole{};
    int m_flag6 = 0;
    int m_flag34908 = 0;
    int m_loaded34908 = 0;
    CString m_unitText{"mm"};
};
