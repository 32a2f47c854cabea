/*
 * Runs the device block store dialog and the store command around it. Prepare fills the fields
 * from the printer parameters and, when the access state says a block was stored, from the device
 * block, and works out the code the operator must type. OnInitDialog then fills the kind and
 * driver lists and clamps their indexes. OK and Erase both re-read the fields and check the code.
 * Erase acts at once, while OK only closes the dialog; RunDeviceBlockStore then reads Values, adds
 * the local date and stores the block.
 */
#include "app/setup/SysOptStoreDlg.h"

#include "app/core/MsgBoxDlg.h"
#include "app/core/AccessLevel.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/OperatorDesk.h"
#include "records/PrintParam.h"
#include "app/res/SetupInfoRes.h"
#include "app/setup/AccessCodes.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"

#include <strings.h>

#include <cstring>

#include <ctime>

IMPLEMENT_DYNAMIC(CSysOptStoreDlg, CDialog)

BEGIN_MESSAGE_MAP(CSysOptStoreDlg, CDialog)
ON_BN_CLICKED(IDC_STORE_ERASE, OnErase)
END_MESSAGE_MAP()

namespace {

// The check boxes in m_opt order and the option bit each stands for.
struct OptionBox {
    int id;
    UINT32 bit;
};
// The order matters: m_opt[i], DoDataExchange and Values all pair index i with kBoxes[i].
constexpr OptionBox kBoxes[7] = {
    {IDC_STORE_OPT_9, 0x200},  {IDC_STORE_OPT_8, 0x100}, {IDC_STORE_OPT_4, 0x10},
    {IDC_STORE_OPT_10, 0x400}, {IDC_STORE_OPT_6, 0x40},  {IDC_STORE_OPT_1, 0x2},
    {IDC_STORE_OPT_7, 0x80},
};
// Sizes of the kind and driver lists. Each entry's text is its own index, so the selected combo
// index is the stored value.
constexpr int kKinds = 3;
constexpr int kDrivers = 9;

// A message box with fixed English text, not loaded from the string resources.
void FixedBox(const char *title, const char *text) {
    CMsgBoxDlg box;
    box.RunMessageBox(text, title, 0);
}

} // namespace

CSysOptStoreDlg::CSysOptStoreDlg(CWnd *parent) : CDialog(IDD_SYSOPT_STORE, parent) {}

void CSysOptStoreDlg::Prepare(zira::MachineParameters &params, zira::DeviceOperations &device,
                              zira::OperatorDesk &desk) {
    m_device = &device;
    if (desk.Access().DeviceBlockStored()) {
        m_lastStore = zira::LastStoreText(device.DeviceBlock());
        // machineName may fill its field with no terminator. Copying it into a zeroed buffer one
        // byte longer always ends the string.
        char name[sizeof device.DeviceBlock().machineName + 1] = {};
        std::memcpy(name, device.DeviceBlock().machineName,
                    sizeof device.DeviceBlock().machineName);
        m_name = name;
    }
    // Only the seven box bits are taken from the store options; any other bit is dropped.
    const UINT32 options = zira::StoreOptionsFromParam(params.Param().machineOptions);
    for (int i = 0; i < 7; ++i)
        m_opt[i] = (options & kBoxes[i].bit) ? TRUE : FALSE;
    m_xDpi = params.Param().xDpi;
    m_kind = params.Param().machineKind;
    m_driver = params.Param().mainCardType;
    // The expected code is derived from the machine id. An empty result makes CodeAccepted refuse
    // every code.
    m_expectedCode = zira::DeviceStoreCode(device.MachineId());
}

zira::DeviceStoreValues CSysOptStoreDlg::Values() const {
    zira::DeviceStoreValues v;
    v.machineName = m_name;
    v.operatorName = m_operator;
    v.xDpi = m_xDpi;
    v.driverType = static_cast<UINT32>(m_driver);
    v.machineKind = static_cast<UINT32>(m_kind);
    // Each checked box ORs its bit into options. The date fields are filled later by
    // RunDeviceBlockStore.
    for (int i = 0; i < 7; ++i)
        if (m_opt[i]) v.options |= kBoxes[i].bit;
    return v;
}

BOOL CSysOptStoreDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CString item;
    for (int i = 0; i < kKinds; ++i) {
        item.Format("%d", i);
        SendDlgItemMessage(IDC_STORE_KIND, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(item.GetString()));
    }
    for (int i = 0; i < kDrivers; ++i) {
        item.Format("%d", i);
        SendDlgItemMessage(IDC_STORE_DRIVER, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(item.GetString()));
    }
    // A kind or driver outside its list shows as entry 0 rather than no selection, and is stored
    // as 0 after OK.
    if (m_kind < 0 || m_kind >= kKinds) m_kind = 0;
    if (m_driver < 0 || m_driver >= kDrivers) m_driver = 0;
    UpdateData(FALSE);
    return TRUE;
}

void CSysOptStoreDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < 7; ++i)
        DDX_Check(dx, kBoxes[i].id, m_opt[i]);
    DDX_CBIndex(dx, IDC_STORE_KIND, m_kind);
    DDV_MinMaxInt(dx, m_kind, 0, kKinds - 1);
    DDX_CBIndex(dx, IDC_STORE_DRIVER, m_driver);
    DDV_MinMaxInt(dx, m_driver, 0, kDrivers - 1);
    DDX_Text(dx, IDC_STORE_NAME, m_name);
    DDV_MaxChars(dx, m_name, 32);
    DDX_Text(dx, IDC_STORE_OPERATOR, m_operator);
    // The block keeps 15 bytes of the operator: the field takes no more, so that what is stored
    // and shown as the last store is what was typed.
    DDV_MaxChars(dx, m_operator, sizeof(tag_EPROM_DATA::operatorName) - 1);
    DDX_Text(dx, IDC_STORE_CODE, m_code);
    DDX_Text(dx, IDC_STORE_XDPI, m_xDpi);
    DDX_Text(dx, IDC_STORE_LAST, m_lastStore);
}

bool CSysOptStoreDlg::CodeAccepted() {
    // The typed code, after TrimBlanks, must match the expected code ignoring case.
    const CString typed = zira::TrimBlanks(m_code);
    if (!m_expectedCode.IsEmpty() && strcasecmp(typed, m_expectedCode) == 0) return true;
    FixedBox("Error", "Password is wrong!   ");
    return false;
}

void CSysOptStoreDlg::OnOK() {
    // A failed validation or a wrong code keeps the dialog open, so the operator can correct the
    // fields.
    if (!UpdateData(TRUE) || !CodeAccepted()) return;
    if (!zira::IsValidMachineName(m_name)) {
        ShowMsgBox(IDS_STORE_BAD_NAME, MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(IDOK);
}

void CSysOptStoreDlg::OnErase() {
    // Without Prepare, m_device is null and Erase stops after the code check.
    if (!UpdateData(TRUE) || !CodeAccepted() || !m_device) return;
    // A failed erase is told like a failed store: the operator must not take it for done.
    if (zira::EraseDeviceBlock(*m_device))
        FixedBox("Prompt", "Successed!");
    else
        ShowMsgBox(IDS_STORE_FAILED, MB_OK | MB_ICONERROR);
}

namespace zira {

void RunDeviceBlockStore(CWnd *parent, MachineParameters &params, DeviceOperations &device,
                         OperatorDesk &desk, const AppSettings &settings) {
    CSysOptStoreDlg dialog(parent);
    dialog.Prepare(params, device, desk);
    if (dialog.DoModal() != IDOK) return;
    DeviceStoreValues values = dialog.Values();
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets below.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    values.year = static_cast<UINT32>(local.tm_year + 1900);
    values.month = static_cast<UINT32>(local.tm_mon + 1);
    values.day = static_cast<UINT32>(local.tm_mday);
    // Each StoreResult shows its own message; a result not listed here shows nothing.
    switch (StoreDeviceBlock(params, device, desk, settings, values)) {
    case StoreResult::kStored:
        ShowMsgBox(IDS_STORE_DONE, MB_OK | MB_ICONINFORMATION);
        break;
    case StoreResult::kBadName:
        ShowMsgBox(IDS_STORE_BAD_NAME, MB_OK | MB_ICONERROR);
        break;
    case StoreResult::kDeviceFailed:
        ShowMsgBox(IDS_STORE_FAILED, MB_OK | MB_ICONERROR);
        break;
    }
}

} // namespace zira
