// CAWStepPage: the calibration wizard's step page: the media step factor of each pass count the
// head configuration offers (always 2, marked "*"), corrected from an error measured on the step
// chart, and merged into the base step factor.
#pragma once

#include "app/setup/AdjPageDlg.h"
#include "editors/common/PrintHeadOpt.h"
#include "skinui/XPComboBox.h"

struct tag_PRINT_PARAM;

namespace zira {
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CAWStepPage : public CAdjPageDlg {
    DECLARE_DYNAMIC(CAWStepPage)
public:
    explicit CAWStepPage(zira::MachineParameters *params, CWnd *parent = nullptr);

    // The factors, reference nozzle count, nozzles per row and step flag of the parameters.
    void Init(const tag_PRINT_PARAM &p, tag_PrintHeadOpt *record);
    // The reference length (nozzle rows) the measured error of pass count p is relative to.
    int ReferenceLength(int passCount) const;
    // The typed factor, held to 0.5..10.0; FALSE (and nothing taken) for 0 or a text that is not
    // a number.
    BOOL TakeFactor();
    // The measured error applied to the current pass count's factor.
    void Compute();
    // The current factor merged into the base step factor (after the operator's Yes).
    void ApplyToBase();
    // The factors into the parameters; FALSE when the typed factor is refused.
    BOOL Store();
    int GetPrintArg() override;

    BOOL OnInitDialog() override;
    void OnPassChanged();
    void OnCompute() { Compute(); }
    void OnApplyToBase() { ApplyToBase(); }
    void OnOK() override {}
    void OnCancel() override {}

    int EntryCount() const { return m_entries; }
    int EntryPass(int entry) const { return m_passCount[entry]; }
    int CurrentPass() const { return m_currentPass; }
    void ShowFactor();

    float m_factors[24] = {};
    int m_referenceNozzles = 512;
    int m_nozzlesPerRow = 512;
    int m_stepFlag = 1;
    float m_shownFactor = 1.0f;
    float m_error = 0.0f;

    DECLARE_MESSAGE_MAP()

private:
    CXPComboBox m_passes;
    int m_passCount[24] = {};
    INT32 m_printed[24] = {};
    int m_entries = 0;
    int m_currentPass = 1;
    tag_PrintHeadOpt *m_record = nullptr;
    zira::MachineParameters *m_params;
};
