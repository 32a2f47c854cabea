/*
 * A modeless report dialog that shows either the print records read from the program folder as a
 * list (mode 0) or one message in detail with Older and Newer buttons (mode 1). The list is made
 * lazily by CreateList, which loads the rows and then fits the columns. Each paint runs Layout,
 * which places the buttons and the list and refits the columns. FitColumns measures the texts and
 * lets FitRecordColumns share the width, repeating only when the list's width changed or a row was
 * added.
 */
#include "app/workspace/ReportDlg.h"

#include "app/core/AppLog.h"
#include "app/core/AppStrings.h"
#include "app/core/ERMan.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/PrintRecordFile.h"
#include "app/core/ERMan.h"
#include "platform/MessageBox.h"
#include "platform/ui/WindowDC.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/RecordRows.h"

#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNAMIC(CReportDlg, CGInfoDlgEx)

BEGIN_MESSAGE_MAP(CReportDlg, CGInfoDlgEx)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr UINT kListId = 1300;
constexpr COLORREF kBackground = RGB(220, 220, 220);
// A list's margins around the text of a cell.
constexpr int kTextMargin = 14;

// A list column: its title's string id, the text used when that string is absent, and its starting
// width.
struct Column {
    UINT title;
    const char *fallback;
    int width;
};
// The order must match the texts RecordRowTexts returns: number, name, size, start, time, result.
constexpr Column kColumns[zira::kRecordColumns] = {
    {IDS_RECORD_NUMBER, "No.", 60},    {IDS_COL_NAME, "Name", 120},
    {IDS_COL_SIZE, "Size", 300},       {IDS_COL_START, "Start", 120},
    {IDS_COL_PRINT_TIME, "Time", 100}, {IDS_COL_RESULT, "Result", 100},
};

} // namespace

CReportDlg::CReportDlg(CWnd *parent, std::string programFolder, const CERMan *errorTexts)
    : CGInfoDlgEx(IDD_REPORT, parent), m_folder(std::move(programFolder)),
      m_errorTexts(errorTexts) {}

CReportDlg::~CReportDlg() = default;

// The brush is made before the base initialisation so OnCtlColor can use it. CreateList loads the
// records and sets m_full, so the warning follows it.
BOOL CReportDlg::OnInitDialog() {
    SetBkColor(kBackground);
    m_background.CreateSolidBrush(kBackground);
    CGInfoDlgEx::OnInitDialog();
    m_font.CreatePointFont(100, "Arial");
    SetFont(&m_font);
    CreateList();
    SetShowMode(0);
    if (m_full) ShowMsgBoxText(nullptr, "Log File is Full!", MB_OK | MB_ICONWARNING);
    return TRUE;
}

CRect CReportDlg::ListRect() const {
    CRect client;
    GetClientRect(&client);
    // Leaves 120 px on the right for the button column that Layout puts 100 px from the right
    // edge.
    return CRect(client.left + 10, client.top + 10, client.right - 120, client.bottom - 20);
}

void CReportDlg::CreateList() {
    // Called from OnInitDialog and from the switch command; a second call leaves the existing list
    // as it is.
    if (m_list) return;
    m_list = std::make_unique<CListCtrl>();
    m_list->Create(WS_CHILD | WS_BORDER | LVS_REPORT, ListRect(), this, kListId);
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    m_list->SetFont(&m_font);
    // The header is subclassed before the columns are inserted.
    if (CHeaderCtrl *header = m_list->GetHeaderCtrl()) m_header.SubclassWindow(header->m_hWnd);
    for (int i = 0; i < zira::kRecordColumns; ++i)
        m_list->InsertColumn(i, zira::LoadAppString(kColumns[i].title, kColumns[i].fallback),
                             LVCFMT_LEFT, kColumns[i].width);
    LoadRecords();
    FitColumns();
}

void CReportDlg::FitColumns() {
    if (!m_list) return;
    CRect inside;
    m_list->GetClientRect(&inside);
    // Layout calls this on every paint; unchanged widths skip measuring every row.
    if (inside.Width() == m_fittedWidth) return;
    m_fittedWidth = inside.Width();
    // What each column needs: its widest text, title or row, with the list's margins.
    zira::RecordColumnWidths widths{}, needs{};
    // Texts are measured in the list's font, and the old font is put back before the DC goes.
    CClientDC dc(m_list.get());
    CFont *old = dc.SelectObject(&m_font);
    for (int i = 0; i < zira::kRecordColumns; ++i) {
        widths[size_t(i)] = kColumns[i].width;
        int widest =
            dc.GetTextExtent(zira::LoadAppString(kColumns[i].title, kColumns[i].fallback)).cx;
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            widest = std::max(widest, int(dc.GetTextExtent(m_list->GetItemText(row, i)).cx));
        needs[size_t(i)] = widest + kTextMargin;
    }
    dc.SelectObject(old);
    const zira::RecordColumnWidths fitted =
        zira::FitRecordColumns(widths, needs, std::max(int(inside.Width()), 0));
    for (int i = 0; i < zira::kRecordColumns; ++i)
        m_list->SetColumnWidth(i, fitted[size_t(i)]);
}

void CReportDlg::LoadRecords() {
    if (!m_list) return;
    std::string refused;
    // LoadPrintRecords sets m_full and collects a text about records it refused, which is logged.
    for (const tag_PRINT_RECORD &record : zira::LoadPrintRecords(m_folder, &m_full, &refused))
        InsertRecordRow(record);
    if (!refused.empty()) zira::Log(refused);
}

void CReportDlg::AddRecordItem(const tag_PRINT_RECORD &record) {
    if (!m_list) return;
    InsertRecordRow(record);
    // The new row's texts may need more of a column.
    m_fittedWidth = -1;
    FitColumns();
}

// Appends at the end; callers check that m_list exists first.
void CReportDlg::InsertRecordRow(const tag_PRINT_RECORD &record) {
    const auto texts = zira::RecordRowTexts(record);
    const int row = m_list->InsertItem(m_list->GetItemCount(), texts[0].c_str());
    for (int i = 1; i < zira::kRecordColumns; ++i)
        m_list->SetItemText(row, i, texts[size_t(i)].c_str());
}

void CReportDlg::SetShowMode(int mode) {
    // Any nonzero mode counts as 1.
    m_mode = mode ? 1 : 0;
    const bool detail = m_mode == 1;
    if (m_list) m_list->ShowWindow(detail ? SW_HIDE : SW_SHOW);
    // The switch button names the mode it leads to.
    SetDlgItemText(IDC_REPORT_SWITCH, detail
                                          ? zira::LoadAppString(IDS_REPORT_RECORDS, "Records")
                                          : zira::LoadAppString(IDS_REPORT_MESSAGES, "Messages"));
    for (int id : {IDC_REPORT_TEXT, IDC_REPORT_LABEL1, IDC_REPORT_LABEL2, IDC_REPORT_TIME,
                   IDC_REPORT_CODE, IDC_REPORT_NEWER})
        if (CWnd *item = GetDlgItem(id)) item->ShowWindow(detail ? SW_SHOW : SW_HIDE);
    // In list mode Older is disabled; in detail mode ShowMsgInfo later sets it from the message's
    // links.
    if (CWnd *older = GetDlgItem(IDC_REPORT_OLDER)) older->EnableWindow(detail);
    if (CWnd *remove = GetDlgItem(IDC_REPORT_DELETE))
        remove->ShowWindow(detail ? SW_HIDE : SW_SHOW);
    Invalidate();
}

void CReportDlg::EnableDeleteLog(BOOL enable) {
    if (CWnd *remove = GetDlgItem(IDC_REPORT_DELETE)) remove->EnableWindow(enable);
}

// Only the pointer is kept; Older and Newer follow its previous and next links. A null message
// empties the fields and disables both buttons.
void CReportDlg::ShowMsgInfo(const zira::MessageRecord *message) {
    m_message = message;
    if (CWnd *older = GetDlgItem(IDC_REPORT_OLDER))
        older->EnableWindow(message && message->previous ? TRUE : FALSE);
    if (CWnd *newer = GetDlgItem(IDC_REPORT_NEWER))
        newer->EnableWindow(message && message->next ? TRUE : FALSE);
    if (!message) {
        SetDlgItemText(IDC_REPORT_CODE, "");
        SetDlgItemText(IDC_REPORT_TIME, "");
        SetDlgItemText(IDC_REPORT_TEXT, "");
        return;
    }
    CString text;
    text.Format("%d", message->code);
    SetDlgItemText(IDC_REPORT_CODE, text);
    text.Format("%02d:%02d:%02d", message->time.wHour, message->time.wMinute,
                message->time.wSecond);
    SetDlgItemText(IDC_REPORT_TIME, text);
    CString title, description;
    // Without an error-text source, the title and description stay empty.
    if (m_errorTexts) m_errorTexts->GetErrorText(message->code, title, description);
    text.Format(zira::LoadAppString(IDS_REPORT_MESSAGE, "%s\r\n%s").GetString(), title.GetString(),
                description.GetString());
    SetDlgItemText(IDC_REPORT_TEXT, text);
}

BOOL CReportDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_REPORT_OLDER:
        if (m_message && m_message->previous) ShowMsgInfo(m_message->previous);
        return TRUE;
    case IDC_REPORT_NEWER:
        if (m_message && m_message->next) ShowMsgInfo(m_message->next);
        return TRUE;
    case IDC_REPORT_SWITCH:
        // With no list, the switch makes one and shows it; otherwise a visible list leads to
        // detail mode and a hidden one back to the list.
        if (!m_list) {
            CreateList();
            SetShowMode(0);
        } else {
            SetShowMode(m_list->IsWindowVisible() ? 1 : 0);
        }
        return TRUE;
    case IDC_REPORT_DELETE: {
        std::error_code error;
        // A missing file or a failed removal is ignored through error_code, and the list is
        // emptied either way.
        std::filesystem::remove(zira::PrintRecordPath(m_folder), error);
        if (m_list) m_list->DeleteAllItems();
        return TRUE;
    }
    default:
        return CGInfoDlgEx::OnCommand(wParam, lParam);
    }
}

void CReportDlg::OnCancel() {
    // A modeless window: it ends as a dialog's Cancel does, without a modal loop to leave.
    DestroyWindow();
}

void CReportDlg::Layout() {
    CRect client;
    GetClientRect(&client);
    const int x = client.Width() - 100;
    const struct {
        int id, y;
    } places[] = {{IDC_REPORT_OLDER, 15},
                  {IDC_REPORT_NEWER, 45},
                  {IDC_REPORT_DELETE, 45},
                  {IDC_REPORT_SWITCH, 75},
                  {IDCANCEL, 105}};
    for (const auto &p : places)
        if (CWnd *item = GetDlgItem(p.id)) item->MoveWindow(x, p.y, 80, 25);
    if (CWnd *text = GetDlgItem(IDC_REPORT_TEXT))
        text->MoveWindow(14, 40, client.Width() - 134, 90);
    if (m_list) {
        m_list->MoveWindow(ListRect());
        FitColumns();
    }
}

// The labels of the message's code and time lie on the window's grey; the read-outs beside them
// keep their fields.
HBRUSH CReportDlg::OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor) {
    // Without a window the id is 0 and the base class colours it.
    const int id = wnd ? wnd->GetDlgCtrlID() : 0;
    if ((id == IDC_REPORT_LABEL1 || id == IDC_REPORT_LABEL2) && m_background.GetSafeHandle()) {
        dc->SetBkColor(kBackground);
        return static_cast<HBRUSH>(m_background.GetSafeHandle());
    }
    return CGInfoDlgEx::OnCtlColor(dc, wnd, ctlColor);
}

void CReportDlg::OnPaint() {
    // The layout runs before each paint, so a resize takes effect at the next paint.
    Layout();
    CGInfoDlgEx::OnPaint();
}

void CReportDlg::OnDestroy() {
    if (m_list) {
        m_list->DeleteAllItems();
        m_list->DestroyWindow();
        // Resetting m_list makes later calls see no list, and the switch command will make a new
        // one.
        m_list.reset();
    }
    CGInfoDlgEx::OnDestroy();
}
