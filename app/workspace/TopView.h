// CTopView: the upper pane of the print screen, with two faces: the browser (the folder tree and
// the thumbnail list side by side) or the print status panel. The panel and the list take the
// application's services from the print screen the view is made in (outside one there is no
// panel).
#pragma once

#include "app/core/SplitterWndEx.h"
#include "app/workspace/WorkView.h"
#include "platform/ui/docview/View.h"

#include <memory>

class CFloderView;
class CImgPreList;

class ZIRA_EXPORT CTopView : public CView {
    DECLARE_DYNCREATE(CTopView)
public:
    CTopView();
    ~CTopView() override;

    // 0 the browser, 1 the status panel; the face shown already changes nothing.
    void ShowView(int face);
    int Face() const { return m_face; }
    // Null when there is none.
    CWorkView *GetWorkView() { return m_workView.get(); }
    CFloderView *GetFolderView() const;
    CImgPreList *GetPreList() const;

    void OnDraw(CDC *dc) override;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CSplitterWndEx m_splitter;
    std::unique_ptr<CWorkView> m_workView;
    int m_face = 0;
};
