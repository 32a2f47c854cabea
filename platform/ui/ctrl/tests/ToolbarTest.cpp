#include "platform/ui/ctrl/mfc/ToolBar.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

TEST(Toolbar, ButtonsSendTheirCommandsAndKeepTheirStates) {
    Canvas canvas(300, 100);
    Parent parent(300, 100);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(CWnd::FromHandle(parent.hwnd)));
    CRect r;
    bar.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 300); // along the top, full width
    const UINT ids[] = {57601, 57603, ID_SEPARATOR, 32771, 32773};
    ASSERT_TRUE(bar.SetButtons(ids, 5));
    EXPECT_EQ(bar.GetItemID(2), UINT{ID_SEPARATOR});
    EXPECT_EQ(bar.CommandToIndex(32771), 3);
    // A strip of four 16 x 15 pictures: the second one red.
    std::vector<DWORD> pixels(64 * 15, 0x00FFFFFF);
    for (int y = 0; y < 15; ++y)
        for (int x = 16; x < 32; ++x)
            pixels[static_cast<size_t>(y * 64 + x)] = 0x00FF0000;
    ASSERT_TRUE(bar.SetBitmap(CreateBitmap(64, 15, 1, 32, pixels.data())));
    bar.SetButtonStyle(3, TBBS_CHECKBOX);
    bar.GetToolBarCtrl().EnableButton(32773, FALSE);
    CRect open, check, disabled;
    bar.GetItemRect(1, &open);
    bar.GetItemRect(3, &check);
    bar.GetItemRect(4, &disabled);
    Canvas::Repaint(bar);
    EXPECT_EQ(canvas.Pixel(open.CenterPoint().x, open.CenterPoint().y), RGB(255, 0, 0));
    auto click = [&](const CRect &rect) {
        const CPoint p = rect.CenterPoint();
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    };
    click(open);
    click(check);
    click(disabled); // nothing
    EXPECT_EQ(parent.commands.size(), 2u);
    EXPECT_EQ(parent.commands[0].id, 57603);
    EXPECT_EQ(parent.commands[1].id, 32771);
    EXPECT_TRUE(bar.GetToolBarCtrl().IsButtonChecked(32771));
    EXPECT_TRUE(bar.GetButtonStyle(3) & TBBS_CHECKED);
    EXPECT_TRUE(bar.GetButtonStyle(4) & TBBS_DISABLED);
    EXPECT_FALSE(bar.LoadToolBar(9999)); // no such resource
}

} // namespace
