/*
 * Runs an ink estimate on a worker thread while the dialog shows its progress and chart. The
 * worker waits for the image source and posts the image's planes and depth. It then either reads
 * the cache or counts the image, posting percents as it goes. Its results are handed over under
 * m_handLock. A final message with wParam 0 makes the UI thread join the worker, show the estimate
 * and cache fresh counts. Every way out of the dialog sets the cancel flag and joins the worker.
 */
#include "app/setup/InkVolDialog.h"

#include "app/core/ImageSourceLease.h"
#include "app/core/NumberedText.h"
#include "app/res/SetupInfoRes.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CInkVolDialog, CDialog)

BEGIN_MESSAGE_MAP(CInkVolDialog, CDialog)
ON_MESSAGE(zira::kInkVolProgressMessage, OnProgress)
ON_WM_DESTROY()
END_MESSAGE_MAP()

using namespace zira;

namespace {
// How long the worker waits for the image source before it gives up (Cancel ends the wait).
constexpr DWORD kLeaseWaitMs = 30000;
} // namespace

CInkVolDialog::CInkVolDialog(ImageSourceLease &lease, CWnd *parent)
    : CDialog(IDD_INK_ESTIMATE, parent), m_lease(lease) {
    for (COLORREF &c : m_colours)
        c = RGB(0x80, 0x80, 0x80);
}

CInkVolDialog::~CInkVolDialog() {
    StopEstimate();
}

// Has to come before the dialog opens, because OnInitDialog starts the worker with m_path.
void CInkVolDialog::SetImage(const std::string &path, const COLORREF *colours) {
    m_path = path;
    m_hasColours = colours != nullptr;
    if (colours)
        for (int i = 0; i < kInkPlanes; ++i)
            m_colours[i] = colours[i];
}

BOOL CInkVolDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The worker posts all its messages to this saved handle.
    m_self = m_hWnd;
    m_chart.SubclassDlgItem(IDC_INK_CHART, this);
    m_progress.SubclassDlgItem(IDC_INK_PROGRESS, this);
    m_progress.SetRange(0, 100);
    m_progress.SetStep(1);
    m_progress.SetPos(0);
    // Without an image no worker starts, and the chart stays empty.
    if (m_path.empty()) return TRUE;
    m_running = 1;
    m_cancel = 0;
    try {
        m_worker = std::thread(&CInkVolDialog::Worker, this);
    } catch (const std::system_error &) {
        // If the thread cannot start, nothing is estimated and the dialog stays open.
        m_running = 0;
    }
    return TRUE;
}

void CInkVolDialog::Worker() {
    auto counts = std::make_unique<InkCounts>();
    std::unique_ptr<tag_INK_ESTIMATE> cached;
    InkCountEnd end = InkCountEnd::kNotOpened;
    {
        // The hold is released when this block ends, before the results are handed over. A failed
        // wait counts as cancelled only when the cancel flag is set; otherwise it counts as not
        // opened.
        ImageSourceHold hold(m_lease, &m_cancel, kLeaseWaitMs);
        if (hold)
            end = Estimate(*hold.Source(), *counts, cached);
        else if (m_cancel.load())
            end = InkCountEnd::kCancelled;
    }
    {
        std::lock_guard<std::mutex> guard(m_handLock);
        m_counts = std::move(counts);
        m_cached = std::move(cached);
        m_end = end;
    }
    ::PostMessage(m_self, kInkVolProgressMessage, 0, 0);
    m_running = 0;
}

InkCountEnd CInkVolDialog::Estimate(CImgDataSrc &source, InkCounts &counts,
                                    std::unique_ptr<tag_INK_ESTIMATE> &cached) {
    // The chart's layout from the image's description, shown before anything is counted.
    int planes = 0, bits = 0;
    // Opens the image only for its description and closes it again. CountInk later opens it anew.
    if (source.OpenImg(m_path.c_str(), IMGSRC_MODE_FILE)) {
        planes = source.GetImageInfo()->planes;
        bits = source.GetImageInfo()->bitsPerPixel;
    }
    source.Close();
    {
        std::lock_guard<std::mutex> guard(m_handLock);
        m_planes = planes;
        m_bits = bits;
    }
    ::PostMessage(m_self, kInkVolProgressMessage, kInkVolDescribed, 0);
    // No level table for this depth: refused before any counting.
    if (planes > 0 && InkChartLevels(bits) == 0) return InkCountEnd::kBadDepth;

    tag_INK_ESTIMATE estimate;
    if (ReadInkEstimateCache(InkEstimateCachePath(m_path), estimate)) {
        cached = std::make_unique<tag_INK_ESTIMATE>(estimate);
        // A cache hit returns kCounted with the counts left at zero, and OnProgress prefers the
        // cached record.
        return InkCountEnd::kCounted;
    }
    HWND self = m_self;
    return CountInk(
        source, m_path.c_str(), m_cancel,
        [&](int percent) {
            if (!m_cancel.load())
                ::PostMessage(self, kInkVolProgressMessage, kInkVolProgress, percent);
        },
        counts);
}

void CInkVolDialog::OnDescribed() {
    int planes, bits;
    {
        std::lock_guard<std::mutex> guard(m_handLock);
        planes = m_planes;
        bits = m_bits;
    }
    // Uses the same check as the worker, so a refused depth shows a note with the bit count
    // instead of bars.
    if (planes > 0 && InkChartLevels(bits) == 0) {
        CString note;
        note.Format(LoadText(IDS_INK_BAD_DEPTH), bits);
        m_chart.SetNote(note);
    } else {
        m_chart.SetLayout(planes, bits, m_colours);
    }
    m_chart.Invalidate();
}

LRESULT CInkVolDialog::OnProgress(WPARAM what, LPARAM percent) {
    if (what == kInkVolProgress) {
        m_progressValue = static_cast<int>(percent);
        m_progress.SetPos(m_progressValue);
        return 0;
    }
    if (what == kInkVolDescribed) {
        OnDescribed();
        return 0;
    }
    if (m_worker.joinable()) m_worker.join();
    std::unique_ptr<InkCounts> counts;
    std::unique_ptr<tag_INK_ESTIMATE> cached;
    InkCountEnd end;
    {
        std::lock_guard<std::mutex> guard(m_handLock);
        counts = std::move(m_counts);
        cached = std::move(m_cached);
        end = m_end;
    }
    // Cancelled, unopened and bad-depth runs leave the chart as it was, apart from the repaint.
    if (cached) {
        m_chart.SetEstimate(*cached);
        m_fromCache = true;
        m_progressValue = 100;
        m_progress.SetPos(100);
    } else if (end == InkCountEnd::kCounted && counts) {
        tag_INK_ESTIMATE estimate;
        InkEstimateFromCounts(*counts, estimate);
        m_chart.SetEstimate(estimate);
        m_progressValue = 100;
        m_progress.SetPos(100);
        // Only freshly computed estimates are written to the cache, and the write's result is not
        // checked.
        WriteInkEstimateCache(InkEstimateCachePath(m_path), estimate);
    } else if (end == InkCountEnd::kEmpty) {
        m_chart.SetEstimate(tag_INK_ESTIMATE{});
    }
    m_chart.Invalidate();
    return 0;
}

void CInkVolDialog::StopEstimate() {
    // A repeated call only sets the flag again, because a joined thread is no longer joinable.
    m_cancel = 1;
    if (m_worker.joinable()) m_worker.join();
}

void CInkVolDialog::OnOK() {
    StopEstimate();
    CDialog::OnOK();
}

void CInkVolDialog::OnCancel() {
    StopEstimate();
    CDialog::OnCancel();
}

void CInkVolDialog::OnDestroy() {
    StopEstimate();
    CDialog::OnDestroy();
}
