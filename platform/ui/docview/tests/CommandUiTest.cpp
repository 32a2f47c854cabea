// Menu items, tool bar buttons, status panes and keys follow the ON_UPDATE_COMMAND_UI handlers of
// a frame's command route.
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/docview/MenuBar.h"

#include "platform/Profile.h"
#include "testsupport/TempFolder.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/ctrl/mfc/Menu.h"
#include "platform/ui/ctrl/mfc/StatusBar.h"
#include "platform/ui/ctrl/mfc/ToolBar.h"
#include "platform/ui/docview/DocManager.h"
#include "platform/ui/docview/Document.h"
#include "platform/ui/res/ResourceChain.h"

#include <gtest/gtest.h>

const BYTE *DocviewTestResources(DWORD *size);

namespace {

constexpr UINT IDR_MAIN = 128, ID_RUN = 32801, ID_MODE = 32802, ID_LABEL = 32803, ID_ORPHAN = 32804;

class CommandFrame : public CFrameWnd {
public:
    CToolBar m_toolBar;
    CStatusBar m_statusBar;
    BOOL m_canRun = FALSE;
    int m_mode = 0;
    int m_runs = 0;
    CString m_label = "first";

    int OnCreate(LPCREATESTRUCT cs) {
        if (CFrameWnd::OnCreate(cs) == -1) return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                          ID_LABEL};
        if (!m_toolBar.CreateEx(this) || !m_toolBar.LoadToolBar(IDR_MAIN)) return -1;
        if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 4)) return -1;
        RecalcLayout();
        return 0;
    }
    void OnRun() { ++m_runs; }
    void OnUpdateRun(CCmdUI *ui) { ui->Enable(m_canRun); }
    void OnMode() {}
    void OnUpdateMode(CCmdUI *ui) { ui->SetCheck(m_mode); }
    void OnUpdateLabel(CCmdUI *ui) { ui->SetText(m_label); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CommandFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_RUN, OnRun)
ON_UPDATE_COMMAND_UI(ID_RUN, OnUpdateRun)
ON_COMMAND(ID_MODE, OnMode)
ON_UPDATE_COMMAND_UI(ID_MODE, OnUpdateMode)
ON_UPDATE_COMMAND_UI(ID_LABEL, OnUpdateLabel)
END_MESSAGE_MAP()

class CommandUi : public ::testing::Test {
protected:
    void SetUp() override {
        DWORD size = 0;
        const BYTE *table = DocviewTestResources(&size);
        module =
            plat::res::ModuleFromAddress(reinterpret_cast<const void *>(&DocviewTestResources));
        ASSERT_TRUE(plat::res::RegisterModule(module, table, size));
        frame = new CommandFrame;
        ASSERT_TRUE(frame->LoadFrame(IDR_MAIN, WS_OVERLAPPEDWINDOW));
        frame->ShowWindow(SW_SHOW);
        plat::ui::test::PumpUntilIdle();
    }
    void TearDown() override {
        if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
        plat::ui::test::PumpUntilIdle();
        plat::res::UnregisterModule(module);
    }
    // The frame's pop-up `index` as it is just before it shows.
    CMenu *OpenPopup(int index) {
        HMENU popup = ::GetSubMenu(frame->GetMenuBar()->GetMenu(), index);
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), index);
        return CMenu::FromHandle(popup);
    }
    UINT State(CMenu *menu, UINT id) { return menu->GetMenuState(id, MF_BYCOMMAND); }

    HMODULE module = nullptr;
    CommandFrame *frame = nullptr;
};

TEST_F(CommandUi, MenuItemsFollowTheirUpdateHandlers) {
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    CMenu *file = OpenPopup(0);
    EXPECT_TRUE(State(file, ID_RUN) & MF_GRAYED);
    EXPECT_FALSE(State(file, ID_MODE) & (MF_GRAYED | MF_CHECKED));
    EXPECT_TRUE(State(file, ID_ORPHAN) & MF_GRAYED); // nobody handles it
    EXPECT_FALSE(State(file, ID_APP_EXIT) & MF_GRAYED);
    CString text;
    file->GetMenuString(ID_LABEL, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("first"));

    frame->m_canRun = TRUE;
    frame->m_mode = 1;
    frame->m_label = "second";
    file = OpenPopup(0);
    EXPECT_FALSE(State(file, ID_RUN) & MF_GRAYED);
    EXPECT_TRUE(State(file, ID_MODE) & MF_CHECKED);
    file->GetMenuString(ID_LABEL, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("second"));
    // Without automatic enabling an item nobody handles stays as it was made.
    frame->m_bAutoMenuEnable = FALSE;
    file->EnableMenuItem(ID_ORPHAN, MF_BYCOMMAND | MF_ENABLED);
    file = OpenPopup(0);
    EXPECT_FALSE(State(file, ID_ORPHAN) & MF_GRAYED);
}

TEST_F(CommandUi, ViewMenuShowsAndHidesTheBars) {
    CMenu *view = OpenPopup(1);
    EXPECT_TRUE(State(view, ID_VIEW_TOOLBAR) & MF_CHECKED);
    EXPECT_TRUE(State(view, ID_VIEW_STATUS_BAR) & MF_CHECKED);
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(frame->m_toolBar.IsWindowVisible());
    view = OpenPopup(1);
    EXPECT_FALSE(State(view, ID_VIEW_TOOLBAR) & MF_CHECKED);
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_TRUE(frame->m_toolBar.IsWindowVisible());
    // The tool bar lies under the menu bar, not over it.
    CRect bar;
    frame->m_toolBar.GetWindowRect(&bar);
    frame->ScreenToClient(&bar);
    EXPECT_EQ(bar.top, frame->GetMenuBar()->GetHeight());
}

TEST_F(CommandUi, BarsFollowTheHandlersWhenIdle) {
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(frame->m_toolBar.IsButtonEnabled(ID_RUN));
    EXPECT_TRUE(frame->m_toolBar.IsButtonEnabled(ID_MODE));
    EXPECT_FALSE(frame->m_toolBar.IsButtonEnabled(ID_ORPHAN));
    EXPECT_EQ(frame->m_statusBar.GetPaneText(3), CString("first"));

    frame->m_canRun = TRUE;
    frame->m_mode = 1;
    frame->m_label = "second";
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(frame->m_toolBar.IsButtonEnabled(ID_RUN));
    EXPECT_TRUE(frame->m_toolBar.IsButtonChecked(ID_MODE));
    EXPECT_EQ(frame->m_statusBar.GetPaneText(3), CString("second"));
    // Key indicators show their text only while the key is locked on.
    const bool capsOn = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    EXPECT_EQ(frame->m_statusBar.GetPaneText(1), capsOn ? CString("CAP") : CString(""));
}

TEST_F(CommandUi, KeysRunCommandsUnlessTheyAreDisabled) {
    frame->SetFocus();
    plat::ui::test::PressKey('R', false, true);
    EXPECT_EQ(frame->m_runs, 0); // disabled by its update handler
    frame->m_canRun = TRUE;
    plat::ui::test::PressKey('R', false, true);
    EXPECT_EQ(frame->m_runs, 1);
    plat::ui::test::PressKey('R', true, true); // Shift+Ctrl+R is another key
    plat::ui::test::PressKey('R');
    EXPECT_EQ(frame->m_runs, 1);
    // A tool bar button of a disabled command does nothing either.
    frame->m_canRun = FALSE;
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_RUN, BN_CLICKED),
                       reinterpret_cast<LPARAM>(frame->m_toolBar.m_hWnd));
    EXPECT_EQ(frame->m_runs, 1);
    frame->m_canRun = TRUE;
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_RUN, BN_CLICKED),
                       reinterpret_cast<LPARAM>(frame->m_toolBar.m_hWnd));
    EXPECT_EQ(frame->m_runs, 2);
}

TEST_F(CommandUi, RecentFilesFillTheFileMenu) {
    plat::test::TempFolder folder;
    ::setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    plat::TheAppProfile().SetRegistryKey("Local AppWizard-Generated Applications");
    plat::TheAppProfile().SetApplicationName("CommandUi");
    CDocManager manager;
    manager.LoadStdProfileSettings(4);
    CCmdUI state;
    CMenu *file = CMenu::FromHandle(::GetSubMenu(frame->GetMenuBar()->GetMenu(), 0));
    const UINT items = file->GetMenuItemCount();
    state.m_pMenu = file;
    state.m_nIndex = 5;
    state.m_nID = ID_FILE_MRU_FILE1;
    manager.OnCmdMsg(ID_FILE_MRU_FILE1, CN_UPDATE_COMMAND_UI, &state, nullptr);
    EXPECT_TRUE(State(file, ID_FILE_MRU_FILE1) & MF_GRAYED); // the list is empty
    EXPECT_EQ(file->GetMenuItemCount(), items);

    manager.AddToRecentFileList("/data/a.pcm");
    manager.AddToRecentFileList("/data/b.pcm");
    state.m_nIndex = 5;
    manager.OnCmdMsg(ID_FILE_MRU_FILE1, CN_UPDATE_COMMAND_UI, &state, nullptr);
    EXPECT_EQ(file->GetMenuItemCount(), items + 1);
    CString text;
    file->GetMenuString(ID_FILE_MRU_FILE1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("&1 /data/b.pcm"));
    file->GetMenuString(ID_FILE_MRU_FILE1 + 1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("&2 /data/a.pcm"));
    EXPECT_FALSE(State(file, ID_FILE_MRU_FILE1) & MF_GRAYED);
    EXPECT_EQ(state.m_nIndex, 6u); // the menu's update goes on after the last entry
}

} // namespace
