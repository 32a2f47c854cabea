// CPrintModeEditDlg: the print-mode library's editor. The operator picks a mode, changes its
// fields and stores them (update), stores them as a new mode (or over the mode of that name,
// which keeps its identity), renames and deletes modes. A deleted mode's record stays alive for
// the tasks and settings that still point at it; the RIP print mode that was the deleted mode
// falls back to the built-in mode, as at start-up when the named mode is not found.
#pragma once

#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

struct tag_PRTMODE_PARAM;

namespace zira {
class AppSettings;
class MachineParameters;
} // namespace zira

class ZIRA_EXPORT CPrintModeEditDlg : public CDialog {
    DECLARE_DYNAMIC(CPrintModeEditDlg)
public:
    // The print mode, layout and media libraries come from params; the feather table
    // ("ExtPassTbl.ini") from the program folder of settings.
    CPrintModeEditDlg(zira::MachineParameters &params, zira::AppSettings &settings,
                      CWnd *parent = nullptr);
    BOOL OnInitDialog() override;

    // Every control from the record, and the record becomes the current mode.
    void ShowMode(tag_PRTMODE_PARAM *record);
    // The controls into the record's fields (only those the editor owns).
    void StoreMode(tag_PRTMODE_PARAM &record);

    // The operator's messages and questions (numbered texts; "Failed" as text 0), the layout
    // library's dialog (whether the library changed).
    virtual int ShowMessage(UINT textId, UINT flags);
    virtual BOOL RunLayoutLibrary();

    tag_PRTMODE_PARAM *CurrentMode() const { return m_current; }
    BOOL m_changed = FALSE;

    // The Y pass entries of list 1126 and the entry a stored value shows (within 0.2; -1: none).
    static const float kYPasses[9];
    static int YPassEntry(float stored);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillModes(const tag_PRTMODE_PARAM *select);
    void FillLayouts();
    void FillFixedLists();
    void FillFeathers();
    int ModeSelection() const;
    CString TypedName() const;
    void OnSaveNew();
    void OnUpdate();
    void OnDelete();
    void OnLayoutChosen();
    void EnableSpotEdits();

    zira::MachineParameters &m_params;
    zira::AppSettings &m_settings;
    tag_PRTMODE_PARAM *m_current = nullptr;
    int m_layoutChoice = 0;
    std::string m_featherPath;
};
