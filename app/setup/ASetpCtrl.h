// CASetpCtrl: the step ruler of the calibration page: the media step factors of pass counts 1..8
// under their nominal step lengths. A factor is typed in place (held to 0.5..10.0) or converted
// from a measured step error (CStpValConvDlg); a conversion tells the parent with
// WM_STEP_VALUE_CHANGED, an in-place edit does not.
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "editors/ctrl/ColorEdit.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/GdiObject.h"

#include <memory>

#define WM_STEP_VALUE_CHANGED 0x8AD

class CStpValConvDlg;

class ZIRA_EXPORT CASetpCtrl : public CStatic {
    DECLARE_DYNAMIC(CASetpCtrl)
public:
    static constexpr int kColumns = 8;
    static constexpr int kCell = 64;
    static constexpr int kRow = 23;
    // The width that shows every column with its closing line, without scrolling.
    static constexpr int kFullWidth = (kColumns + 2) * kCell + 1;
    static constexpr UINT kLeftButton = 8929;
    static constexpr UINT kRightButton = 8930;
    static const float kFractions[kColumns];

    CASetpCtrl();
    ~CASetpCtrl() override;

    // Binds the record (its step factors, nozzle count, jet rate and resolution), hides the editor,
    // computes the scroll range and shows the scroll buttons it needs.
    void SetRecord(tag_PrintHeadOpt *record);
    // Takes the open edit into its factor.
    void CommitEdit();
    // The value whose column is drawn red (the application's step class), or null.
    void SetHighlight(const INT32 *value) { m_highlight = value; }

    int ScrollPosition() const { return m_scroll; }
    int ScrollMax() const { return m_scrollMax; }
    CButton &LeftButton() { return m_left; }
    CButton &RightButton() { return m_right; }
    CColorEdit *Editor() const { return m_editing ? m_editor.get() : nullptr; }
    // The text of row 0 of column i (1..8).
    CString ColumnTitle(int column) const;

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnScrollLeft();
    void OnScrollRight();

    DECLARE_MESSAGE_MAP()

protected:
    // Runs the conversion dialog (tests answer it as an operator would).
    virtual INT_PTR RunConversion(CStpValConvDlg &dialog);

private:
    tag_PrintHeadOpt *m_record = nullptr;
    int m_columns = 0;
    int m_index[kColumns] = {};
    const INT32 *m_highlight = nullptr;
    float m_handOver = 0.0f;
    int m_scroll = 0;
    int m_scrollMax = 0;
    CButton m_left;
    CButton m_right;
    std::unique_ptr<CColorEdit> m_editor;
    bool m_editing = false;
    float *m_editTarget = nullptr;
    CFont m_font;
};
