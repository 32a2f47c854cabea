// CImgPreList: the thumbnail list of the print screen's browser. One cell per raster file of the
// folder the tree chose (its facts read on the user-interface thread through the first image
// source), with previews made in the background by the renderer on the second image source; the
// operator selects, sorts, refreshes, deletes into "Del/" and queues files from it.
#pragma once

#include "app/res/MainRes.h"
#include "app/workspace/ListFiles.h"
#include "app/workspace/PicItem.h"
#include "platform/ui/ctrl/mfc/Menu.h"
#include "platform/ui/ctrl/mfc/ProgressCtrl.h"
#include "platform/ui/dnd/OleDataSource.h"
#include "platform/ui/docview/View.h"

#include <memory>
#include <string>
#include <vector>

class CDlgImgQuery;
class CRipInfoWnd;

namespace zira {
class AppSettings;
class ImageSourceLease;
class JobControl;
class OperatorDesk;
class PrintControl;
struct AppServices;
} // namespace zira

// Reports of the renderer to its list, posted: a cell's preview starts (wParam the cell's id), a
// cell is done (wParam the id, lParam the generator's result), the run ended.
#define WM_LIST_CELL_START (WM_APP + 0x471)
#define WM_LIST_CELL_DONE (WM_APP + 0x472)
#define WM_LIST_RENDER_END (WM_APP + 0x473)

// Commands of the list. Its context menu is popup 0 of the language module's menu 142, which
// the job queue's menu shares: the ids are the menu's own.
#define ID_LIST_PRINT ID_PRINT_SELECTION
#define ID_LIST_ADD_TO_QUEUE ID_ADD_TO_QUEUE
#define ID_LIST_REFRESH ID_REFRESH_FOLDER
#define ID_LIST_RELOAD_PREVIEWS ID_RELOAD_PREVIEWS
#define ID_LIST_VIEW_FILTER ID_VIEW_FILTER
#define ID_LIST_SORT_DATE ID_SORT_BY_DATE
#define ID_LIST_SORT_NAME ID_SORT_BY_NAME
#define ID_LIST_SORT_SIZE ID_SORT_BY_SIZE
#define ID_LIST_ASCENDING ID_SORT_ASCENDING
#define ID_LIST_DESCENDING ID_SORT_DESCENDING
#define ID_LIST_DELETE ID_DELETE_FILES
#define ID_LIST_PROPERTIES ID_FILE_PROPERTIES
#define IDR_LIST_MENU IDR_POPUP_MENUS
// Commands a language module's menu may add to the list's popup.
#define ID_LIST_STOP_RENDERING 32807
#define ID_LIST_COPY_FILES 32826      // file list on the clipboard, to be copied
#define ID_LIST_CLIPBOARD_FILES 32831 // file list on the clipboard, no effect named
#define ID_LIST_IMAGE_QUERY 32830

namespace zira {
// How long a folder load waits for the list's turn at the first image source.
inline constexpr DWORD kListInfoTurnWaitMs = 5000;
// The typed text of the type-ahead starts anew this long after its first key.
inline constexpr DWORD kTypeAheadMs = 2000;
inline constexpr size_t kTypeAheadMax = 259;
// The failure icon of a cell whose preview could not be made.
inline constexpr UINT kFailureIconId = 135;
// The block of file names the list offers when its selection is dragged out: names start at
// byte 21; a name that does not fit whole, with the list's end, is left out.
inline constexpr size_t kDragBlockBytes = 4000;
inline constexpr DWORD kDragNamesOffset = 21;
} // namespace zira

class ZIRA_EXPORT CImgPreList : public CView {
    DECLARE_DYNCREATE(CImgPreList)
public:
    CImgPreList();
    ~CImgPreList() override;

    // Of the application's services: the image sources (print), the program and data folders
    // and the hot folder (settings), the queue the selection goes to (jobs) and the write that
    // failed (desk). The top view sets them before Init.
    void SetServices(const zira::AppServices &services);
    // The image sources (the services' unless set) and the program folder of the filter file
    // and the logo (the services' unless set).
    void SetImageSources(zira::ImageSourceLease *first, zira::ImageSourceLease *second) {
        m_first = first;
        m_second = second;
    }
    void SetProgramFolder(const CString &folder) { m_programFolder = folder; }

    // Loads the background logo and the filter file, then the start folder (BrowseStart.h).
    void Init();
    // Shows the raster files of a folder and starts the renderer: FALSE when refused (a
    // renderer that does not stop, no image source or no RIP type, an empty folder path); the
    // list is then unchanged.
    BOOL LoadFolder(LPCTSTR folder);
    int AddFolderFiles(const CString &folder, const std::string &extensions);
    CPicItem *AddFile(LPCTSTR path);
    void StopRendering();
    void SortItems(UINT key);
    void RecalcLayout();
    void SetScrollOffset(int offset);
    void MoveSelection(int delta, int from);
    void TypeAhead(UINT key);
    void DeleteSelected();
    void DeselectAll();
    void RedrawItem(CPicItem *cell);
    // The list's context menu (popup "IMGLIST" of menu 142 from the resource chain), and its
    // items greyed and checked for the selection, the renderer and the sort settings.
    BOOL LoadContextMenu(CMenu &menu) const;
    void PrepareMenu(CMenu &popup) const;

    const std::vector<std::unique_ptr<CPicItem>> &Cells() const { return m_cells; }
    const CString &Folder() const { return m_folder; }
    BOOL IsBusy() const { return m_busy; }
    int Columns() const { return m_columns; }
    int ScrollOffset() const { return m_scrollOffset; }
    int ScrollExtent() const { return m_extent; }
    zira::ImgViewFilter &Filter() { return m_filter; }
    void SetKeywords(std::vector<std::string> keywords) { m_keywords = std::move(keywords); }
    CPicItem *RenderingCell() const { return m_rendering; }
    CProgressCtrl *ProgressBar() const { return m_progress.get(); }
    // The last status message of the list (files a deletion left where they were).
    const CString &StatusText() const { return m_status; }
    // The selected cells' paths, in display order.
    std::vector<std::string> SelectedPaths() const;
    // Puts the selected paths on the clipboard as a file list; with copy, marked as to be copied
    // ("Preferred DropEffect" 1). FALSE when the clipboard cannot be opened.
    BOOL CopyToClipboard(bool copy);
    // The information window and the image query, once made.
    CRipInfoWnd *InfoWindow() const { return m_info.get(); }
    CDlgImgQuery *QueryDialog() const { return m_query.get(); }
    // What the selection offers when dragged out.
    COleDataSource &DropData() { return m_dropData; }

    // Waits (serving messages) until the renderer ended: false after timeoutMs.
    bool WaitRenderer(DWORD timeoutMs);

    void OnDraw(CDC *dc) override;
    void OnInitialUpdate() override;
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;

    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnEraseBkgnd(CDC *dc);
    void OnSize(UINT type, int cx, int cy);
    void OnVScroll(UINT code, UINT position, CScrollBar *bar);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnContextMenu(CWnd *wnd, CPoint point);
    void OnDestroy();
    LRESULT OnPreviewProgress(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellStart(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellDone(WPARAM wParam, LPARAM lParam);
    LRESULT OnRenderEnd(WPARAM wParam, LPARAM lParam);
    void OnPrint();
    void OnAddToQueue();
    void OnRefresh();
    void OnReloadPreviews();
    void OnSortDate();
    void OnSortName();
    void OnSortSize();
    void OnAscending();
    void OnDescending();
    void OnDelete();
    void OnStopRendering();
    void OnProperties();
    void OnViewFilter();
    void OnImageQueryDialog();
    void OnCopyFiles();
    void OnClipboardFiles();
    LRESULT OnImageQuery(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Renderer;

    zira::ImageSourceLease *FirstSource() const;
    zira::ImageSourceLease *SecondSource() const;
    CString ProgramFolder() const;
    // Where the list keeps its filter: the application's data folder (the folder a test set).
    CString DataFolder() const;
    void ClearCells();
    void StartRenderer();
    // Stops the renderer and waits for its end (bounded): false when it is still running.
    bool StopRenderer();
    void EndRenderer();
    CPicItem *CellById(UINT id) const;
    CPicItem *CellAt(CPoint point) const;
    void SortBy(UINT key);
    void PlaceProgress();
    // Drags the selection out (the click on a selected cell): the effect the drop had.
    DROPEFFECT DragSelection();
    void SelectInBand(const CRect &band);
    void ShowInfoOf(const CPicItem *cell);

    std::vector<std::unique_ptr<CPicItem>> m_cells;
    std::vector<std::string> m_nameKeys;
    std::vector<std::string> m_keywords;
    CString m_folder;
    zira::ImgViewFilter m_filter{};
    CFont m_font;
    HICON m_failureIcon = nullptr;
    HBITMAP m_background = nullptr;
    int m_scrollOffset = 0;
    int m_extent = 0;
    int m_columns = 0;
    BOOL m_busy = FALSE;
    CPicItem *m_rendering = nullptr;
    CPicItem *m_anchor = nullptr;
    std::unique_ptr<CProgressCtrl> m_progress;
    std::shared_ptr<Renderer> m_renderer;
    UINT m_nextId = 1;
    std::string m_typed;
    DWORD m_typedAt = 0;
    zira::PrintControl *m_print = nullptr;
    zira::AppSettings *m_settings = nullptr;
    zira::JobControl *m_jobs = nullptr;
    zira::OperatorDesk *m_desk = nullptr;
    zira::ImageSourceLease *m_first = nullptr;
    zira::ImageSourceLease *m_second = nullptr;
    CString m_programFolder;
    CString m_status;
    CPoint m_menuPoint{0, 0};
    std::unique_ptr<CRipInfoWnd> m_info;
    std::unique_ptr<CDlgImgQuery> m_query;
    COleDataSource m_dropData;
};
