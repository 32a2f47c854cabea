// CFormView: a view whose window is a dialog template's content: the controls of the template,
// created as a child of the frame (or splitter), with data exchange through UpdateData. The
// template comes from the resource chain by id, or is given in memory.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/docview/View.h"

class CFormView : public CView {
    DECLARE_DYNAMIC(CFormView)
public:
    explicit CFormView(UINT templateId);
    explicit CFormView(const plat::ui::DialogTemplate &dialogTemplate);
    ~CFormView() override;

    // The template's size (in pixels) once created; the frame may be fitted to it.
    SIZE GetTotalSize() const { return m_totalSize; }

    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                UINT id, void *context = nullptr) override;
    // Shows the members in the controls (UpdateData(FALSE)).
    void OnInitialUpdate() override;
    // Keyboard navigation among the form's controls.
    BOOL PreTranslateMessage(MSG *msg) override;
    // Makes the parent frame no larger than the form (never larger than it is now).
    void ResizeParentToFit(BOOL shrinkOnly = TRUE);

    UINT m_nIDHelp;

protected:
    plat::ui::DialogTemplate m_template;
    bool m_haveTemplate = false;
    SIZE m_totalSize{0, 0};
};
