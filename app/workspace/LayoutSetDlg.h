// CLayoutSetDlg: the layer-layout library. The operator saves the editor's layout under a name
// (over an existing one after a question), renames, deletes and updates layouts; the list always
// shows the library's names. After it ends, m_changed says whether the library was modified, so
// that the callers refill their layout lists.
#pragma once

#include "app/core/LibraryDlg.h"
#include "app/core/PrtLayOutlMan.h"
#include "app/workspace/LayoutEditor.h"

class ZIRA_EXPORT CLayoutSetDlg : public CLibraryDlgOf<CPrtLayOutlMan> {
    DECLARE_DYNAMIC(CLayoutSetDlg)
public:
    CLayoutSetDlg(CWnd *parent, CPrtLayOutlMan &library);
    BOOL OnInitDialog() override;

    CLayoutEditor &Editor() { return m_editor; }
    BOOL m_changed = FALSE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnSave() override;
    void ShowRecord(int index) override;
    void LibraryChanged() override { m_changed = TRUE; }

private:
    void OnUpdate();

    CLayoutEditor m_editor;
    CComboBox m_count;
};
