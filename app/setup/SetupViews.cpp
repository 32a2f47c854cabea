#include "app/setup/SetupViews.h"

#include "app/setup/MaintView.h"

namespace zira {

SetupViews::~SetupViews() {
    DestroyAll();
}

CWnd *SetupViews::CreateMaintView(CWnd *parent, const CRect &area) {
    if (m_maint) return m_maint;
    auto *view = new CMaintView;
    view->LoadPageData();
    if (!view->CreateView(area, parent)) {
        delete view;
        return nullptr;
    }
    view->ShowCurPage();
    m_maint = view;
    return view;
}

void SetupViews::SetAccessLevel(int level) {
    if (m_maint) m_maint->SetAccessLevel(level);
}

void SetupViews::SetDisplayUnit(int unit, const char *caption) {
    if (m_maint) m_maint->SetUiUnit(unit, caption);
}

void SetupViews::ReloadParameterFields() {
    if (!m_maint) return;
    m_maint->LoadPageData();
    m_maint->UpdatePages(FALSE);
}

void SetupViews::InvalidateCalibrationPage() {
    if (m_maint) m_maint->CalibrationPage().RedrawStepCtrl();
}

void SetupViews::UpdateStepValue(float factor) {
    if (!m_maint) return;
    if (MaintPage *motion = m_maint->SlotPage(MaintSlot::Motion)) motion->SetBaseStep(factor);
}

bool SetupViews::MediaHeadPageVisible() {
    if (!m_maint) return false;
    MaintPage *page = m_maint->SlotPage(MaintSlot::MediaHead);
    return page && page->Window().GetSafeHwnd() && page->Window().IsWindowVisible();
}

void SetupViews::ShowMediaHeadState(unsigned state, unsigned position) {
    if (!m_maint) return;
    if (MaintPage *page = m_maint->SlotPage(MaintSlot::MediaHead)) page->ShowState(state, position);
}

void SetupViews::DestroyAll() {
    if (m_maint) {
        if (m_maint->GetSafeHwnd()) m_maint->DestroyWindow();
        delete m_maint;
        m_maint = nullptr;
    }
    MainViews::DestroyAll();
}

} // namespace zira
