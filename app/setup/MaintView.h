// CMaintView: the maintenance view of the main window: a tab strip drawn by the view and, below
// it, one page at a time. The calibration page is its own; the motion, voltage, media-head and
// system information pages come from the parts that make them, through a table those parts
// register with (RegisterMaintPage), so the view shows whichever exist, in their fixed order.
#pragma once

#include "app/core/AppServices.h"
#include "app/setup/AdjustPage.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/gdi/GdiObject.h"

#include <functional>
#include <list>
#include <memory>

namespace zira {

// A page of the maintenance view made by another part of the application.
class ZIRA_EXPORT MaintPage {
public:
    virtual ~MaintPage();
    // The page's dialog, and its window made as a child of the view from the slot's template.
    virtual CDialog &Window() = 0;
    virtual BOOL Create(UINT templateId, CWnd *view) { return Window().Create(templateId, view); }
    // The page's share of the view's LoadPageData, UpdatePages, SetUiUnit and access level.
    virtual void LoadPageData() {}
    virtual void UpdatePage(BOOL) {}
    virtual void SetUiUnit(int, LPCTSTR) {}
    virtual void SetAccessLevel(int) {}
    // The width of the view (the voltage page lays itself out by it).
    virtual void SetViewWidth(int) {}
    // The base media step factor changed elsewhere (the calibration wizard, the step test).
    virtual void SetBaseStep(float) {}
    // A state word and position of the machine from the status poll (the media-head unit).
    virtual void ShowState(unsigned, unsigned) {}
    // The head drivers' reported values, refreshed by the status poll (the voltage page).
    virtual void RefreshStates() {}
    // The waveform or head configuration now loaded (the voltage page).
    virtual void SetWaveInfo(const char *) {}
    // The media-head height a print's media check measured, mm (the media-head page).
    virtual void SetHeadHeight(float) {}
};

// The slots after the calibration page, in tab order, with their templates and captions.
enum class MaintSlot { Motion, Voltage, MediaHead, SystemInformation };
// A maker takes the services of the view and hands its page the ones it needs (null: no page).
using MaintPageMaker = std::function<std::unique_ptr<MaintPage>(const AppServices &)>;
// Registers the maker of a slot's page (an empty maker removes it).
ZIRA_EXPORT void RegisterMaintPage(MaintSlot slot, MaintPageMaker maker);

} // namespace zira

class ZIRA_EXPORT CMaintView : public CWnd {
    DECLARE_DYNAMIC(CMaintView)
public:
    static constexpr int kStripHeight = 25;

    // One tab: the page, its tab rectangle, template and caption (at most 31 bytes).
    struct PageNode {
        CDialog *page = nullptr;
        CRect tab{0, 0, 0, 24};
        UINT templateId = 0;
        char caption[32] = {};
        UINT reserved = 0;
        zira::MaintPage *owner = nullptr; // a page of another part (null: the view's own)
    };

    // Without services (all null) only the calibration page is made, detached.
    explicit CMaintView(const zira::AppServices &services = {});
    ~CMaintView() override;

    // The view's window ("MTV", a child of parent) with its pages, each created at once.
    BOOL CreateView(const CRect &rect, CWnd *parent);
    void AddPage(CDialog *page, UINT templateId, const char *caption, BOOL defer);
    // Fills the pages from the application.
    void LoadPageData();
    void UpdatePages(BOOL save);
    void SetUiUnit(int unit, LPCTSTR text);
    void SetAccessLevel(int level);
    void ShowCurPage();
    // Shows the page of the n-th tab.
    void ShowPage(int index);

    const std::list<PageNode> &Pages() const { return m_pages; }
    int CurrentIndex() const;
    CAdjustPage &CalibrationPage() { return m_adjustPage; }
    zira::MaintPage *SlotPage(zira::MaintSlot slot) const {
        return m_others[static_cast<int>(slot)].get();
    }

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnShowWindow(BOOL show, UINT status);

    DECLARE_MESSAGE_MAP()

private:
    void CreatePage(PageNode &node);

    zira::AppServices m_services;
    CAdjustPage m_adjustPage;
    std::unique_ptr<zira::MaintPage> m_others[4];
    std::list<PageNode> m_pages;
    std::list<PageNode>::iterator m_current;
    CRect m_createRect;
    CBitmap m_inactive;
    CBitmap m_active;
    CFont m_font;
};
