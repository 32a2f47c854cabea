#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

constexpr int kId = 12;

// A report list with three columns of 60, 50 and 40 pixels and rows "r0".."r<n-1>" (data 100+i)
// whose second column reads "s<i>".
HWND MakeList(Parent &parent, int rows, DWORD style = 0, DWORD exStyle = 0) {
    HWND list = parent.Make(WC_LISTVIEW, "", LVS_REPORT | style, kId, RECT{0, 0, 200, 200});
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle));
    const char *titles[] = {"Name", "Size", "Kind"};
    const int widths[] = {60, 50, 40};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPSTR>(titles[c]);
        column.cx = widths[c];
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c),
                    reinterpret_cast<LPARAM>(&column));
    }
    for (int i = 0; i < rows; ++i) {
        std::string name = "r" + std::to_string(i), sub = "s" + std::to_string(i);
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = name.data();
        item.lParam = 100 + i;
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        item.mask = LVIF_TEXT;
        item.iSubItem = 1;
        item.pszText = sub.data();
        SendMessage(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    parent.Clear();
    return list;
}

std::string Text(HWND list, int item, int subItem) {
    char buffer[64] = {};
    LVITEM lv{};
    lv.iSubItem = subItem;
    lv.pszText = buffer;
    lv.cchTextMax = sizeof buffer;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return buffer;
}

int RowHeight(HWND list) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.bottom - r.top;
}

POINT CellPoint(HWND list, int item, int subItem) {
    RECT r{LVIR_LABEL, subItem, 0, 0};
    SendMessage(list, subItem ? LVM_GETSUBITEMRECT : LVM_GETITEMRECT, static_cast<WPARAM>(item),
                reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void Click(HWND list, POINT p, WPARAM keys = 0, UINT message = WM_LBUTTONDOWN) {
    SendMessage(list, message, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
    SendMessage(list, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
}

std::vector<int> Selected(HWND list) {
    std::vector<int> out;
    for (int i = -1; (i = static_cast<int>(SendMessage(
                          list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
        out.push_back(i);
    return out;
}

TEST(ListView, ColumnsItemsAndSubItems) {
    Parent parent;
    HWND list = MakeList(parent, 3);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 50);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(list, 2, 0), "r2");
    EXPECT_EQ(Text(list, 2, 1), "s2");
    EXPECT_EQ(Text(list, 2, 2), "");
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = 101;
    EXPECT_EQ(
        SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)),
        1);
    // Sorting by data, descending, moves the cells with their rows.
    auto descending = [](LPARAM a, LPARAM b, LPARAM) -> int { return a > b ? -1 : a < b ? 1 : 0; };
    SendMessage(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(+descending));
    EXPECT_EQ(Text(list, 0, 1), "s2");
    std::vector<LPARAM> deleted;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        auto *nm = reinterpret_cast<NMLISTVIEW *>(lParam);
        if (message == WM_NOTIFY && nm->hdr.code == LVN_DELETEITEM) deleted.push_back(nm->lParam);
        return false;
    };
    EXPECT_TRUE(SendMessage(list, LVM_DELETEITEM, 1, 0));
    EXPECT_FALSE(SendMessage(list, LVM_DELETEITEM, 5, 0));
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    parent.answer = nullptr;
    EXPECT_EQ(deleted, (std::vector<LPARAM>{101, 100, 102}));
}

TEST(ListView, ClicksSelectWithNotifications) {
    Parent parent;
    HWND list = MakeList(parent, 4);
    std::vector<NMLISTVIEW> changes;
    std::vector<NMITEMACTIVATE> clicks;
    bool refuse = false;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
        if (message != WM_NOTIFY) return false;
        auto *nm = reinterpret_cast<NMITEMACTIVATE *>(lParam);
        if (nm->hdr.code == LVN_ITEMCHANGING && refuse) {
            *result = TRUE;
            return true;
        }
        if (nm->hdr.code == LVN_ITEMCHANGED)
            changes.push_back(*reinterpret_cast<NMLISTVIEW *>(lParam));
        if (nm->hdr.code == NM_CLICK || nm->hdr.code == NM_DBLCLK) clicks.push_back(*nm);
        return false;
    };
    Click(list, CellPoint(list, 1, 0));
    ASSERT_EQ(changes.size(), 2u); // selected, then focused
    EXPECT_EQ(changes[0].iItem, 1);
    EXPECT_EQ(changes[0].uNewState, UINT{LVIS_SELECTED});
    EXPECT_EQ(changes[0].lParam, 101);
    EXPECT_EQ(changes[1].uNewState, UINT{LVIS_SELECTED | LVIS_FOCUSED});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].iItem, 1);

    Click(list, CellPoint(list, 3, 0), MK_CONTROL);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
    Click(list, CellPoint(list, 2, 0), MK_SHIFT);
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 3}));
    // A sub-item is no hit without full-row select; clicking it clears the selection.
    Click(list, CellPoint(list, 0, 1));
    EXPECT_TRUE(Selected(list).empty());
    EXPECT_EQ(clicks.back().iItem, -1);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    Click(list, CellPoint(list, 0, 2), 0, WM_LBUTTONDBLCLK);
    EXPECT_EQ(Selected(list), std::vector<int>{0});
    EXPECT_EQ(clicks.back().hdr.code, UINT{NM_DBLCLK});
    EXPECT_EQ(clicks.back().iSubItem, 2);
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    // The parent may refuse a change.
    refuse = true;
    Click(list, CellPoint(list, 3, 0));
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    parent.answer = nullptr;
}

TEST(ListView, SingleSelectionKeepsOneItem) {
    Parent parent;
    HWND list = MakeList(parent, 3, LVS_SINGLESEL);
    LVITEM state{};
    state.state = state.stateMask = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    Click(list, CellPoint(list, 1, 0), MK_CONTROL);
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

TEST(ListView, HitTestsNameTheItemAndThePart) {
    Parent parent;
    HWND list = MakeList(parent, 2);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    const int h = RowHeight(list);
    RECT first{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    struct Case {
        POINT pt;
        int item;
        UINT flags;
        int subItem;
    } cases[] = {
        {{5, first.top + 2}, 0, LVHT_ONITEMICON, 0},
        {{40, first.top + h + 2}, 1, LVHT_ONITEMLABEL, 0},
        {{80, first.top + 2}, 0, LVHT_ONITEMLABEL, 1}, // only the sub-item hit test names it
        {{40, first.top + 5 * h}, -1, LVHT_BELOW, -1},
    };
    for (const Case &c : cases) {
        LVHITTESTINFO info{};
        info.pt = c.pt;
        const LRESULT sub =
            SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(sub, c.item) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(info.flags, c.flags) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(info.iSubItem, c.subItem);
    }
    LVHITTESTINFO info{};
    info.pt = POINT{80, first.top + 2};
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), -1);
    DestroyWindow(list);
    ImageList_Destroy(images);
}

TEST(ListView, CallbackTextAndImagesAreAskedOfTheParent) {
    Parent parent;
    HWND list = MakeList(parent, 0);
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = LPSTR_TEXTCALLBACK;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = 55;
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    std::vector<LVITEM> asked;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        auto *info = reinterpret_cast<NMLVDISPINFO *>(lParam);
        if (message != WM_NOTIFY || info->hdr.code != LVN_GETDISPINFO) return false;
        asked.push_back(info->item);
        if (info->item.mask & LVIF_TEXT)
            snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "item %ld",
                     static_cast<long>(info->item.lParam));
        if (info->item.mask & LVIF_IMAGE) info->item.iImage = 0;
        return true;
    };
    EXPECT_EQ(Text(list, 0, 0), "item 55");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].iItem, 0);
    EXPECT_EQ(asked[0].iSubItem, 0);
    parent.answer = nullptr;
}

TEST(ListView, CustomDrawColoursRowsAtTheItemStage) {
    Canvas canvas(220, 220);
    Parent parent(220, 220);
    HWND list = MakeList(parent, 3, 0, LVS_EX_FULLROWSELECT);
    SendMessage(list, LVM_SETHOTITEM, 2, 0);
    std::vector<NMLVCUSTOMDRAW> stages;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *result) {
        auto *cd = reinterpret_cast<NMLVCUSTOMDRAW *>(lParam);
        if (message != WM_NOTIFY || cd->nmcd.hdr.code != NM_CUSTOMDRAW) return false;
        stages.push_back(*cd);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) *result = CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            if (cd->nmcd.lItemlParam == 101) cd->clrTextBk = RGB(0, 150, 0);
            *result = cd->nmcd.dwItemSpec == 0 ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
        }
        return true;
    };
    Canvas::Repaint(list);
    parent.answer = nullptr;
    std::vector<DWORD> order;
    for (const NMLVCUSTOMDRAW &cd : stages)
        order.push_back(cd.nmcd.dwDrawStage |
                        (cd.nmcd.dwDrawStage & CDDS_SUBITEM ? cd.iSubItem : 0));
    const DWORD item = CDDS_ITEMPREPAINT, sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    EXPECT_EQ(order, (std::vector<DWORD>{CDDS_PREPAINT, item, sub, sub | 1, sub | 2, item, item}));
    EXPECT_EQ(stages[6].nmcd.uItemState & CDIS_HOT, UINT{CDIS_HOT});
    EXPECT_EQ(stages[5].nmcd.dwItemSpec, 1u);
    const POINT p = CellPoint(list, 1, 2);
    EXPECT_EQ(canvas.Pixel(p.x + 10, p.y), RGB(0, 150, 0));
    const POINT q = CellPoint(list, 0, 2);
    EXPECT_EQ(canvas.Pixel(q.x + 10, q.y), GetSysColor(COLOR_WINDOW));
}

TEST(ListView, GridLinesFollowRowsAndColumns) {
    Canvas canvas(220, 220);
    Parent parent(220, 220);
    HWND list = MakeList(parent, 1, 0, LVS_EX_GRIDLINES);
    Canvas::Repaint(list);
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    const COLORREF grid = GetSysColor(COLOR_3DLIGHT);
    EXPECT_EQ(canvas.Pixel(170, r.bottom - 1), grid); // under the row, past the columns
    EXPECT_EQ(canvas.Pixel(59, r.bottom + RowHeight(list)), grid); // right of the first column
    EXPECT_EQ(canvas.Pixel(170, r.bottom + 2), GetSysColor(COLOR_WINDOW));
}

TEST(ListView, HeaderClicksAndDividerDrags) {
    Parent parent;
    HWND list = MakeList(parent, 1);
    HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    std::vector<std::pair<UINT, int>> seen;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        if (message == WM_NOTIFY) {
            auto *nm = reinterpret_cast<NMLISTVIEW *>(lParam);
            seen.push_back({nm->hdr.code, nm->hdr.code == LVN_COLUMNCLICK ? nm->iSubItem : -1});
        }
        return false;
    };
    SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 5));
    SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(80, 5));
    SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5)); // the first divider
    SendMessage(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 5));
    SendMessage(header, WM_LBUTTONUP, 0, MAKELPARAM(90, 5));
    parent.answer = nullptr;
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 90);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], (std::pair<UINT, int>{LVN_COLUMNCLICK, 1}));
    EXPECT_EQ(seen[1].first, UINT{HDN_ITEMCLICK}); // the header's own news passed on
    EXPECT_EQ(seen.back().first, UINT{HDN_ENDTRACK});
}

} // namespace
