// The printer parameters handed to the print manager, the print speed and direction, and the
// pass counts the head configuration offers.
#include "app/core/ZIRAApp.h"

#include "app/core/DerivedOffsets.h"
#include "app/core/ErrorCodes.h"

// Offsets are recomputed from the current grey level first, so m_param never reaches the print
// manager with offsets left stale by a changed field.
int CZIRAApp::ApplyPrintParameter(int flag, int recompute) {
    UpdateDerivedOffsets(m_greyLevel, recompute);
    return m_ktx.SetPrintParameter(&m_param, flag);
}

INT32 CZIRAApp::UpdateDerivedOffsets(int grey, int recompute) {
    return zira::ComputeDerivedOffsets(m_param, grey, recompute);
}

BOOL CZIRAApp::SetPrintSpeed(int level) {
    if (level < 0 || level >= ktx::kSpeedLevels) return FALSE;
    tag_PRINT_TASKITEM *task = m_currentTask;
    if (m_printing && task) {
        // Both values are widened to 64 bits before multiplying, so the product cannot wrap:
        // rateFactor 20 times frequencyLimit 1000 gives 20000, and a level whose xDistance exceeds
        // it is refused while printing.
        const INT64 capacity = static_cast<INT64>(UINT64{task->rateFactor} * task->frequencyLimit);
        if (capacity < INT64{m_param.xDistance[level]}) {
            ShowStatusMessage(0, zira::kErrSpeedTooHigh);
            return FALSE;
        }
    }
    m_param.xSpeedLevel = level;
    ApplyPrintParameter(0, 1);
    return TRUE;
}

BOOL CZIRAApp::SetUniDirection(int selection) {
    auto set = [&](tag_PRINT_PARAM &p) {
        p.passMode = selection != 0 ? 1 : 0;
        // Selection 0 clears passMode and keeps passModeValue; 1 and 2 set opposite values, e.g.
        // headOption 0 gives 0 for selection 1 and 1 for selection 2.
        if (selection == 1) p.passModeValue = m_param.headOption != 0 ? 1 : 0;
        if (selection == 2) p.passModeValue = m_param.headOption == 0 ? 1 : 0;
    };
    set(m_param);
    if (m_printing)
        if (tag_PRINT_PARAM *live = m_ktx.GetCurrentParameter()) set(*live);
    return TRUE;
}

BOOL CZIRAApp::IsPassCountEnabled(int passes) const {
    if (passes <= 0 || passes > ktx::kColourTableEntries) return FALSE;
    return m_param.colourLayout[passes - 1] != 0 ? TRUE : FALSE;
}
