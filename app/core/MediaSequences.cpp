// The media questions and the device sequences of the media: thickness, measurement and the
// head height over it.
#include "app/core/ZIRAApp.h"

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
