#include "platform/ui/dnd/DropFiles.h"

#include "platform/ui/WinUser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A block as another program writes it: header, then raw name bytes.
HGLOBAL RawDrop(DROPFILES header, const std::string &names) {
    HGLOBAL memory = GlobalAlloc(GHND, sizeof header + names.size());
    BYTE *block = static_cast<BYTE *>(GlobalLock(memory));
    std::memcpy(block, &header, sizeof header);
    std::memcpy(block + sizeof header, names.data(), names.size());
    GlobalUnlock(memory);
    return memory;
}

TEST(DropFiles, CountsNamesLengthsAndCutCopies) {
    HDROP drop = reinterpret_cast<HDROP>(
        plat::ui::MakeDropFiles({"/cfg/head.pcm", "/中文/墨水.ifg"}, POINT{12, 34}));
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 13u);
    char name[260];
    EXPECT_EQ(DragQueryFile(drop, 1, name, sizeof name), std::strlen("/中文/墨水.ifg"));
    EXPECT_STREQ(name, "/中文/墨水.ifg");
    // Cut at a character boundary, never inside one.
    char small[6];
    EXPECT_EQ(DragQueryFile(drop, 1, small, sizeof small), 4u);
    EXPECT_STREQ(small, "/中");
    EXPECT_EQ(DragQueryFile(drop, 2, name, sizeof name), 0u);
    POINT pt{};
    EXPECT_TRUE(DragQueryPoint(drop, &pt));
    EXPECT_EQ(pt.x, 12);
    EXPECT_EQ(pt.y, 34);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), 0u) << "a finished drop is gone";
}

TEST(DropFiles, DamagedBlocksEndTheListInsideTheBlock) {
    struct Case {
        const char *what;
        DROPFILES header;
        std::string names;
        UINT count;
    };
    const Case cases[] = {
        {"well formed", {20, {0, 0}, FALSE, FALSE}, std::string("a\0b\0\0", 5), 2},
        {"no final NUL", {20, {0, 0}, FALSE, FALSE}, std::string("a\0bcd", 5), 1},
        {"offset past the end", {4000, {0, 0}, FALSE, FALSE}, std::string("a\0\0", 3), 0},
        {"offset inside the header", {3, {0, 0}, FALSE, FALSE}, std::string("a\0\0", 3), 0},
        {"wide names", {20, {0, 0}, FALSE, TRUE}, std::string("a\0b\0\0\0c\0\0\0\0\0", 12), 2},
        {"wide name cut short", {20, {0, 0}, FALSE, TRUE}, std::string("a\0b", 3), 0},
    };
    for (const Case &c : cases) {
        HDROP drop = reinterpret_cast<HDROP>(RawDrop(c.header, c.names));
        EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0), c.count) << c.what;
        DragFinish(drop);
    }
    HDROP wide = reinterpret_cast<HDROP>(
        RawDrop({20, {0, 0}, FALSE, TRUE}, std::string("a\0b\0\0\0c\0\0\0\0\0", 12)));
    char name[8];
    DragQueryFile(wide, 0, name, sizeof name);
    EXPECT_STREQ(name, "ab");
    DragFinish(wide);
    EXPECT_EQ(DragQueryFile(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::vector<std::string> g_dropped;
POINT g_point;

LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DROPFILES) {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char name[260];
            DragQueryFile(drop, i, name, sizeof name);
            g_dropped.push_back(name);
        }
        DragQueryPoint(drop, &g_point);
        DragFinish(drop);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(DropFiles, DesktopDropReachesTheNearestAcceptingWindowInItsCoordinates) {
    WNDCLASS cls{};
    cls.lpfnWndProc = Recorder;
    cls.lpszClassName = "DropRecorder";
    RegisterClass(&cls);
    HWND frame = CreateWindowEx(0, "DropRecorder", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowEx(0, "DropRecorder", "", WS_CHILD | WS_VISIBLE, 50, 40, 100, 100,
                                frame, nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame && child);

    EXPECT_FALSE(plat::ui::DropFilesOnWindow(child, POINT{5, 5}, {"/x.pcm"}))
        << "nobody accepts files yet";
    DragAcceptFiles(frame, TRUE);
    EXPECT_TRUE(GetWindowLong(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    g_dropped.clear();
    ASSERT_TRUE(plat::ui::DropFilesOnWindow(child, POINT{5, 5}, {"/x.pcm", "/y.pcm"}));
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    EXPECT_EQ(g_dropped, (std::vector<std::string>{"/x.pcm", "/y.pcm"}));
    POINT expected{5, 5};
    MapWindowPoints(child, frame, &expected, 1);
    EXPECT_EQ(g_point.x, expected.x);
    EXPECT_EQ(g_point.y, expected.y);

    DragAcceptFiles(frame, FALSE);
    EXPECT_FALSE(GetWindowLong(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    DestroyWindow(frame);
}

} // namespace
