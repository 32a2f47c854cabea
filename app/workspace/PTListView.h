// CPTListView: the job list, the lower pane of the print screen: the job queue's rows in a report
// list of eight columns, its context menu, the printing clock (timer 101), files dropped from
// outside, and the print dialog for added files and a row's properties. The main window hands
// the print control's calls of the job list to it.
#pragma once

#include "app/workspace/JobQueue.h"
#include "platform/ui/docview/ListView.h"
#include "platform/ui/gdi/ImageList.h"
#include "skinui/QZHeaderCtrlEx.h"

#include <memory>
#include <vector>

class CRPrintDialog;

// Posted to the list to offer the job a kill interrupted, once the program's start has ended.
#define WM_OFFER_INTERRUPTED_JOB (WM_APP + 0x481)

class ZIRA_EXPORT CPTListView : public CListView {
    DECLARE_DYNCREATE(CPTListView)
public:
    CPTListView();
    ~CPTListView() override;

    // Before the window is made, the application's services the list takes (the job control,
    // the print manager's status, the data folder, and for the print dialog the parameters, the
    // image sources and the strip); unless set, those of the print screen it is a pane of.
    void SetServices(const zira::AppServices &services) { m_services = services; }
    zira::JobQueue &Queue() { return *m_queue; }

    // ---- The print control's side ----
    BOOL AddTask(LPCTSTR path, LPCTSTR second, BOOL start, BOOL quick);
    BOOL AddTaskItem(tag_PRINT_TASKITEM *task);
    zira::NextTaskStart StartNextTask(BOOL restart, BOOL skipMediaQuestion,
                                      const std::function<bool()> &ready);
    BOOL StartTask(tag_PRINT_TASKITEM *task);
    void UpdateTaskState(tag_PRINT_TASKITEM *task, int state, int value, int force);
    UINT32 GetPrintSeconds() const;
    int HasTasks() const;

    // ---- The operator's side ----
    int SelectedRow() const { return m_selected; }
    void SelectRow(int row);
    // The context menu's state for the selection (also what the menu shows).
    zira::QueueMenuState MenuState() const;
    // Runs a command of the context menu on the selection.
    void RunCommand(UINT id);
    // The properties dialog of the selected row: IDOK when it wrote the task.
    INT_PTR ShowProperties();
    // A row clicked: its task on the status panel, once; the same row again shows nothing until
    // another row was shown. 1 when the panel showed it.
    int ShowRowPreview(int row);

    // Offers the job a kill interrupted for a resume (the operator's question): TRUE when it
    // resumed.
    BOOL OfferInterruptedJob();

    // Text of a cell as the list shows it.
    CString CellText(int row, int column) const;
    static constexpr UINT_PTR kClockTimer = 101;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnTimer(UINT_PTR id);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnClick(NMHDR *header, LRESULT *result);
    void OnRClick(NMHDR *header, LRESULT *result);
    void OnDblClick(NMHDR *header, LRESULT *result);
    void OnCustomDraw(NMHDR *header, LRESULT *result);
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    LRESULT OnOfferInterruptedJob(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void Refresh();
    // Widens the passes column to its widest text.
    void FitPassesColumn();
    // The list's selection on one row (the row the menu acts on unchanged).
    void HighlightRow(int row);
    std::vector<int> Selection() const;
    bool EnginePrinting() const;
    bool RunPrintDialog(tag_PRINT_TASKITEM &task, bool start);
    int ShowOnPanel(const tag_PRINT_TASKITEM *task);

    zira::AppServices m_services;
    std::unique_ptr<zira::JobQueue> m_queue;
    int m_selected = -1;
    int m_previewRow = -1; // the row the status panel shows since the last click
    tag_PRINT_TASKITEM *m_editedTask = nullptr; // the task an open properties dialog edits
    CFont m_font;
    CQZHeaderCtrlEx m_header;
    CImageList m_largeImages; // the job icon
    CImageList m_smallImages; // the row states
    CBitmap m_headerPictures[2];
};
