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
// How long the dialog waits for the image source before it gives up.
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

void CInkVolDialog::SetImage(const std::string &path, const COLORREF *colours) {
    m_path = path;
    m_hasColours = colours != nullptr;
    if (colours)
        for (int i = 0; i < kInkPlanes; ++i)
            m_colours[i] = colours[i];
}

BOOL CInkVolDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_self = m_hWnd;
    m_chart.SubclassDlgItem(IDC_INK_CHART, this);
    m_progress.SubclassDlgItem(IDC_INK_PROGRESS, this);
    m_progress.SetRange(0, 100);
    m_progress.SetStep(1);
    m_progress.SetPos(0);
    if (m_path.empty()) return TRUE;

    // The chart's layout from the image's description.
    int planes = 0, bits = 0;
    {
        ImageSourceHold hold(m_lease, nullptr, kLeaseWaitMs);
        if (hold && hold.Source()->OpenImg(m_path.c_str(), IMGSRC_MODE_FILE)) {
            planes = hold.Source()->GetImageInfo()->planes;
            bits = hold.Source()->GetImageInfo()->bitsPerPixel;
        }
    }
    if (planes > 0 && InkChartLevels(bits) == 0) {
        // No level table for this depth: refused before any counting.
        m_end = InkCountEnd::kBadDepth;
        CString note;
        note.Format(LoadText(IDS_INK_BAD_DEPTH), bits);
        m_chart.SetNote(note);
        m_chart.Invalidate();
        return TRUE;
    }
    m_chart.SetLayout(planes, bits, m_colours);

    tag_INK_ESTIMATE cached;
    if (ReadInkEstimateCache(InkEstimateCachePath(m_path), cached)) {
        m_chart.SetEstimate(cached);
        m_fromCache = true;
        m_progress.SetPos(100);
        m_chart.Invalidate();
        return TRUE;
    }
    m_running = 1;
    m_cancel = 0;
    try {
        m_worker = std::thread(&CInkVolDialog::Worker, this);
    } catch (const std::system_error &) {
        m_running = 0;
    }
    return TRUE;
}

void CInkVolDialog::Worker() {
    auto counts = std::make_unique<InkCounts>();
    InkCountEnd end = InkCountEnd::kNotOpened;
    {
        ImageSourceHold hold(m_lease, &m_cancel, kLeaseWaitMs);
        if (hold) {
            HWND self = m_self;
            end = CountInk(
                *hold.Source(), m_path.c_str(), m_cancel,
                [&](int percent) {
                    if (!m_cancel.load())
                        ::PostMessage(self, kInkVolProgressMessage, kInkVolProgress, percent);
                },
                *counts);
        } else if (m_cancel.load()) {
            end = InkCountEnd::kCancelled;
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_handLock);
        m_counts = std::move(counts);
        m_end = end;
    }
    ::PostMessage(m_self, kInkVolProgressMessage, 0, 0);
    m_running = 0;
}

LRESULT CInkVolDialog::OnProgress(WPARAM what, LPARAM percent) {
    if (what == kInkVolProgress) {
        m_progressValue = static_cast<int>(percent);
        m_progress.SetPos(m_progressValue);
        return 0;
    }
    if (m_worker.joinable()) m_worker.join();
    std::unique_ptr<InkCounts> counts;
    InkCountEnd end;
    {
        std::lock_guard<std::mutex> guard(m_handLock);
        counts = std::move(m_counts);
        end = m_end;
    }
    if (end == InkCountEnd::kCounted && counts) {
        tag_INK_ESTIMATE estimate;
        InkEstimateFromCounts(*counts, estimate);
        m_chart.SetEstimate(estimate);
        m_progressValue = 100;
        m_progress.SetPos(100);
        WriteInkEstimateCache(InkEstimateCachePath(m_path), estimate);
    } else if (end == InkCountEnd::kEmpty) {
        m_chart.SetEstimate(tag_INK_ESTIMATE{});
    }
    m_chart.Invalidate();
    return 0;
}

void CInkVolDialog::StopEstimate() {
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
