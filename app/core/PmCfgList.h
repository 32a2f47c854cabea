// CPmCfgList: a report list whose rows are coloured by their item data. A row's item data points
// at a record whose 32-bit word at +24 names the row (by index) that carries its colour; that
// row's item data starts with the colour. The text is drawn in the colour's complement, so that
// it stays readable. A row without item data, or one that names no row with a colour, is white
// with black text.
#pragma once

#include "platform/ui/ctrl/mfc/ListCtrl.h"

class ZIRA_EXPORT CPmCfgList : public CListCtrl {
public:
    static constexpr COLORREF kDefaultColour = 0xFFFFFF;
    static constexpr size_t kColourRowOffset = 24;

    // The background and text colours of a row.
    void RowColours(int row, COLORREF &background, COLORREF &text) const;

protected:
    void OnCustomDraw(NMHDR *header, LRESULT *result);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_defaultColour = kDefaultColour;
};
