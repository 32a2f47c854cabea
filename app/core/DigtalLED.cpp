/*
 * Draws the digit displays from image-list cells: each character picks a cell through CellOf and
 * is placed at CellPlace. SetDigits redraws at once, through a client DC, only the positions whose
 * character changed. It also blanks the positions that a shorter new text no longer covers.
 * OnPaint repaints the whole text. The two subclasses differ in their initial text, blank cell,
 * background and how their image list is built.
 */
#include "app/core/DigtalLED.h"

#include "app/res/CoreRes.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"

IMPLEMENT_DYNAMIC(CDigitCells, CStatic)
IMPLEMENT_DYNAMIC(CDigtalLED, CDigitCells)
IMPLEMENT_DYNAMIC(CXCPosCtl, CDigitCells)

BEGIN_MESSAGE_MAP(CDigitCells, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CDigitCells::CDigitCells(const char *initial, int blankCell, bool whiteBackground)
    : m_text(initial), m_oldText(initial), m_blankCell(blankCell),
      m_whiteBackground(whiteBackground) {}

int CDigitCells::CellOf(char symbol) {
    if (symbol >= '0' && symbol <= '9') return symbol - '0';
    switch (symbol) {
    case ':':
        return 10;
    case '-':
        return 11;
    case '.':
        return 12;
    default:
        return 13;
    }
}

// Nothing is drawn until the image list exists, so a failed bitmap load leaves the control blank.
void CDigitCells::DrawCell(CDC &dc, int i, int cell) {
    if (m_cells.GetSafeHandle()) m_cells.Draw(&dc, cell, CellPlace(i), ILD_NORMAL);
}

void CDigitCells::SetDigits(const char *text) {
    const CString wanted = text ? text : "";
    // An unchanged text does no drawing and keeps the previous old text.
    if (wanted == m_text) return;
    m_oldText = m_text;
    m_text = wanted;
    // Before the window exists only the text is stored; OnPaint draws it later.
    if (!m_hWnd) return;
    CClientDC dc(this);
    const int length = m_text.GetLength(), oldLength = m_oldText.GetLength();
    // For example, going from " 0.000" to " 1.000" redraws only position 1.
    for (int i = 0; i < length; ++i)
        if (oldLength < i + 1 || m_oldText[i] != m_text[i]) DrawCell(dc, i, CellOf(m_text[i]));
    // Positions past the new length get the blank cell given at construction: 13 for CDigtalLED
    // and 10 for CXCPosCtl.
    for (int i = length; i < oldLength; ++i)
        DrawCell(dc, i, m_blankCell);
}

void CDigitCells::OnPaint() {
    CPaintDC dc(this);
    // Only a white-background display fills its client area. CXCPosCtl draws its cells over
    // whatever the paint leaves there.
    if (m_whiteBackground) {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    }
    for (int i = 0; i < m_text.GetLength(); ++i)
        DrawCell(dc, i, CellOf(m_text[i]));
}

CDigtalLED::CDigtalLED() : CDigitCells(" 0.000", 13, true) {
    // The list's background colour is set to white to match the filled client area. If Create
    // fails it is left alone.
    if (m_cells.Create(IDB_LED_DIGITS, 9, 11, 0xA58A81)) m_cells.SetBkColor(RGB(255, 255, 255));
}

CXCPosCtl::CXCPosCtl() : CDigitCells("000000", 10, false) {
    CBitmap strip;
    // Creates a 24-bit masked list of 9 by 13 cells with room for 14 images. Magenta pixels of the
    // strip become transparent.
    if (m_cells.Create(9, 13, ILC_COLOR24 | ILC_MASK, 14, 1) && strip.LoadBitmap(IDB_POS_DIGITS))
        m_cells.Add(&strip, RGB(255, 0, 255));
}
