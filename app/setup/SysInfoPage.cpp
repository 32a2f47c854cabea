/*
 * Implements the system information page of the maintenance view: version, configuration and
 * hardware lines, and a list of the RIP manager's types. A combo of indexes picks the default type
 * and a check box says whether a default file exists. FillRips rebuilds the list and combo and
 * selects the entry matching the stored signature. TakeDefault reads both controls and writes or
 * deletes the default file. InstallRipDriver asks for a file, installs it and refills the page.
 */
#include "app/setup/SysInfoPage.h"

#include "app/core/AppStrings.h"
#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/OemInfoVector.h"
#include "app/core/OperatorDesk.h"
#include "editors/common/TELQOager.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/core/NumberedText.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/SysInfo.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RipItem.h"
#include "imgsrc/RipManager.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/dlgs/FileDialog.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CSysInfoPage, CQZDialogEx)

BEGIN_MESSAGE_MAP(CSysInfoPage, CQZDialogEx)
ON_CBN_SELCHANGE(IDC_SYSINFO_RIP_INDEX, OnRipSelect)
ON_BN_CLICKED(IDC_SYSINFO_DEFAULT, OnDefaultCheck)
ON_BN_CLICKED(IDC_SYSINFO_INSTALL, InstallRipDriver)
END_MESSAGE_MAP()

using namespace zira;

namespace {
// The status strip's code for "no RIP type at that index".
constexpr int kNoRipType = 80;

// Fixed char fields may fill their array with no terminator; strnlen stops at N.
template <size_t N> CString Bounded(const char (&text)[N]) {
    return CString(text, static_cast<int>(strnlen(text, N)));
}
} // namespace

CSysInfoPage::CSysInfoPage(zira::MachineParameters &params, zira::DeviceOperations &device,
                           zira::OperatorDesk &desk, zira::AppSettings &settings, CWnd *parent)
    : CQZDialogEx(IDD_SYSINFO_PAGE, parent), m_params(params), m_device(device), m_desk(desk),
      m_settings(settings) {}

void CSysInfoPage::DoDataExchange(CDataExchange *dx) {
    CQZDialogEx::DoDataExchange(dx);
    DDX_CBIndex(dx, IDC_SYSINFO_RIP_INDEX, m_ripIndex);
    DDX_Check(dx, IDC_SYSINFO_DEFAULT, m_default);
}

BOOL CSysInfoPage::OnInitDialog() {
    // A page of the maintenance view: no caption buttons, and it stays where the view puts it.
    EnableClsBtn(0);
    EnableMoveWnd(0);
    // The controls are subclassed before the base initialisation runs.
    m_rips.SubclassDlgItem(IDC_SYSINFO_RIPS, this);
    if (CHeaderCtrl *header = m_rips.GetHeaderCtrl()) m_ripHeader.SubclassWindow(header->m_hWnd);
    m_index.SubclassDlgItem(IDC_SYSINFO_RIP_INDEX, this);
    CQZDialogEx::OnInitDialog();

    // __DATE__ is the compile date of this file, used as the build date.
    SetDlgItemText(IDC_SYSINFO_VERSION,
                   VersionLine(__DATE__, m_params.Param().mainCardType, m_device.DeviceTypeWord(),
                               m_device.WaveformName().GetString()));
    const tag_PrintHeadCfg *header = m_params.HeadConfig().GetHeader();
    SetDlgItemText(IDC_SYSINFO_CONFIG,
                   ConfigurationLine(m_params.OemSettings().GetStrValue(oem::kMachType).GetString(),
                                     Bounded(header->comment).GetString(), m_params.MachineKind()));
    // Without printer information the hardware field keeps its resource text.
    if (const tag_Printer_Info *info = m_device.PrintManager().GetCurPrinterInfo())
        SetDlgItemText(IDC_SYSINFO_HARDWARE, HardwareLine(*info));

    m_rips.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // The column order matches the subitems AddRipRow fills, 0 to 3.
    const std::pair<UINT, int> columns[] = {
        {IDS_RIP_NUMBER, 50}, {IDS_RIP_NAME, 90}, {IDS_RIP_FILE, 120}, {IDS_RIP_TEXT, 200}};
    int c = 0;
    for (const auto &[text, width] : columns)
        m_rips.InsertColumn(c++, LoadText(text), LVCFMT_LEFT, width);

    FillRips();
    UpdateData(FALSE);
    return TRUE;
}

void CSysInfoPage::FillRips() {
    m_rips.DeleteAllItems();
    m_index.ResetContent();
    // Stays -1 when the default file is missing or its signature matches no item.
    m_ripIndex = -1;
    UINT32 signature = 0;
    // The box is ticked whenever the file reads, even if its signature matches no item.
    m_default = ReadDefaultRip(m_settings.ProgramFolder().c_str(), signature) ? TRUE : FALSE;
    CRipManager *rips = CImgDataSrc::GetRipMan();
    const int count = rips ? rips->GetRipItemCount() : 0;
    CString text;
    for (int i = 0; i < count; ++i) {
        const tag_RIPITEM *item = rips->GetRipItemByIndex(i);
        if (!item) continue;
        AddRipRow(*item);
        text.Format("%d", i);
        m_index.AddString(text);
        // The combo text is the manager's index i; with duplicate signatures the last match is
        // chosen.
        if (m_default && item->signature == signature) m_ripIndex = i;
    }
}

void CSysInfoPage::AddRipRow(const tag_RIPITEM &item) {
    const int row = m_rips.GetItemCount();
    CString text;
    text.Format("%d", row);
    m_rips.InsertItem(row, text);
    m_rips.SetItemText(row, 1, Bounded(item.extName));
    m_rips.SetItemText(row, 2, Bounded(item.rdvName));
    m_rips.SetItemText(row, 3, Bounded(item.name));
}

void CSysInfoPage::TakeDefault() {
    // The combo and box are read first: unticked deletes the file, ticked with an item at the
    // index writes its signature, and ticked without one shows the status code, deletes the file
    // and unticks both member and control.
    UpdateData(TRUE);
    const std::string folder = m_settings.ProgramFolder().c_str();
    if (!m_default) {
        DeleteDefaultRip(folder);
        return;
    }
    CRipManager *rips = CImgDataSrc::GetRipMan();
    const tag_RIPITEM *item = rips ? rips->GetRipItemByIndex(m_ripIndex) : nullptr;
    if (item) {
        WriteDefaultRip(folder, item->signature);
        return;
    }
    m_desk.ShowStatusMessage(0, kNoRipType);
    DeleteDefaultRip(folder);
    m_default = FALSE;
    CheckDlgButton(IDC_SYSINFO_DEFAULT, BST_UNCHECKED);
}

void CSysInfoPage::OnRipSelect() {
    TakeDefault();
}

void CSysInfoPage::OnDefaultCheck() {
    // With nothing chosen in either member or combo, ticking only updates the members; choosing a
    // type later writes the file through OnRipSelect.
    if (m_ripIndex < 0 && m_index.GetCurSel() < 0) {
        // Nothing chosen yet: the box changes nothing on disk.
        UpdateData(TRUE);
        return;
    }
    TakeDefault();
}

int CSysInfoPage::Install(const std::string &path) {
    CRipManager *rips = CImgDataSrc::GetRipMan();
    // Without a manager nothing is read and no message is shown.
    if (!rips) return kRipNotCopied;
    const int result = InstallRipDescription(m_settings.ProgramFolder().c_str(), path, *rips);
    if (result != 0) {
        // A duplicate is reported without the error icon, everything else with it; the result
        // itself is the text id.
        const UINT icon = result == kRipDuplicate ? 0u : MB_ICONERROR;
        AfxMessageBox(LoadText(static_cast<UINT>(result)), MB_OK | icon);
        return result;
    }
    // The registry places the new type among the others: the list follows its order.
    FillRips();
    // Puts the refreshed selection and box state back into the controls.
    UpdateData(FALSE);
    return 0;
}

void CSysInfoPage::InstallRipDriver() {
    const CString title = LoadText(IDS_RIP_OPEN_TITLE);
    // The second argument is used when the string resource cannot be loaded.
    const CString filter = zira::LoadAppString(IDS_FILTER_RIP, "RIP (*.rdv)|*.rdv||");
    CFileDialog dialog(TRUE, "rdv", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       filter.GetString(), this);
    dialog.m_ofn.lpstrTitle = title.GetString();
    if (dialog.DoModal() != IDOK) return;
    // Install shows its own message, so its result is not checked here.
    Install(dialog.GetPathName().GetString());
}
