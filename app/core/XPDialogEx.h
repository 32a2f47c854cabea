// The application's two skinned dialog bases over the skinned frame: CXPDialogEx, the frame of
// its stand-alone dialogs, and CGInfoDlgEx, the frame of its information windows (no close
// button). Each only chooses its eight frame pictures from the language module.
#pragma once

#include "skinui/QZDialogEx.h"

class ZIRA_EXPORT CXPDialogEx : public CQZDialogEx {
    DECLARE_DYNAMIC(CXPDialogEx)
public:
    CXPDialogEx(UINT templateId, CWnd *parent);
    BOOL OnInitDialog() override;
};

class ZIRA_EXPORT CGInfoDlgEx : public CQZDialogEx {
    DECLARE_DYNAMIC(CGInfoDlgEx)
public:
    CGInfoDlgEx(UINT templateId, CWnd *parent);
    BOOL OnInitDialog() override;
};
