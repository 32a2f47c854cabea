// CQZEditEx: an edit whose client edge is a thin grey line.
#pragma once

#include "platform/ui/ctrl/mfc/Edit.h"

class ZIRA_EXPORT CQZEditEx : public CEdit {
    DECLARE_DYNAMIC(CQZEditEx)
public:
    CQZEditEx();
    ~CQZEditEx() override;
    void OnNcPaint();
    DECLARE_MESSAGE_MAP()
};
