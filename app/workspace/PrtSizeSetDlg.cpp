/*
 * Shows and stores the wanted print width and height. They are kept in the profile in tenths of a
 * millimetre and edited in millimetres; the X origin passes from the opener into the field and
 * back, and is never stored.
 */
#include "app/workspace/PrtSizeSetDlg.h"

#include "app/core/AppStrings.h"
#include "platform/MessageBox.h"
#include "app/res/WorkspaceRes.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CPrtSizeSetDlg, CXPDialogEx)

namespace {
constexpr int kDefaultTenths = 10000; // 1000.0 mm
} // namespace

CPrtSizeSetDlg::CPrtSizeSetDlg(CWnd *parent) : CXPDialogEx(IDD_PRINT_SIZE, parent) {}

BOOL CPrtSizeSetDlg::OnInitDialog() {
    CWinApp *app = AfxGetApp();
    const int width =
        app ? static_cast<int>(app->GetProfileInt("Option", "PrtWidth", kDefaultTenths))
            : kDefaultTenths;
    const int height =
        app ? static_cast<int>(app->GetProfileInt("Option", "PrtHeight", kDefaultTenths))
            : kDefaultTenths;
    // Profile tenths become millimetres before the base OnInitDialog runs: 12345 becomes 1234.5.
    m_width = static_cast<float>(width) / 10.0f;
    m_height = static_cast<float>(height) / 10.0f;
    const BOOL result = CXPDialogEx::OnInitDialog();
    SetIconText(nullptr, zira::LoadAppString(IDS_PRINT_SIZE_TITLE, "Print size"), 0xFFFFFF);
    return result;
}

void CPrtSizeSetDlg::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_SIZE_ORIGIN_X, m_originX);
    DDX_Text(dx, IDC_SIZE_WIDTH, m_width);
    DDX_Text(dx, IDC_SIZE_HEIGHT, m_height);
}

void CPrtSizeSetDlg::OnOK() {
    // A failed exchange, such as an unreadable number, keeps the dialog open and stores nothing.
    if (!UpdateData(TRUE)) return;
    if (CWinApp *app = AfxGetApp()) {
        // Truncated back to tenths: 1234.56 mm stores 12345.
        app->WriteProfileInt("Option", "PrtWidth", static_cast<int>(m_width * 10.0f));
        app->WriteProfileInt("Option", "PrtHeight", static_cast<int>(m_height * 10.0f));
    }
    EndDialog(IDOK);
}
