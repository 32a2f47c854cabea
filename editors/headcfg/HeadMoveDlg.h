// The move of one head: its new head number (channel block) and a shift of its X offsets in mm.
#pragma once

#include "platform/ui/Dialog.h"

class CHeadMoveDlg : public CDialog {
public:
    CHeadMoveDlg(int head, CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;

    int m_head;
    float m_offset = 0;
};
