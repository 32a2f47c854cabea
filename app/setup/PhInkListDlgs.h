// The two list dialogs of one head of the ink jet volume table: CPhDefectCtrl for its defective
// jets and CPhInkCtrlDlg for its jet ranges, both over CPhInkCtrlList. Each works on a copy of the
// head's entry, written back by the caller only when the dialog ends with OK.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/ctrl/mfc/ListCtrl.h"
#include "records/InkJetVolTbl.h"

#include <vector>

// The list of both dialogs: a plain report list on white.
class ZIRA_EXPORT CPhInkCtrlList : public CListCtrl {
public:
    // Selected rows, lowest first.
    std::vector<int> SelectedRows() const;
};

class ZIRA_EXPORT CPhDefectCtrl : public CDialog {
    DECLARE_DYNAMIC(CPhDefectCtrl)
public:
    CPhDefectCtrl(int headNumber, const CString &groupName, const ktx::InkVolHead &head,
                  CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnDelete();

    const ktx::InkVolHead &Head() const { return m_head; }
    CPhInkCtrlList &List() { return m_list; }
    DECLARE_MESSAGE_MAP()

private:
    void Fill();

    int m_headNumber;
    CString m_groupName;
    ktx::InkVolHead m_head;
    CPhInkCtrlList m_list;
};

class ZIRA_EXPORT CPhInkCtrlDlg : public CDialog {
    DECLARE_DYNAMIC(CPhInkCtrlDlg)
public:
    CPhInkCtrlDlg(int headNumber, const CString &groupName, const ktx::InkVolHead &head,
                  CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnRowClick(NMHDR *header, LRESULT *result);
    // Copies a range into the fields and makes it the selected one (0..31).
    void SelectRange(int row);

    const ktx::InkVolHead &Head() const { return m_head; }
    int Selected() const { return m_selected; }
    CPhInkCtrlList &List() { return m_list; }
    DECLARE_MESSAGE_MAP()

private:
    void Fill();
    bool ReadFields(UINT32 *mode, int *first, int *last, float *ratio);

    int m_headNumber;
    CString m_groupName;
    ktx::InkVolHead m_head;
    CPhInkCtrlList m_list;
    CComboBox m_mode;
    int m_selected = -1;
};

namespace zira {
// The letter of a range mode ('A', 'S', 'N', 'L'; '?' for another value).
ZIRA_EXPORT char RangeModeLetter(UINT32 mode);
} // namespace zira
