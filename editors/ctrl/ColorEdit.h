// CColorEdit: a single-line edit for one number, drawn in its own text and background colours,
// whose value the operator steps with the up and down arrow keys and the mouse wheel. Holding an
// arrow key steps ten times faster after every 100 steps, until any key is released.
//
// The editor programs and the application's set-up dialogs carry it in three variants that differ
// in the float step, the decimals shown and whether a colour change repaints at once.
#pragma once

#include "platform/ui/ctrl/mfc/Edit.h"
#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/GdiObject.h"

// Sent (synchronously, wParam 0, lParam 0) to the parent when Tab is pressed in the control.
#define WM_COLOREDIT_TAB 9917

namespace editctrl {

// Head configuration editor: float step 0.1; one decimal from 0.1 up, two below.
// Ink configuration editor: float step 0.01, same formats; integers step by 1 whatever m_nStep
// says, and its colours stay those of construction (SetColor does nothing). Application set-up
// dialogs: float step 0.01; five decimals below 0.01; a colour change is stored but shows with the
// next paint.
enum class ColorEditVariant { HeadCfg, InkCfg, Setup };

} // namespace editctrl

class ZIRA_EXPORT CColorEdit : public CEdit {
    DECLARE_DYNAMIC(CColorEdit)
public:
    explicit CColorEdit(editctrl::ColorEditVariant variant = editctrl::ColorEditVariant::HeadCfg);
    ~CColorEdit() override;

    // Stores both colours and a new background brush; the head configuration variant repaints
    // the control at once, the ink configuration variant keeps its colours.
    void SetColor(COLORREF text, COLORREF background);
    // One step up (+1) or down (-1) from the shown text, times the multiplier; 0 does nothing.
    void StepValue(int direction);

    // The format of a value in float mode ("%0.1f", "%0.2f" or "%0.5f").
    const char *FloatFormat() const;
    editctrl::ColorEditVariant Variant() const { return m_variant; }
    int StepCount() const { return m_stepCount; }
    int Multiplier() const { return m_multiplier; }

    HBRUSH CtlColor(CDC *dc, UINT ctlColor);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    // Set by the owner before it puts a value into the text.
    BOOL m_bFloat = FALSE;
    FLOAT m_fStep;
    INT32 m_nStep = 1;
    FLOAT m_fMin = -100000.0f;
    FLOAT m_fMax = 100000.0f;

    DECLARE_MESSAGE_MAP()

private:
    void StepFloat(INT32 steps);
    void StepInteger(INT32 steps);

    editctrl::ColorEditVariant m_variant;
    COLORREF m_textColor = RGB(0, 10, 10);
    COLORREF m_bkColor = RGB(255, 255, 220);
    CBrush m_bkBrush;
    INT32 m_stepCount = 0;
    INT32 m_multiplier = 1;
};
