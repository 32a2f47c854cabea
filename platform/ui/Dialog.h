// CDialog: modal (DoModal, a nested message loop with the owner disabled) and modeless dialogs
// from an in-memory template or, through the template loader, from the resources; OnInitDialog,
// OnOK on Enter, OnCancel on Esc, EndDialog.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd *parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd *parent = nullptr);

    // Templates in memory (the object keeps its own copy).
    BOOL InitModalIndirect(const plat::ui::DialogTemplate *dialogTemplate, CWnd *parent = nullptr);
    BOOL CreateIndirect(const plat::ui::DialogTemplate *dialogTemplate, CWnd *parent = nullptr);
    using CWnd::Create;
    // A modeless dialog from the template with this id (through the template loader).
    BOOL Create(UINT templateId, CWnd *parent = nullptr);

    // Runs the dialog modally; the value given to EndDialog, or -1 when it could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG *msg) override;
    // Commands the dialog does not handle go on to its thread's object (the application).
    BOOL OnCmdMsg(UINT id, int code, void *extra, void *handlerInfo) override;

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd *control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd *m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

protected:
    int m_nModalResult = -1;
    bool m_bModalRunning = false;

private:
    bool Template(plat::ui::DialogTemplate &out) const;
    HWND CreateFrom(const plat::ui::DialogTemplate &dialogTemplate, HWND owner);

    plat::ui::DialogTemplate m_template;
    bool m_haveTemplate = false;
};

namespace plat::ui {
// Finds a dialog template by its resource id (installed by the resource layer). Without one,
// dialogs made by id cannot be created.
typedef bool (*DialogTemplateLoader)(UINT id, DialogTemplate &out);
void SetDialogTemplateLoader(DialogTemplateLoader loader);

// A dialog template by id from the resource chain (the loader installed by this layer, also used
// by form views); false when no module has it or it is damaged.
bool LoadChainDialogTemplate(UINT id, DialogTemplate &out);
} // namespace plat::ui
