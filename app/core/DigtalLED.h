// The digit displays: CDigtalLED (the status row's numbers, cells of bitmap 205 on white) and
// CXCPosCtl (position readouts, cells of bitmap 221 over the parent's background). Both draw a
// text as picture cells 10 pixels apart and, when the text changes, redraw only the cells that
// changed.
#pragma once

#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/ImageList.h"

// What the two displays share: the shown text, the one before it, and the drawing of cells.
class ZIRA_EXPORT CDigitCells : public CStatic {
    DECLARE_DYNAMIC(CDigitCells)
public:
    // Shows text, drawing only the cells that differ from the text shown so far.
    void SetDigits(const char *text);
    const CString &GetDigits() const { return m_text; }

    // The cell of a symbol: '0'-'9' 0-9, ':' 10, '-' 11, '.' 12, anything else 13.
    static int CellOf(char symbol);
    // Where cell i of the text is drawn, in the client area.
    static CPoint CellPlace(int i) { return CPoint(2 + 10 * i, 2); }

    void OnPaint();
    DECLARE_MESSAGE_MAP()

protected:
    CDigitCells(const char *initial, int blankCell, bool whiteBackground);
    void DrawCell(CDC &dc, int i, int cell);

    CImageList m_cells;
    CString m_text;
    CString m_oldText;

private:
    int m_blankCell;
    bool m_whiteBackground;
};

class ZIRA_EXPORT CDigtalLED : public CDigitCells {
    DECLARE_DYNAMIC(CDigtalLED)
public:
    CDigtalLED();
};

class ZIRA_EXPORT CXCPosCtl : public CDigitCells {
    DECLARE_DYNAMIC(CXCPosCtl)
public:
    CXCPosCtl();
};
