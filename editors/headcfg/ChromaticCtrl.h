// The head layout grid of a record page: one column per colour, per group a row of Y offsets
// (jets) and one row per split with its X offset (mm) or, in channel mode, its physical channel.
// Values are edited in place; a click on a colour's header opens its colour assignment, a right
// click moves a whole head to another channel block. The grid keeps display copies of the
// offsets and writes them back into the record, normalised, in Apply.
#pragma once

#include "editors/ctrl/ColorEdit.h"
#include "editors/headcfg/HeadGrid.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/GdiObject.h"

#include <functional>
#include <memory>

class CChromaticCtrl : public CStatic {
public:
    enum Mode { kOffsets = 0, kChannels = 1 };
    enum CellKind { kNoCell, kHeaderCell, kYCell, kSplitCell };
    struct Cell {
        CellKind kind = kNoCell;
        int color = 0, group = 0, split = 0;
    };
    static constexpr int kCellWidth = 54;
    static constexpr int kCellHeight = 24;

    CChromaticCtrl();
    ~CChromaticCtrl() override;

    void SetRecord(tag_PrintHeadOpt *record) { m_record = record; }
    void SetRowsPerHead(int rows) { m_rowsPerHead = rows; }
    void SetHomeRight(BOOL homeRight) { m_homeRight = homeRight ? TRUE : FALSE; }
    void SetSpotCount(int spots) { m_spotCount = spots; }
    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    // Counts from the page (held to the record's tables); display values from the record.
    void SetupGrid(int colors, int groups, int splits);
    // Commits the cell editor and writes the display values into the record.
    void Apply();
    // Called after every change of a value, a channel or a colour (the document is modified).
    std::function<void()> m_onEdited;

    headcfg::GridCounts GetCounts() const { return m_counts; }
    headcfg::GridValues &Values() { return m_values; }
    int Rows() const { return (m_counts.splits + 1) * m_counts.groups + 1; }
    int Columns() const { return m_counts.colors + LabelColumns(); }
    int LabelColumns() const { return m_counts.groups > 1 ? 2 : 1; }
    CRect GetCellRect(int color, int group, int split, bool yRow) const;
    Cell HitTest(CPoint point) const;
    CColorEdit *GetCellEditor() { return m_editor.get(); }
    void CommitEditor();
    // The cell editor shows the text of the cell it edits.
    void EditCell(const Cell &cell);
    // A whole head moved as the right click's dialog asks.
    void MoveHead(int fromHead, int toHead, float offsetMm);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    void DrawGrid(CDC *dc);

protected:
    DECLARE_MESSAGE_MAP()

private:
    void Edited();
    void DragScroll(CPoint point);
    void Scroll(int bar, UINT code, UINT pos);
    COLORREF CellColor(int c) const;

    tag_PrintHeadOpt *m_record = nullptr;
    headcfg::GridCounts m_counts{0, 0, 0};
    int m_rowsPerHead = 1;
    int m_mode = kOffsets;
    BOOL m_homeRight = FALSE;
    int m_spotCount = 0;
    headcfg::GridValues m_values;
    std::unique_ptr<CColorEdit> m_editor;
    Cell m_editing;
    int m_scrollX = 0, m_scrollY = 0, m_overflowX = 0, m_overflowY = 0;
    bool m_dragging = false;
    CFont m_font, m_channelFont;
};
