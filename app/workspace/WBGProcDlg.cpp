/*
 * Runs the white-layer dialog. Prepare reuses a stored layer that still matches the image, or else
 * shows the dialog modally. OnStart checks the image, settles and records the settings, and hands
 * a copy of them to a worker thread that calls GenerateWhiteLayerFiles. The worker posts progress
 * values 0..100 and then 101 to the dialog window; on 101, OnProgress re-enables Start and loads
 * the preview. The thread holds the shared worker state through its own reference, so the dialog
 * may go first. Cancelling or destroying the dialog sets the stop flag and waits for the thread
 * while still serving messages.
 */
#include "app/workspace/WBGProcDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/ImageSourceLease.h"
#include "app/core/MsgBoxDlg.h"
#include "app/res/CoreRes.h"
#include "app/res/WorkspaceRes.h"
#include "app/core/PumpingWait.h"
#include "app/workspace/WhiteLayerFile.h"
#include "platform/MessageBox.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/gdi/DC.h"

#include <algorithm>

namespace zira {
// A function-local static made on first use and shared by every dialog. Each OnStart overwrites
// its gain, solid and threshold.
WhiteProcessSettings &ProcessWhiteSettings() {
    static WhiteProcessSettings settings;
    return settings;
}
} // namespace zira

namespace {
// The image's description is read on the user-interface thread before a start: a short turn.
constexpr DWORD kCheckTurnWaitMs = 5000;
} // namespace

// ---- CWBGPreView ----

IMPLEMENT_DYNAMIC(CWBGPreView, CStatic)

BEGIN_MESSAGE_MAP(CWBGPreView, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CWBGPreView::SetBitmap(HBITMAP bitmap) {
    // Only the handle is kept: the caller must keep the bitmap alive while it is shown. FALSE
    // skips erasing, because OnPaint fills the client itself.
    m_bitmap = bitmap;
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

void CWBGPreView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    BITMAP info{};
    // With no bitmap, or one whose size cannot be read, only the frame is painted.
    if (m_bitmap && GetObject(m_bitmap, sizeof info, &info) && info.bmWidth > 0 &&
        info.bmHeight > 0) {
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        // The largest size that fits inside the frame, centred.
        const int roomW = std::max(0, client.Width() - 2), roomH = std::max(0, client.Height() - 2);
        // Example: a 202 x 102 client gives 200 x 100 of room. A 400 x 100 bitmap then scales by
        // min(0.5, 1) = 0.5 to 200 x 50, drawn at x 1 and y 1 + 25 = 26.
        const double scale = std::min(double(roomW) / info.bmWidth, double(roomH) / info.bmHeight);
        const int w = int(info.bmWidth * scale), h = int(info.bmHeight * scale);
        const int x = 1 + (roomW - w) / 2, y = 1 + (roomH - h) / 2;
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        // The bitmap is selected into the memory DC only for the copy and is put back at once,
        // since a bitmap can be selected into only one DC at a time.
        HGDIOBJ old = SelectObject(memory.GetSafeHdc(), m_bitmap);
        // HALFTONE averages source pixels, so a shrunken preview keeps its thin detail.
        dc.SetStretchBltMode(HALFTONE);
        dc.StretchBlt(x, y, w, h, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(memory.GetSafeHdc(), old);
    }
    // The frame is drawn last, over the one-pixel margin that was left around the picture.
    dc.Draw3dRect(&client, RGB(0xA0, 0xA0, 0xA0), RGB(0x64, 0x64, 0x64));
}

// ---- CWBGProcDlg ----

// What the worker shares with the dialog: kept alive by whichever of the two ends last.
struct CWBGProcDlg::Worker {
    // Set by the dialog and polled by the generation between lines.
    std::atomic<int> stop{0};
    // Set to 1 before the thread starts and cleared by the thread just before its final report.
    std::atomic<int> running{0};
    // Set only when the generation returned Done and no stop was requested.
    std::atomic<int> done{0};
    HANDLE thread = nullptr;
    HWND window = nullptr;
    std::string path;
    zira::WhiteLayerSettings settings;
    zira::ImageSourceLease *lease = nullptr;
    zira::WhiteRandom random;
    std::shared_ptr<Worker> self; // kept by the running thread, dropped at its end

    ~Worker() {
        // Runs when the last owner lets go, whether that is the dialog or the thread.
        if (thread) CloseHandle(thread);
    }
    void Report(int value) const {
        if (window) ::PostMessage(window, WM_WBG_PROGRESS, WPARAM(value), 0);
    }
    static DWORD WINAPI Run(LPVOID parameter) {
        Worker *worker = static_cast<Worker *>(parameter);
        // Takes over the reference OnStart stored, so the Worker outlives this function even if
        // the dialog has already released its own.
        std::shared_ptr<Worker> keep = std::move(worker->self);
        const zira::WhiteResult result = zira::GenerateWhiteLayerFiles(
            worker->path.c_str(), worker->settings, worker->lease, worker->random, &worker->stop,
            [worker](int value) { worker->Report(value); });
        if (result == zira::WhiteResult::Done && worker->stop.load() == 0) worker->done = 1;
        worker->running = 0;
        // 101 lies beyond any progress value and marks the end for OnProgress. running is cleared
        // first, so IsRunning is already false when the message arrives.
        worker->Report(101);
        return 0;
    }
};

IMPLEMENT_DYNAMIC(CWBGProcDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CWBGProcDlg, CXPDialogEx)
ON_BN_CLICKED(IDC_WBG_START, OnStart)
ON_MESSAGE(WM_WBG_PROGRESS, OnProgress)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CWBGProcDlg::CWBGProcDlg(CWnd *parent, zira::ImageSourceLease *lease)
    : CXPDialogEx(IDD_WBG_PROC, parent), m_lease(lease) {}

CWBGProcDlg::~CWBGProcDlg() {
    // This only asks the worker to stop. The thread keeps the Worker alive through its own
    // reference.
    if (m_worker) m_worker->stop = 1;
    if (m_previewBitmap) DeleteObject(m_previewBitmap);
}

bool CWBGProcDlg::IsRunning() const {
    return m_worker && m_worker->running.load() != 0;
}

int CWBGProcDlg::Prepare(const char *imagePath) {
    // A null path becomes empty, which skips the reuse check and always shows the dialog.
    m_path = imagePath ? imagePath : "";
    tag_PRT_IMAGE_INFO info{};
    // A layer that does not belong to the image as it is now is made anew through the dialog.
    if (!m_path.empty() &&
        zira::ReadWhiteLayerImage(m_lease, m_path.c_str(), info, kCheckTurnWaitMs) ==
            zira::WhiteRefusal::None &&
        zira::IsWhiteLayerFileValid(zira::WhiteLayerPath(m_path), m_path, info)) {
        // On reuse, the stored preview replaces any earlier bitmap, and 1 is returned without
        // showing the dialog.
        if (m_previewBitmap) DeleteObject(m_previewBitmap);
        m_previewBitmap = zira::LoadWhitePreview(zira::WhitePreviewPath(m_path));
        return 1;
    }
    m_shown = true;
    return int(DoModal());
}

BOOL CWBGProcDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_WBG_TITLE, "White layer"), 0xFFFFFF);
    EnableMoveWnd(1);
    CXPDialogEx::OnInitDialog();
    if (CWnd *mode = GetDlgItem(IDC_WBG_MODE)) {
        // The order of the list sets the combo index that m_mode exchanges: 0 coverage, 1
        // inverted, 2 white plane, the same values as WhiteLayerSettings::mode.
        const UINT texts[] = {IDS_WBG_MODE_COVERAGE, IDS_WBG_MODE_INVERTED, IDS_WBG_MODE_PLANE};
        const char *fallbacks[] = {"Coverage", "Coverage inverted", "White plane"};
        for (int i = 0; i < 3; ++i)
            mode->SendMessage(CB_ADDSTRING, 0,
                              LPARAM(zira::LoadAppString(texts[i], fallbacks[i]).GetString()));
    }
    UpdateData(FALSE);
    m_view.SubclassDlgItem(IDC_WBG_PREVIEW, this);
    m_bar.SubclassDlgItem(IDC_WBG_PROGRESS, this);
    m_bar.SetRange(0, 100);
    m_bar.SetPos(0);
    if (m_previewBitmap) m_view.SetBitmap(m_previewBitmap);
    return TRUE;
}

void CWBGProcDlg::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_CBIndex(dx, IDC_WBG_MODE, m_mode);
    DDX_Text(dx, IDC_WBG_GAIN, m_gain);
    // A gain outside 0.1..2.0 makes UpdateData(TRUE) fail, and OnStart then starts nothing.
    DDV_MinMaxFloat(dx, m_gain, 0.1f, 2.0f);
    DDX_Check(dx, IDC_WBG_SOLID, m_solid);
    DDX_Check(dx, IDC_WBG_MERGE, m_merge);
    DDX_Check(dx, IDC_WBG_FILL, m_fill);
    DDX_Text(dx, IDC_WBG_FILL_DENSITY, m_fillDensity);
    DDX_Text(dx, IDC_WBG_THRESHOLD, m_threshold);
    DDX_Text(dx, IDC_WBG_ERODE, m_erodeThreshold);
}

void CWBGProcDlg::OnStart() {
    if (!UpdateData(TRUE)) return;
    zira::ImageSourceLease *lease = m_lease;
    // A press with no lease, or during a run, does nothing.
    if (!lease || IsRunning()) return;
    // Images whose description would make the generation divide by zero are refused here.
    tag_PRT_IMAGE_INFO info{};
    const zira::WhiteRefusal refusal =
        zira::ReadWhiteLayerImage(lease, m_path.c_str(), info, kCheckTurnWaitMs);
    // Only these three refusals stop the start; any other result lets the run go ahead.
    UINT text = 0;
    if (refusal == zira::WhiteRefusal::NoBits) text = IDS_WBG_NO_BITS;
    if (refusal == zira::WhiteRefusal::NoResolution) text = IDS_WBG_NO_RESOLUTION;
    if (refusal == zira::WhiteRefusal::NotSound) text = IDS_WBG_NOT_SOUND;
    if (text != 0) {
        ShowMsgBox(text, MB_OK | MB_ICONWARNING);
        return;
    }

    zira::WhiteLayerSettings settings;
    settings.mode = m_mode;
    settings.solid = m_solid;
    settings.merge = m_merge;
    settings.fill = m_fill;
    // Only the switches are settled, and they are written back so the controls show the
    // combination actually used. For example, solid with fill checked unchecks fill.
    settings.Normalise();
    m_solid = settings.solid;
    m_merge = settings.merge;
    m_fill = settings.fill;
    UpdateData(FALSE);
    // Gain, solid and threshold are recorded before the run, and the worker's copy takes gain and
    // threshold back from that record.
    zira::WhiteProcessSettings &shared = zira::ProcessWhiteSettings();
    shared.gain = m_gain;
    shared.solid = m_solid;
    shared.threshold = m_threshold;
    settings.gain = shared.gain;
    settings.threshold = shared.threshold;
    settings.fillDensity = m_fillDensity;
    settings.erodeThreshold = m_erodeThreshold;
    settings.colourGroups = m_colourGroups;

    auto worker = std::make_shared<Worker>();
    worker->window = m_hWnd;
    worker->path = m_path;
    worker->settings = settings;
    worker->lease = lease;
    // A random source given through SetRandom is used as it is; otherwise a clock-seeded one is
    // made for this run.
    worker->random = m_random ? m_random : zira::TickSeededWhiteRandom();
    worker->running = 1;
    // The self reference is set before the thread exists, so the thread owns the Worker from its
    // first step.
    worker->self = worker;
    m_done = false;
    // Start is disabled before the thread runs, so a second press cannot start another; 101
    // enables it again.
    if (CWnd *start = GetDlgItem(IDC_WBG_START)) start->EnableWindow(FALSE);
    worker->thread = CreateThread(nullptr, 0, &Worker::Run, worker.get(), 0, nullptr);
    if (!worker->thread) {
        // If the thread cannot be made, the self reference is dropped so the Worker dies with the
        // local pointer, and Start is enabled again.
        worker->self.reset();
        worker->running = 0;
        if (CWnd *start = GetDlgItem(IDC_WBG_START)) start->EnableWindow(TRUE);
        return;
    }
    m_worker = std::move(worker);
}

LRESULT CWBGProcDlg::OnProgress(WPARAM value, LPARAM) {
    const int v = int(value);
    // Values up to 100 only move the bar; anything above is the end message.
    if (v <= 100) {
        m_bar.SetPos(v);
        return 0;
    }
    if (CWnd *start = GetDlgItem(IDC_WBG_START)) start->EnableWindow(TRUE);
    m_bar.SetPos(100);
    m_done = m_worker && m_worker->done.load() != 0;
    if (m_done) {
        if (CWnd *ok = GetDlgItem(IDOK))
            ok->SetWindowText(zira::LoadAppString(IDS_MSGBOX_OK, "OK"));
        // The preview file written by the generation is loaded, and ShowPreview takes ownership of
        // the bitmap.
        if (HBITMAP loaded = zira::LoadWhitePreview(zira::WhitePreviewPath(m_path)))
            ShowPreview(loaded);
    }
    return 0;
}

void CWBGProcDlg::ShowPreview(HBITMAP bitmap) {
    // The view is repointed before the old bitmap is deleted, so it never paints a deleted handle.
    m_view.SetBitmap(bitmap);
    if (m_previewBitmap) DeleteObject(m_previewBitmap);
    m_previewBitmap = bitmap;
}

void CWBGProcDlg::StopAndWait() {
    if (!m_worker) return;
    m_worker->stop = 1;
    // The wait happens only while the thread is running, is bounded by kWorkerStopWaitMs, and
    // keeps serving this thread's messages.
    if (m_worker->running.load() != 0) zira::WaitPumping(m_worker->thread, zira::kWorkerStopWaitMs);
}

void CWBGProcDlg::OnOK() {
    if (IsRunning()) {
        m_worker->stop = 1; // the first press only stops; the dialog stays open
        return;
    }
    CXPDialogEx::OnOK();
}

void CWBGProcDlg::OnCancel() {
    // The worker is stopped and waited for before the dialog closes.
    StopAndWait();
    CXPDialogEx::OnCancel();
}

void CWBGProcDlg::OnDestroy() {
    StopAndWait();
    // The view lets go of the bitmap before it is deleted. The member is nulled so no later path
    // deletes it a second time.
    m_view.SetBitmap(nullptr);
    if (m_previewBitmap) DeleteObject(m_previewBitmap);
    m_previewBitmap = nullptr;
    CXPDialogEx::OnDestroy();
}
