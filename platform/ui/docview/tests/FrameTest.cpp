#include "platform/ui/docview/DocManager.h"
#include "platform/ui/docview/FormView.h"
#include "platform/ui/docview/ListView.h"
#include "platform/ui/docview/TreeView.h"
#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/docview/SingleDocTemplate.h"
#include "platform/ui/docview/SplitterWnd.h"

#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "testsupport/TempFolder.h"
#include "platform/ui/ctrl/mfc/CmdUI.h"
#include "platform/ui/dnd/DropFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using plat::test::TempFolder;

class InkDoc : public CDocument {
    DECLARE_DYNCREATE(InkDoc)
public:
    UINT m_channels = 6;
    CString m_note;
    int m_deletes = 0;
    void Serialize(CArchive &ar) override {
        if (ar.IsStoring())
            ar << m_channels << m_note;
        else
            ar >> m_channels >> m_note;
    }
    void DeleteContents() override {
        ++m_deletes;
        m_channels = 6;
        m_note.Empty();
    }
};
IMPLEMENT_DYNCREATE(InkDoc, CDocument)

// A pane that counts its updates.
class TableView : public CView {
    DECLARE_DYNCREATE(TableView)
public:
    int m_initialUpdates = 0;
    void OnInitialUpdate() override {
        ++m_initialUpdates;
        CView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(TableView, CView)

class ChartView : public TableView {
    DECLARE_DYNCREATE(ChartView)
};
IMPLEMENT_DYNCREATE(ChartView, TableView)

// The editor's frame: a static splitter of one row and two columns.
class SplitFrame : public CFrameWnd {
    DECLARE_DYNCREATE(SplitFrame)
public:
    CSplitterWnd m_splitter;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext *context) override {
        return m_splitter.CreateStatic(this, 1, 2) &&
               m_splitter.CreateView(0, 0, RUNTIME_CLASS(TableView), SIZE{350, 100}, context) &&
               m_splitter.CreateView(0, 1, RUNTIME_CLASS(ChartView), SIZE{100, 100}, context);
    }
};
IMPLEMENT_DYNCREATE(SplitFrame, CFrameWnd)

CString g_openAnswer;
BOOL AnswerPrompt(CString &fileName, BOOL, LPCTSTR, LPCTSTR, LPCTSTR) {
    if (g_openAnswer.IsEmpty()) return FALSE;
    fileName = g_openAnswer;
    return TRUE;
}

std::string GetClassNameOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
        plat::TheAppProfile().SetRegistryKey("Local AppWizard-Generated Applications");
        plat::TheAppProfile().SetApplicationName("FrameTest");
        plat::MessageBoxQueue::Clear();
        plat::ui::SetFileNamePrompt(&AnswerPrompt);
        g_openAnswer.Empty();
        m_manager = std::make_unique<CDocManager>();
        m_manager->LoadStdProfileSettings(4);
        auto *tmpl = new CSingleDocTemplate(128, RUNTIME_CLASS(InkDoc), RUNTIME_CLASS(SplitFrame),
                                            RUNTIME_CLASS(TableView));
        tmpl->m_strDocStrings =
            "Pelvor\n\nPelvor\nInk Configuration (*.ifg)\n.ifg\nPelvor.Document\n"
            "Pelvor Document";
        m_manager->AddDocTemplate(tmpl);
        m_tmpl = tmpl;
    }
    void TearDown() override {
        InkDoc *doc = Doc();
        if (doc) doc->OnCloseDocument();
        m_manager.reset();
        plat::ui::SetFileNamePrompt(nullptr);
        plat::MessageBoxQueue::Clear();
    }
    InkDoc *Doc() const {
        POSITION position = m_tmpl->GetFirstDocPosition();
        return static_cast<InkDoc *>(m_tmpl->GetNextDoc(position));
    }
    SplitFrame *Frame() const {
        InkDoc *doc = Doc();
        POSITION position = doc ? doc->GetFirstViewPosition() : nullptr;
        CView *view = doc ? doc->GetNextView(position) : nullptr;
        return view ? static_cast<SplitFrame *>(view->GetParentFrame()) : nullptr;
    }
    CString Title() const {
        CString text;
        Frame()->GetWindowText(text);
        return text;
    }
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    TempFolder m_dir;
    std::unique_ptr<CDocManager> m_manager;
    CDocTemplate *m_tmpl = nullptr;
};

TEST_F(FrameTest, NewDocumentMakesAFrameWithASplitterAndTwoViews) {
    InkDoc *doc = static_cast<InkDoc *>(m_manager->OnFileNew());
    ASSERT_NE(doc, nullptr);
    SplitFrame *frame = Frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->m_splitter.GetColumnCount(), 2);
    auto *table = dynamic_cast<TableView *>(frame->m_splitter.GetPane(0, 0));
    auto *chart = dynamic_cast<ChartView *>(frame->m_splitter.GetPane(0, 1));
    ASSERT_TRUE(table && chart);
    EXPECT_EQ(table->GetDocument(), doc);
    EXPECT_EQ(chart->GetDocument(), doc);
    EXPECT_EQ(table->m_initialUpdates, 1);
    EXPECT_EQ(chart->m_initialUpdates, 1);
    EXPECT_EQ(frame->GetActiveView(), table);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(Title(), "Untitled - Pelvor");

    // The left pane keeps its width; the right one takes the rest, beside a bar.
    frame->MoveWindow(0, 0, 900, 500);
    CRect client, left, right;
    frame->m_splitter.GetClientRect(&client);
    table->GetWindowRect(&left);
    chart->GetWindowRect(&right);
    EXPECT_EQ(left.Width(), 350);
    EXPECT_EQ(right.Width(), client.Width() - 350 - frame->m_splitter.m_cxSplitter);
    EXPECT_EQ(left.Height(), client.Height());

    // Dragging the bar resizes the columns.
    const int barX = 350 + 2;
    frame->m_splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, 10));
    frame->m_splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(barX + 48, 10));
    frame->m_splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(barX + 48, 10));
    table->GetWindowRect(&left);
    EXPECT_EQ(left.Width(), 398);

    // File New again reuses the document, the frame and its views.
    doc->m_channels = 8;
    Command(ID_FILE_NEW);
    EXPECT_EQ(Doc(), doc);
    EXPECT_EQ(Frame(), frame);
    EXPECT_EQ(doc->m_channels, 6u);
    EXPECT_EQ(table->m_initialUpdates, 2);
}

TEST_F(FrameTest, FileCommandsSaveOpenAndRememberFiles) {
    InkDoc *doc = static_cast<InkDoc *>(m_manager->OnFileNew());
    ASSERT_NE(doc, nullptr);
    doc->m_channels = 4;
    doc->m_note = "温度";
    std::string first = m_dir / "first.ifg";
    g_openAnswer = first.c_str();
    Command(ID_FILE_SAVE); // no path yet: Save asks for one
    EXPECT_EQ(doc->GetPathName(), first.c_str());
    EXPECT_EQ(Title(), "first.ifg - Pelvor");
    std::string second = m_dir / "second.ifg";
    g_openAnswer = second.c_str();
    doc->m_channels = 3;
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(doc->GetPathName(), second.c_str());
    CRecentFileList *mru = m_manager->GetRecentFileList();
    ASSERT_NE(mru, nullptr);
    EXPECT_EQ((*mru)[0], second.c_str());
    EXPECT_EQ((*mru)[1], first.c_str());

    // Recent file 2 opens the first file in the same document.
    Command(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(Doc(), doc);
    EXPECT_EQ(doc->m_channels, 4u);
    EXPECT_EQ(doc->m_note, "温度");
    EXPECT_EQ((*mru)[0], first.c_str());

    // A modified document asks first; Cancel keeps it and its recent entry.
    doc->SetModifiedFlag();
    plat::MessageBoxQueue::Push(IDCANCEL);
    g_openAnswer = second.c_str();
    Command(ID_FILE_OPEN);
    EXPECT_EQ(doc->GetPathName(), first.c_str());
    plat::MessageBoxQueue::Push(IDNO);
    Command(ID_FILE_OPEN);
    EXPECT_EQ(doc->GetPathName(), second.c_str());
    EXPECT_EQ(doc->m_channels, 3u);

    // A recent file that is gone leaves the list.
    DeleteFile(first.c_str());
    Command(ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ((*mru)[1], "");
    EXPECT_EQ(doc->GetPathName(), second.c_str());

    // The list is in the profile when the manager ends.
    m_manager->SaveStdProfileSettings();
    EXPECT_EQ(plat::TheAppProfile().GetProfileString("Recent File List", "File1", ""),
              second.c_str());
}

TEST_F(FrameTest, FilesDroppedOnTheFrameAreOpened) {
    std::string path = m_dir / "dropped.ifg";
    {
        InkDoc saved;
        saved.m_bAutoDelete = FALSE;
        saved.m_channels = 2;
        ASSERT_TRUE(saved.OnSaveDocument(path.c_str()));
    }
    InkDoc *doc = static_cast<InkDoc *>(m_manager->OnFileNew());
    ASSERT_NE(doc, nullptr);
    DragAcceptFiles(Frame()->m_hWnd, TRUE);
    CWnd *chart = Frame()->m_splitter.GetPane(0, 1);
    ASSERT_TRUE(plat::ui::DropFilesOnWindow(chart->m_hWnd, POINT{3, 3}, {path}));
    Pump();
    EXPECT_EQ(doc->GetPathName(), path.c_str());
    EXPECT_EQ(doc->m_channels, 2u);
}

TEST_F(FrameTest, ClosingTheFrameAsksAboutUnsavedChanges) {
    InkDoc *doc = static_cast<InkDoc *>(m_manager->OnFileNew());
    ASSERT_NE(doc, nullptr);
    HWND frame = Frame()->m_hWnd;
    doc->SetModifiedFlag();
    plat::MessageBoxQueue::Push(IDCANCEL);
    SendMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_EQ(Doc(), doc);
    plat::MessageBoxQueue::Push(IDNO);
    SendMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(Doc(), nullptr) << "the document went with its last view";
    EXPECT_EQ(plat::MessageBoxQueue::Shown().size(), 2u);
}

// Four panes in two rows.
class GridFrame : public CFrameWnd {
    DECLARE_DYNCREATE(GridFrame)
public:
    CSplitterWnd m_splitter;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext *context) override {
        if (!m_splitter.CreateStatic(this, 2, 2)) return FALSE;
        for (int i = 0; i < 4; ++i)
            if (!m_splitter.CreateView(i / 2, i % 2, RUNTIME_CLASS(TableView), SIZE{100, 100},
                                       context))
                return FALSE;
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(GridFrame, CFrameWnd)

// What a command's update handler made of a menu item.
struct EnableProbe : CCmdUI {
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

// The pane keys move the active view and the focus through the panes row by row and round; a
// pane is found by the focus when the frame has no active view.
TEST_F(FrameTest, PaneCommandsMoveThroughTheSplittersPanes) {
    auto *tmpl = new CSingleDocTemplate(130, RUNTIME_CLASS(InkDoc), RUNTIME_CLASS(GridFrame),
                                        RUNTIME_CLASS(TableView));
    tmpl->m_strDocStrings = "Grid";
    CDocManager manager;
    manager.AddDocTemplate(tmpl);
    InkDoc *doc = static_cast<InkDoc *>(manager.OnFileNew());
    ASSERT_NE(doc, nullptr);
    POSITION position = doc->GetFirstViewPosition();
    CView *first = doc->GetNextView(position);
    auto *frame = static_cast<GridFrame *>(first->GetParentFrame());
    CSplitterWnd &splitter = frame->m_splitter;
    auto pane = [&](int row, int col) { return static_cast<CView *>(splitter.GetPane(row, col)); };
    auto command = [&](UINT id) { frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); };

    frame->SetActiveView(pane(0, 0));
    const struct {
        UINT id;
        int row, col;
    } steps[] = {{ID_NEXT_PANE, 0, 1}, {ID_NEXT_PANE, 1, 0}, {ID_NEXT_PANE, 1, 1},
                 {ID_NEXT_PANE, 0, 0}, {ID_PREV_PANE, 1, 1}, {ID_PREV_PANE, 1, 0}};
    for (const auto &step : steps) {
        command(step.id);
        EXPECT_EQ(frame->GetActiveView(), pane(step.row, step.col)) << step.row << step.col;
        EXPECT_EQ(CWnd::GetFocus()->m_hWnd, pane(step.row, step.col)->m_hWnd);
    }
    EnableProbe probe;
    probe.m_nID = ID_NEXT_PANE;
    frame->OnCmdMsg(ID_NEXT_PANE, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    EXPECT_EQ(probe.enabled, 1);

    frame->SetActiveView(nullptr);
    pane(0, 1)->SetFocus();
    int row = -1, col = -1;
    EXPECT_EQ(splitter.GetActivePane(&row, &col)->m_hWnd, pane(0, 1)->m_hWnd);
    EXPECT_EQ(row * 2 + col, 1);
    splitter.ActivateNext();
    EXPECT_EQ(frame->GetActiveView(), pane(1, 0));
    doc->OnCloseDocument();
}

TEST_F(FrameTest, PaneCommandsAreOffOutsideASplitter) {
    CView lone;
    EnableProbe probe;
    probe.m_nID = ID_PREV_PANE;
    EXPECT_FALSE(lone.OnNextPaneCmd(ID_PREV_PANE));
    lone.OnUpdateNextPaneMenu(&probe);
    EXPECT_EQ(probe.enabled, 0);
}

// A folder tree beside a job list.
class TreeListFrame : public CFrameWnd {
    DECLARE_DYNCREATE(TreeListFrame)
public:
    CSplitterWnd m_splitter;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext *context) override {
        return m_splitter.CreateStatic(this, 2, 1) &&
               m_splitter.CreateView(0, 0, RUNTIME_CLASS(CTreeView), SIZE{100, 120}, context) &&
               m_splitter.CreateView(1, 0, RUNTIME_CLASS(CListView), SIZE{100, 100}, context);
    }
};
IMPLEMENT_DYNCREATE(TreeListFrame, CFrameWnd)

TEST_F(FrameTest, TreeAndListViewsAreTheirControls) {
    auto *tmpl = new CSingleDocTemplate(129, RUNTIME_CLASS(InkDoc), RUNTIME_CLASS(TreeListFrame),
                                        RUNTIME_CLASS(CTreeView));
    tmpl->m_strDocStrings = "Jobs";
    CDocManager manager;
    manager.AddDocTemplate(tmpl);
    InkDoc *doc = static_cast<InkDoc *>(manager.OnFileNew());
    ASSERT_NE(doc, nullptr);
    POSITION position = doc->GetFirstViewPosition();
    auto *tree = dynamic_cast<CTreeView *>(doc->GetNextView(position));
    auto *list = dynamic_cast<CListView *>(doc->GetNextView(position));
    ASSERT_TRUE(tree && list);
    EXPECT_EQ(plat::CompareNoCase(GetClassNameOf(tree->m_hWnd).c_str(), "SysTreeView32"), 0);
    HTREEITEM root = tree->GetTreeCtrl().InsertItem("C:");
    tree->GetTreeCtrl().InsertItem("Jobs", root);
    EXPECT_EQ(tree->GetTreeCtrl().GetCount(), 2u);
    EXPECT_EQ(list->GetListCtrl().InsertItem(0, "job.prt"), 0);
    EXPECT_EQ(list->GetListCtrl().GetItemCount(), 1);
    doc->OnCloseDocument();
}

// A form of the size given (dialog units) holding edit 1119 ("720") at (10, editY), shown in a
// new frame's view.
CFormView *FormInFrame(short cx, short cy, short editY, CFrameWnd **frame) {
    plat::ui::DialogTemplate form;
    form.cx = cx;
    form.cy = cy;
    plat::ui::DialogItem edit;
    edit.className = "Edit";
    edit.text = "720";
    edit.id = 1119;
    edit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    edit.x = 10;
    edit.y = editY;
    edit.cx = 60;
    edit.cy = 12;
    form.items.push_back(edit);
    *frame = new CFrameWnd;
    if (!(*frame)->Create(nullptr, "Form")) return nullptr;
    auto *view = new CFormView(form);
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), *frame,
                      AFX_IDW_PANE_FIRST, nullptr))
        return nullptr;
    return view;
}

TEST_F(FrameTest, FormViewShowsTheTemplatesControls) {
    CFrameWnd *frame = nullptr;
    CFormView *view = FormInFrame(200, 100, 10, &frame);
    ASSERT_NE(view, nullptr);
    frame->RecalcLayout();
    CWnd *control = view->GetDlgItem(1119);
    ASSERT_NE(control, nullptr);
    CString text;
    control->GetWindowText(text);
    EXPECT_EQ(text, "720");
    EXPECT_FALSE(view->GetStyle() & WS_CAPTION);
    EXPECT_GT(view->GetTotalSize().cx, 0);
    CRect client, pane;
    frame->GetClientRect(&client);
    view->GetWindowRect(&pane);
    EXPECT_EQ(pane.Width(), client.Width());
    frame->DestroyWindow(); // frame and view delete themselves
}

TEST_F(FrameTest, AFormLargerThanItsViewScrolls) {
    CFrameWnd *frame = nullptr;
    CFormView *view = FormInFrame(400, 300, 280, &frame);
    ASSERT_NE(view, nullptr);
    auto controlAt = [&] {
        CRect r;
        view->GetDlgItem(1119)->GetWindowRect(&r);
        view->ScreenToClient(&r);
        return r.TopLeft();
    };
    // The view's scroll bars: the form's only scroll bar controls.
    auto bars = [&] {
        std::vector<HWND> shown;
        for (HWND child = ::GetWindow(view->m_hWnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            char name[32] = {};
            ::GetClassName(child, name, sizeof name);
            if (std::string(name) == "ScrollBar" &&
                (::GetWindowLong(child, GWL_STYLE) & WS_VISIBLE))
                shown.push_back(child);
        }
        return shown;
    };
    frame->MoveWindow(0, 0, 300, 200);
    frame->RecalcLayout();
    const CPoint home = controlAt();
    ASSERT_EQ(bars().size(), 2u);
    HWND vertical = nullptr;
    for (HWND bar : bars())
        if (::GetWindowLong(bar, GWL_STYLE) & SBS_VERT) vertical = bar;
    ASSERT_NE(vertical, nullptr);

    // A page down on the bar moves the form and its controls up by the height it shows.
    CRect client, barRect;
    view->GetClientRect(&client);
    ::GetWindowRect(vertical, &barRect);
    const int shown = client.Height() - ::GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_EQ(barRect.Height(), shown);
    view->SendMessage(WM_VSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(vertical));
    EXPECT_EQ(view->GetScrollPosition().y, shown);
    EXPECT_EQ(::GetScrollPos(vertical, SB_CTL), shown);
    EXPECT_EQ(controlAt(), CPoint(home.x, home.y - shown));
    // The bottom: no further than the form's end.
    view->SendMessage(WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(vertical));
    EXPECT_EQ(view->GetScrollPosition().y, view->GetTotalSize().cy - shown);

    // Room for all of it: the bars go and the form is back in place.
    frame->MoveWindow(0, 0, 2000, 1500);
    frame->RecalcLayout();
    EXPECT_TRUE(bars().empty());
    EXPECT_EQ(view->GetScrollPosition().y, 0);
    EXPECT_EQ(controlAt(), home);
    frame->DestroyWindow();
}

TEST_F(FrameTest, ActivatingAFrameKeepsTheStateItHasOnScreen) {
    CFrameWnd *frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame"));
    frame->ActivateFrame(); // hidden: shown
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_FALSE(::IsZoomed(frame->m_hWnd));
    // A maximised frame stays maximised when a document is opened into it.
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->InitialUpdateFrame(nullptr, TRUE);
    EXPECT_TRUE(::IsZoomed(frame->m_hWnd));
    // A minimised one comes back.
    frame->ShowWindow(SW_MINIMIZE);
    frame->ActivateFrame();
    EXPECT_FALSE(::IsIconic(frame->m_hWnd));
    frame->DestroyWindow();
}

} // namespace
