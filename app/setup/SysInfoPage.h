// CSysInfoPage: the maintenance view's system information page: the version, configuration and
// hardware lines, the installed RIP types with the default one, and the installation of a RIP
// description file.
#pragma once

#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/ctrl/mfc/ListCtrl.h"
#include "skinui/QZDialogEx.h"
#include "skinui/QZHeaderCtrlEx.h"

#include <string>

namespace zira {
class MachineParameters;
class DeviceOperations;
class OperatorDesk;
class AppSettings;
} // namespace zira
struct tag_RIPITEM;

class ZIRA_EXPORT CSysInfoPage : public CQZDialogEx {
    DECLARE_DYNAMIC(CSysInfoPage)
public:
    explicit CSysInfoPage(zira::MachineParameters &params, zira::DeviceOperations &device,
                          zira::OperatorDesk &desk, zira::AppSettings &settings,
                          CWnd *parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnRipSelect();
    void OnDefaultCheck();
    // Button 1141: a file chosen, then installed.
    void InstallRipDriver();
    // Installs one description file; 0 or the text id that was shown.
    int Install(const std::string &path);
    void AddRipRow(const tag_RIPITEM &item);

    int RipIndex() const { return m_ripIndex; }
    bool DefaultSet() const { return m_default != 0; }
    CListCtrl &RipList() { return m_rips; }
    CComboBox &RipCombo() { return m_index; }

    DECLARE_MESSAGE_MAP()

private:
    // The registry's types, one row each, and the default type's index.
    void FillRips();
    void TakeDefault();

    zira::MachineParameters &m_params;
    zira::DeviceOperations &m_device;
    zira::OperatorDesk &m_desk;
    zira::AppSettings &m_settings;
    CListCtrl m_rips;
    CQZHeaderCtrlEx m_ripHeader;
    CComboBox m_index;
    int m_ripIndex = -1;
    BOOL m_default = FALSE;
};
