/*
 * Splits and joins the four serial fields and moves the focus through them as the operator types
 * or pastes. Each EN_CHANGE reads every field and lets DealSerialFields decide where the text goes
 * and which field comes next. Only the fields it touched are written back, and m_dealing keeps
 * those writes from re-entering the handler. OnOK joins the fields with JoinSerialFields into
 * m_serial.
 */
#include "app/setup/PHSIDDlg.h"

#include "app/core/AppStrings.h"
#include "app/res/SetupVoltageRes.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CPHSIDDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CPHSIDDlg, CXPDialogEx)
ON_CONTROL_RANGE(EN_CHANGE, IDC_SN_FIELD1, IDC_SN_FIELD4, OnFieldChanged)
END_MESSAGE_MAP()

namespace zira {

namespace {

// Strips only spaces, not other blanks, from both ends; an all-space text gives an empty string.
std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

int DealSerialFields(std::string (&fields)[kSerialFields], int changed) {
    // The last field is never dealt out, and an index outside the fields comes back unchanged.
    if (changed < 0 || changed >= kSerialFields - 1) return changed;
    const std::string &text = fields[changed];
    // Exactly eight characters once trimmed: the caret moves on and the fields stay as they are.
    if (Trimmed(text).size() == kSerialFieldLength) return changed + 1;
    if (text.size() <= kSerialFieldLength) return changed;
    std::string rest = text;
    std::replace(rest.begin(), rest.end(), '-', ' ');
    int at = changed;
    for (; at < kSerialFields; ++at) {
        // The min covers a rest that is all blanks: npos then erases the whole rest. Example:
        // "ABCDEFGH-IJKLMNOP" in field 0 becomes "ABCDEFGH IJKLMNOP"; field 0 takes "ABCDEFGH",
        // the blank is stripped, field 1 takes "IJKLMNOP" and 1 is returned.
        rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
        if (at == kSerialFields - 1 || rest.size() <= kSerialFieldLength) {
            fields[at] = rest;
            break;
        }
        fields[at] = rest.substr(0, kSerialFieldLength);
        rest.erase(0, kSerialFieldLength);
    }
    // The field written last, which can be past changed + 1; fields after it keep their old text.
    return std::min(at, kSerialFields - 1);
}

std::string JoinSerialFields(const std::string (&fields)[kSerialFields]) {
    std::string serial;
    for (const std::string &field : fields) {
        // Text in any field after the first empty one is dropped.
        if (field.empty()) break;
        serial += field;
    }
    return serial;
}

} // namespace zira

CPHSIDDlg::CPHSIDDlg(CWnd *parent) : CXPDialogEx(IDD_HEAD_SERIAL, parent) {}

BOOL CPHSIDDlg::OnInitDialog() {
    char title[64];
    // m_head is 0-based, so head 0 shows as 1.
    std::snprintf(title, sizeof title, "%s %d",
                  zira::LoadAppString(IDS_SN_TITLE, "Head serial number").GetString(), m_head + 1);
    SetIconText(nullptr, title, 0xFFFFFF);
    return CXPDialogEx::OnInitDialog();
}

void CPHSIDDlg::OnFieldChanged(UINT id) {
    // Set while this handler writes fields, because those writes raise EN_CHANGE again.
    if (m_dealing) return;
    std::string fields[zira::kSerialFields];
    for (int i = 0; i < zira::kSerialFields; ++i) {
        CString text;
        GetDlgItemText(IDC_SN_FIELD1 + i, text);
        fields[i] = text.GetString();
    }
    const int changed = static_cast<int>(id) - IDC_SN_FIELD1;
    const std::string before = fields[changed];
    const int next = zira::DealSerialFields(fields, changed);
    if (next == changed) return;
    m_dealing = true;
    // Only a dealt-out paste rewrites controls; a field just filled to eight only moves the focus.
    if (fields[changed] != before)
        for (int i = changed; i <= next; ++i)
            SetDlgItemText(IDC_SN_FIELD1 + i, fields[i].c_str());
    m_dealing = false;
    if (CWnd *field = GetDlgItem(IDC_SN_FIELD1 + next)) {
        GotoDlgCtrl(field);
        field->SendMessage(EM_SETSEL, 0, -1);
    }
}

void CPHSIDDlg::OnOK() {
    std::string fields[zira::kSerialFields];
    for (int i = 0; i < zira::kSerialFields; ++i) {
        CString text;
        GetDlgItemText(IDC_SN_FIELD1 + i, text);
        fields[i] = text.GetString();
    }
    m_serial = zira::JoinSerialFields(fields).c_str();
    CXPDialogEx::OnOK();
}
