#include "skinui/SkinModule.h"
#include "skinui/SkinRes.h"
#include "skinui/detail/SkinDraw.h"

#include "platform/ui/WinUser.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"

#include <gtest/gtest.h>

TEST(SkinResources, EveryPictureIsFoundThroughTheChainAtItsSize) {
    ASSERT_TRUE(zov::SkinResourcesRegistered());
    ASSERT_TRUE(plat::res::IsModuleRegistered(zov::SkinModule()));
    struct Case {
        UINT id;
        int width, height;
    } cases[] = {
        {IDB_PROGRESS_REST, 3, 8},  {IDB_PROGRESS_DONE, 12, 8}, {IDB_CHECKED_WEAVE, 4, 4},
        {IDB_CLOSE_HOVER, 16, 16},  {IDB_CLOSE_NORMAL, 16, 16}, {IDB_CLOSE_PRESSED, 16, 16},
        {IDB_CHECK_RADIO, 192, 16}, {IDB_MAX_PRESSED, 16, 16},  {IDB_MAX_HOVER, 16, 16},
        {IDB_MAX_NORMAL, 16, 16},   {IDB_MIN_PRESSED, 16, 16},  {IDB_MIN_HOVER, 16, 16},
        {IDB_MIN_NORMAL, 16, 16},   {IDB_COMBO_DROP, 48, 16},   {IDB_TITLE_BAND, 1, 21}};
    for (const Case &c : cases) {
        HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(c.id));
        ASSERT_NE(bitmap, nullptr) << c.id;
        const SIZE size = zov::BitmapSize(bitmap);
        EXPECT_EQ(size.cx, c.width) << c.id;
        EXPECT_EQ(size.cy, c.height) << c.id;
        DeleteObject(bitmap);
    }
    HCURSOR hand = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SKIN_HAND));
    ASSERT_NE(hand, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(hand, &info));
    EXPECT_EQ(info.xHotspot, 6u);
    EXPECT_EQ(info.yHotspot, 0u);
    EXPECT_EQ(zov::BitmapSize(info.hbmMask).cx, 32);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    DestroyCursor(hand);
}
