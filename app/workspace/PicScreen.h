// CPicScreen: the job preview. It shows the ".pvw2" preview of one raster file (made by a worker
// on the second image source when missing), or a task composed from its layers' previews
// (cropped, repeated across and along, a second layer to the right), with a progress line and an
// operator's selection rectangle.
#pragma once

#include "engine/print/PrintTaskItem.h"
#include "imgsrc/PrtImageInfo.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/ctrl/mfc/ProgressCtrl.h"
#include "platform/ui/ctrl/mfc/RectTracker.h"

#include <functional>
#include <memory>

namespace zira {
class ImageSourceLease;
}

class ZIRA_EXPORT CPicScreen : public CStatic {
    DECLARE_DYNAMIC(CPicScreen)
public:
    CPicScreen();
    ~CPicScreen() override;

    // The preview of one raster file (info is not used). The file already shown: nothing, also
    // with rebuild. Without rebuild a preview file not older than the raster is shown at once;
    // otherwise a worker makes it while "Loading..." and a progress bar are shown.
    void ShowImage(LPCTSTR path, const tag_PRT_IMAGE_INFO *info, BOOL rebuild);
    // The task composed from its layers' previews: 0 when the first layer has none (the
    // placeholder is shown), 1 otherwise, also while a preview is being made (nothing changes).
    int ShowTaskPreview(const tag_PRINT_TASKITEM *task);
    // Shows a rectangle given in image pixels as the selection. The picture shows the raster as it
    // prints (first line at the top, first pixel at the left); the rectangle is measured from the
    // preview file's own corner, its right and bottom edges, as the preview lies turned.
    void SetSelection(const CRect &rect, int imageWidth, int imageHeight);
    void SetBkColor(COLORREF color);
    // The line of a print's progress at fraction f of the picture (its fractional part above 1);
    // a negative fraction removes it.
    void DrawProgressLine(float fraction);
    void ShowNoImage();

    // The image source the preview worker uses (the application's second one; null: none).
    void SetImageSource(zira::ImageSourceLease *source) { m_source = source; }
    // Told of every selection the operator makes (the print dialog listens), in the turned
    // preview's terms as SetSelection takes it (the picture rectangle's corners swapped).
    void SetSelectionListener(std::function<void(const CRect &)> listener) {
        m_onSelect = std::move(listener);
    }

    const CRect &GetSelection() const { return m_tracker.m_rect; }
    const CRect &GetPictureRect() const { return m_pictureRect; }
    HBITMAP GetPicture() const { return m_picture; }
    BOOL IsLoading() const { return m_loading; }
    BOOL IsPlaceholder() const { return m_placeholder; }
    int GetLineY() const { return m_lineY; }

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    void OnDestroy();
    LRESULT OnPreviewProgress(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Worker;

    void SetPicture(HBITMAP picture);
    void Compose(CDC &dc);
    void PlacePicture(const CRect &client);
    // Where the picture is drawn now (the last paint may be older than the picture).
    void UpdatePictureRect();
    // A rectangle on the picture turned half round about the picture's centre.
    CRect TurnedOver(const CRect &r) const;
    void RemoveProgress();
    void StartWorker();
    void StopWorker();
    HBITMAP LoadPreview(const CString &previewPath, const CString &imagePath) const;

    HBITMAP m_picture = nullptr;
    CRect m_pictureRect{0, 0, 0, 0};
    CString m_imagePath;
    CString m_previewPath;
    BOOL m_loading = FALSE;
    BOOL m_placeholder = FALSE;
    int m_reversed = 0;
    int m_lineY = -1;
    COLORREF m_background;
    CRectTracker m_tracker;
    std::unique_ptr<CProgressCtrl> m_progress;
    std::shared_ptr<Worker> m_worker;
    bool m_listening = false; // reports of the current worker are taken
    zira::ImageSourceLease *m_source = nullptr;
    std::function<void(const CRect &)> m_onSelect;
};
