/*
 * Runs the double-image shift dialog, whose edit fields are bound to float members. The Y field is
 * mirrored into both per-side Y fields as it is typed. The four value fields are written into the
 * parameter record as raw float bits as they are typed. Shift stores the two step limits, passes
 * the shift to the print manager and disables the shift buttons. A one-second timer enables them
 * again once the print manager reports that the adjustment is over. m_filling suppresses edit
 * notices while the dialog writes its own fields.
 */
#include "app/core/DoublePrtDlg.h"

#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/PrintControl.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/res/MainRes.h"
#include "records/SharedField.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CDoublePrtDlg, CDialog)

BEGIN_MESSAGE_MAP(CDoublePrtDlg, CDialog)
ON_WM_TIMER()
ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// A control's text as a number, or false when it is none.
bool ReadFloat(CWnd &dialog, UINT id, float &value) {
    CString text;
    dialog.GetDlgItemText(static_cast<int>(id), text);
    const char *begin = text.GetString();
    char *end = nullptr;
    const float v = std::strtof(begin, &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Trailing blanks are allowed; anything else after the number rejects it. For example, "1.5 "
    // reads 1.5, while "1.5x", an empty field and "inf" are refused.
    if (end == begin || !end || *end != 0 || !std::isfinite(v)) return false;
    value = v;
    return true;
}

void StoreFloat(UINT32 &word, float value) {
    // Copies the float's bit pattern into the word; it does not convert the value to an integer.
    std::memcpy(&word, &value, sizeof word);
}

} // namespace

CDoublePrtDlg::CDoublePrtDlg(zira::MachineParameters &params, zira::DeviceOperations &device,
                             zira::PrintControl &print, CWnd *parent)
    : CDialog(IDD_DOUBLE_PRT, parent), m_params(params), m_device(device), m_print(print) {}

void CDoublePrtDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_SHIFT_STEP_A, stepA);
    DDX_Text(dx, IDC_SHIFT_STEP_B, stepB);
    DDX_Text(dx, IDC_SHIFT_X, xShift);
    DDX_Text(dx, IDC_SHIFT_Y_A, yShiftA);
    DDX_Text(dx, IDC_SHIFT_Y_B, yShiftB);
    DDX_Text(dx, IDC_SHIFT_Y, yShift);
    DDX_Text(dx, IDC_SHIFT_VALUE_C, valueC);
    DDX_Text(dx, IDC_SHIFT_VALUE_D, valueD);
    DDX_Text(dx, IDC_SHIFT_VALUE_E, valueE);
    DDX_Text(dx, IDC_SHIFT_VALUE_F, valueF);
}

BOOL CDoublePrtDlg::OnInitDialog() {
    // The base initialisation runs data exchange, which fills the fields and raises change
    // notices. The flag keeps those notices from being taken as edits.
    m_filling = true;
    CDialog::OnInitDialog();
    m_filling = false;
    SetTimer(kTimer, 1000, nullptr);
    return TRUE;
}

BOOL CDoublePrtDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT notice = HIWORD(wParam);
    // Every edit change is consumed here, so the base class never sees EN_CHANGE.
    if (notice == EN_CHANGE) {
        if (!m_filling) ValueChanged(id);
        return TRUE;
    }
    // A notice of 0 also covers menu and accelerator commands, which are handled like clicks.
    if (notice == BN_CLICKED || notice == 0) {
        switch (id) {
        case IDC_SHIFT_PAUSE:
            UpdateData(TRUE);
            // The pause is sent whatever the data exchange returned.
            m_device.PrintManager().Pause(0);
            return TRUE;
        case IDC_SHIFT:
            Shift(0.0f);
            return TRUE;
        case IDC_SHIFT_CENTRED:
            Shift(1.0f);
            return TRUE;
        case IDCANCEL:
        case IDOK:
            // OK and Cancel only hide the dialog, so it stays alive with its values and its timer.
            ShowWindow(SW_HIDE);
            return TRUE;
        default:
            break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDoublePrtDlg::ValueChanged(UINT id) {
    float v = 0;
    // A valid Y copies its text into both per-side Y fields under the filling flag, so those
    // copies raise no change of their own, and it sets all three members.
    if (id == IDC_SHIFT_Y) {
        if (!ReadFloat(*this, id, v)) return;
        CString text;
        GetDlgItemText(IDC_SHIFT_Y, text);
        m_filling = true;
        SetDlgItemText(IDC_SHIFT_Y_A, text);
        SetDlgItemText(IDC_SHIFT_Y_B, text);
        m_filling = false;
        yShift = yShiftA = yShiftB = v;
        return;
    }
    tag_PRINT_PARAM &p = m_params.Param();
    switch (id) {
    // Fields C, D, E and F go into task block values 2, 3, 0 and 1. An unparsable text leaves both
    // the member and the record unchanged.
    case IDC_SHIFT_VALUE_C:
        if (ReadFloat(*this, id, v)) StoreFloat(p.taskBlockValue[2], valueC = v);
        break;
    case IDC_SHIFT_VALUE_D:
        if (ReadFloat(*this, id, v)) StoreFloat(p.taskBlockValue[3], valueD = v);
        break;
    case IDC_SHIFT_VALUE_E:
        if (ReadFloat(*this, id, v)) StoreFloat(p.taskBlockValue[0], valueE = v);
        break;
    case IDC_SHIFT_VALUE_F:
        if (ReadFloat(*this, id, v)) StoreFloat(p.taskBlockValue[1], valueF = v);
        break;
    default:
        break;
    }
}

void CDoublePrtDlg::Shift(float centre) {
    if (!UpdateData(TRUE)) return;
    tag_PRINT_PARAM &p = m_params.Param();
    // The steps always go into the editable record first, whether or not a task is active.
    p.maxXShiftPerPass = stepA;
    p.doubleImageMaxShift = stepB;
    CKTX &engine = m_device.PrintManager();
    if (m_print.TaskActive()) {
        // The job's passes read the live parameters: handing the whole record over now would
        // recompute its offsets and send the motion configuration mid-pass. Only the two steps
        // change, word by word, as the other edits made while a job prints do.
        if (tag_PRINT_PARAM *live = engine.GetCurrentParameter()) {
            ktx::SharedStore(live->maxXShiftPerPass, stepA);
            ktx::SharedStore(live->doubleImageMaxShift, stepB);
        }
    } else {
        m_params.ApplyPrintParameter(0, 1);
    }
    // `centre` is 0 for the plain shift and 1 for the centred one.
    engine.ChangePrtPosition(xShift, yShiftA, yShiftB, centre, 0);
    engine.Continue();
    // The buttons stay disabled until the timer sees the adjustment finished.
    for (UINT id : {UINT(IDC_SHIFT), UINT(IDC_SHIFT_CENTRED)})
        if (CWnd *button = GetDlgItem(static_cast<int>(id))) button->EnableWindow(FALSE);
    m_adjusting = 1;
    // Only the three shift amounts are zeroed and shown. The combined Y field, the steps and the
    // values keep their text.
    xShift = yShiftA = yShiftB = 0;
    m_filling = true;
    UpdateData(FALSE);
    m_filling = false;
}

void CDoublePrtDlg::OnTimer(UINT_PTR id) {
    // The timer runs for the dialog's whole life, but it does work only after a shift.
    if (id != kTimer || !m_adjusting) return;
    // While the print manager still reports adjusting, the buttons stay off and the next tick
    // checks again.
    if (m_device.PrintManager().IsImgPrtPosIsAdjusting() != 0) return;
    for (UINT control : {UINT(IDC_SHIFT), UINT(IDC_SHIFT_CENTRED)})
        if (CWnd *button = GetDlgItem(static_cast<int>(control))) button->EnableWindow(TRUE);
    m_adjusting = 0;
}

void CDoublePrtDlg::OnClose() {
    // Closing hides the dialog as well, so the timer keeps running while it is hidden.
    ShowWindow(SW_HIDE);
}
