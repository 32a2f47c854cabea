// CXPComboBox: a combo box drawn as a white box with a thin grey frame and the skin's drop
// button; owner-drawn lists draw their items from the text.
#pragma once

#include "platform/ui/gdi/ImageList.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/ctrl/CommCtrl.h"

class ZIRA_EXPORT CXPComboBox : public CComboBox {
    DECLARE_DYNAMIC(CXPComboBox)
public:
    CXPComboBox();
    ~CXPComboBox() override;

    void DrawDropTumb(CDC *dc, RECT *rect, UINT image);
    void DrawDropTumb(RECT *rect, UINT image) { DrawDropTumb(nullptr, rect, image); }
    // The owner stores in every item's data the address of a 32-bit "done" flag (or 0); items
    // whose flag is 1 are drawn green on light yellow. Off by default: item data is then never
    // read, since other owners keep plain numbers or records there.
    void EnableFlagItemData(int enable) { m_flagData = enable; }
    CRect GetDropRect() const { return m_dropRect; }
    bool IsHot() const { return m_hot; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CImageList m_images;
    CRect m_dropRect{0, 0, 0, 0};
    bool m_hot = false;
    int m_flagData = 0;
};
