// CSysOptStoreDlg: the operator's values of the device parameter block and the store code. OK
// (store) and erase need the code; the erase itself runs here, the store by the caller after OK.
#pragma once

#include "app/setup/DeviceBlockStore.h"
#include "platform/ui/Dialog.h"

namespace zira {
class MachineParameters;
class DeviceOperations;
class OperatorDesk;
class AppSettings;
} // namespace zira

class ZIRA_EXPORT CSysOptStoreDlg : public CDialog {
    DECLARE_DYNAMIC(CSysOptStoreDlg)
public:
    explicit CSysOptStoreDlg(CWnd *parent = nullptr);

    // The dialog's fields from the printer parameters and, when one was stored in this run, the
    // last block; the code expected for the store and the erase.
    void Prepare(zira::MachineParameters &params, zira::DeviceOperations &device,
                 zira::OperatorDesk &desk);
    void SetExpectedCode(const CString &code) { m_expectedCode = code; }
    // The values of the dialog (after OK).
    zira::DeviceStoreValues Values() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override;
    void OnErase();
    DECLARE_MESSAGE_MAP()

    // The fields, for the caller and the tests.
    BOOL m_opt[7] = {};
    int m_kind = 0;
    int m_driver = 0;
    CString m_name, m_operator, m_code, m_lastStore;
    float m_xDpi = 0;

private:
    bool CodeAccepted();
    CString m_expectedCode;
    zira::DeviceOperations *m_device = nullptr;
};

namespace zira {
// The store command: the dialog, then the block written (51755 on failure, 51757 on success).
ZIRA_EXPORT void RunDeviceBlockStore(CWnd *parent, zira::MachineParameters &params,
                                     zira::DeviceOperations &device, zira::OperatorDesk &desk,
                                     const zira::AppSettings &settings);
} // namespace zira
