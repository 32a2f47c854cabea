/*
 * OnInitDialog takes the head count from the machine parameters' colour count, clamped to 0..16,
 * labels each shown box with the head configuration's colour name and hides the rest. headCount
 * then bounds both the all-heads toggle and HeadMask. OnCommand reads the dialog back into the
 * fields on each head click, so headSelected follows the boxes. The scraper button calls the print
 * manager directly.
 */
#include "app/core/CleanOptDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "editors/common/TELQOager.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/res/MainRes.h"
#include "platform/ui/DataExchange.h"

#include <cstring>

namespace {

// Kept in head order, so index i here is bit i of HeadMask.
const UINT kHeadControls[CCleanOptDlg::kHeads] = {
    IDC_CLEAN_HEAD1,  IDC_CLEAN_HEAD2,  IDC_CLEAN_HEAD3,  IDC_CLEAN_HEAD4,
    IDC_CLEAN_HEAD5,  IDC_CLEAN_HEAD6,  IDC_CLEAN_HEAD7,  IDC_CLEAN_HEAD8,
    IDC_CLEAN_HEAD9,  IDC_CLEAN_HEAD10, IDC_CLEAN_HEAD11, IDC_CLEAN_HEAD12,
    IDC_CLEAN_HEAD13, IDC_CLEAN_HEAD14, IDC_CLEAN_HEAD15, IDC_CLEAN_HEAD16};

} // namespace

// An index outside 0..15 gives 0.
UINT CCleanOptDlg::HeadControl(int index) {
    return index >= 0 && index < kHeads ? kHeadControls[index] : 0;
}

IMPLEMENT_DYNAMIC(CCleanOptDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CCleanOptDlg, CXPDialogEx)
END_MESSAGE_MAP()

CCleanOptDlg::CCleanOptDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                           CWnd *parent)
    : CXPDialogEx(IDD_CLEAN_OPT, parent), m_params(params), m_device(device) {}

void CCleanOptDlg::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_CLEAN_VALUE1, firstValue);
    DDX_Text(dx, IDC_CLEAN_VALUE2, secondValue);
    DDX_Text(dx, IDC_CLEAN_VALUE3, thirdValue);
    // DDX_Check works on an int, so each INT32 field goes through a local copy.
    int all = allHeads;
    DDX_Check(dx, IDC_CLEAN_ALL, all);
    allHeads = all;
    for (int i = 0; i < kHeads; ++i) {
        int checked = headSelected[i];
        DDX_Check(dx, static_cast<int>(kHeadControls[i]), checked);
        headSelected[i] = checked;
    }
}

BOOL CCleanOptDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_CLEAN_OPT_TITLE, "Ink shove"), 0xFFFFFF);
    CXPDialogEx::OnInitDialog();
    // Without a head configuration headCount keeps its initial 8.
    if (const tag_PrintHeadOpt *opt = m_params.HeadConfig().GetCurHeadOpt()) {
        int count = m_params.Param().colourCount;
        if (count < 0) count = 0;
        if (count > kHeads) count = kHeads;
        for (int i = 0; i < kHeads; ++i) {
            CWnd *box = GetDlgItem(static_cast<int>(kHeadControls[i]));
            if (!box) continue;
            if (i < count) {
                // A colour name fills 16 bytes and may lack a terminator; the zeroed 17-byte
                // buffer always ends it.
                char name[17] = {};
                std::memcpy(name, opt->colorName[i], 16);
                box->SetWindowText(name);
                box->ShowWindow(SW_SHOW);
            } else {
                box->ShowWindow(SW_HIDE);
            }
        }
        headCount = count;
    } else {
        // Without a head configuration the template's ten boxes stand as they are.
        for (int i = 10; i < kHeads; ++i)
            if (CWnd *box = GetDlgItem(static_cast<int>(kHeadControls[i])))
                box->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

BOOL CCleanOptDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id == IDC_CLEAN_SCRAPER) {
        m_device.PrintManager().DoScrapHead(nullptr);
        return TRUE;
    }
    if (id == IDC_CLEAN_ALL) {
        OnAllHeads();
        return TRUE;
    }
    for (UINT control : kHeadControls)
        if (id == control) {
            UpdateData(TRUE);
            return TRUE;
        }
    return CXPDialogEx::OnCommand(wParam, lParam);
}

// Reads the all-heads box just clicked, copies its state to the first headCount heads and writes
// that back so the boxes show it.
void CCleanOptDlg::OnAllHeads() {
    UpdateData(TRUE);
    for (int i = 0; i < headCount && i < kHeads; ++i)
        headSelected[i] = allHeads;
    UpdateData(FALSE);
    Invalidate();
}

// Example: heads 1 and 3 checked with headCount 8 give bits 0 and 2, mask 5; a checked box at or
// past headCount is ignored.
UINT32 CCleanOptDlg::HeadMask() const {
    UINT32 mask = 0;
    for (int i = 0; i < headCount && i < kHeads; ++i)
        if (headSelected[i]) mask |= 1u << i;
    return mask;
}
