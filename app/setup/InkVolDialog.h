// CInkVolDialog: the ink estimate of one image. The cached estimate beside the image shows at
// once; otherwise a worker counts the image through the first image source (under its lease) with
// a progress bar, and a complete count is cached. OK, Cancel and closing stop a running count.
//
// Threads: the worker counts into counters of its own and hands them over under a lock before it
// posts its end; the dialog reads them only after that message.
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

    // Stops a running count and waits for its worker.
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
    // Handed over by the worker before its end message.
    std::mutex m_handLock;
    std::unique_ptr<zira::InkCounts> m_counts;
    zira::InkCountEnd m_end = zira::InkCountEnd::kCounted;
};
