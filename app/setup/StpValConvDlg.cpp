/*
 * Converts a measured step error into a new step factor, and runs the dialog that shows it.
 * OnMeasuredChanged recomputes on each edit of the measured field and keeps the last valid result
 * in m_newFactor. OnOK ends the dialog with IDOK without reading the controls again.
 */
#include "app/setup/StpValConvDlg.h"

#include "app/res/CalibrationRes.h"
#include "platform/MessageBox.h"
#include "platform/ui/res/ResourceChain.h"
#include "platform/String.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zira {

BOOL ConvertStepFactor(int nozzles, float factor, float measured, float *result) {
    // The negated range test also rejects NaN.
    if (!(measured >= -20.0f && measured < 20.0f)) return FALSE;
    const double divisor = nozzles - measured * 0.25;
    if (!(divisor > 0.0)) return FALSE;
    *result = std::clamp(float(nozzles * double(factor) / divisor), 0.5f, 10.0f);
    return TRUE;
}

} // namespace zira

IMPLEMENT_DYNAMIC(CStpValConvDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CStpValConvDlg, CXPDialogEx)
ON_EN_CHANGE(IDC_CONV_MEASURED, OnMeasuredChanged)
END_MESSAGE_MAP()

CStpValConvDlg::CStpValConvDlg(CWnd *parent) : CXPDialogEx(IDD_STP_VAL_CONV, parent) {}

BOOL CStpValConvDlg::OnInitDialog() {
    CXPDialogEx::OnInitDialog();
    std::string format;
    plat::res::LoadChainString(IDS_CONV_TITLE, format);
    CString title;
    title.Format(format.empty() ? "%s" : format.c_str(), m_titleTag.GetString());
    SetWindowText(title);
    SetIconText(nullptr, title, 0xFFFFFF);
    // Until a valid measurement is typed the result is the unchanged factor.
    m_newFactor = m_factor;
    SetDlgItemText(IDC_CONV_RESULT, plat::Printed("%f", m_newFactor).c_str());
    SetDlgItemText(IDC_CONV_MEASURED, "0.0");
    return TRUE;
}

void CStpValConvDlg::OnMeasuredChanged() {
    CString text;
    GetDlgItemText(IDC_CONV_MEASURED, text);
    // An empty field or a lone minus sign, typed on the way to a negative number, is skipped; text
    // that does not parse or gives an out-of-range value keeps the previous result.
    if (text.IsEmpty() || text == "-") return;
    char *end = nullptr;
    const float m = std::strtof(text.GetString(), &end);
    if (end == text.GetString()) return;
    float result;
    if (!zira::ConvertStepFactor(m_nozzles, m_factor, m, &result)) return;
    m_measured = m;
    m_newFactor = result;
    SetDlgItemText(IDC_CONV_RESULT, plat::Printed("%f", m_newFactor).c_str());
}

void CStpValConvDlg::OnOK() {
    EndDialog(IDOK);
}
