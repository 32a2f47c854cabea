// The opacity of layered windows: kept for layered windows only, and forgotten with them.
#include "platform/ui/display/LayeredWindow.h"

#include <gtest/gtest.h>

namespace {

HWND Popup(DWORD exStyle) {
    return CreateWindowEx(exStyle, "Static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                          nullptr);
}

TEST(LayeredWindow, KeepsTheOpacityOfALayeredWindowOnly) {
    HWND plain = Popup(0);
    ASSERT_NE(plain, nullptr);
    SetLastError(0);
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(GetLayeredWindowAttributes(plain, nullptr, nullptr, nullptr));

    HWND layered = Popup(WS_EX_LAYERED);
    ASSERT_NE(layered, nullptr);
    EXPECT_FALSE(GetLayeredWindowAttributes(layered, nullptr, nullptr, nullptr)); // nothing set
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, RGB(1, 2, 3), 77, LWA_ALPHA));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(1, 2, 3));
    EXPECT_EQ(alpha, 77);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));

    DestroyWindow(layered);
    EXPECT_FALSE(GetLayeredWindowAttributes(layered, nullptr, &alpha, nullptr));
    EXPECT_FALSE(SetLayeredWindowAttributes(layered, 0, 10, LWA_ALPHA));
    DestroyWindow(plain);
}

} // namespace
