/*
 * Holds 24 step factors indexed by pass count minus one, copied from colourFactor. The combo lists
 * each pass count whose passRow bit 0 is set, plus pass 2 always, and m_passCount maps each entry
 * to its pass count. TakeFactor reads the typed factor back whenever the pass changes, the error
 * is applied or the page is stored. Compute scales the factor by the measured error relative to
 * ReferenceLength. ApplyToBase folds the current factor into yAccelFactor and divides the other
 * factors by it, and Store copies all 24 factors back into the parameters.
 */
#include "app/setup/AWStepPage.h"

#include "app/core/MachineParameters.h"
#include "app/res/CalibrationRes.h"
#include "app/setup/CalibrationCalls.h"
#include "records/PrintParam.h"
#include "platform/String.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CAWStepPage, CAdjPageDlg)

BEGIN_MESSAGE_MAP(CAWStepPage, CAdjPageDlg)
ON_CBN_SELCHANGE(IDC_AW_PASS, OnPassChanged)
ON_BN_CLICKED(IDC_AW_COMPUTE, OnCompute)
ON_BN_CLICKED(IDC_AW_APPLY_BASE, OnApplyToBase)
END_MESSAGE_MAP()

CAWStepPage::CAWStepPage(zira::MachineParameters *params, CWnd *parent)
    : CAdjPageDlg(IDD_AW_STEP_PAGE, parent), m_params(params) {
    // Every slot starts at 1, so EntryPass returns a valid pass count even before the dialog
    // exists.
    for (int &n : m_passCount)
        n = 1;
}

void CAWStepPage::Init(const tag_PRINT_PARAM &p, tag_PrintHeadOpt *record) {
    std::memcpy(m_factors, p.colourFactor, sizeof m_factors);
    // For example, 2 repeats × 512 nozzles × 2 heads per colour gives 2048.
    m_referenceNozzles = p.headRepeatCount * p.nozzlesPerRow * p.headsPerColour;
    m_nozzlesPerRow = p.nozzlesPerRow;
    m_stepFlag = p.headGroupSplit;
    m_record = record;
}

BOOL CAWStepPage::OnInitDialog() {
    CAdjPageDlg::OnInitDialog();
    m_passes.SubclassDlgItem(IDC_AW_PASS, this);
    m_passes.EnableFlagItemData(1);
    m_entries = 0;
    int selected = 0;
    for (int n = 1; n <= 24; ++n) {
        // Pass 2 is listed even when it is not offered and when there is no record, so the
        // selection below always finds an entry.
        const bool offered = m_record && (m_record->passRow[n - 1] & 1u);
        if (!offered && n != 2) continue;
        char name[17] = {};
        // The comment is 16 bytes copied into a 17-byte zeroed buffer, so the name is always
        // terminated.
        if (m_record) std::memcpy(name, m_record->passComment[n - 1], 16);
        char text[40];
        if (name[0])
            std::snprintf(text, sizeof text, "%s%s", n == 2 ? "*" : "", name);
        else
            std::snprintf(text, sizeof text, "%s%dPASS", n == 2 ? "*" : "", n);
        const int entry = m_passes.AddString(text);
        m_passes.SetItemDataPtr(entry, &m_printed[m_entries]);
        if (n == 2) selected = m_entries;
        m_passCount[m_entries++] = n;
    }
    m_passes.SetCurSel(selected);
    m_currentPass = m_passCount[selected];
    m_shownFactor = m_factors[m_currentPass - 1];
    ShowFactor();
    SetDlgItemText(IDC_AW_ERROR, "0");
    return TRUE;
}

void CAWStepPage::ShowFactor() {
    if (GetSafeHwnd()) SetDlgItemText(IDC_AW_FACTOR, plat::Printed("%f", m_shownFactor).c_str());
}

BOOL CAWStepPage::TakeFactor() {
    // Without a window, the factor already held is accepted if it is positive.
    if (!GetSafeHwnd()) return m_shownFactor > 0.0f;
    CString text;
    GetDlgItemText(IDC_AW_FACTOR, text);
    char *end = nullptr;
    const float v = std::strtof(text.GetString(), &end);
    // A factor of 0 would make the base step 0 and every other factor infinite.
    if (end == text.GetString() || !std::isfinite(v) || v == 0.0f) return FALSE;
    // For example, a typed 12 becomes 10, and 0.2 or -3 becomes 0.5.
    m_shownFactor = std::clamp(v, 0.5f, 10.0f);
    return TRUE;
}

void CAWStepPage::OnPassChanged() {
    // The typed factor goes into the old pass's slot before the switch. Text that is refused is
    // dropped, and the old slot keeps its value.
    if (TakeFactor()) m_factors[m_currentPass - 1] = m_shownFactor;
    const int entry = m_passes.GetCurSel();
    if (entry < 0 || entry >= m_entries) return;
    m_currentPass = m_passCount[entry];
    m_shownFactor = m_factors[m_currentPass - 1];
    ShowFactor();
}

int CAWStepPage::ReferenceLength(int p) const {
    // Trace with 2048 reference nozzles, 512 per row and p = 4: min(512, 512) = 512, rounded down
    // to a multiple of 24 gives 504, and since 504 ≥ 488 it drops to 480. With the flag set and 2
    // groups, m = 4/4 = 1, so the result is 480. Without the flag, 480 × 2 = 960. When m is 0, the
    // length is not scaled.
    int length = std::min(p > 0 ? m_referenceNozzles / p : m_referenceNozzles, m_nozzlesPerRow);
    length = length / 24 * 24;
    if (length >= m_nozzlesPerRow - 24 && length >= 49) length -= 24;
    length = std::max(length, 24);
    if (p > 1) {
        const int heads = m_record ? static_cast<int>(m_record->groupCount) : 0;
        if (m_stepFlag && heads > 1) {
            const int m = p / (2 * heads);
            if (m > 0) length *= m;
        } else {
            length *= p / 2;
        }
    }
    return length;
}

void CAWStepPage::Compute() {
    const int length = ReferenceLength(m_currentPass);
    if (!TakeFactor()) return;
    if (GetSafeHwnd()) {
        CString text;
        GetDlgItemText(IDC_AW_ERROR, text);
        m_error = static_cast<float>(std::atof(text.GetString()));
    }
    // The error must lie in -16..16; NaN fails this test as well. For example, factor 1.0, error
    // 4.8 and length 480 give 1/(1 − 0.01) ≈ 1.0101. The result is not held to 0.5..10.
    if (!(m_error >= -16.0f && m_error < 16.0f)) return;
    m_shownFactor = float(m_shownFactor / (1.0 - double(m_error) / length));
    m_factors[m_currentPass - 1] = m_shownFactor;
    ShowFactor();
    // The error is reset and the edit is emptied, so a second Compute reads 0 and leaves the
    // factor as it is.
    m_error = 0.0f;
    if (GetSafeHwnd()) SetDlgItemText(IDC_AW_ERROR, "");
}

void CAWStepPage::ApplyToBase() {
    if (zira::Calls().Ask(IDS_ASK_APPLY_BASE) != IDYES) return;
    if (!TakeFactor()) return;
    const float factor = m_shownFactor;
    m_factors[m_currentPass - 1] = factor;
    // Example: with factor 1.02, yAccelFactor is multiplied by 1.02. Each factor other than
    // exactly 1.0, including the current one, is divided by 1.02, so the current factor becomes 1.
    if (m_params) m_params->Param().yAccelFactor *= factor;
    for (float &f : m_factors)
        if (f != 1.0f) f /= factor;
    m_shownFactor = m_factors[m_currentPass - 1];
    ShowFactor();
    zira::Calls().UpdateMaintStepValue();
}

BOOL CAWStepPage::Store() {
    if (!TakeFactor()) return FALSE;
    m_factors[m_currentPass - 1] = m_shownFactor;
    // All 24 factors are written, not only the current pass's.
    if (m_params) std::memcpy(m_params->Param().colourFactor, m_factors, sizeof m_factors);
    return TRUE;
}

int CAWStepPage::GetPrintArg() {
    // Without a window, or when Store refuses the typed factor, the result is 0 and no entry is
    // marked printed.
    const int entry = GetSafeHwnd() ? m_passes.GetCurSel() : -1;
    if (entry < 0 || entry >= m_entries) return 0;
    if (!Store()) return 0;
    m_printed[entry] = 1;
    return m_passCount[entry];
}
