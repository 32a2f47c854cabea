// The white-layer dialog: the operator's settings for a raster image's white layer, the
// generation on a worker thread with its progress, and the preview of the layer made.
// CWBGPreView shows the preview bitmap scaled into its frame.
#pragma once

#include "app/core/XPDialogEx.h"
#include "app/workspace/WhiteLayer.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "skinui/QZProgressCtrlEx.h"

#include <atomic>
#include <memory>
#include <string>

namespace zira {
class ImageSourceLease;

// The settings the generation takes from the last dialog started (one dialog at a time).
struct WhiteProcessSettings {
    float gain = 1.0f;
    int solid = 0;
    int threshold = 2;
};
ZIRA_EXPORT WhiteProcessSettings &ProcessWhiteSettings();
} // namespace zira

class ZIRA_EXPORT CWBGPreView : public CStatic {
    DECLARE_DYNAMIC(CWBGPreView)
public:
    // The picture to show (not owned).
    void SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const { return m_bitmap; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    HBITMAP m_bitmap = nullptr;
};

class ZIRA_EXPORT CWBGProcDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CWBGProcDlg)
public:
    // lease: the first image source's turn (null: there is no image source).
    explicit CWBGProcDlg(CWnd *parent, zira::ImageSourceLease *lease);
    ~CWBGProcDlg() override;

    // Uses the image's white layer when it has a valid one (1, the dialog not shown); otherwise
    // shows the dialog and returns its result.
    int Prepare(const char *imagePath);
    void SetColourGroups(int groups) { m_colourGroups = groups; }
    // The mask's random numbers (tests give their own; the default is seeded from the clock).
    void SetRandom(zira::WhiteRandom random) { m_random = std::move(random); }

    // Whether Prepare showed the dialog.
    bool WasShown() const { return m_shown; }
    bool IsRunning() const;
    bool IsDone() const { return m_done; }
    HBITMAP PreviewBitmap() const { return m_previewBitmap; }
    const std::string &ImagePath() const { return m_path; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnCancel() override;

    // Settings (data exchange with the controls).
    int m_mode = 0;
    float m_gain = 1.0f;
    int m_solid = 0;
    int m_merge = 0;
    int m_fill = 0;
    float m_fillDensity = 0.8f;
    int m_threshold = 2;
    int m_erodeThreshold = 2;

protected:
    afx_msg void OnStart();
    afx_msg LRESULT OnProgress(WPARAM value, LPARAM);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    struct Worker;
    void ShowPreview(HBITMAP bitmap);
    // Stops a running worker and waits for it while serving this thread's messages.
    void StopAndWait();

    zira::ImageSourceLease *m_lease;
    zira::WhiteRandom m_random;
    std::string m_path;
    int m_colourGroups = 1;
    bool m_done = false;
    bool m_shown = false;
    std::shared_ptr<Worker> m_worker;
    HBITMAP m_previewBitmap = nullptr;
    CWBGPreView m_view;
    CQZProgressCtrlEx m_bar;
};
