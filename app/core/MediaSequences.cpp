// The media questions and the device sequences of the media: its thickness asked, measured or
// detected, and the head height over it.
#include "app/core/AppHelpers.h"
#include "app/core/ErrorCodes.h"
#include "app/core/ZIRAApp.h"
#include "app/res/TextIds.h"
#include "records/PrinterInfo.h"
#include "records/Units.h"

#include <algorithm>
#include <cmath>
#include <memory>

using ktx::MmToDots;

// Fills the question from the current parameters: head height, print gap and detector distance.
// Without a print screen there is nothing to ask, and the call counts as done (TRUE).
BOOL CZIRAApp::AskMediaThickness(int moveToStart) {
    zira::PrintScreenLink *screen = m_printScreen;
    if (!screen) return TRUE;
    zira::MediaThicknessQuestion question;
    question.headHeight = m_param.mediaThickness;
    question.printGap = m_param.printGap;
    question.detectionHeight = m_param.detectorDistance;
    question.moveToStart = moveToStart;
    return screen->ShowMediaThickness(question) ? TRUE : FALSE;
}

BOOL CZIRAApp::MeasureMedia(int withThickness) {
    tag_PRINT_PARAM &p = m_param;
    // The measurement moves the carriage over the whole media: a long device operation, behind
    // the wait dialog of the main window, one at a time.
    zira::DeviceOperation op;
    op.code = zira::kMeasureMediaOperation;
    op.textId = IDS_BUTTON_MEASURE;
    // The operation fills this record. It starts from the stored window and thickness, and after
    // the run it holds the measured values, read back through op.material.
    op.material = std::make_shared<tag_MATERIAL_INFO>(
        tag_MATERIAL_INFO{p.carriageWindowLow, p.carriageWindowHigh, p.carriageWindowWidth,
                          static_cast<INT32>(p.measuredThickness)});
    op.travel = p.xTravel;
    const zira::DeviceOperationResult r = RunDeviceOperation(op);
    if (r.stopFlag) return FALSE;
    if (r.result < 0) {
        // A negative result becomes a status code by counting up from kErrMediaNotMeasured: result
        // -1 gives kErrMediaNotMeasured + 1.
        ShowStatusMessage(0, zira::kErrMediaNotMeasured - r.result);
        return FALSE;
    }
    const tag_MATERIAL_INFO &m = *op.material;
    zira::PrintScreenLink *screen = m_printScreen;
    if (!screen) return FALSE;
    zira::MaterialInfoQuestion q;
    q.withThickness = withThickness;
    // The left edge counts from the position 80000000 back to the measured near edge. The same
    // offset turns an edited edge back into dots below.
    q.leftEdge = DotsToMmTenths(80000000 - m.nearEdge, p.xDpi);
    q.width = DotsToMmTenths(m.width, p.xDpi);
    // The stored value is divided by 10000 and cut, not rounded, to one decimal: 12345 gives
    // 1.2345, then 1.2.
    q.thickness = static_cast<FLOAT>(std::trunc(m.thickness / 10000.0 * 10) / 10);
    // This copy of what was shown lets the code below tell which values the operator edited.
    const zira::MaterialInfoQuestion shown = q;
    if (!screen->ShowMaterialInfo(q)) return FALSE;
    p.carriageWindowLow = m.farEdge;
    p.carriageWindowHigh = m.nearEdge;
    p.carriageWindowWidth = m.width;
    p.measuredThickness = static_cast<UINT32>(m.thickness);
    // An edited value replaces the measured dots. An unchanged one keeps the measured dots
    // exactly, so the conversion for display never feeds back into the parameters.
    if (q.leftEdge != shown.leftEdge)
        p.carriageWindowHigh = 80000000 - MmToDots(q.leftEdge, p.xDpi);
    if (q.width != shown.width) p.carriageWindowWidth = MmToDots(q.width, p.xDpi);
    // The thickness is taken from the dialog only when it was asked: 1.2 is stored as 12000.
    if (withThickness) p.measuredThickness = static_cast<UINT32>(q.thickness * 10000);
    if (m_windowLink) m_windowLink->RefreshParameterViews();
    return TRUE;
}

BOOL CZIRAApp::DetectMediaThickness() {
    tag_PRINT_PARAM &p = m_param;
    // The thickness is counted in head-height steps per millimetre.
    if (p.headHeightStepsPerMm == 0) return FALSE;
    // Each step's operation must have done its work: an aborted, refused (0) or failed detection
    // leaves the head height as it was.
    auto run = [&](const zira::DeviceOperation &op, bool negativeFails) {
        const zira::DeviceOperationResult r = RunDeviceOperation(op);
        if (r.stopFlag) return false;
        // negativeFails selects the success rule. Detection succeeds on any non-negative result;
        // the other steps need a non-zero one.
        return negativeFails ? r.result >= 0 : r.result != 0;
    };
    zira::DeviceOperation op;
    if (p.axisFlags & 0x80000000u) {
        op.code = 2;
        op.textId = IDS_OP_HEIGHT_ZERO;
    } else {
        // The raised distance is written back, so the parameter itself keeps at least 20.
        p.detectorDistance = std::max(p.detectorDistance, 20.0f);
        op.code = 5;
        op.textId = IDS_OP_HEIGHT_MOVE;
        op.moveDistance = p.detectorDistance;
    }
    if (!run(op, false)) return FALSE;
    op = {};
    op.code = 4;
    op.textId = IDS_OP_TO_DETECTOR;
    // The detector's position is its offset plus the print origin, converted to dots for X and to
    // Y units for Y.
    op.targetX = MmToDots(double(p.mediaDetectorOffsetX) + p.printOriginX, p.xDpi);
    op.targetY = ktx::MmToYUnits(double(p.mediaDetectorOffsetY) + p.printOriginY, p.yDpi);
    if (!run(op, false)) return FALSE;
    op = {};
    op.code = 1;
    op.textId = IDS_OP_DETECT;
    op.detectOption = 1;
    if (!run(op, true)) return FALSE;
    tag_Printer_Info *info = m_ktx.GetCurPrinterInfo();
    if (!info) return FALSE;
    // The head position counts steps from 32768, and t is that count in millimetres. Example:
    // 33768 at 100 steps per mm gives t = 10. The height is then the reference less the gap limit
    // and t.
    const double t = (double(info->headHeightPosition) - 32768) / p.headHeightStepsPerMm;
    const FLOAT height = static_cast<FLOAT>(double(p.headHeightReference) - p.detectorGapLimit - t);
    // Both the working copy and the device's current parameters take the new height before
    // operation 3 runs.
    p.mediaThickness = height;
    if (tag_PRINT_PARAM *live = m_ktx.GetCurrentParameter()) live->mediaThickness = height;
    op = {};
    op.code = 3;
    op.textId = IDS_OP_PRINT_HEIGHT;
    return run(op, false) ? TRUE : FALSE;
}

// Stores the height in the same places as detection and also shows it on the print screen. Success
// rests only on a non-zero result of operation 3.
BOOL CZIRAApp::SetMediaHeadHeight(FLOAT height) {
    m_param.mediaThickness = height;
    if (tag_PRINT_PARAM *live = m_ktx.GetCurrentParameter()) live->mediaThickness = height;
    if (m_printScreen) m_printScreen->SetHeadHeight(height);
    zira::DeviceOperation op;
    op.code = 3;
    op.textId = IDS_OP_PRINT_HEIGHT;
    return RunDeviceOperation(op).result != 0 ? TRUE : FALSE;
}
