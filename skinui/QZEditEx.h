// CQZEditEx: an edit whose client edge is a thin grey line.
#pragma once

#include "skinui/detail/LayerControls.h"

class ZIRA_EXPORT CQZEditEx : public zov::layer::CEdit {
    DECLARE_DYNAMIC(CQZEditEx)
public:
    CQZEditEx();
    ~CQZEditEx() override;
    void OnNcPaint();
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};
