// CStpValConvDlg: turns a step error measured on a step chart into a new step factor for one
// pass count: new = N x factor / (N - 0.25 m), N the pass count's nominal nozzle count and m
// the measured error (-20 <= m < 20).
#pragma once

#include "app/core/XPDialogEx.h"

namespace zira {

// The converted factor, or FALSE when the measurement is outside -20..20 (20 excluded) or the
// nozzle count leaves nothing to divide by. The result is held to 0.5..10.0 as a typed factor.
ZIRA_EXPORT BOOL ConvertStepFactor(int nozzles, float factor, float measured, float *result);

} // namespace zira

class ZIRA_EXPORT CStpValConvDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CStpValConvDlg)
public:
    explicit CStpValConvDlg(CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnMeasuredChanged();

    CString m_titleTag;       // "P3"
    float m_factor = 1.0f;    // the pass count's factor
    int m_nozzles = 512;      // its nominal nozzle count
    float m_measured = 0.0f;  // the last measurement taken
    float m_newFactor = 1.0f; // the result

    DECLARE_MESSAGE_MAP()
};
