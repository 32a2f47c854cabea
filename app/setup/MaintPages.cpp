#include "app/setup/MaintPages.h"

#include "app/core/ZIRAApp.h"
#include "app/setup/MaintView.h"
#include "app/setup/MotionPage.h"
#include "app/setup/ProMHCtlPage.h"
#include "app/setup/SysInfoPage.h"
#include "app/setup/TVSetPage.h"

#include <memory>

namespace zira {

namespace {

class MotionSlot : public MaintPage {
public:
    explicit MotionSlot(CZIRAApp &app) : m_page(app) {}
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
    explicit VoltageSlot(CZIRAApp &app) : m_page(app) {}
    CDialog &Window() override { return m_page; }
    // The page takes its grid from the parameters when it shows them; it applies by its own button.
    void LoadPageData() override {
        if (m_page.GetSafeHwnd()) m_page.LoadData();
    }
    // Taken: a value still being typed into the grid goes into it.
    void UpdatePage(BOOL save) override {
        if (!save)
            LoadPageData();
        else if (m_page.GetSafeHwnd())
            m_page.Refresh(TRUE);
    }
    void SetAccessLevel(int level) override { m_page.SetAccessLevel(level); }
    void SetViewWidth(int width) override { m_page.SetPageWidth(width); }
    void RefreshStates() override {
        if (m_page.GetSafeHwnd()) m_page.RefreshStates();
    }
    void SetWaveInfo(const char *text) override { m_page.SetWaveInfo(text); }

private:
    CTVSetPage m_page;
};

class MediaHeadSlot : public MaintPage {
public:
    explicit MediaHeadSlot(CZIRAApp &app) : m_app(app), m_page(app) {}
    CDialog &Window() override { return m_page; }
    void LoadPageData() override { m_page.LoadFromParam(m_app.m_param); }
    void SetUiUnit(int unit, LPCTSTR text) override { m_page.SetUiUnit(unit, text); }
    void SetAccessLevel(int level) override {
        m_page.SetAccessLevel(level != 0, IsFullAccess(level));
    }
    void ShowState(unsigned bits, unsigned position) override {
        m_page.UpdateModuleState(bits, position);
    }
    void SetHeadHeight(float height) override { m_page.SetHeadHeight(height); }

private:
    CZIRAApp &m_app;
    CProMHCtlPage m_page;
};

class SysInfoSlot : public MaintPage {
public:
    explicit SysInfoSlot(CZIRAApp &app) : m_page(app) {}
    CDialog &Window() override { return m_page; }

private:
    CSysInfoPage m_page;
};

} // namespace

void RegisterSetupMaintPages() {
    RegisterMaintPage(MaintSlot::Motion, []() -> std::unique_ptr<MaintPage> {
        CZIRAApp *app = CZIRAApp::Current();
        if (!app) return nullptr;
        return std::make_unique<MotionSlot>(*app);
    });
    RegisterMaintPage(MaintSlot::Voltage, []() -> std::unique_ptr<MaintPage> {
        CZIRAApp *app = CZIRAApp::Current();
        if (!app) return nullptr;
        return std::make_unique<VoltageSlot>(*app);
    });
    RegisterMaintPage(MaintSlot::MediaHead, []() -> std::unique_ptr<MaintPage> {
        CZIRAApp *app = CZIRAApp::Current();
        if (!app) return nullptr;
        return std::make_unique<MediaHeadSlot>(*app);
    });
    RegisterMaintPage(MaintSlot::SystemInformation, []() -> std::unique_ptr<MaintPage> {
        CZIRAApp *app = CZIRAApp::Current();
        if (!app) return nullptr;
        return std::make_unique<SysInfoSlot>(*app);
    });
}

} // namespace zira
