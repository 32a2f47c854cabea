// CPHClrDialog: the colour correction dialog: the operator types the corrections read from a
// colour chart (per channel or per head) or a head Y chart into its grid; the caller reads them
// from the grid after OK.
#pragma once

#include "app/setup/QzXChEditCtrl.h"
#include "platform/ui/Dialog.h"

#include <vector>

class ZIRA_EXPORT CPHClrDialog : public CDialog {
    DECLARE_DYNAMIC(CPHClrDialog)
public:
    explicit CPHClrDialog(CWnd *parent = nullptr);

    // Set before the dialog runs.
    void SetHeadConfig(const tag_PrintHeadOpt &record) { m_record = record; }
    void SetMode(int mode) { m_mode = mode; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    CQzXChEditCtrl &Grid() { return m_grid; }
    // The values as the calibration page adds them: [group][head][channel] (modes 0 and 1, the
    // head's one value in every channel in mode 1) or [group][head] (mode 2).
    std::vector<float> Values() const;

    DECLARE_MESSAGE_MAP()

private:
    tag_PrintHeadOpt m_record{};
    int m_mode = 0;
    CQzXChEditCtrl m_grid;
};
