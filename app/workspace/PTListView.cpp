/*
 * Shows the print job queue as a report list and turns the operator's clicks, keys, menu commands
 * and dropped files into calls on a zira::JobQueue, which holds the jobs. OnCreate makes the
 * queue, which reports changes through onChange to Refresh and asks for the print dialog through
 * printDialog. A one-second timer drives the queue's clock, and custom draw colours the current
 * job's row. m_selected holds the row of the last right click, double click or SelectRow, and the
 * menu commands act on it; task previews go to the parent CMPSPage.
 */
#include "app/workspace/PTListView.h"

#include "app/core/AppStrings.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/JobControl.h"
#include "engine/print/KTX.h"
#include "platform/ui/WindowDC.h"
#include "platform/MessageBox.h"
#include "app/res/MainRes.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/MPSPage.h"
#include "app/workspace/RPrintDialog.h"
#include "platform/ui/ctrl/mfc/Menu.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "platform/ui/dnd/DropFiles.h"
#include "platform/ui/gdi/TextContrast.h"
#include "platform/ui/res/ImageResources.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CPTListView, CListView)

BEGIN_MESSAGE_MAP(CPTListView, CListView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT(NM_RCLICK, OnRClick)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDblClick)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_MESSAGE(WM_DROPFILES, OnDropFiles)
ON_MESSAGE(WM_OFFER_INTERRUPTED_JOB, OnOfferInterruptedJob)
END_MESSAGE_MAP()

namespace {

struct Column {
    UINT title;
    const char *fallback;
    int width;
};
constexpr Column kColumns[zira::JobQueue::kColumns] = {
    {IDS_RECORD_NUMBER, "No.", 80}, {IDS_COL_NAME, "Name", 120},
    {IDS_COL_SIZE, "Size", 200},    {IDS_COL_PASSES, "Passes", 80},
    {IDS_COL_STATE, "State", 80},   {IDS_COL_COPIES, "Copies", 80},
    {IDS_COL_ADDED, "Added", 100},  {IDS_COL_PRINT_TIME, "Time", 100},
};
constexpr int kListPopup = 1;
constexpr int kPassesColumn = 3;
// A list's margins around the text of a cell.
constexpr int kTextMargin = 14;

} // namespace

CPTListView::CPTListView() = default;

CPTListView::~CPTListView() = default;

int CPTListView::OnCreate(LPCREATESTRUCT cs) {
    if (CListView::OnCreate(cs) == -1) return -1;
    // Services given before creation are kept; otherwise they come from the enclosing print
    // screen. Without any services the queue gets an empty data folder and no cycle mode.
    if (!m_services) m_services = CMPSPage::ServicesOf(*this);
    m_queue = std::make_unique<zira::JobQueue>(
        m_services, m_services ? m_services.settings->DataFolder() : std::string(),
        m_services && m_services.jobs->CycleMode());
    // The queue holds a pointer to m_editedTask so it can clear it when the edited task leaves;
    // ShowProperties swaps this slot while its dialog is open.
    m_queue->SetEditedTask(&m_editedTask);
    // Both callbacks capture this; OnDestroy releases the queue before the window goes, so the
    // callbacks go with it.
    m_queue->printDialog = [this](tag_PRINT_TASKITEM &task, bool start) {
        return RunPrintDialog(task, start);
    };
    m_queue->onChange = [this] { Refresh(); };
    CListCtrl &list = GetListCtrl();
    ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    // The pictures come from the language module; a module without them leaves the list
    // without pictures.
    if (m_largeImages.Create(32, 32, ILC_COLOR24 | ILC_MASK, 2, 1))
        if (HICON job = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_JOB)))
            for (int i = 0; i < 12; ++i)
                m_largeImages.Add(job);
    // The header is subclassed so that pictures can be set through m_header; without a header the
    // pictures are skipped.
    if (CHeaderCtrl *header = list.GetHeaderCtrl()) m_header.SubclassWindow(header->m_hWnd);
    if (m_smallImages.Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 6)) {
        CBitmap states;
        // Magenta pixels of the job state strip become transparent.
        if (states.LoadBitmap(IDB_JOB_STATES)) m_smallImages.Add(&states, RGB(255, 0, 255));
    }
    list.SetImageList(&m_smallImages, LVSIL_SMALL);
    list.SetImageList(&m_largeImages, LVSIL_NORMAL);
    // Blue text for all rows; custom draw overrides only the current job's row.
    list.SetTextColor(RGB(0, 0, 255));
    // The font is kept as a member because the list and FitPassesColumn use it after this returns.
    m_font.CreatePointFont(90, "Tahoma");
    SetFont(&m_font);
    for (int i = 0; i < zira::JobQueue::kColumns; ++i)
        list.InsertColumn(i, zira::LoadAppString(kColumns[i].title, kColumns[i].fallback),
                          LVCFMT_LEFT, kColumns[i].width);
    const UINT headerPictures[2] = {IDB_JOB_HEADER_NUMBER, IDB_JOB_HEADER_NAME};
    for (int i = 0; i < 2; ++i) {
        // A missing header or picture leaves that column's title as plain text.
        if (!m_header.GetSafeHwnd() || !m_headerPictures[i].LoadBitmap(headerPictures[i])) continue;
        HDITEM item{};
        item.mask = HDI_FORMAT;
        // The existing format is read first, so adding HDF_BITMAP keeps the title's alignment
        // flags.
        m_header.GetItem(i, &item);
        item.mask = HDI_FORMAT | HDI_BITMAP;
        item.fmt |= HDF_BITMAP;
        item.hbm = static_cast<HBITMAP>(m_headerPictures[i].GetSafeHandle());
        m_header.SetItem(i, &item);
    }
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    // Each tick calls the queue's OnClockTick; OnDestroy kills the timer.
    SetTimer(kClockTimer, 1000, nullptr);
    // Dropped files arrive as WM_DROPFILES and are handled by OnDropFiles.
    DragAcceptFiles(m_hWnd, TRUE);
    return 0;
}

void CPTListView::OnDestroy() {
    KillTimer(kClockTimer);
    GetListCtrl().DeleteAllItems();
    // Releasing the queue here drops its callbacks, which refer to this view.
    m_queue.reset();
    CListView::OnDestroy();
}

void CPTListView::Refresh() {
    // This can be reached through onChange before the window exists or after the queue is gone;
    // nothing is done then.
    if (!m_hWnd || !m_queue) return;
    CListCtrl &list = GetListCtrl();
    // Rows are updated in place, surplus rows removed from the end and missing ones appended, so
    // the selection state of the remaining rows is not touched.
    while (list.GetItemCount() > m_queue->Count())
        list.DeleteItem(list.GetItemCount() - 1);
    for (int row = 0; row < m_queue->Count(); ++row) {
        if (row >= list.GetItemCount())
            list.InsertItem(row, m_queue->Text(row, 0).c_str(), m_queue->Image(row));
        else
            list.SetItem(row, 0, LVIF_TEXT | LVIF_IMAGE, m_queue->Text(row, 0).c_str(),
                         m_queue->Image(row), 0, 0, 0);
        for (int column = 1; column < zira::JobQueue::kColumns; ++column)
            list.SetItemText(row, column, m_queue->Text(row, column).c_str());
    }
    FitPassesColumn();
    const int current = m_queue->CurrentRow();
    // The current job's row is shown as the hot item; a negative row sets none.
    if (current >= 0) list.SetHotItem(current);
    Invalidate();
}

void CPTListView::FitPassesColumn() {
    // A print mode's name before the passes may be wider than the column: the column grows to
    // show it whole, and never narrows below its own width.
    CListCtrl &list = GetListCtrl();
    CClientDC dc(&list);
    CFont *old = dc.SelectObject(&m_font);
    int widest = 0;
    for (int row = 0; row < list.GetItemCount(); ++row)
        widest = std::max(widest, int(dc.GetTextExtent(list.GetItemText(row, kPassesColumn)).cx));
    dc.SelectObject(old);
    // A widest text of 150 pixels gives 164; a column already at least that wide is left alone, so
    // this never narrows it.
    const int width = std::max(kColumns[kPassesColumn].width, widest + kTextMargin);
    if (list.GetColumnWidth(kPassesColumn) < width) list.SetColumnWidth(kPassesColumn, width);
}

CString CPTListView::CellText(int row, int column) const {
    CString text = GetListCtrl().GetItemText(row, column);
    return text;
}

bool CPTListView::RunPrintDialog(tag_PRINT_TASKITEM &task, bool start) {
    // Without services no dialog can be built, and the queue sees a cancel.
    if (!m_services) return false;
    CRPrintDialog dialog(*m_services.params, *m_services.print, *m_services.desk, *m_services.jobs,
                         this);
    dialog.InitFromNewTask(&task);
    dialog.SetStartIndication(start);
    return dialog.DoModal() == IDOK;
}

BOOL CPTListView::OfferInterruptedJob() {
    if (!m_queue) return FALSE;
    return m_queue->OfferInterruptedJob([](const tag_PRINT_TASKITEM &task) {
        // The task name field need not end in a null; strnlen bounds it to the field.
        const std::string name(task.taskName, strnlen(task.taskName, sizeof task.taskName));
        CString text;
        text.Format(zira::LoadAppString(IDS_RESUME_INTERRUPTED,
                                        "The job \"%s\" did not end. Resume it where it stopped?")
                        .GetString(),
                    name.c_str());
        // The queue gets true only for Yes.
        return ShowMsgBoxText(nullptr, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
}

LRESULT CPTListView::OnOfferInterruptedJob(WPARAM, LPARAM) {
    // This is the posted form of OfferInterruptedJob; its result is dropped.
    OfferInterruptedJob();
    return 0;
}

BOOL CPTListView::AddTask(LPCTSTR path, LPCTSTR second, BOOL start, BOOL quick) {
    // Without a queue this fails, as do the wrappers below.
    return m_queue && m_queue->AddTask(path, second, start != 0, quick != 0) ? TRUE : FALSE;
}

BOOL CPTListView::AddTaskItem(tag_PRINT_TASKITEM *task) {
    return m_queue && m_queue->AddTaskItem(task) ? TRUE : FALSE;
}

zira::NextTaskStart CPTListView::StartNextTask(BOOL restart, BOOL skipMediaQuestion,
                                               const std::function<bool()> &ready) {
    return m_queue ? m_queue->StartNextTask(restart != 0, skipMediaQuestion, ready)
                   : zira::NextTaskStart::None;
}

BOOL CPTListView::StartTask(tag_PRINT_TASKITEM *task) {
    return m_queue ? m_queue->StartTask(task) : FALSE;
}

void CPTListView::UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force) {
    if (m_queue) m_queue->UpdateTaskState(task, state, value, force);
}

UINT32 CPTListView::GetPrintSeconds() const {
    return m_queue ? m_queue->GetPrintSeconds() : 0;
}

int CPTListView::HasTasks() const {
    // Tasks are reported as present unless both the window and the queue exist and the queue is
    // empty, so a list not yet made never reads as empty.
    return !m_hWnd || !m_queue || m_queue->HasTasks() ? 1 : 0;
}

void CPTListView::OnTimer(UINT_PTR id) {
    // Only the clock timer is consumed here; other ids go to the base class.
    if (id == kClockTimer && m_queue) {
        m_queue->OnClockTick();
        return;
    }
    CListView::OnTimer(id);
}

std::vector<int> CPTListView::Selection() const {
    std::vector<int> rows;
    const CListCtrl &list = GetListCtrl();
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = list.GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    // With nothing selected, the last clicked row alone is used.
    if (rows.empty() && m_selected >= 0) rows.push_back(m_selected);
    // The row last clicked leads.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == m_selected) std::swap(rows[0], rows[i]);
    return rows;
}

void CPTListView::SelectRow(int row) {
    m_selected = row;
    HighlightRow(row);
}

void CPTListView::HighlightRow(int row) {
    CListCtrl &list = GetListCtrl();
    // Every other row is deselected, and a row of -1 clears the whole selection.
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

bool CPTListView::EnginePrinting() const {
    // Any non-zero status of the engine's print manager counts as printing.
    return m_services && m_services.device->PrintManager().GetPrintStatus() != 0;
}

zira::QueueMenuState CPTListView::MenuState() const {
    // The menu state depends on the selection as Selection builds it, with the clicked row first.
    return m_queue ? m_queue->MenuFor(Selection(), EnginePrinting()) : zira::QueueMenuState{};
}

int CPTListView::ShowOnPanel(const tag_PRINT_TASKITEM *task) {
    // This is null when the view is not inside a print screen, and nothing is shown then.
    auto *page = dynamic_cast<CMPSPage *>(GetParentFrame());
    return task && page ? page->ShowTaskPreview(task) : 0;
}

int CPTListView::ShowRowPreview(int row) {
    // A row already previewed is not sent again, and the -1 of a click off the rows is ignored.
    if (!m_queue || row < 0 || row == m_previewRow) return 0;
    // Remembered only once shown: a click while the panel is hidden or a job prints must not
    // keep the same row from being shown later.
    const int shown = ShowOnPanel(m_queue->TaskAt(row));
    if (shown) m_previewRow = row;
    return shown;
}

void CPTListView::OnClick(NMHDR *, LRESULT *result) {
    *result = 0;
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    // HitTest yields -1 off the rows, which ShowRowPreview ignores.
    ShowRowPreview(GetListCtrl().HitTest(point));
}

void CPTListView::OnRClick(NMHDR *, LRESULT *result) {
    *result = 0;
    CPoint point;
    GetCursorPos(&point);
    CPoint client = point;
    ScreenToClient(&client);
    // This is set even to -1 on empty space, so the menu and its commands then act on no row.
    m_selected = GetListCtrl().HitTest(client);
    CMenu menu;
    // Without the menu resource nothing is shown.
    if (!menu.LoadMenu(IDR_POPUP_MENUS)) return;
    CMenu *popup = menu.GetSubMenu(kListPopup);
    if (!popup) return;
    const zira::QueueMenuState m = MenuState();
    const struct {
        UINT id;
        bool on;
    } items[] = {{ID_START_PRINT, m.start},    {ID_REPRINT, m.reprint},
                 {ID_END_TASK, m.endTask},     {ID_STOP_QUEUE, m.stopQueue},
                 {ID_DELETE_TASK, m.remove},   {ID_PRIORITY_UP, m.up},
                 {ID_PRIORITY_FIRST, m.top},   {ID_PRIORITY_DOWN, m.down},
                 {ID_PRIORITY_LAST, m.bottom}, {ID_TASK_PROPERTIES, m.properties}};
    for (const auto &item : items)
        popup->EnableMenuItem(item.id, MF_BYCOMMAND | (item.on ? MF_ENABLED : MF_GRAYED));
    // The start item is renamed to Resume when the queue asks for it; its enabling was already set
    // above.
    if (m.resumeText)
        popup->ModifyMenu(ID_START_PRINT, MF_BYCOMMAND | MF_STRING, ID_START_PRINT,
                          zira::LoadAppString(IDS_RESUME_PRINT, "Resume"));
    // The menu takes screen coordinates, hence the unconverted point; the chosen command reaches
    // OnCommand.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CPTListView::OnDblClick(NMHDR *, LRESULT *result) {
    *result = 0;
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    const int row = GetListCtrl().HitTest(point);
    // A double click off the rows leaves m_selected as it was.
    if (row < 0) return;
    m_selected = row;
    ShowProperties();
}

void CPTListView::OnCustomDraw(NMHDR *header, LRESULT *result) {
    auto *draw = reinterpret_cast<NMLVCUSTOMDRAW *>(header);
    *result = CDRF_DODEFAULT;
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT || !m_queue) return;
    // Only the current job's row is recoloured; other rows keep the list's blue.
    if (static_cast<int>(draw->nmcd.dwItemSpec) != m_queue->CurrentRow()) return;
    // Green while printing, orange while paused, each only as light as still reads on the row's
    // ground: white, or the grey of the row under the mouse (the plain colours gave 3:1 on white).
    const COLORREF ground = GetSysColor(COLOR_3DLIGHT);
    // ClockState 1 is printing and 2 is paused; any other value keeps the default colour.
    if (m_queue->ClockState() == 1) draw->clrText = plat::LegibleTextColour(ground, RGB(0, 150, 0));
    if (m_queue->ClockState() == 2)
        draw->clrText = plat::LegibleTextColour(ground, RGB(225, 100, 0));
}

void CPTListView::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    // Delete removes the selected rows, and the key still goes on to the list.
    if (ch == VK_DELETE) RunCommand(ID_DELETE_TASK);
    CListView::OnKeyDown(ch, repeat, flags);
}

LRESULT CPTListView::OnDropFiles(WPARAM wParam, LPARAM) {
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    // An index of 0xFFFFFFFF asks for the number of dropped files.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> files;
    for (UINT i = 0; i < count; ++i) {
        char path[1024] = {};
        if (DragQueryFile(drop, i, path, sizeof path)) files.emplace_back(path);
    }
    // Every path is copied out before the drop handle is released.
    DragFinish(drop);
    for (const std::string &file : files)
        AddTask(file.c_str(), nullptr, FALSE, FALSE);
    return 0;
}

BOOL CPTListView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // This range catches this view's commands only while their ids lie between ID_OPEN_FILES and
    // ID_PRIORITY_FIRST; other ids go to the base class.
    if (id >= ID_OPEN_FILES && id <= ID_PRIORITY_FIRST) {
        RunCommand(id);
        return TRUE;
    }
    return CListView::OnCommand(wParam, lParam);
}

void CPTListView::RunCommand(UINT id) {
    if (!m_queue) return;
    switch (id) {
    case ID_OPEN_FILES: {
        if (!m_services) return;
        // The dialog allows several files and uses the jobs' file filter; each chosen path is
        // queued like a dropped file.
        CFileDialog dialog(TRUE, "*.pr*", nullptr,
                           OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ALLOWMULTISELECT,
                           m_services.jobs->FileFilter().GetString(), this);
        if (dialog.DoModal() != IDOK) return;
        POSITION position = dialog.GetStartPosition();
        while (position) {
            const CString path = dialog.GetNextPathName(position);
            AddTask(path.GetString(), nullptr, FALSE, FALSE);
        }
        return;
    }
    case ID_START_PRINT:
        // Start and reprint act on m_selected, not on the whole selection.
        m_queue->StartRow0(m_selected);
        return;
    case ID_REPRINT:
        m_queue->ReprintRow0(m_selected, EnginePrinting());
        return;
    case ID_END_TASK:
        // ID_END_TASK and ID_STOP_QUEUE differ only in the flag passed to StopPrintTask.
        if (m_services) m_services.jobs->StopPrintTask(FALSE);
        return;
    case ID_STOP_QUEUE:
        if (m_services) m_services.jobs->StopPrintTask(TRUE);
        return;
    case ID_DELETE_TASK:
        // All selected rows are deleted, and the clicked row is forgotten because row numbers
        // change.
        m_queue->DeleteRows(Selection());
        m_selected = -1;
        return;
    case ID_PRIORITY_UP:
    case ID_PRIORITY_DOWN:
    case ID_PRIORITY_LAST:
    case ID_PRIORITY_FIRST:
        // The moved row is shown selected where it went; the row the menu acts on stays the
        // one clicked, as the next right click sets it.
        if (m_selected >= 0) HighlightRow(m_queue->Move(m_selected, id));
        return;
    case ID_TASK_PROPERTIES:
        ShowProperties();
        return;
    default:
        return;
    }
}

INT_PTR CPTListView::ShowProperties() {
    tag_PRINT_TASKITEM *task = m_queue ? m_queue->TaskAt(m_selected) : nullptr;
    // Without a task at m_selected, or without services, no dialog opens and IDCANCEL is returned.
    if (!task || !m_services) return IDCANCEL;
    CRPrintDialog dialog(*m_services.params, *m_services.print, *m_services.desk, *m_services.jobs,
                         this);
    dialog.InitFromTask(task);
    // The queue clears this when the task leaves while the dialog is open.
    m_editedTask = task;
    // While the dialog runs, the queue points at the dialog's slot, so the dialog sees its task
    // cleared if the task leaves.
    m_queue->SetEditedTask(dialog.TaskSlot());
    const INT_PTR result = dialog.DoModal();
    // The queue's slot is restored before m_editedTask is cleared, so the queue stops referring to
    // the dialog's slot once the dialog has closed.
    m_queue->SetEditedTask(&m_editedTask);
    m_editedTask = nullptr;
    // Engine messages may have moved or removed rows meanwhile: the row is found by its task.
    if (result == IDOK && dialog.Task()) {
        const int row = m_queue->RowOf(dialog.Task());
        if (row >= 0) {
            // The preview row is remembered only if the panel took the task.
            if (ShowOnPanel(dialog.Task())) m_previewRow = row;
            // TaskEdited gets the row where the task is now, not the one first clicked.
            m_queue->TaskEdited(row);
            Refresh();
        }
    }
    return result;
}
