// CStaticBox: a status lamp, a bar shaded in bands (green in state 0, red in state 1, yellow
// otherwise) with its caption centred on it.
#pragma once

#include "platform/ui/ctrl/mfc/Button.h"

class ZIRA_EXPORT CStaticBox : public CStatic {
    DECLARE_DYNAMIC(CStaticBox)
public:
    // The state; the caption becomes numbered text textId when it is not 0; redraw draws the
    // lamp at once when it is visible.
    void SetState(UINT32 state, UINT32 textId, int redraw);
    UINT32 GetState() const { return m_state; }
    const CString &GetCaption() const { return m_caption; }

    // The colour of the band whose shade is s.
    static COLORREF BandColor(UINT32 state, int shade);

    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC &dc);

    UINT32 m_state = 0;
    CString m_caption;
    CRect m_lastClient{0, 0, 0, 0};
};
