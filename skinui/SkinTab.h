// CSkinTab: a tab strip painted from three bitmaps per tab (normal, hot, selected), with an
// optional icon or image-list picture and a name; a click on another tab posts
// WM_SKINTAB_SELCHANGE to the parent.
#pragma once

#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/ImageList.h"
#include "skinui/KeptBackground.h"
#include "skinui/QZImage.h"
#include "platform/ui/ctrl/mfc/Button.h"

#include <memory>
#include <vector>

#define WM_SKINTAB_SELCHANGE 0x464

class ZIRA_EXPORT CSkinTab : public CStatic {
    DECLARE_DYNAMIC(CSkinTab)
public:
    CSkinTab();
    ~CSkinTab() override;

    void SetCount(int count);
    void SetRect(int tab, CRect rect);
    void SetSkin(int tab, UINT normal, UINT hot, UINT selected);
    void SetSkin(int tab, const CString &normal, const CString &hot, const CString &selected);
    void SetIcon(int tab, const CString &iconFile, const char *name);
    void SetIcon(int tab, UINT id);
    void SetBitmapList(const CString &file, const char *unused);
    void SetBitmapList(UINT id);
    void SetTextColor(COLORREF color);
    void SetTextHotColor(COLORREF color);

    int GetCount() const { return static_cast<int>(m_tabs.size()); }
    int GetHotTab() const { return m_hot; }
    int GetSelectedTab() const { return m_selected; }
    // Marks a tab selected as the program's own choice: redrawn, nothing posted to the parent.
    void SelectTab(int tab);

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG *msg) override;

    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC *dc);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);

    DECLARE_MESSAGE_MAP()

private:
    struct Tab {
        CQZImage normal, hot, selected;
        HICON icon = nullptr;
        CString name;
        CRect rect;
    };
    void AddStrip(HBITMAP strip);
    void DrawTab(CDC &dc, int index, CQZImage &bitmap, COLORREF colour, bool selected);
    int TabAt(CPoint point, int skip) const;

    std::vector<std::unique_ptr<Tab>> m_tabs;
    int m_hot = -1;
    int m_selected = -1;
    CImageList m_images;
    CBitmap m_strip;
    bool m_imageList = false;
    COLORREF m_textColor = 0;
    COLORREF m_hotTextColor = 0;
    HCURSOR m_cursor = nullptr;
    zov::KeptBackground m_background;
};
