// CQzXChEditCtrl: the grid of the colour correction dialog: one column per colour group, one row
// per head (and per channel in the per-channel mode), top head first. The values are kept in the
// order the calibration page reads them: heads and channels stored in reverse of their display
// order (display head r of n at n - 1 - r, display channel j of m at m - 1 - j).
#pragma once

#include "editors/common/PrintHeadOpt.h"
#include "editors/ctrl/ColorEdit.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/GdiObject.h"

#include <memory>

class ZIRA_EXPORT CQzXChEditCtrl : public CStatic {
    DECLARE_DYNAMIC(CQzXChEditCtrl)
public:
    static constexpr int kW = 60;
    static constexpr int kH = 24;
    static constexpr int kGroups = 16, kHeads = 8, kChannels = 16;

    CQzXChEditCtrl();
    ~CQzXChEditCtrl() override;

    // Mode 0 one value per channel, 1 per head, 2 a head Y value (float) per head; all zero.
    void SetData(const tag_PrintHeadOpt *record, int mode);
    CSize GetPreferredSize() const { return CSize(m_columns * kW, m_rows * kH); }
    void CommitEdit();

    int Mode() const { return m_mode; }
    int Groups() const { return m_groups; }
    int Heads() const { return m_heads; }
    int Cells() const { return m_cells; }
    // The stored values (head and channel indexes as stored).
    INT32 Channel(int group, int head, int channel) const { return m_ch[group][head][channel]; }
    float HeadY(int group, int head) const { return m_y[group][head]; }
    // Display row (0 = first row under the header) to stored head and channel.
    void RowToCell(int row, int *head, int *channel) const;
    CString RowLabel(int row) const;
    // A value into the head (and channel) of a display row, in every group.
    void SetRowValue(int row, float value);
    // A value into the ticked display heads (bit r = display head r) of a group.
    void SetGroupHeads(int group, unsigned displayHeads, int value);
    bool Editing() const { return m_editing; }
    CColorEdit *Editor() { return m_editor.get(); }

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnHScroll(UINT code, UINT position, CScrollBar *bar);
    void OnVScroll(UINT code, UINT position, CScrollBar *bar);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateScrollBars();
    void OpenEditor(int group, int row);
    CString CellText(int group, int row) const;
    CString GroupName(int group) const;
    COLORREF GroupColour(int group) const;

    const tag_PrintHeadOpt *m_record = nullptr;
    int m_mode = 0;
    int m_groups = 0, m_heads = 0, m_cells = 1;
    int m_columns = 1, m_rows = 1;
    float m_y[kGroups][kHeads] = {};
    INT32 m_ch[kGroups][kHeads][kChannels] = {};
    CPoint m_scroll{0, 0};
    CFont m_font;
    std::unique_ptr<CColorEdit> m_editor;
    bool m_editing = false;
    int m_editGroup = 0, m_editRow = 0;
};
