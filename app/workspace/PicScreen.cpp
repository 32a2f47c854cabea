/*
 * Shows a raster's preview in a static control and lets the operator drag a selection on it.
 * ShowImage loads the ".pvw2" preview when it is no older than the raster. Otherwise it starts a
 * worker thread, and WM_PREVIEW_PROGRESS messages then drive a progress bar until the finished
 * file is loaded. ShowTaskPreview instead composes the preview tiles of a print task's layers into
 * one picture. Each picture is kept upright and drawn scaled into m_pictureRect, which
 * SetSelection, TurnedOver, DrawProgressLine and the mouse tracking all measure against.
 * StopWorker runs before the image changes and when the window goes, so no old report is taken.
 */
#include "app/workspace/PicScreen.h"

#include "app/core/ImageSourceLease.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/PreviewFile.h"
#include "app/core/PumpingWait.h"
#include "app/workspace/RasterCheck.h"
#include "app/workspace/TaskPreview.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/Thread.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Height of the progress bar laid along the bottom of the client area while a preview is
// generated.
constexpr int kProgressHeight = 16;
constexpr UINT kTrackerStyle =
    CRectTracker::solidLine | CRectTracker::resizeOutside | CRectTracker::hatchInside;

// Loads a bitmap file as a DIB section; returns null when it cannot.
HBITMAP LoadBitmapFile(const CString &path) {
    return static_cast<HBITMAP>(
        LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// Returns a zero size for a null handle or one that GetObject cannot read, and callers treat that
// as no picture.
CSize BitmapSize(HBITMAP bitmap) {
    BITMAP b{};
    if (bitmap == nullptr || !GetObject(bitmap, sizeof b, &b)) return CSize(0, 0);
    return CSize(b.bmWidth, b.bmHeight);
}

// A preview lies turned by 180 degrees: its bottom row is the raster's first lines, its right
// column the raster's first pixels. The picture shown is turned back, as the raster prints (the
// thumbnails turn it the same way). The turned bitmap is given up.
HBITMAP Upright(HBITMAP turned) {
    const CSize size = BitmapSize(turned);
    // A bitmap that cannot be turned is handed back unchanged, and the caller still owns it.
    if (size.cx <= 0 || size.cy <= 0) return turned;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy; // top-down: row 0 first in memory
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP upright = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!upright || !bits) {
        if (upright) DeleteObject(upright);
        return turned;
    }
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, turned), oldTo = SelectObject(to, upright);
    // The picture is copied into a 32-bit top-down section, so reversing the whole pixel buffer
    // swaps the first and last pixels and turns the picture 180 degrees.
    BitBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    auto *pixels = static_cast<UINT32 *>(bits);
    std::reverse(pixels, pixels + static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
    // On success the input is deleted and only the upright copy remains.
    DeleteObject(turned);
    return upright;
}

} // namespace

// What the preview worker shares with the control: it outlives whichever of the two ends last.
struct CPicScreen::Worker {
    // Set by StopWorker and passed to the generator by address.
    std::atomic<int> stop{0};
    HANDLE thread = nullptr;
    HWND window = nullptr;
    std::string imagePath;
    std::string previewPath;
    zira::ImageSourceLease *source = nullptr;
    std::shared_ptr<Worker> self; // kept by the running thread, dropped at its end

    ~Worker() {
        if (thread) CloseHandle(thread);
    }
    static DWORD WINAPI Run(LPVOID parameter) {
        Worker *worker = static_cast<Worker *>(parameter);
        // Moving self into a local keeps the Worker alive for the whole run, even after the
        // control has dropped its pointer. It is freed when the thread returns.
        std::shared_ptr<Worker> keep = std::move(worker->self);
        GeneratePreviewFile(worker->window, worker->imagePath.c_str(), worker->previewPath.c_str(),
                            &worker->stop, IMGSRC_MODE_FILE | IMGSRC_MODE_BOTTOM_UP,
                            worker->source);
        return 0;
    }
};

IMPLEMENT_DYNAMIC(CPicScreen, CStatic)

BEGIN_MESSAGE_MAP(CPicScreen, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
ON_WM_DESTROY()
ON_MESSAGE(WM_PREVIEW_PROGRESS, OnPreviewProgress)
END_MESSAGE_MAP()

CPicScreen::CPicScreen()
    : m_background(GetSysColor(COLOR_BTNFACE)), m_tracker(CRect(0, 0, 0, 0), kTrackerStyle) {}

// The worker is stopped before the picture is freed; SetPicture(nullptr) deletes the picture.
CPicScreen::~CPicScreen() {
    StopWorker();
    SetPicture(nullptr);
}

// Takes ownership of picture and deletes the previous one. Passing the current handle again keeps
// it.
void CPicScreen::SetPicture(HBITMAP picture) {
    if (m_picture && m_picture != picture) DeleteObject(m_picture);
    m_picture = picture;
}

HBITMAP CPicScreen::LoadPreview(const CString &previewPath, const CString &imagePath) const {
    // A preview older than its raster shows a picture the file no longer has.
    if (!zira::IsFreshCache(previewPath, imagePath)) return nullptr;
    return LoadBitmapFile(previewPath);
}

void CPicScreen::ShowNoImage() {
    m_placeholder = TRUE;
    m_loading = FALSE;
    m_tracker.m_rect.SetRectEmpty();
    CBitmap placeholder;
    // Detach hands the resource bitmap to SetPicture, so the CBitmap's destructor does not delete
    // it. A failed load leaves the control with no picture.
    SetPicture(placeholder.LoadBitmap(IDB_NO_PREVIEW) ? static_cast<HBITMAP>(placeholder.Detach())
                                                      : nullptr);
    if (m_hWnd) Invalidate(FALSE);
}

void CPicScreen::ShowImage(LPCTSTR path, const tag_PRT_IMAGE_INFO *, BOOL rebuild) {
    if (path == nullptr || *path == '\0') {
        ShowNoImage();
        return;
    }
    // The same path, compared without case, changes nothing, even when rebuild is set.
    if (m_imagePath.CompareNoCase(path) == 0) return;
    // The old worker is stopped before the paths it reads are replaced.
    StopWorker();
    m_placeholder = FALSE;
    m_imagePath = path;
    m_previewPath = m_imagePath + ".pvw2";
    m_loading = FALSE;
    m_tracker.m_rect.SetRectEmpty();
    // With rebuild set, the existing preview file is ignored and a new one is generated.
    SetPicture(rebuild ? nullptr : Upright(LoadPreview(m_previewPath, m_imagePath)));
    if (m_picture == nullptr) {
        if (m_hWnd) {
            CRect client;
            GetClientRect(&client);
            const CRect bar(client.left, client.bottom - kProgressHeight, client.right,
                            client.bottom);
            // The progress bar is created once and then reused. If creation fails, the image still
            // loads, just without a bar.
            if (!m_progress) {
                m_progress = std::make_unique<CProgressCtrl>();
                if (!m_progress->Create(WS_CHILD | WS_VISIBLE, bar, this, 0)) m_progress.reset();
            }
            if (m_progress) {
                m_progress->MoveWindow(&bar);
                m_progress->SetRange(0, 100);
                m_progress->SetStep(1);
                m_progress->SetPos(0);
                m_progress->ShowWindow(SW_SHOW);
            }
        }
        // m_loading is set even without a window, so the loading text shows once the control is
        // painted.
        m_loading = TRUE;
        StartWorker();
    }
    if (m_hWnd) Invalidate(FALSE);
}

void CPicScreen::StartWorker() {
    // self is set before the thread starts, so the thread always finds its own reference. On
    // failure it is reset to break that cycle, and the placeholder is shown.
    auto worker = std::make_shared<Worker>();
    worker->window = m_hWnd;
    worker->imagePath = static_cast<const char *>(m_imagePath);
    worker->previewPath = static_cast<const char *>(m_previewPath);
    worker->source = m_source;
    worker->self = worker;
    worker->thread = CreateThread(nullptr, 0, &Worker::Run, worker.get(), 0, nullptr);
    if (worker->thread == nullptr) {
        worker->self.reset();
        ShowNoImage();
        RemoveProgress();
        return;
    }
    m_worker = std::move(worker);
    // Reports are accepted from here until StopWorker runs or a final report arrives.
    m_listening = true;
}

void CPicScreen::StopWorker() {
    // Cleared first, so that reports already on their way are ignored.
    m_listening = false;
    if (!m_worker) return;
    std::shared_ptr<Worker> worker = std::move(m_worker);
    worker->stop = 1;
    // A worker that outlives the bound keeps its own state; its reports are not taken.
    zira::WaitPumping(worker->thread, zira::kWorkerStopWaitMs);
    if (m_hWnd) {
        MSG stale;
        // Progress messages still queued for this window are removed, so a finished report for the
        // old image cannot load a picture over the new one.
        while (PeekMessage(&stale, m_hWnd, WM_PREVIEW_PROGRESS, WM_PREVIEW_PROGRESS, PM_REMOVE)) {
        }
    }
}

void CPicScreen::RemoveProgress() {
    if (m_progress && m_progress->m_hWnd) m_progress->DestroyWindow();
    m_progress.reset();
}

LRESULT CPicScreen::OnPreviewProgress(WPARAM wParam, LPARAM lParam) {
    if (!m_listening) return 0;
    // wParam codes: a negative value means failure, 1 means progress with the position in lParam
    // (0 to 100), and 0 with lParam 1 means a finished file. Other combinations are ignored.
    const int code = static_cast<int>(static_cast<INT_PTR>(wParam));
    if (code < 0) {
        m_listening = false;
        ShowNoImage();
        RemoveProgress();
    } else if (code == 1) {
        if (m_progress) m_progress->SetPos(static_cast<int>(lParam));
    } else if (code == 0 && lParam == 1) {
        m_listening = false;
        m_loading = FALSE;
        // The finished file is loaded straight from m_previewPath, without the freshness check.
        SetPicture(Upright(LoadBitmapFile(m_previewPath)));
        if (m_picture == nullptr)
            ShowNoImage();
        else if (m_hWnd)
            Invalidate(FALSE);
        RemoveProgress();
    }
    return 0;
}

int CPicScreen::ShowTaskPreview(const tag_PRINT_TASKITEM *task) {
    // While a preview is being generated the request is refused: the control keeps its loading
    // state and 1 is returned.
    if (m_loading) return 1;
    if (task == nullptr) {
        ShowNoImage();
        return 0;
    }
    StopWorker();
    m_placeholder = FALSE;
    const tag_TASK_LAYER &first = task->layers[0];
    // Layer paths are fixed arrays, and strnlen bounds each one by its size.
    m_imagePath = CString(first.path, static_cast<int>(strnlen(first.path, sizeof first.path)));
    m_previewPath = m_imagePath + ".pvw2";
    m_loading = FALSE;
    // Kept for DrawProgressLine, which runs the line the other way for a reversed start.
    m_reversed = static_cast<int>(task->reverseStart);
    m_tracker.m_rect.SetRectEmpty();
    SetPicture(nullptr);
    CBitmap firstPreview, secondPreview;
    firstPreview.Attach(LoadPreview(m_previewPath, m_imagePath));
    if (task->layerCount > 1) {
        const tag_TASK_LAYER &second = task->layers[1];
        const CString path(second.path, static_cast<int>(strnlen(second.path, sizeof second.path)));
        // The second layer's preview is optional; without it, only the first layer's tiles are
        // drawn.
        secondPreview.Attach(LoadPreview(path + ".pvw2", path));
    }
    if (firstPreview.m_hObject == nullptr) {
        ShowNoImage();
        return 0;
    }
    const CSize size = BitmapSize(firstPreview);
    // LayTaskPreview places the tiles based on the first preview's size.
    const zira::TaskPreviewLayout layout =
        zira::LayTaskPreview(*task, size.cx, size.cy, secondPreview.m_hObject != nullptr);
    if (layout.width <= 0 || layout.height <= 0) {
        ShowNoImage();
        return 0;
    }
    CRect client(0, 0, 1, 1);
    if (m_hWnd) GetClientRect(&client);
    int w = layout.width, h = layout.height;
    double scale = 1.0;
    // Example: a 4000 x 3000 layout over a 400 x 300 client gives factor 10, a 400 x 300 bitmap
    // and a scale of 0.1. A client larger than the layout gives factor 1 and leaves the size
    // unchanged.
    if (static_cast<long long>(w) * h > zira::kTaskPreviewMaxPixels) {
        // Drawn at once at the control's size: a task of many copies never needs the whole.
        const double factor =
            std::max({1.0, static_cast<double>(w) / std::max<LONG>(client.Width(), 1),
                      static_cast<double>(h) / std::max<LONG>(client.Height(), 1)});
        w = std::max(1, static_cast<int>(std::lround(w / factor)));
        h = std::max(1, static_cast<int>(std::lround(h / factor)));
        scale = static_cast<double>(w) / layout.width;
    }
    // Without a window, the DCs are made compatible with the whole screen's DC.
    CClientDC screen(m_hWnd ? this : nullptr);
    CDC target, source;
    target.CreateCompatibleDC(&screen);
    source.CreateCompatibleDC(&screen);
    CBitmap composed;
    composed.CreateCompatibleBitmap(&screen, w, h);
    CBitmap *oldTarget = target.SelectObject(&composed);
    // White goes under the tiles, and HALFTONE gives smooth shrinking.
    target.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    target.SetStretchBltMode(HALFTONE);
    CBitmap *oldSource = source.SelectObject(&firstPreview);
    zira::DrawTaskTiles(target, source, layout, 0, scale);
    if (secondPreview.m_hObject) {
        source.SelectObject(&secondPreview);
        // The second layer's tiles are shifted by layout.secondOffset.
        zira::DrawTaskTiles(target, source, layout, layout.secondOffset, scale);
    }
    source.SelectObject(oldSource);
    target.SelectObject(oldTarget);
    // The picture is composed from turned previews, so it is turned upright as a whole before it
    // is kept.
    SetPicture(Upright(static_cast<HBITMAP>(composed.Detach())));
    if (m_hWnd) Invalidate(FALSE);
    return 1;
}

void CPicScreen::SetBkColor(COLORREF color) {
    m_background = color;
    if (m_hWnd) Invalidate(FALSE);
}

void CPicScreen::PlacePicture(const CRect &client) {
    const CSize size = BitmapSize(m_picture);
    // While loading or without a picture, the rect is left empty. That hides the progress line and
    // clips any selection to nothing.
    if (m_loading || size.cx <= 0 || size.cy <= 0) {
        m_pictureRect.SetRectEmpty();
        return;
    }
    // Takes the largest scale that fits while keeping the shape, one row short of the height.
    // Example: a 400 x 301 client and a 200 x 100 picture give s = min(2, 3) = 2, so a 400 x 200
    // rect at (0, 50).
    const double s = std::min(static_cast<double>(client.Width()) / size.cx,
                              static_cast<double>(client.Height() - 1) / size.cy);
    const int w = static_cast<int>(size.cx * s), h = static_cast<int>(size.cy * s);
    const int x = (client.Width() - w) / 2, y = (client.Height() - h - 1) / 2;
    m_pictureRect.SetRect(x, y, x + w, y + h);
}

void CPicScreen::UpdatePictureRect() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    PlacePicture(client);
}

// r is in image pixels. It is placed by measuring from the picture rect's right and bottom, then
// mirrored by TurnedOver, so its left edge ends at p.left + r.left * pw / imageWidth. Example:
// left 100 of a 1000-pixel image in a 400-pixel rect lands 40 pixels in.
void CPicScreen::SetSelection(const CRect &r, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return;
    UpdatePictureRect();
    const CRect &p = m_pictureRect;
    const int pw = p.Width(), ph = p.Height();
    CRect selection;
    selection.right = p.right - r.left * pw / imageWidth;
    selection.bottom = p.bottom - r.top * ph / imageHeight;
    selection.left = selection.right - (r.right - r.left) * pw / imageWidth;
    selection.top = selection.bottom - (r.bottom - r.top) * ph / imageHeight;
    m_tracker.m_rect = TurnedOver(selection);
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// Mirrors a rect through the centre of the picture rect; applying it twice gives the original rect
// back.
CRect CPicScreen::TurnedOver(const CRect &r) const {
    const CRect &p = m_pictureRect;
    return CRect(p.left + p.right - r.right, p.top + p.bottom - r.bottom, p.left + p.right - r.left,
                 p.top + p.bottom - r.top);
}

// f is the printed fraction; a negative value hides the line.
void CPicScreen::DrawProgressLine(float f) {
    UpdatePictureRect();
    int y = -1;
    if (f >= 0) {
        // Above 1 only the fractional part is kept, so 1.25 becomes 0.25, while exactly 1 stays 1.
        if (f > 1) f -= std::floor(f);
        if (m_reversed) f = 1 - f;
        const CRect &p = m_pictureRect;
        const int turned = static_cast<int>(p.bottom - p.Height() * f - 1);
        y = p.top + p.bottom - 1 - turned;
    }
    // An unchanged line needs no repaint.
    if (y == m_lineY) return;
    const int old = m_lineY;
    m_lineY = y;
    if (!m_hWnd) return;
    // Only the strips of the old and the new line are drawn again.
    for (int at : {old, y}) {
        if (at < 0) continue;
        CRect strip(m_pictureRect.left + 1, at - 1, m_pictureRect.right - 1, at + 2);
        InvalidateRect(&strip, FALSE);
    }
    UpdateWindow();
}

void CPicScreen::Compose(CDC &dc) {
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
    PlacePicture(client);
    // While loading, only the text shows, in the parent's font when the parent has one.
    if (m_loading) {
        CFont *font = GetParent() ? GetParent()->GetFont() : nullptr;
        CFont *oldFont = font ? dc.SelectObject(font) : nullptr;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText("Loading...", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont) dc.SelectObject(oldFont);
    } else if (m_picture) {
        CDC source;
        source.CreateCompatibleDC(&dc);
        HGDIOBJ old = ::SelectObject(source.m_hDC, m_picture);
        const CSize size = BitmapSize(m_picture);
        dc.SetStretchBltMode(HALFTONE);
        dc.StretchBlt(m_pictureRect.left, m_pictureRect.top, m_pictureRect.Width(),
                      m_pictureRect.Height(), &source, 0, 0, size.cx, size.cy, SRCCOPY);
        ::SelectObject(source.m_hDC, old);
        if (m_lineY >= 0 && !m_pictureRect.IsRectEmpty()) {
            // R2_NOT inverts the pixels under the line, so it stays visible on any picture.
            const int oldRop = dc.SetROP2(R2_NOT);
            dc.MoveTo(m_pictureRect.left + 1, m_lineY);
            dc.LineTo(m_pictureRect.right - 1, m_lineY);
            dc.SetROP2(oldRop);
        }
    }
    // The tracker is drawn over the picture, with a sunken edge around its rect.
    if (!m_tracker.m_rect.IsRectEmpty()) {
        m_tracker.Draw(&dc);
        CRect edge = m_tracker.m_rect;
        dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    }
    dc.Draw3dRect(&client, RGB(0xA0, 0xA0, 0xA0), RGB(0x64, 0x64, 0x64));
}

void CPicScreen::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    // An empty client area has nothing to draw.
    if (client.IsRectEmpty()) return;
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap canvas;
    // Everything is composed into an off-screen bitmap and copied in one BitBlt, so the window
    // never shows a half-drawn state.
    canvas.CreateCompatibleBitmap(&paint, client.Width(), client.Height());
    CBitmap *old = memory.SelectObject(&canvas);
    Compose(memory);
    paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CPicScreen::OnLButtonDown(UINT flags, CPoint point) {
    CStatic::OnLButtonDown(flags, point);
    // The no-image placeholder takes no selection.
    if (m_placeholder) return;
    CRect chosen;
    // A click outside the tracker starts a new rubber band, and a click on it moves or resizes it.
    // When tracking returns zero, chosen stays empty and the selection is cleared.
    if (m_tracker.HitTest(point) == CRectTracker::hitNothing) {
        CRectTracker band(CRect(0, 0, 0, 0), kTrackerStyle);
        if (band.TrackRubberBand(this, point, TRUE)) {
            CRect dropped = band.m_rect;
            dropped.NormalizeRect();
            // The dropped rect is clipped to the picture rect, so the selection never leaves the
            // picture.
            chosen.IntersectRect(&dropped, &m_pictureRect);
        }
    } else if (m_tracker.Track(this, point, FALSE)) {
        CRect dropped = m_tracker.m_rect;
        dropped.NormalizeRect();
        chosen.IntersectRect(&dropped, &m_pictureRect);
    }
    m_tracker.m_rect = chosen;
    // The callback gets the turned-over rect, or an empty one when there is no selection.
    if (m_onSelect) m_onSelect(chosen.IsRectEmpty() ? chosen : TurnedOver(chosen));
    Invalidate(FALSE);
}

BOOL CPicScreen::OnSetCursor(CWnd *wnd, UINT hitTest, UINT message) {
    // Over its handles and body, the tracker shows its resize and move cursors.
    if (wnd == this && m_tracker.SetCursor(this, hitTest)) return TRUE;
    return CStatic::OnSetCursor(wnd, hitTest, message);
}

void CPicScreen::OnDestroy() {
    // The worker is stopped while the window still exists, so its queued reports can still be
    // removed from the window's queue.
    StopWorker();
    RemoveProgress();
    CStatic::OnDestroy();
}
