#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/ctrl/mfc/Edit.h"
#include "platform/ui/ctrl/mfc/ListCtrl.h"
#include "platform/ui/ctrl/mfc/TreeCtrl.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Canvas;

namespace {

class Frame : public CWnd {
public:
    Frame() {
        CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
    }
    ~Frame() override { DestroyWindow(); }
};

class DrawnButton : public CButton {
public:
    std::vector<UINT> actions;
    void DrawItem(LPDRAWITEMSTRUCT dis) override { actions.push_back(dis->itemAction); }
};

class DrawnCombo : public CComboBox {
public:
    std::vector<UINT> drawn, measured;
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(dis->itemID); }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        measured.push_back(mis->itemID);
        mis->itemHeight = 22;
    }
};

TEST(Wrappers, OwnerDrawingReachesTheControlsObject) {
    Canvas canvas(300, 300);
    Frame frame;
    DrawnButton button;
    ASSERT_TRUE(button.Create("b", WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 80, 24), &frame, 5));
    Canvas::Repaint(button);
    EXPECT_EQ(button.actions, std::vector<UINT>{ODA_DRAWENTIRE});
    button.SendMessage(BM_SETSTATE, TRUE);
    EXPECT_EQ(button.actions.back(), UINT{ODA_SELECT});

    // Measured while it is made: the field, then the items; drawn with the item it shows.
    DrawnCombo combo;
    ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(0, 40, 120, 160), &frame, 6));
    EXPECT_EQ(combo.measured, (std::vector<UINT>{static_cast<UINT>(-1), 0}));
    EXPECT_EQ(combo.GetItemHeight(0), 22);
    combo.AddString("x");
    combo.SetCurSel(0);
    Canvas::Repaint(combo);
    EXPECT_EQ(combo.drawn, std::vector<UINT>{0});
    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(text, "x");
}

TEST(Wrappers, ListCtrlHelpersWalkItemsAndSelection) {
    Frame frame;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 200), &frame, 7));
    EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(list.InsertColumn(1, "Size", LVCFMT_RIGHT, 60), 1);
    for (int i = 0; i < 4; ++i) {
        const int at = list.InsertItem(i, "item");
        list.SetItemText(at, 1, std::to_string(i * 10).c_str());
        list.SetItemData(at, static_cast<DWORD_PTR>(500 + i));
    }
    EXPECT_STREQ(list.GetItemText(2, 1), "20");
    EXPECT_EQ(list.GetItemData(3), 503u);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<int> selected;
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ(selected, (std::vector<int>{1, 3}));
    CHeaderCtrl *header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 2);
    char title[16] = {};
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = title;
    item.cchTextMax = sizeof title;
    ASSERT_TRUE(header->GetItem(1, &item));
    EXPECT_STREQ(title, "Size");
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    // Asking for the header does not take it over: a skin can still subclass it.
    CHeaderCtrl skin;
    ASSERT_TRUE(skin.SubclassWindow(header->m_hWnd));
    EXPECT_EQ(list.GetHeaderCtrl(), &skin);
    skin.UnsubclassWindow();
}

TEST(Wrappers, TreeAndEditHelpers) {
    Frame frame;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &frame, 8));
    HTREEITEM root = tree.InsertItem("root");
    HTREEITEM child = tree.InsertItem("child", root);
    tree.SetItemData(child, 77);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(child));
    EXPECT_STREQ(tree.GetItemText(child), "child");
    EXPECT_EQ(tree.GetItemData(child), 77u);
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_EQ(tree.GetNextVisibleItem(root), child);
    EXPECT_TRUE(tree.SelectItem(child));
    EXPECT_EQ(tree.GetSelectedItem(), child);

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 80), &frame, 9));
    edit.SetWindowText("first\r\nsecond");
    char line[16];
    EXPECT_EQ(edit.GetLine(1, line, sizeof line), 6);
    EXPECT_STREQ(line, "second");
    edit.SetSel(0, 5);
    int a = 0, b = 0;
    edit.GetSel(a, b);
    EXPECT_EQ(b, 5);
}

} // namespace
