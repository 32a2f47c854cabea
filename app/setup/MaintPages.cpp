/*
 * Wraps the motion, voltage, media-head and system-information dialogs in MaintPage adapters, each
 * passing the view's calls on to its own page. RegisterSetupMaintPages stores one maker per slot,
 * and a maker gives no page when the services are incomplete.
 */
#include "app/setup/MaintPages.h"

#include "app/core/AccessLevel.h"
#include "app/core/AppServices.h"
#include "app/core/MachineParameters.h"
#include "app/setup/MaintView.h"
#include "app/setup/MotionPage.h"
#include "app/setup/ProMHCtlPage.h"
#include "app/setup/SysInfoPage.h"
#include "app/setup/TVSetPage.h"

#include <memory>

namespace zira {

namespace {

// Loading and cancelling both refresh the motion page from the parameters, saving applies them,
// and the base step factor goes to SetYMoveModule.
class MotionSlot : public MaintPage {
public:
    MotionSlot(MachineParameters &params, DeviceOperations &device, OperatorDesk &desk)
        : m_page(params, device, desk) {}
    CDialog &Window() override { return m_page; }
    void LoadPageData() override { m_page.Refresh(); }
    void UpdatePage(BOOL save) override {
        if (save)
            m_page.Apply();
        else
            m_page.Refresh();
    }
    void SetUiUnit(int unit, LPCTSTR text) override { m_page.SetUiUnit(unit, text); }
    void SetAccessLevel(int level) override { m_page.SetAccessLevel(level); }
    void SetBaseStep(float factor) override { m_page.SetYMoveModule(factor); }

private:
    CMotionPage m_page;
};

class VoltageSlot : public MaintPage {
public:
    VoltageSlot(MachineParameters &params, DeviceOperations &device, OperatorDesk &desk,
                AppSettings &settings)
        : m_page(params, device, desk, settings) {}
    CDialog &Window() override { return m_page; }
    // The page takes its grid from the parameters when it shows them; it applies by its own button.
    void LoadPageData() override {
        // When the page's window does not exist yet, this does nothing.
        if (m_page.GetSafeHwnd()) m_page.LoadData();
    }
    // Taken: a value still being typed into the grid goes into it.
    void UpdatePage(BOOL save) override {
        // Cancelling reloads exactly as LoadPageData does, while saving calls Refresh(TRUE) only
        // once the window exists.
        if (!save)
            LoadPageData();
        else if (m_page.GetSafeHwnd())
            m_page.Refresh(TRUE);
    }
    void SetAccessLevel(int level) override { m_page.SetAccessLevel(level); }
    void SetViewWidth(int width) override { m_page.SetPageWidth(width); }
    // This comes from the status poll, which may arrive before the page's window exists, so it is
    // skipped until then.
    void RefreshStates() override {
        if (m_page.GetSafeHwnd()) m_page.RefreshStates();
    }
    void SetWaveInfo(const char *text) override { m_page.SetWaveInfo(text); }

private:
    CTVSetPage m_page;
};

// This slot keeps the parameters itself, so each load reads them afresh through LoadFromParam.
class MediaHeadSlot : public MaintPage {
public:
    MediaHeadSlot(MachineParameters &params, DeviceOperations &device)
        : m_params(params), m_page(params, device) {}
    CDialog &Window() override { return m_page; }
    void LoadPageData() override { m_page.LoadFromParam(m_params.Param()); }
    void SetUiUnit(int unit, LPCTSTR text) override { m_page.SetUiUnit(unit, text); }
    // The page takes two flags: any nonzero level counts as the first, and IsFullAccess(level)
    // gives the second.
    void SetAccessLevel(int level) override {
        m_page.SetAccessLevel(level != 0, IsFullAccess(level));
    }
    void ShowState(unsigned bits, unsigned position) override {
        m_page.UpdateModuleState(bits, position);
    }
    void SetHeadHeight(float height) override { m_page.SetHeadHeight(height); }

private:
    MachineParameters &m_params;
    CProMHCtlPage m_page;
};

// Only Window() is given here, so every other call falls to the MaintPage defaults, which do
// nothing.
class SysInfoSlot : public MaintPage {
public:
    SysInfoSlot(MachineParameters &params, DeviceOperations &device, OperatorDesk &desk,
                AppSettings &settings)
        : m_page(params, device, desk, settings) {}
    CDialog &Window() override { return m_page; }

private:
    CSysInfoPage m_page;
};

} // namespace

// Each maker is stored in the view's table under its slot, and registering the same slot again
// replaces the earlier maker.
void RegisterSetupMaintPages() {
    RegisterMaintPage(MaintSlot::Motion, [](const AppServices &s) -> std::unique_ptr<MaintPage> {
        // When AppServices tests false, no page is made, and CreateView then skips the slot.
        if (!s) return nullptr;
        return std::make_unique<MotionSlot>(*s.params, *s.device, *s.desk);
    });
    RegisterMaintPage(MaintSlot::Voltage, [](const AppServices &s) -> std::unique_ptr<MaintPage> {
        if (!s) return nullptr;
        return std::make_unique<VoltageSlot>(*s.params, *s.device, *s.desk, *s.settings);
    });
    // CreateView calls this maker only when the machine options carry the media-head bit.
    RegisterMaintPage(MaintSlot::MediaHead, [](const AppServices &s) -> std::unique_ptr<MaintPage> {
        if (!s) return nullptr;
        return std::make_unique<MediaHeadSlot>(*s.params, *s.device);
    });
    RegisterMaintPage(
        MaintSlot::SystemInformation, [](const AppServices &s) -> std::unique_ptr<MaintPage> {
            if (!s) return nullptr;
            return std::make_unique<SysInfoSlot>(*s.params, *s.device, *s.desk, *s.settings);
        });
}

} // namespace zira
