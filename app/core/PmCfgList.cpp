/*
 * Colours each row of a report list from its item data. The prepaint stage asks for per-item
 * notifications, and each item prepaint fills in its background and text colours through
 * RowColours.
 */
#include "app/core/PmCfgList.h"

#include "platform/ui/MessageMap.h"
#include "platform/ui/gdi/TextContrast.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CPmCfgList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

void CPmCfgList::RowColours(int row, COLORREF &background, COLORREF &text) const {
    // The white background and black text stay unless every lookup below succeeds.
    background = m_defaultColour;
    text = 0;
    const int count = GetItemCount();
    if (row < 0 || row >= count) return;
    const auto *data = reinterpret_cast<const BYTE *>(GetItemData(row));
    if (!data) return;
    INT32 colourRow = 0;
    // memcpy reads the index without assuming the record is aligned. For example, if row 2's
    // record holds 5 at +24, row 2 takes the first four bytes of row 5's item data as its colour.
    std::memcpy(&colourRow, data + kColourRowOffset, sizeof colourRow);
    // The row named must exist and carry a colour: a record that names another place is drawn
    // plain rather than read outside the list.
    if (colourRow < 0 || colourRow >= count) return;
    const auto *colourData = reinterpret_cast<const BYTE *>(GetItemData(colourRow));
    if (!colourData) return;
    UINT32 colour = 0;
    std::memcpy(&colour, colourData, sizeof colour);
    background = colour;
    text = plat::TextColourOn(colour);
}

void CPmCfgList::OnCustomDraw(NMHDR *header, LRESULT *result) {
    auto *draw = reinterpret_cast<NMLVCUSTOMDRAW *>(header);
    *result = CDRF_DODEFAULT;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return;
    RowColours(static_cast<int>(draw->nmcd.dwItemSpec), draw->clrTextBk, draw->clrText);
}
