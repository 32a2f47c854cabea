// CLayoutSetDlg: the layer-layout library. The operator saves the editor's layout under a name
// (over an existing one after a question), renames, deletes and updates layouts; the list always
// shows the library's names. After it ends, m_changed says whether the library was modified, so
// that the callers refill their layout lists.
#pragma once

#include "app/workspace/LayoutEditor.h"
#include "platform/ui/Dialog.h"

class CPrtLayOutlMan;

class ZIRA_EXPORT CLayoutSetDlg : public CDialog {
    DECLARE_DYNAMIC(CLayoutSetDlg)
public:
    // library: null for the application's.
    explicit CLayoutSetDlg(CWnd *parent = nullptr, CPrtLayOutlMan *library = nullptr);
    BOOL OnInitDialog() override;

    // The operator's questions and messages (numbered texts through ShowMsgBox).
    virtual int ShowMessage(UINT textId, UINT flags);

    CLayoutEditor &Editor() { return m_editor; }
    BOOL m_changed = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPrtLayOutlMan &Library() const;
    void FillList(int select);
    void ShowSelection();
    void EnableForSelection();
    int Selection() const;
    // The typed name, or empty after the name message when it is no name for the library.
    CString CheckedName();
    void OnSave();
    void OnRename();
    void OnDelete();
    void OnUpdate();

    CPrtLayOutlMan *m_library;
    CLayoutEditor m_editor;
    CListBox m_list;
    CComboBox m_count;
};
