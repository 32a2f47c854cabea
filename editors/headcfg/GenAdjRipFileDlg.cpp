/*
 * Collects the calibration chart options in the dialog and writes the chosen charts into a folder
 * under the program folder. OnInitDialog turns the opener's chart mask into check boxes and fills
 * the lists. After that, each click or list change pulls the controls' state into the members
 * through UpdateData. OnGenerate calls UpdateData, FillSettings, MakeOutputFolder and
 * GenerateCharts in that order and stops at the first one that fails. It then reports every file
 * that GenerateCharts returns as not written.
 */
#include "editors/headcfg/GenAdjRipFileDlg.h"

#include "editors/headcfg/res/resource.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/res/ImageResources.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace editcommon;

namespace {

const char kFolderFailed[] = "指定路径创建失败或取消!";
const char kFolderExists[] = "指定路径\"%s\"已存在，是否覆盖?";
const char kFolderNotMade[] = "创建路径\"%s\"失败！是否继续?";
const char kStripesFailed[] = "创建位图失败！";
// GenerateCharts names the stripe bitmap by this file name in its failed list, so OnGenerate can
// give it its own message.
const char kStripeFile[] = "text.bmp";

// The seven chart check boxes that OnSelectAll sets together; the fancy status box is among them
// although no click handler is mapped for it.
const int kChartIds[] = {IDC_GA_NOZZLE,        IDC_GA_FANCY, IDC_GA_BIDIRECTIONAL,
                         IDC_GA_YREGISTRATION, IDC_GA_STEP,  IDC_GA_XREGISTRATION,
                         IDC_GA_VERTICAL};

// printf-style formatting into a std::string.
template <typename... Args> std::string Formatted(const char *format, Args... args) {
    // CString::Format does the printf-style work, and the result is copied into the returned
    // std::string.
    CString text;
    text.Format(format, args...);
    return text.GetString();
}

} // namespace

// Every chart box click and every change of the calibration dpi or name index list only runs
// UpdateData(TRUE), so the members follow the controls while the dialog is open.
BEGIN_MESSAGE_MAP(CGenAdjRipFileDlg, CDialog)
ON_BN_CLICKED(IDC_GA_GENERATE, OnGenerate)
ON_BN_CLICKED(IDC_GA_NOZZLE, OnValuesChanged)
ON_BN_CLICKED(IDC_GA_BIDIRECTIONAL, OnValuesChanged)
ON_BN_CLICKED(IDC_GA_YREGISTRATION, OnValuesChanged)
ON_BN_CLICKED(IDC_GA_STEP, OnValuesChanged)
ON_BN_CLICKED(IDC_GA_XREGISTRATION, OnValuesChanged)
ON_BN_CLICKED(IDC_GA_VERTICAL, OnValuesChanged)
ON_BN_CLICKED(IDC_GA_SELECTALL, OnSelectAll)
ON_CBN_SELCHANGE(IDC_GA_CALDPI, OnValuesChanged)
ON_CBN_SELCHANGE(IDC_GA_NAMEINDEX, OnValuesChanged)
END_MESSAGE_MAP()

CGenAdjRipFileDlg::CGenAdjRipFileDlg(CWnd *parent)
    : CDialog(IDD_GENADJ, parent), m_programFolder((plat::ProgramFolder() + "/").c_str()) {}

// The icon handle is loaded in OnInitDialog and released here; it stays null when loading failed.
CGenAdjRipFileDlg::~CGenAdjRipFileDlg() {
    if (m_icon) DestroyIcon(m_icon);
}

void CGenAdjRipFileDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_GA_NOZZLE, m_nozzleStatus);
    DDX_Check(dx, IDC_GA_FANCY, m_fancyStatus);
    DDX_Check(dx, IDC_GA_BIDIRECTIONAL, m_bidirectional);
    DDX_Check(dx, IDC_GA_YREGISTRATION, m_yRegistration);
    DDX_Check(dx, IDC_GA_STEP, m_step);
    DDX_Check(dx, IDC_GA_XREGISTRATION, m_xRegistration);
    DDX_Check(dx, IDC_GA_VERTICAL, m_vertical);
    DDX_Check(dx, IDC_GA_SELECTALL, m_selectAll);
    DDX_Text(dx, IDC_GA_LOGO, m_logoText);
    DDX_Check(dx, IDC_GA_TWOCOLOURS, m_oneHeadTwoColours);
    DDX_CBIndex(dx, IDC_GA_NAMEINDEX, m_nameIndex);
    DDX_CBIndex(dx, IDC_GA_COLOURS, m_colourCountIndex);
    DDX_CBIndex(dx, IDC_GA_GROUPS, m_groupCountIndex);
    DDX_CBIndex(dx, IDC_GA_HEADTYPE, m_headTypeIndex);
    // The two dpi lists hold the values the opener gave, as texts; the values are read from the
    // entries chosen.
    if (dx->m_bSaveAndValidate) {
        // Only read back because FillLists already put the values into these lists. On loading,
        // the entry selected there is the one shown. On saving, the chosen entry's text is parsed
        // into the member, so the calibration dpi in use can be half of m_calibrationDpi.
        DDX_Text(dx, IDC_GA_CALDPI, m_calibrationDpiX);
        DDX_Text(dx, IDC_GA_HEADDPI, m_headDpi);
    }
    // The width controls' ids follow IDC_GA_WIDTH0 in the order of the Width enum, one per chart
    // width.
    for (int i = 0; i < kWidths; ++i)
        DDX_Text(dx, IDC_GA_WIDTH0 + i, m_widths[i]);
    DDX_Check(dx, IDC_GA_COLOURPRINT, m_colourPrint);
}

void CGenAdjRipFileDlg::FillLists() {
    auto add = [this](int id, const std::string &text) {
        SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    };
    // Entry i of the head type list is chart head type i, so m_headTypeIndex works both as a list
    // index and as a table index.
    for (int i = 0; i < kChartHeadTypeCount; ++i)
        add(IDC_GA_HEADTYPE, ChartHeadTypeAt(i)->name);
    // The colour list starts at 4, so list index 0 means 4 colours; FillSettings adds 4 back.
    for (int c = 4; c <= kChartMaxColours; ++c)
        add(IDC_GA_COLOURS, std::to_string(c) + "C");
    // The group list starts at 1, so list index 0 means one group.
    for (int g = 1; g <= kChartMaxGroups; ++g)
        add(IDC_GA_GROUPS, std::to_string(g) + "Grp");
    static const std::vector<const char *> kNarrow = {"80", "100", "120", "160", "200", "220"};
    // Each width list has its own value choices, in Width order; the combo boxes also accept typed
    // values, which DDX_Text reads.
    static const std::vector<const char *> kLists[kWidths] = {
        kNarrow, kNarrow, {"500", "600", "800", "1000"}, kNarrow, {"600", "1000"}, kNarrow};
    for (int i = 0; i < kWidths; ++i)
        for (const char *width : kLists[i])
            add(IDC_GA_WIDTH0 + i, width);
    // The calibration list offers half the opener's dpi first and then the full dpi, and the first
    // entry is selected. For example, 720 gives "360" and "720", and 360 is chosen.
    add(IDC_GA_CALDPI, Formatted("%0.0f", static_cast<double>(m_calibrationDpi / 2)));
    add(IDC_GA_CALDPI, Formatted("%0.0f", static_cast<double>(m_calibrationDpi)));
    add(IDC_GA_HEADDPI, Formatted("%0.0f", static_cast<double>(m_headDpi)));
    SendDlgItemMessage(IDC_GA_CALDPI, CB_SETCURSEL, 0);
    SendDlgItemMessage(IDC_GA_HEADDPI, CB_SETCURSEL, 0);
    // The name index list holds 0 to 129, so its list index is the number itself.
    for (int n = 0; n < 130; ++n)
        add(IDC_GA_NAMEINDEX, std::to_string(n));
}

// The mask and head type are turned into members before CDialog::OnInitDialog, whose data exchange
// then shows them. The lists are filled first so that DDX_CBIndex has entries to select.
BOOL CGenAdjRipFileDlg::OnInitDialog() {
    // With the default mask of -1 every bit is set, so every chart starts checked. Bit 0 drives
    // both the nozzle status and the fancy status boxes.
    m_nozzleStatus = m_fancyStatus = (m_chartMask & 1) ? TRUE : FALSE;
    m_bidirectional = (m_chartMask & 2) ? TRUE : FALSE;
    m_yRegistration = (m_chartMask & 4) ? TRUE : FALSE;
    m_step = (m_chartMask & 8) ? TRUE : FALSE;
    m_xRegistration = (m_chartMask & 16) ? TRUE : FALSE;
    m_vertical = (m_chartMask & 32) ? TRUE : FALSE;
    const ChartHeadType *type = ChartHeadTypeNamed(m_headTypeName.GetString());
    // The pointer difference from the table's first entry gives the type's index. It is -1 when
    // the charts have no type of that name, which leaves the head type list without a selection.
    m_headTypeIndex = type ? static_cast<int>(type - ChartHeadTypeAt(0)) : -1;
    FillLists();
    CDialog::OnInitDialog();
    m_icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    if (m_icon) {
        SetIcon(m_icon, TRUE);
        SetIcon(m_icon, FALSE);
    }
    // The vernier numbers are counted in 720-dpi units whatever the encoder's dpi.
    m_encoderDpi = 720.0f;
    return TRUE;
}

void CGenAdjRipFileDlg::OnValuesChanged() {
    UpdateData(TRUE);
}

// The select-all state is copied to the seven chart members, and the boxes are checked directly
// rather than through UpdateData(FALSE).
void CGenAdjRipFileDlg::OnSelectAll() {
    if (!UpdateData(TRUE)) return;
    m_nozzleStatus = m_fancyStatus = m_bidirectional = m_yRegistration = m_step = m_xRegistration =
        m_vertical = m_selectAll;
    for (int id : kChartIds)
        CheckDlgButton(id, m_selectAll ? BST_CHECKED : BST_UNCHECKED);
}

// For a drop list this is the text of the selected entry, which is what the folder name is built
// from.
CString CGenAdjRipFileDlg::SelectedText(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return text;
}

BOOL CGenAdjRipFileDlg::FillSettings(ChartSettings &s, ChartSelection &selection) const {
    const ChartHeadType *type = ChartHeadTypeAt(m_headTypeIndex);
    // When the type is null, no settings are filled and the operator is told which head type name
    // was not matched.
    if (!type) {
        AfxMessageBox(Formatted("No calibration charts are made for the head type \"%s\".",
                                m_headTypeName.GetString())
                          .c_str(),
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    s.jets = type->jets;
    // A count outside the lists (a record of more than 8 colours or 4 groups) is refused below.
    s.colours = m_colourCountIndex >= 0 && m_colourCountIndex <= kChartMaxColours - 4
                    ? 4 + m_colourCountIndex
                    : 0;
    s.groups =
        m_groupCountIndex >= 0 && m_groupCountIndex < kChartMaxGroups ? 1 + m_groupCountIndex : 0;
    // The calibration dpi is the one read from the chosen list entry, not the opener's
    // m_calibrationDpi.
    s.calibrationDpi = m_calibrationDpiX;
    s.headDpi = m_headDpi;
    s.oneHeadTwoColours = m_oneHeadTwoColours;
    s.colourPrint = m_colourPrint;
    s.logoText = m_logoText.GetString();
    s.nozzleWidth = m_widths[kNozzleWidth];
    s.verticalWidth = m_widths[kVerticalWidth];
    s.bidirectionalWidth = m_widths[kBidirectionalWidth];
    s.yRegistrationWidth = m_widths[kYRegistrationWidth];
    s.stepWidth = m_widths[kStepWidth];
    s.xRegistrationWidth = m_widths[kXRegistrationWidth];
    // ChartSettingsProblem returns an empty text when it finds nothing wrong; otherwise its text
    // is shown inside the sentence.
    const std::string problem = ChartSettingsProblem(s);
    if (!problem.empty()) {
        AfxMessageBox(("The calibration charts cannot be made: " + problem + ".").c_str(),
                      MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The chart choice is copied only once the settings have passed, so on FALSE the selection is
    // left as the caller gave it.
    selection.nozzleStatus = m_nozzleStatus;
    selection.fancyStatus = m_fancyStatus;
    selection.bidirectional = m_bidirectional;
    selection.yRegistration = m_yRegistration;
    selection.step = m_step;
    selection.xRegistration = m_xRegistration;
    selection.vertical = m_vertical;
    return TRUE;
}

BOOL CGenAdjRipFileDlg::MakeOutputFolder() {
    if (!UpdateData(TRUE)) return FALSE;
    // The folder name comes from the texts the lists show, plus the name index and the two-colour
    // choice, so the same choices always give the same folder.
    const std::string name = ChartFolderName(
        SelectedText(IDC_GA_HEADTYPE).GetString(), SelectedText(IDC_GA_CALDPI).GetString(),
        SelectedText(IDC_GA_HEADDPI).GetString(), SelectedText(IDC_GA_COLOURS).GetString(),
        SelectedText(IDC_GA_GROUPS).GetString(), m_nameIndex, m_oneHeadTwoColours);
    // m_programFolder ends with a separator, so the name is simply appended to it.
    m_outputFolder = m_programFolder + name.c_str();
    if (PathIsDirectory(m_outputFolder)) {
        return AfxMessageBox(Formatted(kFolderExists, m_outputFolder.GetString()).c_str(),
                             MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    // When creation fails, the operator may ask for one more attempt. That second attempt's result
    // decides the return value, and no further question is asked.
    if (CreateDirectory(m_outputFolder, nullptr)) return TRUE;
    if (AfxMessageBox(Formatted(kFolderNotMade, m_outputFolder.GetString()).c_str(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    return CreateDirectory(m_outputFolder, nullptr);
}

void CGenAdjRipFileDlg::OnGenerate() {
    ChartSettings settings;
    ChartSelection selection;
    // A failed data exchange gets the same folder failure message as a refused or failed folder.
    if (!UpdateData(TRUE)) {
        AfxMessageBox(kFolderFailed, MB_ICONEXCLAMATION);
        return;
    }
    if (!FillSettings(settings, selection)) return;
    if (!MakeOutputFolder()) {
        AfxMessageBox(kFolderFailed, MB_ICONEXCLAMATION);
        return;
    }
    // GenerateCharts returns the names of the files it could not write; an empty list means every
    // chart was written.
    const std::vector<std::string> failed =
        GenerateCharts(settings, m_outputFolder.GetString(), selection);
    std::string charts;
    // The stripe bitmap gets its own message each time it appears. Every other name is gathered on
    // a line of its own into one message.
    for (const std::string &file : failed)
        if (file == kStripeFile)
            AfxMessageBox(kStripesFailed, MB_ICONEXCLAMATION);
        else
            charts += "\n" + file;
    // A chart left out or cut short would print as if it were whole: the operator is told.
    if (!charts.empty())
        AfxMessageBox(("These charts could not be written:" + charts).c_str(), MB_ICONEXCLAMATION);
}
