// CInkVolDialog: the ink estimate of one image. A worker takes the first image source (under its
// lease, so that the user-interface thread never waits for it), reads the image's description for
// the chart's layout, then shows the cached estimate beside the image, or counts the image with a
// progress bar and caches a complete count. OK, Cancel and closing stop the worker, also while it
// waits for the source.
//
// Threads: the worker hands the description, and at its end its counters or the cached estimate,
// over under a lock before it posts the message that tells of them; the dialog reads them only
// after that message.
#pragma once

#include "app/setup/InkChartCtl.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ProgressCtrl.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CImgDataSrc;
namespace zira {
class ImageSourceLease;
inline constexpr UINT kInkVolProgressMessage = 0x972;
inline constexpr WPARAM kInkVolProgress = 9;
inline constexpr WPARAM kInkVolDescribed = 10;
} // namespace zira

class ZIRA_EXPORT CInkVolDialog : public CDialog {
    DECLARE_DYNAMIC(CInkVolDialog)
public:
    CInkVolDialog(zira::ImageSourceLease &lease, CWnd *parent = nullptr);
    ~CInkVolDialog() override;

    // The image (the task's first layer) and the plane colours (null: grey).
    void SetImage(const std::string &path, const COLORREF *colours);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT OnProgress(WPARAM what, LPARAM percent);
    void OnDestroy();

    // Stops a running worker and waits for it.
    void StopEstimate();
    bool IsRunning() const { return m_running.load() != 0; }
    // Whether the shown estimate came from the cache.
    bool FromCache() const { return m_fromCache; }
    CInkChartCtl &Chart() { return m_chart; }
    int GetProgress() const { return m_progressValue; }
    // What ended the last count (kCounted before any).
    zira::InkCountEnd LastEnd() const { return m_end; }

    DECLARE_MESSAGE_MAP()

private:
    void Worker();
    // The description, then the cached estimate or the count (under the worker's hold).
    zira::InkCountEnd Estimate(CImgDataSrc &source, zira::InkCounts &counts,
                               std::unique_ptr<tag_INK_ESTIMATE> &cached);
    // The chart's layout, or the note of a depth it cannot show.
    void OnDescribed();

    zira::ImageSourceLease &m_lease;
    std::string m_path;
    COLORREF m_colours[zira::kInkPlanes];
    bool m_hasColours = false;
    CInkChartCtl m_chart;
    CProgressCtrl m_progress;
    int m_progressValue = 0;
    bool m_fromCache = false;
    std::atomic<int> m_running{0};
    std::atomic<int> m_cancel{0};
    std::thread m_worker;
    HWND m_self = nullptr;
    // Handed over by the worker before its messages.
    std::mutex m_handLock;
    int m_planes = 0;
    int m_bits = 0;
    std::unique_ptr<zira::InkCounts> m_counts;
    std::unique_ptr<tag_INK_ESTIMATE> m_cached;
    zira::InkCountEnd m_end = zira::InkCountEnd::kCounted;
};
