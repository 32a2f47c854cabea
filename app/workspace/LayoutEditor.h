// CLayoutEditor: the grid of a layer layout on a static control. One row per layer printed one
// over the other (1..8 used): its number, three check cells (the ink kinds, bits 0..2 of the
// row's word) toggled by a click, and a drop-down list of the layer's number 1..4 (bits 8..9).
// The rows below the used ones are grey and their lists hidden. The layout words are the row
// count followed by the eight row words; a new row is 7 (all three kinds, number 1).
#pragma once

#include "app/core/PrtLayoutItem.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"

#include <array>
#include <memory>

class ZIRA_EXPORT CLayoutEditor : public CStatic {
public:
    static constexpr int kRows = 8;
    static constexpr int kLabelWidth = 40;
    static constexpr int kHeaderHeight = 25;
    static constexpr UINT32 kNewRow = 7;

    CLayoutEditor();
    ~CLayoutEditor() override;

    // words[0] is the row count (0 becomes 1, above 8 becomes 8), then the eight row words.
    void SetValues(const UINT32 *words);
    void GetValues(UINT32 *words) const;
    void SetImageCount(int count);
    int ImageCount() const { return m_count; }

    // The cell of a click at a point of the client area with the grid's cell size: false when it
    // is no check cell of a used row (and for a cell size of 0, a control too small for a grid).
    static bool HitCheckCell(int x, int y, int columnWidth, int rowHeight, int count, int &row,
                             int &column);

protected:
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void Changed();
    // Makes the row lists (first use), places, fills and shows or hides them.
    void PlaceLists();

    int m_count = 1;
    std::array<UINT32, kRows> m_rows;
    int m_columnWidth = 20;
    int m_rowHeight = 24;
    std::array<std::unique_ptr<CComboBox>, kRows> m_lists;
};
