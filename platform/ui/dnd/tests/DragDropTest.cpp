#include "platform/ui/dnd/Clipboard.h"
#include "platform/ui/dnd/DropFiles.h"
#include "platform/ui/dnd/OleDataSource.h"
#include "platform/ui/dnd/OleDropTarget.h"

#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

// Runs what is queued (paint included, which would otherwise come back forever).
void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

// Takes dropped file lists as a copy; records what it was told.
class FileListTarget : public COleDropTarget {
public:
    DROPEFFECT m_answer = DROPEFFECT_COPY;
    int m_enters = 0, m_leaves = 0;
    std::vector<std::string> m_dropped;
    CPoint m_dropPoint;

    DROPEFFECT OnDragEnter(CWnd *, COleDataObject *data, DWORD, CPoint) override {
        ++m_enters;
        return data->IsDataAvailable(CF_HDROP) ? m_answer : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd *, COleDataObject *data, DWORD, CPoint) override {
        return data->IsDataAvailable(CF_HDROP) ? m_answer : DROPEFFECT_NONE;
    }
    void OnDragLeave(CWnd *) override { ++m_leaves; }
    BOOL OnDrop(CWnd *, COleDataObject *data, DROPEFFECT, CPoint point) override {
        HGLOBAL list = data->GetGlobalData(CF_HDROP);
        m_dropped = plat::ui::DropFileNames(list);
        GlobalFree(list);
        m_dropPoint = point;
        return TRUE;
    }
};

class DragDropTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_top = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                               nullptr, nullptr, nullptr);
        m_source = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, m_top,
                                  nullptr, nullptr, nullptr);
        m_targetWnd = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 200, 0, 200, 200,
                                     m_top, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_top && m_source && m_targetWnd);
        ASSERT_TRUE(m_target.Register(CWnd::FromHandle(m_targetWnd)));
        m_data.CacheGlobalData(CF_HDROP, plat::ui::MakeDropFiles({"/in/a.prt", "/in/b.prt"}));
    }
    void TearDown() override {
        m_target.Revoke();
        DestroyWindow(m_top);
        Drain();
    }
    // The pointer's moves as the source window sees them (its client coordinates).
    void Move(int x, int y) { PostMessage(m_source, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    void Release(int x, int y) { PostMessage(m_source, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

    HWND m_top = nullptr, m_source = nullptr, m_targetWnd = nullptr;
    FileListTarget m_target;
    COleDataSource m_data;
};

TEST_F(DragDropTest, FileListDroppedOnARegisteredWindow) {
    Move(50, 50);
    Move(250, 60); // over the target
    Move(260, 70);
    Release(260, 70);
    EXPECT_EQ(m_data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
    EXPECT_EQ(m_target.m_enters, 1);
    EXPECT_EQ(m_target.m_leaves, 0);
    EXPECT_EQ(m_target.m_dropped, (std::vector<std::string>{"/in/a.prt", "/in/b.prt"}));
    EXPECT_EQ(m_target.m_dropPoint, CPoint(60, 70));
    EXPECT_TRUE(m_data.HasData(CF_HDROP)) << "the source keeps its data";
}

TEST_F(DragDropTest, CancelledRefusedOrMissedDropsDoNothing) {
    struct Case {
        const char *what;
        DROPEFFECT answer;
        DWORD allowed;
        bool escape;
        int releaseX;
    };
    const Case cases[] = {
        {"Esc cancels over the target", DROPEFFECT_COPY, DROPEFFECT_COPY, true, 250},
        {"the target wants a move the source does not allow", DROPEFFECT_MOVE, DROPEFFECT_COPY,
         false, 250},
        {"released over a window without a target", DROPEFFECT_COPY, DROPEFFECT_COPY, false, 50},
    };
    for (const Case &c : cases) {
        m_target.m_answer = c.answer;
        m_target.m_dropped.clear();
        m_target.m_enters = m_target.m_leaves = 0;
        Move(250, 60);
        if (c.escape) PostMessage(m_source, WM_KEYDOWN, VK_ESCAPE, 0);
        Move(c.releaseX, 60);
        Release(c.releaseX, 60);
        EXPECT_EQ(m_data.DoDragDrop(c.allowed), DROPEFFECT_NONE) << c.what;
        EXPECT_TRUE(m_target.m_dropped.empty()) << c.what;
        EXPECT_EQ(m_target.m_enters, 1) << c.what;
        EXPECT_EQ(m_target.m_leaves, 1) << c.what;
        Drain(); // what followed the Esc
    }
}

TEST_F(DragDropTest, DataSourceOnTheClipboardAndBack) {
    ASSERT_TRUE(m_data.SetClipboard());
    COleDataObject clip;
    ASSERT_TRUE(clip.AttachClipboard());
    EXPECT_TRUE(clip.IsDataAvailable(CF_HDROP));
    EXPECT_FALSE(clip.IsDataAvailable(CF_TEXT));
    HGLOBAL list = clip.GetGlobalData(CF_HDROP);
    EXPECT_EQ(DragQueryFile(static_cast<HDROP>(list), 0xFFFFFFFF, nullptr, 0), 2u);
    GlobalFree(list);
    // A second registration of the same window is refused.
    FileListTarget other;
    EXPECT_FALSE(other.Register(CWnd::FromHandle(m_targetWnd)));
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
}

} // namespace
