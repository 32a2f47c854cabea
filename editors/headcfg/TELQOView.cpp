/*
 * The form copies the manager's header into member fields in OnInitialUpdate. DoDataExchange moves
 * those fields to and from the controls, and StoreHeader writes them back. Each record gets a
 * CPHEditDlg page whose pointer is kept as its tab item's lParam. The view owns those pages and
 * frees them in DestroyPages and OnDeleteConfig. The name combo and the tabs are always added and
 * removed together, so one index names the same record in both. m_loading stays raised while a
 * load fills the controls, so their notifications neither mark the document modified nor run the
 * change handlers.
 */
#include "editors/headcfg/TELQOView.h"

#include "editors/headcfg/CfgNameDlg.h"
#include "editors/headcfg/HeadTypes.h"
#include "editors/headcfg/PHEditDlg.h"
#include "editors/headcfg/TELQODoc.h"
#include "editors/headcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ctrl/CommCtrl.h"
#include "platform/ui/ctrl/mfc/CmdUI.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace headcfg;

namespace {

// Check box n shows bit n of the header's options word.
const int kOptionIds[16] = {IDC_OPT0,  IDC_OPT1,  IDC_OPT2,  IDC_OPT3, IDC_OPT4,  IDC_OPT5,
                            IDC_OPT6,  IDC_OPT7,  IDC_OPT8,  IDC_OPT9, IDC_OPT10, IDC_OPT11,
                            IDC_OPT12, IDC_OPT13, IDC_OPT14, IDC_OPT15};
// From the fourth tank on, the IDs are taken as the ones that follow IDC_TANK3 in order.
const int kTankIds[kColorTanks] = {IDC_TANK1,      IDC_TANK2,      IDC_TANK3,      IDC_TANK3 + 1,
                                   IDC_TANK3 + 2,  IDC_TANK3 + 3,  IDC_TANK3 + 4,  IDC_TANK3 + 5,
                                   IDC_TANK3 + 6,  IDC_TANK3 + 7,  IDC_TANK3 + 8,  IDC_TANK3 + 9,
                                   IDC_TANK3 + 10, IDC_TANK3 + 11, IDC_TANK3 + 12, IDC_TANK3 + 13};
// Index into m_options, and bit of the options word, that every page receives as its home-right
// setting.
constexpr int kHomeRightOption = 6;

// The first `keep` bytes of UTF-8 text, never cutting a character.
std::string CutText(const char *text, size_t keep) {
    std::string s(text ? text : "");
    if (s.size() <= keep) return s;
    size_t end = keep;
    // Steps back over continuation bytes (10xxxxxx) so the cut falls before a character. For
    // example, "é" is C3 A9; with keep 1, s[1] is A9, so end drops to 0 and the result is "".
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return s.substr(0, end);
}

void StoreName(char (&field)[32], const CString &text, size_t keep) {
    // The whole 32-byte field is zeroed first, so no old bytes remain and any keep below 32 leaves
    // a closing NUL.
    std::memset(field, 0, sizeof field);
    const std::string cut = CutText(text.GetString(), keep);
    std::memcpy(field, cut.data(), cut.size());
}

int ListIndex(UINT value, int offset, int size) {
    // The value is widened to long long, so subtracting the offset cannot wrap. For example, with
    // offset 1 a stored value 1 gives index 0, and 0 gives -1, which shows no selection.
    const long long index = static_cast<long long>(value) - offset;
    return index >= 0 && index < size ? static_cast<int>(index) : -1;
}

} // namespace

IMPLEMENT_DYNCREATE(CTELQOView, CFormView)

BEGIN_MESSAGE_MAP(CTELQOView, CFormView)
ON_COMMAND(ID_NEW_CONFIG, OnNewConfig)
ON_COMMAND(ID_DELETE_CONFIG, OnDeleteConfig)
ON_COMMAND(ID_RENAME_CONFIG, OnRenameConfig)
ON_UPDATE_COMMAND_UI(ID_DELETE_CONFIG, OnUpdateNeedsPage)
ON_UPDATE_COMMAND_UI(ID_RENAME_CONFIG, OnUpdateNeedsPage)
ON_NOTIFY(TCN_SELCHANGE, IDC_CFGTAB, OnTabChanged)
ON_CBN_SELCHANGE(IDC_CFGLIST, OnSelectConfig)
ON_CBN_SELCHANGE(IDC_HEADTYPE, OnHeadTypeChanged)
ON_CBN_SELCHANGE(IDC_PRINTERCARD, OnPrinterCardChanged)
ON_CBN_SELCHANGE(IDC_DRIVERCARD, OnGroupsChanged)
ON_EN_CHANGE(IDC_CTRLGROUPS, OnGroupsChanged)
ON_CONTROL_RANGE(EN_CHANGE, IDC_CALDPI, IDC_OPT14, OnDpiChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CTELQOView::CTELQOView() : CFormView(IDD_TELQO_FORM) {}

CTELQOView::~CTELQOView() = default;

CTELQODoc *CTELQOView::GetDocument() const {
    // m_pDocument is null before the view is attached, and Header() checks for that.
    return static_cast<CTELQODoc *>(m_pDocument);
}

tag_PrintHeadCfg *CTELQOView::Header() const {
    return GetDocument() ? GetDocument()->GetManager().GetHeader() : nullptr;
}

void CTELQOView::DoDataExchange(CDataExchange *dx) {
    CFormView::DoDataExchange(dx);
    DDX_Control(dx, IDC_CFGTAB, m_tab);
    DDX_Control(dx, IDC_CFGLIST, m_nameList);
    DDX_Text(dx, IDC_COMMENT, m_comment);
    DDX_Text(dx, IDC_ENCODERDPI, m_encoderDpi);
    DDX_Text(dx, IDC_DEVICECODE, m_deviceCode);
    DDX_Text(dx, IDC_APPTYPE, m_appType);
    DDX_Text(dx, IDC_CTRLGROUPS, m_controlGroups);
    DDX_Text(dx, IDC_MAXFIRE, m_maxFire);
    DDX_Text(dx, IDC_GRAYFIRE, m_grayFire);
    DDX_Text(dx, IDC_CALDPI, m_calibrationDpi);
    DDX_Text(dx, IDC_CALROWS, m_calRowsUnit);
    DDX_Text(dx, IDC_INKSUPPLY, m_inkSupply);
    DDX_CBIndex(dx, IDC_HEADTYPE, m_headType);
    DDX_CBIndex(dx, IDC_MACHINE, m_machineType);
    DDX_CBIndex(dx, IDC_ENCODERSRC, m_encoderSource);
    DDX_CBIndex(dx, IDC_USBCARD, m_usbIndex);
    DDX_CBIndex(dx, IDC_PRINTERCARD, m_printerIndex);
    DDX_CBIndex(dx, IDC_DRIVERCARD, m_driverIndex);
    for (int n = 0; n < kColorTanks; ++n)
        DDX_Text(dx, kTankIds[n], m_tanks[n]);
    for (int n = 0; n < 16; ++n)
        DDX_Check(dx, kOptionIds[n], m_options[n]);
}

void CTELQOView::FillLists() {
    // OnInitialUpdate runs again on every rebuild, and without this flag each rebuild would append
    // the list entries again.
    if (m_listsFilled) return;
    m_listsFilled = true;
    auto fill = [this](int id, int count, const char *(*name)(int)) {
        CWnd *list = GetDlgItem(id);
        for (int i = 0; list && i < count; ++i)
            list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name(i)));
    };
    fill(IDC_HEADTYPE, kHeadTypes, HeadTypeName);
    fill(IDC_USBCARD, kMainBoards, MainBoardName);
    fill(IDC_PRINTERCARD, kPrinterBoards, PrinterBoardName);
    fill(IDC_DRIVERCARD, kDriverBoards, DriverBoardName);
    static const char *const kMachines[] = {"Polt", "FlatBed", "Roll"};
    static const char *const kSources[] = {"MainBoard", "Printer Board", "Oher"};
    fill(IDC_MACHINE, 3, [](int i) { return kMachines[i]; });
    fill(IDC_ENCODERSRC, 3, [](int i) { return kSources[i]; });
}

void CTELQOView::OnInitialUpdate() {
    ++m_loading;
    FillLists();
    // The fields are set before the base initial update, which exchanges them into the controls.
    if (tag_PrintHeadCfg *h = Header()) {
        m_comment =
            CString(std::string(h->comment, strnlen(h->comment, sizeof h->comment)).c_str());
        m_controlGroups = h->controlGroups;
        m_deviceCode = h->deviceCode;
        m_appType = h->applicationTypeId;
        m_totalControlGroups = h->totalControlGroups;
        m_maxFire = h->maxFireFrequency;
        // USB and printer card types are stored counting from 1, while driver, head, machine and
        // encoder values count from 0.
        m_usbIndex = ListIndex(h->usbCardType, 1, kMainBoards);
        m_printerIndex = ListIndex(h->printerCardType, 1, kPrinterBoards);
        m_driverIndex = ListIndex(h->driverCardType, 0, kDriverBoards);
        m_encoderDpi = h->encoderDpi;
        m_calibrationDpi = h->calibrationDpi;
        // These two are read here, but StoreHeader writes both as 0.
        m_reserved24 = h->reserved24;
        m_reserved28 = h->reserved28;
        m_grayFire = h->grayFireFrequency;
        m_headType = ListIndex(h->headType, 0, kHeadTypes);
        m_calRowsUnit = h->calibrationRowsUnit;
        m_machineType = ListIndex(h->machineType, 0, 3);
        m_encoderSource = ListIndex(h->encoderSource, 0, 3);
        m_inkSupply = h->inkSupplyCount;
        for (int n = 0; n < kColorTanks; ++n)
            m_tanks[n] = h->colorTank[n];
        for (int n = 0; n < 16; ++n)
            m_options[n] = (h->options >> n) & 1;
    }
    CFormView::OnInitialUpdate();
    GetDlgItem(IDC_DRIVERCARD)->EnableWindow(PrinterBoardUsesDrivers(m_printerIndex));
    UpdateGroupsCaption();

    // The old pages are freed before new ones are built from the manager's current records.
    DestroyPages();
    m_nameList.ResetContent();
    m_tab.DeleteAllItems();
    CTELQODoc *doc = GetDocument();
    tag_PrintHeadCfg *h = Header();
    const UINT32 count = h ? h->recordCount : 0;
    const UINT32 selected = h ? h->selectedRecord : 0;
    for (UINT32 i = 0; doc && i < count; ++i) {
        tag_PrintHeadOpt *record = doc->GetManager().GetConfig(static_cast<int>(i));
        // The loop stops at the first missing record, so the header's count may exceed the pages
        // built.
        if (!record) break;
        AddPage(record);
        m_nameList.AddString(std::string(record->name, strnlen(record->name, 32)).c_str());
        if (i == selected) m_nameList.SetCurSel(static_cast<int>(i));
    }
    // When selectedRecord names no built record, the first one is selected.
    if (m_nameList.GetCurSel() < 0 && m_nameList.GetCount() > 0) m_nameList.SetCurSel(0);
    const int show = m_nameList.GetCurSel();
    // Each AddPage shows its own page, so the selected page must be shown again at the end.
    ShowPage(show >= 0 ? GetPage(show) : nullptr);
    if (show >= 0) m_tab.SetCurSel(show);
    --m_loading;
}

void CTELQOView::OnUpdate(CView *sender, LPARAM hint, CObject *hintObject) {
    if (hint == telqo::kHintStore) {
        // A store request is answered with StoreHeader's result, and the view is not redrawn.
        if (CTELQODoc *doc = GetDocument()) doc->ViewStored(StoreHeader());
        return;
    }
    if (hint == telqo::kHintRebuild) {
        OnInitialUpdate();
        return;
    }
    CFormView::OnUpdate(sender, hint, hintObject);
}

void CTELQOView::UpdateGroupsCaption() {
    // The total is recomputed from the current head type, boards and groups each time one of them
    // changes.
    m_totalControlGroups =
        TotalControlGroups(m_headType, m_printerIndex, m_driverIndex, m_controlGroups);
    char text[64];
    std::snprintf(text, sizeof text, "Control Groups[%u]:", m_totalControlGroups);
    SetDlgItemText(IDC_CTRLGROUPS_LABEL, text);
}

int CTELQOView::GetPageCount() const {
    return m_tab.m_hWnd ? m_tab.GetItemCount() : 0;
}

CPHEditDlg *CTELQOView::GetPage(int tab) const {
    // Any index outside the tab count, or a tab control not yet created, gives null.
    if (!m_tab.m_hWnd || tab < 0 || tab >= m_tab.GetItemCount()) return nullptr;
    TCITEM item{};
    item.mask = TCIF_PARAM;
    if (!m_tab.GetItem(tab, &item)) return nullptr;
    return reinterpret_cast<CPHEditDlg *>(item.lParam);
}

void CTELQOView::ShowPage(CPHEditDlg *page) {
    // The previous page is hidden only when it differs from the new one and still has a window.
    if (m_shownPage && m_shownPage != page && m_shownPage->m_hWnd) m_shownPage->ShowWindow(SW_HIDE);
    m_shownPage = page;
    if (page && page->m_hWnd) page->ShowWindow(SW_SHOW);
}

CPHEditDlg *CTELQOView::AddPage(tag_PrintHeadOpt *record) {
    // The page gets its DPIs, record, home-right flag and edit callback before the tab that
    // parents it is created.
    auto *page = new CPHEditDlg;
    page->SetDpis(m_calibrationDpi, m_encoderDpi);
    page->LoadFromRecord(record);
    page->SetHomeRight(m_options[kHomeRightOption]);
    page->m_onEdited = [this] { MarkModified(); };
    const int index = m_tab.GetItemCount();
    m_tab.InsertItem(TCIF_TEXT | TCIF_PARAM, index,
                     std::string(record->name, strnlen(record->name, 32)).c_str(), 0,
                     reinterpret_cast<LPARAM>(page));
    m_tab.SetCurSel(index);
    // The page keeps a pointer to the view's m_headType, so it must not outlive the view;
    // OnDestroy frees every page first.
    page->SetHeadType(&m_headType);
    // On failure the tab item is removed and the page deleted, so no tab keeps a freed pointer;
    // the caller gets null.
    if (!page->Create(IDD_PHEDIT, &m_tab)) {
        m_tab.DeleteItem(index);
        delete page;
        return nullptr;
    }
    CRect area;
    m_tab.GetClientRect(&area);
    // Leaves 30 pixels at the top for the tab headers and 2 on each other side.
    area.DeflateRect(2, 30, 2, 2);
    page->MoveWindow(&area);
    ShowPage(page);
    page->SetSpotCount(static_cast<float>(record->spotColorCount));
    return page;
}

void CTELQOView::DestroyPages() {
    // Items are deleted only after the loop, so the count and indexes stay fixed while the pages
    // are freed.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPHEditDlg *page = GetPage(i)) {
            if (page->m_hWnd) page->DestroyWindow();
            delete page;
        }
    if (m_tab.m_hWnd) m_tab.DeleteAllItems();
    m_shownPage = nullptr;
}

void CTELQOView::OnDestroy() {
    DestroyPages();
    CFormView::OnDestroy();
}

void CTELQOView::MarkModified() {
    // Changes made while loading are not edits.
    if (!m_loading && GetDocument()) GetDocument()->SetModifiedFlag(TRUE);
}

BOOL CTELQOView::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base handles the command first. A nonzero lParam means the command came from a control,
    // not from a menu or an accelerator.
    const BOOL handled = CFormView::OnCommand(wParam, lParam);
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // A change of the header form is an edit; choosing a tab or name only shows another page.
    if (lParam && id != IDC_CFGLIST &&
        (code == EN_CHANGE || code == CBN_SELCHANGE || (code == BN_CLICKED && id >= 1087)))
        MarkModified();
    return handled;
}

BOOL CTELQOView::StoreHeader() {
    tag_PrintHeadCfg *h = Header();
    // A control that fails validation stops the store before any header field is written.
    if (!h || !UpdateData(TRUE)) return FALSE;
    UpdateGroupsCaption();
    h->version = kVersionWritten;
    h->controlGroups = m_controlGroups;
    h->totalControlGroups = m_totalControlGroups;
    // The file always selects its first record when it is opened again.
    h->selectedRecord = 0;
    h->maxFireFrequency = m_maxFire;
    h->reserved24 = 0;
    h->reserved28 = 0;
    h->applicationTypeId = m_appType;
    // A value outside its list (shown with no selection) is kept as read.
    if (m_usbIndex >= 0) h->usbCardType = static_cast<UINT32>(m_usbIndex + 1);
    if (m_printerIndex >= 0) h->printerCardType = static_cast<UINT32>(m_printerIndex + 1);
    if (m_driverIndex >= 0) h->driverCardType = static_cast<UINT32>(m_driverIndex);
    h->reserved152 = 0;
    if (m_headType >= 0) h->headType = static_cast<UINT32>(m_headType);
    h->reserved160 = 0;
    h->calibrationRowsUnit = m_calRowsUnit;
    if (m_encoderSource >= 0) h->encoderSource = static_cast<UINT32>(m_encoderSource);
    if (m_machineType >= 0) h->machineType = static_cast<UINT32>(m_machineType);
    h->inkSupplyCount = m_inkSupply;
    h->encoderDpi = m_encoderDpi;
    h->calibrationDpi = m_calibrationDpi;
    h->grayFireFrequency = m_grayFire;
    for (int n = 0; n < 16; ++n)
        h->options = m_options[n] ? (h->options | (1u << n)) : (h->options & ~(1u << n));
    // Sixteen bytes are cleared and at most 15 whole-character bytes are copied, so byte 15 stays
    // NUL.
    std::memset(h->comment, 0, 16);
    const std::string comment = CutText(m_comment.GetString(), 15);
    std::memcpy(h->comment, comment.data(), comment.size());
    // The device code shares its word with the row-layout flag of newer readers: with records
    // the word is written as 0, so files never carry the flag (see README).
    h->deviceCode = GetPageCount() > 0 ? 0 : m_deviceCode;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPHEditDlg *page = GetPage(i);
        if (!page) continue;
        // The home-right flag is pushed again, since the option may have changed after the page
        // was built.
        page->SetHomeRight(m_options[kHomeRightOption]);
        // Header fields are already written when a page refuses, and the tanks below are not.
        if (!page->StoreToRecord()) return FALSE;
    }
    for (int n = 0; n < kColorTanks; ++n)
        h->colorTank[n] = m_tanks[n];
    return TRUE;
}

void CTELQOView::NewConfig(const CString &name) {
    CTELQODoc *doc = GetDocument();
    if (!doc) return;
    tag_PrintHeadOpt *record = doc->GetManager().AddConfig(name);
    // The name is added only when the page was built, which keeps names and tabs in step.
    if (!record || !AddPage(record)) return;
    m_nameList.AddString(std::string(record->name, strnlen(record->name, 32)).c_str());
    if (m_nameList.GetCurSel() < 0) m_nameList.SetCurSel(0);
    MarkModified();
}

void CTELQOView::OnNewConfig() {
    char name[32];
    // The name offered counts the existing pages; with two records, the new one is offered as
    // "Config-2".
    std::snprintf(name, sizeof name, "Config-%d", GetPageCount());
    CCfgNameDlg dialog(name, this);
    if (dialog.DoModal() == IDOK) NewConfig(dialog.m_name);
}

void CTELQOView::RenameConfig(const CString &name) {
    const int index = m_tab.GetCurSel();
    CPHEditDlg *page = GetPage(index);
    if (!page || !page->GetRecord()) return;
    tag_PrintHeadOpt *record = page->GetRecord();
    // The name is cut to 23 bytes of whole UTF-8 characters.
    StoreName(record->name, name, 23);
    const std::string shown(record->name, strnlen(record->name, 32));
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char *>(shown.c_str());
    m_tab.SetItem(index, &item);
    // The combo has no way to set an entry's text, so the entry is deleted and inserted again at
    // the same index.
    m_nameList.DeleteString(static_cast<UINT>(index));
    m_nameList.InsertString(index, shown.c_str());
    m_nameList.Invalidate();
    page->Invalidate();
    MarkModified();
}

void CTELQOView::OnRenameConfig() {
    CPHEditDlg *page = GetPage(m_tab.GetCurSel());
    if (!page || !page->GetRecord()) return;
    const tag_PrintHeadOpt *record = page->GetRecord();
    CCfgNameDlg dialog(std::string(record->name, strnlen(record->name, 32)).c_str(), this);
    if (dialog.DoModal() == IDOK) RenameConfig(dialog.m_name);
}

void CTELQOView::OnDeleteConfig() {
    const int k = m_tab.GetCurSel();
    CPHEditDlg *page = GetPage(k);
    CTELQODoc *doc = GetDocument();
    if (!page || !doc) return;
    // The record leaves the manager first. m_shownPage is cleared before the delete, so a later
    // ShowPage never hides a freed window.
    doc->GetManager().RemoveConfig(page->GetRecord());
    if (m_shownPage == page) m_shownPage = nullptr;
    page->DestroyWindow();
    delete page;
    m_tab.DeleteItem(k);
    const int sel = m_nameList.GetCurSel();
    // The name selection moves back one before the entry goes; deleting entry 1 while entry 2 is
    // selected selects entry 1.
    if (sel >= k && sel >= 1) m_nameList.SetCurSel(sel - 1);
    m_nameList.DeleteString(static_cast<UINT>(k));
    // The previous page is shown; deleting tab 0 shows the page that slid into index 0, if there
    // is one.
    const int next = k >= 1 ? k - 1 : k;
    if (next < m_tab.GetItemCount()) {
        m_tab.SetCurSel(next);
        ShowPage(GetPage(next));
    }
    MarkModified();
}

void CTELQOView::OnUpdateNeedsPage(CCmdUI *cmdUI) {
    // Delete and rename are enabled only when the current tab has a page.
    cmdUI->Enable(GetPage(m_tab.m_hWnd ? m_tab.GetCurSel() : -1) != nullptr);
}

void CTELQOView::OnTabChanged(NMHDR *, LRESULT *result) {
    ShowPage(GetPage(m_tab.GetCurSel()));
    if (result) *result = 0;
}

void CTELQOView::OnSelectConfig() {
    const int sel = m_nameList.GetCurSel();
    // The name list index is used as the tab index, since both are kept in the same order.
    m_tab.SetCurSel(sel);
    ShowPage(GetPage(sel));
}

void CTELQOView::OnHeadTypeChanged() {
    if (m_loading || !UpdateData(TRUE)) return;
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPHEditDlg *page = GetPage(i)) page->m_grid.SetRowsPerHead(RowsPerHead(m_headType));
    UpdateGroupsCaption();
}

void CTELQOView::OnPrinterCardChanged() {
    if (m_loading || !UpdateData(TRUE)) return;
    const bool drivers = PrinterBoardUsesDrivers(m_printerIndex);
    GetDlgItem(IDC_DRIVERCARD)->EnableWindow(drivers);
    // When the printer board uses no driver boards, the driver index is reset to 0 and the combo
    // shows its first entry.
    if (!drivers) {
        m_driverIndex = 0;
        GetDlgItem(IDC_DRIVERCARD)->SendMessage(CB_SETCURSEL, 0);
    }
    UpdateGroupsCaption();
}

void CTELQOView::OnGroupsChanged() {
    if (m_loading || !UpdateData(TRUE)) return;
    UpdateGroupsCaption();
}

// Any EN_CHANGE from an ID in the message map's range lands here, and every page gets both DPIs
// again.
void CTELQOView::OnDpiChanged(UINT) {
    if (m_loading || !UpdateData(TRUE)) return;
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPHEditDlg *page = GetPage(i)) page->SetDpis(m_calibrationDpi, m_encoderDpi);
}
