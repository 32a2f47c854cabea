/*
 * Shows the image files of one folder as a grid of thumbnail cells, each a CPicItem owned by
 * m_cells. LoadFolder gathers the files with a rip type's extension and filters them by query
 * keywords, the view filter and repeated name keys; it then sorts them, lays them out and starts a
 * Renderer thread. That thread works from a snapshot of the pending cells and posts start, done
 * and end messages, which the handlers apply to the cells found by id. m_busy is set while a load
 * or render runs; it greys commands, and a renderer must be stopped before a new load. Mouse, keys
 * and the context menu drive selection, printing and queueing, moving files into "Del", the
 * clipboard and dragging files out.
 */
#include "app/workspace/ImgPreList.h"

#include "app/core/AppStrings.h"
#include "app/core/DlgImgQuery.h"
#include "app/core/RipInfoWnd.h"
#include "app/core/ImageSourceLease.h"
#include "app/core/AppServices.h"
#include "app/core/AppSettings.h"
#include "app/core/JobControl.h"
#include "app/core/OperatorDesk.h"
#include "app/core/PrintControl.h"
#include "app/res/TextIds.h"
#include "app/workspace/BrowseStart.h"
#include "app/workspace/ImgVFilterDlg.h"
#include "app/workspace/ListRules.h"
#include "app/workspace/PreviewFile.h"
#include "app/core/PumpingWait.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/ctrl/mfc/RectTracker.h"
#include "platform/ui/dnd/Clipboard.h"
#include "platform/ui/dnd/DropFiles.h"
#include "platform/ui/res/ImageResources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace {

// The progress bar starts this many pixels above the bottom of the rendering cell and is this
// tall. For a cell bottom of 200, the bar spans 188 to 199.
constexpr int kProgressStrip = 12, kProgressHeight = 11;
constexpr char kDeleteQuestionText[] = "Delete the selected files?";

// Lengths are compared first, so strings of different size are unequal without a scan. Each byte
// goes through unsigned char so that tolower gets a valid value for bytes above 127.
bool EqualNoCase(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The substring is taken only after the length check, so a prefix longer than the text gives
// false.
bool StartsWithNoCase(const std::string &text, const std::string &prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Gives the part after the last '/', or the whole path when it has none. A backslash is not a
// separator here.
std::string NameOf(const CString &path) {
    const std::string p = static_cast<const char *>(path);
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// -1, 0 or 1 by the sort key (0 date, 1 name, 2 size); size counts equal as larger.
int CompareCells(const CPicItem &a, const CPicItem &b, UINT key) {
    // Any key other than 1 or 2 sorts by date. Because size never gives 0, an ascending sort swaps
    // two cells of equal size.
    switch (key) {
    case 1: {
        const int c = a.m_nameKey.compare(b.m_nameKey);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case 2:
        return a.m_dataSize < b.m_dataSize ? -1 : 1;
    default:
        return zira::CompareSystemTimes(a.m_fileTime, b.m_fileTime);
    }
}

// The current time in UTC, used as the reference time for the view filter's age test.
SYSTEMTIME UtcNow() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return now;
}

} // namespace

// What the renderer shares with its list: a snapshot of the cells to render (their ids and
// paths), never the cells themselves, so the list may sort or redraw while it runs.
struct CImgPreList::Renderer {
    // A copy of a pending cell's id and paths, taken when the renderer starts, so the thread never
    // touches a CPicItem.
    struct Job {
        UINT id;
        std::string path, previewPath;
    };
    // Set to 1 from the window's thread. It is checked before each job, and its address is passed
    // to GeneratePreviewFile.
    std::atomic<int> stop{0};
    HANDLE thread = nullptr;
    HWND window = nullptr;
    std::vector<Job> jobs;
    zira::ImageSourceLease *source = nullptr;
    // StartRenderer points this at the renderer itself before the thread runs. Run moves it into a
    // local, so the Renderer lives until Run returns even after the list drops m_renderer.
    std::shared_ptr<Renderer> self; // kept by the running thread

    // Whichever owner releases the Renderer last closes the thread handle.
    ~Renderer() {
        if (thread) CloseHandle(thread);
    }
    // For each job it posts the start with the cell id, generates the preview, then posts the done
    // with the result. It always posts the end as its last act, including after a stop.
    static DWORD WINAPI Run(LPVOID parameter) {
        Renderer *r = static_cast<Renderer *>(parameter);
        std::shared_ptr<Renderer> keep = std::move(r->self);
        for (const Job &job : r->jobs) {
            // A stop leaves the remaining jobs unposted, so their cells keep m_pending.
            if (r->stop.load()) break;
            ::PostMessage(r->window, WM_LIST_CELL_START, job.id, 0);
            const int result =
                GeneratePreviewFile(r->window, job.path.c_str(), job.previewPath.c_str(), &r->stop,
                                    IMGSRC_MODE_FILE | IMGSRC_MODE_BOTTOM_UP, r->source);
            // A stopped preview is not finished: the cell stays pending.
            if (result == PREVIEW_DONE && r->stop.load()) break;
            ::PostMessage(r->window, WM_LIST_CELL_DONE, job.id, result);
        }
        ::PostMessage(r->window, WM_LIST_RENDER_END, 0, 0);
        return 0;
    }
};

IMPLEMENT_DYNCREATE(CImgPreList, CView)

BEGIN_MESSAGE_MAP(CImgPreList, CView)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
ON_MESSAGE(WM_PREVIEW_PROGRESS, OnPreviewProgress)
ON_MESSAGE(WM_LIST_CELL_START, OnCellStart)
ON_MESSAGE(WM_LIST_CELL_DONE, OnCellDone)
ON_MESSAGE(WM_LIST_RENDER_END, OnRenderEnd)
ON_COMMAND(ID_LIST_PRINT, OnPrint)
ON_COMMAND(ID_LIST_ADD_TO_QUEUE, OnAddToQueue)
ON_COMMAND(ID_LIST_REFRESH, OnRefresh)
ON_COMMAND(ID_LIST_RELOAD_PREVIEWS, OnReloadPreviews)
ON_COMMAND(ID_LIST_SORT_DATE, OnSortDate)
ON_COMMAND(ID_LIST_SORT_NAME, OnSortName)
ON_COMMAND(ID_LIST_SORT_SIZE, OnSortSize)
ON_COMMAND(ID_LIST_ASCENDING, OnAscending)
ON_COMMAND(ID_LIST_DESCENDING, OnDescending)
ON_COMMAND(ID_LIST_DELETE, OnDelete)
ON_COMMAND(ID_LIST_STOP_RENDERING, OnStopRendering)
ON_COMMAND(ID_LIST_PROPERTIES, OnProperties)
ON_COMMAND(ID_LIST_VIEW_FILTER, OnViewFilter)
ON_COMMAND(ID_LIST_IMAGE_QUERY, OnImageQueryDialog)
ON_COMMAND(ID_LIST_COPY_FILES, OnCopyFiles)
ON_COMMAND(ID_LIST_CLIPBOARD_FILES, OnClipboardFiles)
ON_MESSAGE(WM_IMGSEARCH_APPLY, OnImageQuery)
END_MESSAGE_MAP()

CImgPreList::CImgPreList() {
    // A 14-pixel font whose handle every cell receives for its text.
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, "Arial");
    // One failure icon shared by all cells.
    m_failureIcon = LoadIcon(nullptr, MAKEINTRESOURCE(zira::kFailureIconId));
}

// The renderer is stopped before the cells are cleared. The background bitmap is owned here and
// deleted.
CImgPreList::~CImgPreList() {
    StopRenderer();
    ClearCells();
    if (m_background) DeleteObject(m_background);
}

// Only the pointers are stored. Any of them may be null, and each user checks before use.
void CImgPreList::SetServices(const zira::AppServices &services) {
    m_print = services.print;
    m_settings = services.settings;
    m_jobs = services.jobs;
    m_desk = services.desk;
}

// An explicitly set m_first wins; otherwise turn 0 of the print control is used. The result is
// null when neither exists. The first source serves fact reading on this thread, and the second
// serves the renderer.
zira::ImageSourceLease *CImgPreList::FirstSource() const {
    if (m_first) return m_first;
    return m_print ? &m_print->ImageSourceTurn(0) : nullptr;
}

zira::ImageSourceLease *CImgPreList::SecondSource() const {
    if (m_second) return m_second;
    return m_print ? &m_print->ImageSourceTurn(1) : nullptr;
}

// A set m_programFolder wins. With neither that folder nor settings, the empty m_programFolder is
// returned.
CString CImgPreList::ProgramFolder() const {
    if (!m_programFolder.IsEmpty() || m_settings == nullptr) return m_programFolder;
    return m_settings->ProgramFolder().c_str();
}

// A set m_programFolder is returned here as well, so both folders are then the same.
CString CImgPreList::DataFolder() const {
    if (!m_programFolder.IsEmpty() || m_settings == nullptr) return m_programFolder;
    return m_settings->DataFolder().c_str();
}

BOOL CImgPreList::PreCreateWindow(CREATESTRUCT &cs) {
    cs.style |= WS_VSCROLL;
    return CView::PreCreateWindow(cs);
}

int CImgPreList::OnCreate(LPCREATESTRUCT cs) {
    return CView::OnCreate(cs);
}

void CImgPreList::OnInitialUpdate() {
    Init();
}

// The background is reloaded on each call, and the previous one is deleted. The filter is read
// even without a window, but loading a folder needs one.
void CImgPreList::Init() {
    const CString program = ProgramFolder();
    if (m_background) DeleteObject(m_background);
    // The result is null when the file is missing or unreadable. OnDraw then fills the client area
    // with white.
    m_background = static_cast<HBITMAP>(
        LoadImage(nullptr, program + "/oem/logo.jsg", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    m_filter = zira::ReadImgViewFilter(DataFolder() + "/LogFile/filter.ini");
    if (!m_hWnd) return;
    ShowScrollBar(m_hWnd, SB_VERT, TRUE);
    LoadFolder(zira::BrowseStartFolder(m_settings).c_str());
}

// m_rendering and m_anchor point into the cells, so they are reset with them. A renderer still
// running holds only ids, and its later reports find no cell.
void CImgPreList::ClearCells() {
    m_cells.clear();
    m_rendering = nullptr;
    m_anchor = nullptr;
    m_scrollOffset = 0;
}

// Returns FALSE when there is no first source, the renderer will not stop in time, the folder is
// empty, there is no rip type, or the hold fails. Apart from the name keys, nothing changes in
// those cases.
BOOL CImgPreList::LoadFolder(LPCTSTR folder) {
    zira::ImageSourceLease *first = FirstSource();
    if (first == nullptr || first->Source() == nullptr) return FALSE;
    // A renderer stops after its current row; a load waits for that, serving the messages.
    if (m_busy && !StopRenderer()) return FALSE;
    m_nameKeys.clear();
    // A null folder is treated as empty.
    const CString given = folder ? folder : "";
    if (given.IsEmpty()) return FALSE;
    CString withSlash = given;
    // A trailing slash lets names be appended directly, so "D:/img" becomes "D:/img/".
    if (withSlash.Right(1) != "/") withSlash += "/";
    CRipManager *rips = CImgDataSrc::GetRipMan();
    const int types = rips ? rips->GetRipItemCount() : 0;
    if (types <= 0) return FALSE;
    std::string extensions;
    // strnlen bounds each extName by its field size. For types "tif" and "eps", the string becomes
    // ".tif.eps".
    for (int i = 0; i < types; ++i)
        if (const tag_RIPITEM *item = rips->GetRipItemByIndex(i))
            extensions.append(".").append(item->extName,
                                          strnlen(item->extName, sizeof item->extName));
    // The facts are read on this thread: its turn at the first source for the whole folder.
    zira::ImageSourceHold hold(*first, nullptr, zira::kListInfoTurnWaitMs);
    // The hold is false when the turn is not gained within kListInfoTurnWaitMs.
    if (!hold) return FALSE;
    // Set while the facts are read, so the menu greys its busy items. StartRenderer later sets or
    // clears it.
    m_busy = TRUE;
    ClearCells();
    m_folder = withSlash;
    if (m_hWnd) Invalidate(FALSE);
    // The folder is remembered in the profile, as given without the added slash, only when at
    // least one file was added.
    if (AddFolderFiles(m_folder, extensions) > 0)
        if (CWinApp *app = AfxGetApp()) app->WriteProfileString("PRINTER", "BrowseDir", given);
    // The hold covers only the reading of facts. It is released before sorting and rendering.
    hold.Close();
    // Also applies m_filter.sortAscending.
    SortBy(m_filter.sortKey);
    RecalcLayout();
    StartRenderer();
    return TRUE;
}

// Returns the number of cells added, or 0 when the folder cannot be opened. An iteration error
// ends the listing but keeps the names already found. An entry whose directory test fails counts
// as a file.
int CImgPreList::AddFolderFiles(const CString &folder, const std::string &extensions) {
    std::error_code error;
    std::filesystem::directory_iterator it(static_cast<const char *>(folder), error);
    if (error) return 0;
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::error_code kind;
        if (it->is_directory(kind)) continue;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end()); // the directory's order is no order
    int added = 0;
    for (const std::string &name : names)
        if (zira::HasRipExtension(name, extensions) && AddFile(folder + name.c_str())) ++added;
    return added;
}

// Returns null when the file is refused. The tests run in this order: keywords on the name (an
// empty name passes), a path already listed (ignoring case), LoadInfo failing, the view filter,
// and a repeated name key.
CPicItem *CImgPreList::AddFile(LPCTSTR path) {
    const CString p = path;
    const std::string name = NameOf(p);
    if (!m_keywords.empty() && !name.empty() && !zira::MatchesKeywords(name, m_keywords))
        return nullptr;
    for (const auto &cell : m_cells)
        if (cell->m_path.CompareNoCase(p) == 0) return nullptr;
    // The id is taken before the tests, so a refused file still uses one. Ids are never reused
    // while the list lives, which lets late renderer reports for removed cells miss.
    auto cell = std::make_unique<CPicItem>(m_hWnd, m_nextId++, static_cast<HFONT>(m_font.m_hObject),
                                           m_failureIcon);
    zira::ImageSourceLease *first = FirstSource();
    if (!cell->LoadInfo(p, first ? first->Source() : nullptr)) return nullptr;
    if (!zira::PassesViewFilter(m_filter, cell->m_printCount, cell->m_fileTime, UtcNow()))
        return nullptr;
    // Only cells of the signature type are checked against name keys. The first cell with a key
    // wins over later ones that match it ignoring case, and an empty key matches none.
    if (cell->m_imageInfo.imageType == zira::kNameKeySignature) {
        for (const std::string &key : m_nameKeys)
            if (!key.empty() && EqualNoCase(key, cell->m_nameKey)) return nullptr;
        m_nameKeys.push_back(cell->m_nameKey);
    }
    // A cell whose thumbnail already loads is not pending, so the renderer skips it.
    if (cell->LoadThumbBitmap()) cell->m_pending = 0;
    m_cells.push_back(std::move(cell));
    return m_cells.back().get();
}

// Callers start it only when m_busy is clear or after StopRenderer, since it replaces m_renderer.
// With no pending cell or no window, it only clears m_busy.
void CImgPreList::StartRenderer() {
    auto renderer = std::make_shared<Renderer>();
    renderer->window = m_hWnd;
    renderer->source = SecondSource();
    for (const auto &cell : m_cells)
        if (cell->m_pending)
            renderer->jobs.push_back({cell->m_id, static_cast<const char *>(cell->m_path),
                                      static_cast<const char *>(cell->m_previewPath)});
    if (renderer->jobs.empty() || m_hWnd == nullptr) {
        m_busy = FALSE;
        return;
    }
    renderer->self = renderer;
    // The thread starts suspended so that its priority and m_renderer are set before it can post
    // anything.
    renderer->thread =
        CreateThread(nullptr, 0, &Renderer::Run, renderer.get(), CREATE_SUSPENDED, nullptr);
    if (renderer->thread == nullptr) {
        renderer->self.reset();
        m_busy = FALSE;
        return;
    }
    // Previews give way to a job that prints.
    SetThreadPriority(renderer->thread, m_print && m_print->Printing() ? THREAD_PRIORITY_LOWEST
                                                                       : THREAD_PRIORITY_NORMAL);
    m_renderer = renderer;
    m_busy = TRUE;
    ResumeThread(renderer->thread);
}

// Only signals the stop. The thread's end message then finishes it through OnRenderEnd.
void CImgPreList::StopRendering() {
    if (m_renderer) m_renderer->stop = 1;
}

// The local copy keeps the Renderer alive while WaitPumping dispatches messages, which may already
// run OnRenderEnd and reset m_renderer. The equality check ends only the renderer still current.
// Returns false on timeout with m_renderer still set.
bool CImgPreList::WaitRenderer(DWORD timeoutMs) {
    if (!m_renderer) return true;
    std::shared_ptr<Renderer> renderer = m_renderer;
    if (!zira::WaitPumping(renderer->thread, timeoutMs)) return false;
    // Its last reports are handled before the list goes on.
    if (m_renderer == renderer) EndRenderer();
    return true;
}

// True when no renderer runs or it ended within kWorkerStopWaitMs.
bool CImgPreList::StopRenderer() {
    if (!m_renderer) return true;
    m_renderer->stop = 1;
    return WaitRenderer(zira::kWorkerStopWaitMs);
}

// Of the queued list reports, only the done messages are applied; the rest of that message range
// is discarded, as are pending progress messages.
void CImgPreList::EndRenderer() {
    if (m_hWnd) {
        // The reports still queued are taken now, in order, while the cells exist.
        MSG msg;
        while (PeekMessage(&msg, m_hWnd, WM_LIST_CELL_START, WM_LIST_RENDER_END, PM_REMOVE))
            if (msg.message == WM_LIST_CELL_DONE) OnCellDone(msg.wParam, msg.lParam);
        while (PeekMessage(&msg, m_hWnd, WM_PREVIEW_PROGRESS, WM_PREVIEW_PROGRESS, PM_REMOVE)) {
        }
    }
    m_renderer.reset();
    m_rendering = nullptr;
    m_busy = FALSE;
    if (m_progress && m_progress->m_hWnd) m_progress->ShowWindow(SW_HIDE);
}

// A linear search by id. It gives null for a cell no longer listed, so late reports are dropped.
CPicItem *CImgPreList::CellById(UINT id) const {
    for (const auto &cell : m_cells)
        if (cell->m_id == id) return cell.get();
    return nullptr;
}

// Ignored once no renderer exists, so a stray start does not mark a cell.
LRESULT CImgPreList::OnCellStart(WPARAM wParam, LPARAM) {
    if (m_renderer) m_rendering = CellById(static_cast<UINT>(wParam));
    return 0;
}

// Any result other than PREVIEW_DONE marks the cell failed. m_pending is cleared either way, so
// the cell is not tried again until its previews are reloaded.
LRESULT CImgPreList::OnCellDone(WPARAM wParam, LPARAM lParam) {
    CPicItem *cell = CellById(static_cast<UINT>(wParam));
    if (cell == nullptr) return 0;
    if (lParam != PREVIEW_DONE) cell->m_failed = 1;
    cell->m_pending = 0;
    if (cell == m_rendering) m_rendering = nullptr;
    RedrawItem(cell);
    return 0;
}

LRESULT CImgPreList::OnRenderEnd(WPARAM, LPARAM) {
    if (!m_renderer) return 0;
    // The thread posts this as its last act: it ends at once.
    WaitRenderer(zira::kWorkerStopWaitMs);
    return 0;
}

// On the first failure to load, the cell is marked failed without invalidating. Once a cell is
// failed, later calls invalidate its visible rectangle.
void CImgPreList::RedrawItem(CPicItem *cell) {
    if (!cell->LoadThumbBitmap() && !cell->m_failed) {
        // The next painting shows the failure icon.
        cell->m_failed = 1;
        return;
    }
    if (m_hWnd && cell->m_visible) InvalidateRect(&cell->m_rect, FALSE);
}

// Skipped when there is no bar or no cell is rendering. Called after each layout so the bar
// follows its cell while scrolling.
void CImgPreList::PlaceProgress() {
    if (!m_progress || !m_progress->m_hWnd || m_rendering == nullptr) return;
    const CRect &r = m_rendering->m_rect;
    m_progress->MoveWindow(r.left, r.bottom - kProgressStrip, r.Width(), kProgressHeight);
}

// wParam 0 with lParam 0 starts a preview: the bar is created on first use, shown and set to 0.
// wParam 1 sets the percent in lParam, and wParam 0 with lParam 1 hides the bar. All are ignored
// when the rendering cell is unknown or off screen.
LRESULT CImgPreList::OnPreviewProgress(WPARAM wParam, LPARAM lParam) {
    if (m_rendering == nullptr || !m_rendering->m_visible) return 0;
    const int code = static_cast<int>(static_cast<INT_PTR>(wParam));
    if (code == 0 && lParam == 0) {
        if (!m_progress) {
            m_progress = std::make_unique<CProgressCtrl>();
            // A failed creation leaves no bar, and the next start tries again.
            if (!m_progress->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), this, 0)) {
                m_progress.reset();
                return 0;
            }
            m_progress->SetRange(0, 100);
            m_progress->SetStep(1);
        }
        PlaceProgress();
        m_progress->ShowWindow(SW_SHOW);
        m_progress->SetPos(0);
    } else if (code == 1) {
        if (m_progress) m_progress->SetPos(static_cast<int>(lParam));
    } else if (code == 0 && lParam == 1) {
        if (m_progress) m_progress->ShowWindow(SW_HIDE);
    }
    return 0;
}

// An exchange sort of the cell pointers, O(n²) and not stable. The cells themselves stay in place,
// so pointers held to them remain valid.
void CImgPreList::SortBy(UINT key) {
    const bool ascending = m_filter.sortAscending != 0;
    const size_t n = m_cells.size();
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const int c = CompareCells(*m_cells[i], *m_cells[j], key);
            if (ascending ? c > 0 : c < 0) std::swap(m_cells[i], m_cells[j]);
        }
    m_filter.sortKey = key;
}

void CImgPreList::SortItems(UINT key) {
    SortBy(key);
}

// LayOutCells gives each cell's rectangle and visibility, the column count, the scroll extent and
// a clamped offset. With fewer than one column, the previous layout stays.
void CImgPreList::RecalcLayout() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const zira::ListLayout layout = zira::LayOutCells(
        static_cast<int>(m_cells.size()), client.Width(), client.Height(), m_scrollOffset);
    if (layout.columns < 1) return;
    m_columns = layout.columns;
    m_extent = layout.extent;
    m_scrollOffset = layout.scrollOffset;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        m_cells[i]->m_rect = layout.cells[i];
        m_cells[i]->m_visible = layout.visible[i] ? 1 : 0;
    }
    // Since the offset is 0 or negative, the scroll position is its negation. An extent of 0 hides
    // the bar.
    if (m_extent > 0) {
        ShowScrollBar(m_hWnd, SB_VERT, TRUE);
        SetScrollRange(m_hWnd, SB_VERT, 0, m_extent, FALSE);
        SetScrollPos(m_hWnd, SB_VERT, -m_scrollOffset, TRUE);
    } else {
        ShowScrollBar(m_hWnd, SB_VERT, FALSE);
    }
    PlaceProgress();
    Invalidate(FALSE);
    // Paints at once rather than waiting for the next paint message.
    UpdateWindow();
}

// Clamps to the range from -extent to 0: with an extent of 300, -500 becomes -300 and 20 becomes
// 0. An unchanged offset skips the relayout.
void CImgPreList::SetScrollOffset(int offset) {
    int o = std::min(offset, 0);
    if (o < -m_extent) o = -std::max(m_extent, 0);
    if (o == m_scrollOffset) return;
    m_scrollOffset = o;
    RecalcLayout();
}

// Erasing is skipped because OnDraw covers the whole client area from a memory bitmap, which
// avoids flicker.
BOOL CImgPreList::OnEraseBkgnd(CDC *) {
    return TRUE;
}

// Draws into a memory bitmap of at least 1x1 pixel, so an empty client area still gets a valid
// bitmap, and then copies it in one BitBlt.
void CImgPreList::OnDraw(CDC *dc) {
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, std::max<LONG>(client.Width(), 1),
                                  std::max<LONG>(client.Height(), 1));
    CBitmap *old = memory.SelectObject(&canvas);
    if (m_background) {
        CBitmap logo;
        // Attach and Detach lend m_background to the CBitmap so that it is not deleted when logo
        // goes out of scope.
        logo.Attach(m_background);
        CBrush tiles;
        tiles.CreatePatternBrush(&logo);
        memory.FillRect(&client, &tiles);
        logo.Detach();
    } else {
        memory.FillSolidRect(&client, RGB(255, 255, 255));
    }
    // Every cell is drawn, and each cell's Draw uses its own state.
    for (const auto &cell : m_cells)
        cell->Draw(memory);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CImgPreList::OnSize(UINT type, int cx, int cy) {
    CView::OnSize(type, cx, cy);
    RecalcLayout();
}

// A line is one pixel and a page is the client height. Other codes are ignored. The position is
// clamped to the range from 0 to the extent and becomes the offset's negation.
void CImgPreList::OnVScroll(UINT code, UINT position, CScrollBar *) {
    CRect client;
    GetClientRect(&client);
    int pos = GetScrollPos(m_hWnd, SB_VERT);
    switch (code) {
    case SB_LINEUP:
        pos -= 1;
        break;
    case SB_LINEDOWN:
        pos += 1;
        break;
    case SB_PAGEUP:
        pos -= client.Height();
        break;
    case SB_PAGEDOWN:
        pos += client.Height();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = static_cast<int>(position);
        break;
    default:
        return;
    }
    pos = std::clamp(pos, 0, std::max(m_extent, 0));
    SetScrollPos(m_hWnd, SB_VERT, pos, TRUE);
    SetScrollOffset(-pos);
}

// One wheel notch of 120 moves 12 pixels. From position 50, a notch up gives position 38 and
// offset -38.
BOOL CImgPreList::OnMouseWheel(UINT flags, short delta, CPoint point) {
    const int d = delta / 10;
    const int old = GetScrollPos(m_hWnd, SB_VERT);
    SetScrollPos(m_hWnd, SB_VERT, std::clamp(old - d, 0, std::max(m_extent, 0)), TRUE);
    SetScrollOffset(std::clamp(d - old, -std::max(m_extent, 0), 0));
    return CView::OnMouseWheel(flags, delta, point);
}

// Only visible cells are hit, and the first in list order wins.
CPicItem *CImgPreList::CellAt(CPoint point) const {
    for (const auto &cell : m_cells)
        if (cell->m_visible && cell->m_rect.PtInRect(point)) return cell.get();
    return nullptr;
}

// Only the cells that change and are on screen are invalidated.
void CImgPreList::DeselectAll() {
    for (const auto &cell : m_cells)
        if (cell->m_selected) {
            cell->m_selected = 0;
            if (cell->m_visible && m_hWnd) InvalidateRect(&cell->m_rect, FALSE);
        }
    m_anchor = nullptr;
}

// Without Ctrl, the selection is replaced. A click toggles the cell and shows its info when the
// anchor changes. A press on empty space tracks a rubber band instead.
void CImgPreList::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    CPicItem *cell = CellAt(point);
    // A press on the selection drags it out; a drop that copied it ends the click there.
    if (cell && cell->m_selected && DragSelection() == DROPEFFECT_COPY) {
        CView::OnLButtonDown(flags, point);
        return;
    }
    if (!(flags & MK_CONTROL)) DeselectAll();
    if (cell) {
        cell->m_selected = !cell->m_selected;
        RedrawItem(cell);
        if (cell != m_anchor) ShowInfoOf(cell);
        m_anchor = cell;
    } else {
        CRectTracker band;
        if (band.TrackRubberBand(this, point, TRUE)) {
            band.m_rect.NormalizeRect();
            SelectInBand(band.m_rect);
        }
    }
    CView::OnLButtonDown(flags, point);
}

// A cell is added to the selection when any of its four corners lies in the band, so a band wholly
// inside one cell selects nothing. Off-screen cells are selected without a redraw.
void CImgPreList::SelectInBand(const CRect &band) {
    for (const auto &cell : m_cells) {
        const CRect &r = cell->m_rect;
        const CPoint corners[] = {
            {r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
        if (std::none_of(std::begin(corners), std::end(corners),
                         [&band](const CPoint &p) { return band.PtInRect(p) != FALSE; }))
            continue;
        cell->m_selected = 1;
        if (cell->m_visible) RedrawItem(cell.get());
    }
}

std::vector<std::string> CImgPreList::SelectedPaths() const {
    std::vector<std::string> paths;
    for (const auto &cell : m_cells)
        if (cell->m_selected) paths.push_back(static_cast<const char *>(cell->m_path));
    return paths;
}

// The block is a DROPFILES header followed by zero-ended ANSI names (fWide FALSE) in a fixed block
// of kDragBlockBytes. GHND zeroes the memory, so the terminators are already there. A path that
// does not fit is skipped, while a later, shorter one may still fit.
DROPEFFECT CImgPreList::DragSelection() {
    HGLOBAL memory = GlobalAlloc(GHND, zira::kDragBlockBytes);
    if (memory == nullptr) return DROPEFFECT_NONE;
    BYTE *block = static_cast<BYTE *>(GlobalLock(memory));
    const DROPFILES header{zira::kDragNamesOffset, POINT{0, 0}, FALSE, FALSE};
    std::memcpy(block, &header, sizeof header);
    size_t at = zira::kDragNamesOffset;
    for (const std::string &path : SelectedPaths()) {
        // The name's zero byte and the list's closing zero byte stay inside the block.
        if (at + path.size() + 2 > zira::kDragBlockBytes) continue;
        std::memcpy(block + at, path.data(), path.size());
        at += path.size() + 1;
    }
    GlobalUnlock(memory);
    m_dropData.Empty();
    m_dropData.CacheGlobalData(CF_HDROP, memory);
    return m_dropData.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

// The info window is updated only while it is already shown.
void CImgPreList::ShowInfoOf(const CPicItem *cell) {
    if (m_info && m_info->m_hWnd && m_info->IsWindowVisible())
        m_info->ShowInfo(cell->m_infoText, 0);
}

// The first click of the double click has already selected the cell that is then printed.
void CImgPreList::OnLButtonDblClk(UINT flags, CPoint point) {
    OnPrint();
    CView::OnLButtonDblClk(flags, point);
}

// A negative from starts at the first selected cell, and nothing happens when none is selected. A
// target outside the list is ignored: with 10 cells, from 8 with a delta of 4 does nothing.
void CImgPreList::MoveSelection(int delta, int from) {
    if (from < 0) {
        from = -1;
        for (size_t i = 0; i < m_cells.size(); ++i)
            if (m_cells[i]->m_selected) {
                from = static_cast<int>(i);
                break;
            }
        if (from < 0) return;
    }
    const long long target = static_cast<long long>(from) + delta;
    if (target < 0 || target >= static_cast<long long>(m_cells.size())) return;
    DeselectAll();
    CPicItem *cell = m_cells[static_cast<size_t>(target)].get();
    cell->m_selected = 1;
    CRect client;
    if (m_hWnd) GetClientRect(&client);
    // The cell is scrolled in by the amount it sticks out. With a cell bottom of 620 and a client
    // bottom of 600, the offset drops by 20.
    if (m_hWnd && (cell->m_rect.top < client.top || cell->m_rect.bottom > client.bottom)) {
        const int by = cell->m_rect.bottom > client.bottom ? cell->m_rect.bottom - client.bottom
                                                           : cell->m_rect.top - client.top;
        SetScrollOffset(m_scrollOffset - by);
        SetScrollPos(m_hWnd, SB_VERT, -m_scrollOffset, TRUE);
    } else {
        RedrawItem(cell);
    }
    if (cell != m_anchor) ShowInfoOf(cell);
    m_anchor = cell;
}

// The window is measured from the first key of a run, since m_typedAt is set only on a reset. Each
// run holds at most kTypeAheadMax characters. MoveSelection(i, 0) selects index i.
void CImgPreList::TypeAhead(UINT key) {
    const DWORD now = GetTickCount();
    if (now - m_typedAt > zira::kTypeAheadMs) {
        m_typed.clear();
        m_typedAt = now;
    }
    // The virtual-key codes of letters and digits equal their uppercase ASCII codes, and the match
    // ignores case.
    if (m_typed.size() < zira::kTypeAheadMax) m_typed += static_cast<char>(key);
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (StartsWithNoCase(m_cells[i]->m_nameKey, m_typed)) {
            MoveSelection(static_cast<int>(i), 0);
            return;
        }
}

// Up and down move by one row, which is m_columns cells.
void CImgPreList::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    switch (key) {
    case VK_LEFT:
        MoveSelection(-1, -1);
        break;
    case VK_RIGHT:
        MoveSelection(1, -1);
        break;
    case VK_UP:
        MoveSelection(-m_columns, -1);
        break;
    case VK_DOWN:
        MoveSelection(m_columns, -1);
        break;
    case VK_DELETE:
        DeleteSelected();
        break;
    case VK_F5:
        OnRefresh();
        break;
    case VK_F7:
        OnReloadPreviews();
        break;
    default:
        TypeAhead(key);
        break;
    }
    CView::OnKeyDown(key, repeat, flags);
}

// A menu without submenu 0 is destroyed and counts as a failure.
BOOL CImgPreList::LoadContextMenu(CMenu &menu) const {
    if (menu.LoadMenu(IDR_LIST_MENU) && menu.GetSubMenu(0) != nullptr) return TRUE;
    if (menu.m_hMenu) menu.DestroyMenu();
    return FALSE;
}

// Print, delete, reload, properties and queue need a selection, and properties needs exactly one
// cell. While busy, delete, reload and refresh are greyed; otherwise stop is greyed. Submenus 7
// and 8 hold the sort key and the order, and index k matches sort key k (0 date, 1 name, 2 size).
void CImgPreList::PrepareMenu(CMenu &popup) const {
    const auto selected = std::count_if(m_cells.begin(), m_cells.end(),
                                        [](const auto &c) { return c->m_selected != 0; });
    auto grey = [&popup](UINT id, bool off) {
        popup.EnableMenuItem(id, MF_BYCOMMAND | (off ? MF_GRAYED : MF_ENABLED));
    };
    for (UINT id : {ID_LIST_PRINT, ID_LIST_DELETE, ID_LIST_RELOAD_PREVIEWS, ID_LIST_PROPERTIES,
                    ID_LIST_ADD_TO_QUEUE})
        grey(id, selected == 0);
    if (selected >= 2) grey(ID_LIST_PROPERTIES, true);
    if (m_busy) {
        for (UINT id : {ID_LIST_DELETE, ID_LIST_RELOAD_PREVIEWS, ID_LIST_REFRESH})
            grey(id, true);
    } else {
        grey(ID_LIST_STOP_RENDERING, true);
    }
    if (CMenu *sortBy = popup.GetSubMenu(7)) {
        const UINT keys[] = {ID_LIST_SORT_DATE, ID_LIST_SORT_NAME, ID_LIST_SORT_SIZE};
        for (UINT k = 0; k < 3; ++k)
            sortBy->CheckMenuItem(keys[k], MF_BYCOMMAND |
                                               (m_filter.sortKey == k ? MF_CHECKED : MF_UNCHECKED));
    }
    if (CMenu *order = popup.GetSubMenu(8)) {
        order->CheckMenuItem(ID_LIST_ASCENDING,
                             MF_BYCOMMAND | (m_filter.sortAscending ? MF_CHECKED : MF_UNCHECKED));
        order->CheckMenuItem(ID_LIST_DESCENDING,
                             MF_BYCOMMAND | (m_filter.sortAscending ? MF_UNCHECKED : MF_CHECKED));
    }
}

// A right click on an unselected cell makes it the only selection, while a click on empty space
// keeps the selection. The point is stored in client coordinates for OnProperties.
void CImgPreList::OnContextMenu(CWnd *, CPoint point) {
    CPoint client = point;
    ScreenToClient(&client);
    if (CPicItem *cell = CellAt(client); cell && !cell->m_selected) {
        // Ctrl keeps the selection as it is: no menu for a cell outside it.
        if (GetKeyState(VK_CONTROL) & 0x8000) return;
        DeselectAll();
        cell->m_selected = 1;
        RedrawItem(cell);
        m_anchor = cell;
    }
    m_menuPoint = client;
    CMenu menu;
    if (!LoadContextMenu(menu)) return;
    CMenu *popup = menu.GetSubMenu(0);
    PrepareMenu(*popup);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, point.x, point.y, this);
}

// Does nothing while busy. Shift skips the question. Each selected file is moved into a "Del"
// folder beside it, and its preview file is removed. The cell leaves the list whether or not the
// move succeeded, and the names not moved are gathered into m_status.
void CImgPreList::DeleteSelected() {
    if (m_busy) return;
    const bool any = std::any_of(m_cells.begin(), m_cells.end(),
                                 [](const auto &c) { return c->m_selected != 0; });
    if (!any) return;
    if (!(GetKeyState(VK_SHIFT) & 0x8000)) {
        const CString question = zira::LoadAppString(IDS_ASK_DELETE_FILES, kDeleteQuestionText);
        if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    }
    CString refused;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        CPicItem &cell = **it;
        if (!cell.m_selected) {
            ++it;
            continue;
        }
        const std::filesystem::path file = static_cast<const char *>(cell.m_path);
        const std::filesystem::path bin = file.parent_path() / "Del";
        std::error_code error;
        std::filesystem::create_directories(bin, error);
        const std::filesystem::path target = bin / file.filename();
        // A file of that name deleted before is never replaced: this one stays where it is.
        if (std::filesystem::exists(target, error) ||
            (std::filesystem::rename(file, target, error), error)) {
            if (!refused.IsEmpty()) refused += ", ";
            refused += file.filename().c_str();
        }
        std::filesystem::remove(static_cast<const char *>(cell.m_previewPath), error);
        if (m_anchor == &cell) m_anchor = nullptr;
        it = m_cells.erase(it);
    }
    if (!refused.IsEmpty()) m_status = CString("Not moved into Del/: ") + refused;
    // An empty list only resets the offset and repaints.
    if (m_cells.empty()) {
        m_scrollOffset = 0;
        if (m_hWnd) Invalidate(FALSE);
    } else {
        RecalcLayout();
    }
}

// Exactly two selected files go in one call as a pair. Otherwise each file goes alone, the last
// argument true after the first, and the loop stops at the first failure.
void CImgPreList::OnPrint() {
    std::vector<CString> paths;
    for (const auto &cell : m_cells)
        if (cell->m_selected) paths.push_back(cell->m_path);
    if (m_jobs == nullptr || paths.empty()) return;
    if (paths.size() == 2) {
        m_jobs->AddFileToQueue(paths[0], paths[1], TRUE, FALSE);
        return;
    }
    for (size_t i = 0; i < paths.size(); ++i)
        if (!m_jobs->AddFileToQueue(paths[i], nullptr, TRUE, i > 0)) break;
}

// Every selected file is queued, without stopping when one call fails.
void CImgPreList::OnAddToQueue() {
    if (m_jobs == nullptr) return;
    for (const auto &cell : m_cells)
        if (cell->m_selected) m_jobs->AddFileToQueue(cell->m_path, nullptr, FALSE, FALSE);
}

void CImgPreList::OnRefresh() {
    if (!m_busy) LoadFolder(m_folder);
}

// Ignored while busy. Each selected cell loses its preview file and thumbnail and becomes pending
// again. The renderer then takes every pending cell, not only these.
void CImgPreList::OnReloadPreviews() {
    if (m_busy) return;
    for (const auto &cell : m_cells)
        if (cell->m_selected) {
            std::error_code error;
            std::filesystem::remove(static_cast<const char *>(cell->m_previewPath), error);
            cell->ReleaseThumbnail();
            cell->m_pending = 1;
        }
    if (m_hWnd) Invalidate(FALSE);
    StartRenderer();
}

// SortItems only reorders, so each sort command lays the cells out again.
void CImgPreList::OnSortDate() {
    SortItems(0);
    RecalcLayout();
}
void CImgPreList::OnSortName() {
    SortItems(1);
    RecalcLayout();
}
void CImgPreList::OnSortSize() {
    SortItems(2);
    RecalcLayout();
}
// Changing the order keeps the current sort key.
void CImgPreList::OnAscending() {
    m_filter.sortAscending = 1;
    SortItems(m_filter.sortKey);
    RecalcLayout();
}
void CImgPreList::OnDescending() {
    m_filter.sortAscending = 0;
    SortItems(m_filter.sortKey);
    RecalcLayout();
}
void CImgPreList::OnDelete() {
    DeleteSelected();
}
void CImgPreList::OnStopRendering() {
    StopRendering();
}

// Uses the cell under the last context-menu point, not the current selection. The info window is
// created once and moved to that point, flipped left or up when it would pass the full-screen
// area.
void CImgPreList::OnProperties() {
    CPicItem *cell = CellAt(m_menuPoint);
    if (cell == nullptr) return;
    if (!m_info) {
        auto info = std::make_unique<CRipInfoWnd>(this);
        if (!info->Create(this)) return;
        m_info = std::move(info);
    }
    CPoint at = m_menuPoint;
    ClientToScreen(&at);
    CRect window;
    m_info->GetWindowRect(&window);
    // Kept inside the area a full-screen window would have; the window keeps its size.
    if (at.x + window.Width() > GetSystemMetrics(SM_CXFULLSCREEN)) at.x -= window.Width();
    if (at.y + window.Height() > GetSystemMetrics(SM_CYFULLSCREEN)) at.y -= window.Height();
    m_info->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_info->ShowInfo(cell->m_infoText, 0);
}

// A cancelled dialog changes nothing. After OK, the filter is saved under the data folder's
// "LogFile", and a failed write is reported through m_desk when present.
void CImgPreList::OnViewFilter() {
    CImgVFilterDlg dialog(this);
    dialog.SetFilter(m_filter);
    if (dialog.DoModal() != IDOK) return;
    m_filter = dialog.GetFilter();
    const CString logs = DataFolder() + "/LogFile";
    std::error_code ignored; // a folder that cannot be made fails the write below, which is told
    std::filesystem::create_directories(logs.GetString(), ignored);
    if (!zira::WriteImgViewFilter(logs + "/filter.ini", m_filter) && m_desk)
        m_desk->TellWriteFailure("the view filter", (logs + "/filter.ini").GetString());
    // Shown at once: a renderer still running is stopped by the load.
    LoadFolder(m_folder);
}

// The modeless dialog is created once and shown again on later calls. If its creation fails,
// nothing is stored and the next call retries.
void CImgPreList::OnImageQueryDialog() {
    if (!m_query) {
        auto query = std::make_unique<CDlgImgQuery>(this);
        if (!query->Create(this)) return;
        query->m_pOwner = this;
        m_query = std::move(query);
    }
    m_query->ShowWindow(SW_SHOW);
}

// For example, "red*car?x" gives "red", "car" and "x". Empty pieces are dropped, so "**" gives no
// keywords and AddFile then filters nothing.
LRESULT CImgPreList::OnImageQuery(WPARAM, LPARAM) {
    if (!m_query) return 0;
    // "*" and "?" only part the words, which must then appear in the name in their order.
    std::vector<std::string> keywords;
    const std::string text = static_cast<const char *>(m_query->m_query);
    size_t from = 0;
    for (;;) {
        const size_t cut = text.find_first_of("?*", from);
        // With npos as the length, substr takes the rest of the text.
        const std::string piece = text.substr(from, cut == std::string::npos ? cut : cut - from);
        if (!piece.empty()) keywords.push_back(piece);
        if (cut == std::string::npos) break;
        from = cut + 1;
    }
    m_keywords = std::move(keywords);
    LoadFolder(m_folder);
    return 0;
}

// With copy, a "Preferred DropEffect" of DROPEFFECT_COPY is added beside the file list. FALSE,
// with both blocks freed, when an allocation or opening the clipboard fails. Memory the clipboard
// refuses is freed here, and TRUE is returned even then.
BOOL CImgPreList::CopyToClipboard(bool copy) {
    HGLOBAL names = plat::ui::MakeDropFiles(SelectedPaths());
    HGLOBAL effect = nullptr;
    if (copy && (effect = GlobalAlloc(GHND, sizeof(DWORD))) != nullptr) {
        *static_cast<DWORD *>(GlobalLock(effect)) = DROPEFFECT_COPY;
        GlobalUnlock(effect);
    }
    if (names == nullptr || (copy && effect == nullptr) || !OpenClipboard(m_hWnd)) {
        if (names) GlobalFree(names);
        if (effect) GlobalFree(effect);
        return FALSE;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_HDROP, names)) GlobalFree(names);
    if (effect && !SetClipboardData(RegisterClipboardFormat("Preferred DropEffect"), effect))
        GlobalFree(effect);
    CloseClipboard();
    return TRUE;
}

void CImgPreList::OnCopyFiles() {
    CopyToClipboard(true);
}

void CImgPreList::OnClipboardFiles() {
    CopyToClipboard(false);
}

// The renderer is stopped while the window still exists, so EndRenderer can drain its messages.
// The child windows are destroyed before the view.
void CImgPreList::OnDestroy() {
    StopRenderer();
    ClearCells();
    if (m_info && m_info->m_hWnd) m_info->DestroyWindow();
    m_info.reset();
    if (m_query && m_query->m_hWnd) m_query->DestroyWindow();
    m_query.reset();
    if (m_progress && m_progress->m_hWnd) m_progress->DestroyWindow();
    m_progress.reset();
    CView::OnDestroy();
}
