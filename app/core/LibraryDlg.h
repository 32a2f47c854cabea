// CLibraryDlg: the body of a library dialog (media, layer layouts): a list of the library's names
// in their order, a name field, and Save, Rename and Delete. The list always shows the library's
// names, and its selection counts only while it names a record. A dialog over one library says
// how its records are counted, named, renamed, deleted and saved, and adds its own controls.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"

#include <utility>
#include <vector>

class ZIRA_EXPORT CLibraryDlg : public CDialog {
    DECLARE_DYNAMIC(CLibraryDlg)
public:
    // The operator's questions and messages (numbered texts through ShowMsgBox).
    virtual int ShowMessage(UINT textId, UINT flags);

protected:
    // The controls of the dialog's template; `forSelection` are enabled only while a record is
    // selected.
    struct Controls {
        int list, name, save, rename, remove;
        std::vector<int> forSelection;
    };
    CLibraryDlg(UINT templateId, Controls controls, CWnd *parent);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The library.
    virtual int RecordCount() const = 0;
    virtual const char *RecordName(int index) const = 0;
    virtual bool RenameRecord(int index, LPCTSTR name) = 0;
    virtual bool DeleteRecord(int index) = 0;
    // Save: what the dialog holds under the typed name.
    virtual void OnSave() = 0;
    // What the dialog shows of the selected record besides its name.
    virtual void ShowRecord(int /*index*/) {}
    // The library was changed by a rename or a delete.
    virtual void LibraryChanged() {}

    // Fills the list and selects `select` (moved onto the last name when beyond it; -1 selects
    // nothing), then shows the selection. Returns what is selected.
    int FillList(int select);
    void ShowSelection();
    // The selected record, or -1.
    int Selection() const;
    // The typed name, or empty after the name message when it is no name for the library.
    CString CheckedName();
    // The text that asks before a record of the typed name is replaced.
    static UINT ReplaceQuestion();

    CListBox m_list;

private:
    void EnableForSelection();
    void OnRename();
    void OnDelete();

    Controls m_controls;
};

// The library dialog over one of the application's record libraries (GetRecordCount,
// GetRecordPtr with a name, Rename, Delete).
template <class Library> class CLibraryDlgOf : public CLibraryDlg {
protected:
    CLibraryDlgOf(UINT templateId, Controls controls, CWnd *parent, Library &library)
        : CLibraryDlg(templateId, std::move(controls), parent), m_library(library) {}
    Library &Records() const { return m_library; }

    int RecordCount() const override { return Records().GetRecordCount(); }
    const char *RecordName(int index) const override { return Records().GetRecordPtr(index)->name; }
    bool RenameRecord(int index, LPCTSTR name) override {
        return Records().Rename(index, name) != 0;
    }
    bool DeleteRecord(int index) override { return Records().Delete(index) != 0; }

private:
    Library &m_library;
};
