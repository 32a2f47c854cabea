// CQZStaticEx: the static base of the skinned group box and text; it keeps the text the control
// had when it was wrapped, from which a unit swap always starts again.
#pragma once

#include "platform/ui/ctrl/mfc/Button.h"

class CQZStaticEx : public CStatic {
public:
    const CString &GetSourceText() const { return m_sourceText; }
    void SetSourceText(const CString &text) { m_sourceText = text; }

protected:
    CString m_sourceText;
};
