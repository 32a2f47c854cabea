// CGroupStatic: a group box drawn as a thin frame under a shaded title band.
#pragma once

#include "skinui/QZStaticEx.h"

class ZIRA_EXPORT CGroupStatic : public CQZStaticEx {
    DECLARE_DYNAMIC(CGroupStatic)
public:
    CGroupStatic();
    ~CGroupStatic() override;
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_band;
    CRect m_titleRect;
};
