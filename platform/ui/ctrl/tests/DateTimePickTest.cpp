#include "platform/ui/ctrl/mfc/DateTimeCtrl.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"

#include <gtest/gtest.h>

using ctrltest::Parent;

namespace {

SYSTEMTIME Date(WORD y, WORD m, WORD d) {
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = m;
    t.wDay = d;
    return t;
}

TEST(DateTimePick, FieldsStepAsRealDatesInsideTheRange) {
    Parent parent;
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_VISIBLE, CRect(0, 0, 120, 24), CWnd::FromHandle(parent.hwnd), 5));
    const SYSTEMTIME start = Date(2024, 1, 31);
    ASSERT_TRUE(picker.SetTime(&start));
    SYSTEMTIME bad = Date(2023, 2, 29);
    EXPECT_FALSE(picker.SetTime(&bad)); // no such day
    std::vector<SYSTEMTIME> changes;
    parent.answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT *) {
        auto *nm = reinterpret_cast<NMDATETIMECHANGE *>(lParam);
        if (message == WM_NOTIFY && nm->nmhdr.code == DTN_DATETIMECHANGE) changes.push_back(nm->st);
        return false;
    };
    picker.SendMessage(WM_KEYDOWN, VK_RIGHT);
    picker.SendMessage(WM_KEYDOWN, VK_UP); // February: the 31st becomes the 29th
    SYSTEMTIME now{};
    EXPECT_EQ(picker.GetTime(&now), DWORD{GDT_VALID});
    EXPECT_EQ(now.wMonth, 2);
    EXPECT_EQ(now.wDay, 29);
    EXPECT_EQ(now.wDayOfWeek, 4); // a Thursday
    // Digits typed into the day field.
    picker.SendMessage(WM_KEYDOWN, VK_RIGHT);
    picker.SendMessage(WM_CHAR, '0');
    picker.SendMessage(WM_CHAR, '7');
    picker.GetTime(&now);
    EXPECT_EQ(now.wDay, 7);
    // The range holds the value in.
    const SYSTEMTIME max = Date(2024, 2, 10);
    ASSERT_TRUE(picker.SetRange(nullptr, &max));
    picker.SendMessage(WM_KEYDOWN, VK_LEFT);
    picker.SendMessage(WM_KEYDOWN, VK_UP);
    picker.GetTime(&now);
    EXPECT_EQ(now.wMonth, 2);
    EXPECT_EQ(now.wDay, 10);
    parent.answer = nullptr;
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().wDay, 29);
}

} // namespace
