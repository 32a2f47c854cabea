// CPHClrDialog: the colour correction dialog: the operator types the corrections read from a
// colour chart (per channel or per head) or a head Y chart into its grid; the caller reads them
// from the grid after OK. CXOffArrayEditDlg puts one value into several heads of a group.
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

class ZIRA_EXPORT CXOffArrayEditDlg : public CDialog {
    DECLARE_DYNAMIC(CXOffArrayEditDlg)
public:
    // heads: how many display heads exist (the boxes of the others are disabled).
    CXOffArrayEditDlg(int heads, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;

    int m_value = 0;
    BOOL m_ticked[4] = {TRUE, TRUE, TRUE, TRUE};
    // Bit r for each ticked existing display head r.
    unsigned TickedHeads() const;

    DECLARE_MESSAGE_MAP()

private:
    int m_heads;
};
