// CPHSIDDlg: the head serial number, typed in four fields of eight characters. A full field moves
// the caret on to the next; a longer text (pasted) is dealt out over the fields that follow.
#pragma once

#include "app/core/XPDialogEx.h"

#include <string>

namespace zira {

inline constexpr int kSerialFields = 4;
inline constexpr size_t kSerialFieldLength = 8;

// Field `changed` of a serial holds more than eight characters: "-" become blanks, leading blanks
// go, eight characters stay and the rest goes on to the next field; the last field keeps what
// remains. The field to go on to (changed + 1 when text moved, else changed).
ZIRA_EXPORT int DealSerialFields(std::string (&fields)[kSerialFields], int changed);
// The fields in order up to the first empty one.
ZIRA_EXPORT std::string JoinSerialFields(const std::string (&fields)[kSerialFields]);

} // namespace zira

class ZIRA_EXPORT CPHSIDDlg : public CXPDialogEx {
    DECLARE_DYNAMIC(CPHSIDDlg)
public:
    explicit CPHSIDDlg(CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFieldChanged(UINT id);

    // The head the serial is for (shown in the caption) and the serial read on OK.
    int m_head = 0;
    CString m_serial;

    DECLARE_MESSAGE_MAP()

private:
    bool m_dealing = false;
};
