// The calibration chart generator of a head record: which charts to write, their widths, the
// calibration dpi and a name index, beside the record's head type, head dpi, colour and group
// counts that the record page gives it. Its button writes the chosen charts, and always the stripe
// bitmap, into a folder of the program folder named after those values.
#pragma once

#include "editors/common/CalibCharts.h"
#include "platform/String.h"
#include "platform/ui/Dialog.h"

class CGenAdjRipFileDlg : public CDialog {
public:
    // The charts' widths, in the order of the width lists.
    enum Width {
        kNozzleWidth,
        kVerticalWidth,
        kBidirectionalWidth,
        kYRegistrationWidth,
        kStepWidth,
        kXRegistrationWidth,
        kWidths
    };

    explicit CGenAdjRipFileDlg(CWnd *parent = nullptr);
    ~CGenAdjRipFileDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnValuesChanged();
    void OnSelectAll();
    void OnGenerate();

    // The settings and the choice of charts the values make; FALSE, after telling the operator
    // why, when the charts cannot be made for them (a head type the charts do not know, a count
    // outside the lists, a dpi or width out of range).
    BOOL FillSettings(editcommon::ChartSettings &settings,
                      editcommon::ChartSelection &selection) const;
    // Makes the output folder (or, when it exists, asks whether to write into it); FALSE when it
    // could not be made or the operator refused.
    BOOL MakeOutputFolder();

    // Set by the opener: the program folder (ends with a separator; the program's own folder by
    // default) and the values of the record the charts are for.
    CString m_programFolder;
    CString m_outputFolder;
    int m_chartMask = -1; // bit 0 nozzle status, 1 bidirectional, 2 Y, 3 step, 4 X, 5 vertical
    BOOL m_nozzleStatus = TRUE, m_fancyStatus = TRUE, m_bidirectional = TRUE;
    BOOL m_yRegistration = TRUE, m_step = TRUE, m_xRegistration = TRUE, m_vertical = TRUE;
    BOOL m_selectAll = TRUE;
    CString m_logoText = "Movar Electronic Device";
    BOOL m_oneHeadTwoColours = FALSE;
    int m_nameIndex = 0;
    int m_colourCountIndex = 0;
    int m_groupCountIndex = 0;
    // The head type by its name in the header form's list, which is longer than the charts' list
    // and ordered otherwise; the charts' entry of that name is chosen (none when they lack it).
    CString m_headTypeName;
    int m_headTypeIndex = -1;
    int m_calibrationDpiX = 0;
    int m_widths[kWidths] = {200, 160, 500, 160, 1000, 200};
    float m_headDpi = 0, m_calibrationDpi = 0, m_encoderDpi = 0;
    BOOL m_colourPrint = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void FillLists();
    CString SelectedText(int id) const;

    HICON m_icon = nullptr;
};
