// CMMValDialog: asks for the detection height (millimetres) before a media-head height detection.
#pragma once

#include "app/core/XPDialogEx.h"

class ZIRA_EXPORT CMMValDialog : public CXPDialogEx {
    DECLARE_DYNAMIC(CMMValDialog)
public:
    explicit CMMValDialog(CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;

    FLOAT m_value = 100.0f;
};
