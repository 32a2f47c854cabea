/*
 * Implements the application object's construction and teardown, and the routing of two thread
 * messages posted to the application thread. It also holds the small services the pages use.
 * Status, display and device calls go to the main window's link when one is set, else are dropped
 * or run here. The login mark and hot folder are read and written under m_textLock. Paths are
 * built with forward slashes.
 */
#include "app/core/ZIRAApp.h"

#include "app/core/AppLog.h"
#include "app/core/AppStrings.h"
#include "app/core/Automation.h"
#include "app/core/ResultReporter.h"
#include "app/core/BuiltInPrintMode.h"
#include "app/core/InkJetVolFile.h"
#include "app/core/MainMessages.h"
#include "app/core/NetPrintThread.h"
#include "app/core/RipCallRequest.h"
#include "app/core/RipRasterWait.h"
#include "records/PrintParamInit.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/Clock.h"
#include "platform/Handle.h"
#include "app/res/TextIds.h"

#include <cstring>

// These are thread messages, not window messages: they reach the application thread's loop
// whatever window is open.
BEGIN_MESSAGE_MAP(CZIRAApp, CWinApp)
ON_THREAD_MESSAGE(WM_KTX_NOTIFY, OnKtxEvent)
ON_THREAD_MESSAGE(WM_END_REQUEST, OnEndRequest)
END_MESSAGE_MAP()

CZIRAApp::CZIRAApp() : m_waveName("ricoh_phcfg"), m_idleTick(GetTickCount()), m_fontName("Arial") {
    zira::InitBuiltInPrintMode(m_defMode);
    // The RIP print mode starts as the built-in mode until SetRipPrintMode points it elsewhere.
    m_ripPrintMode = &m_defMode;
    zira::InitInkJetVolTable(m_inkJetVolTbl);
    // The engine's load-time defaults until a parameter file is read: a start without a valid
    // file works on them with the head configuration applied.
    ktx::InitPrintParamDefaults(m_param);
    // The print manager hands each resume point to WriteResumePoint, the one writer of that point.
    m_ktx.SetResumePointSink([this](int step, int pass) { WriteResumePoint(step, pass); });
    // The parameters keep the address of the member table, which is valid only because the object
    // is never copied (copy is deleted).
    m_param.inkVolTable = &m_inkJetVolTbl;
    std::memset(&m_printRecord, 0, sizeof m_printRecord);
    std::memset(&m_deviceBlock, 0, sizeof m_deviceBlock);
}

CZIRAApp::~CZIRAApp() {
    m_rasterWait.reset();
    StopResultReports();
    StopNetReceiver();
    ReleaseAutomationObject();
    // A std::thread still joinable when destroyed ends the process, so the step-calibration worker
    // is joined first.
    if (m_stepCalThread.joinable()) m_stepCalThread.join();
    for (CImgDataSrc *&source : m_imageSource) {
        delete source;
        source = nullptr;
    }
    if (m_instanceMutex) CloseHandle(m_instanceMutex);
}

CZIRAApp *CZIRAApp::Current() {
    // Null also when the process's application object is not a CZIRAApp.
    return dynamic_cast<CZIRAApp *>(AfxGetApp());
}

void CZIRAApp::CommitTaskID(UINT32 id) {
    // The next id is stored, not the committed one: id 41 gives 42 in memory and LastTaskID 42 in
    // the profile; 0xFFFFFFFF wraps to 0.
    m_nextTaskId = id + 1;
    WriteProfileInt("PRINTER", "LastTaskID", static_cast<int>(id + 1));
}

void CZIRAApp::ShowStatusMessage(int level, int code, LPCTSTR text) {
    // Without a window link the message is dropped.
    if (m_windowLink) m_windowLink->AddStatusMessage(level, code, text);
}

void CZIRAApp::RefreshOriginDisplay(int mask) {
    if (m_windowLink) m_windowLink->RefreshOriginDisplay(mask);
}

void CZIRAApp::UpdateMaintStepValue() {
    if (m_windowLink) m_windowLink->UpdateMaintStepValue(m_param.yAccelFactor);
}

void CZIRAApp::SetDefaultGray(int gray) {
    WriteProfileInt("PRINTER", "DefaultGray", gray);
    m_defaultGray = gray;
}

void CZIRAApp::SetFontName(const CString &name) {
    WriteProfileString("Option", "FontName", name);
    m_fontName = name;
}

BOOL CZIRAApp::BuildFileFilter() {
    // Without the first image source the previous filter is kept and FALSE returned.
    if (!m_imageSource[0]) return FALSE;
    // The first group lists every kind a RIP type opens, and nothing else: a file of another kind
    // offered there could only be refused.
    CString everyKind, kinds;
    CRipManager *rips = CImgDataSrc::GetRipMan();
    // With no RIP manager the loop is skipped and the first group lists no pattern.
    const int count = rips ? rips->GetRipItemCount() : 0;
    for (int i = 0; i < count; ++i) {
        const tag_RIPITEM *item = rips->GetRipItemByIndex(i);
        if (!item) continue;
        // strnlen keeps a name that fills its field without a terminator inside it. Items TIFF
        // "tif" and JPEG "jpg" give "All Support File|*.tif;*.jpg|TIFF|*.tif|JPEG|*.jpg||", the
        // last bar ending the list.
        const CString pattern =
            "*." +
            CString(item->extName, static_cast<int>(strnlen(item->extName, sizeof item->extName)));
        if (!everyKind.IsEmpty()) everyKind += ";";
        everyKind += pattern;
        kinds += CString(item->name, static_cast<int>(strnlen(item->name, sizeof item->name)));
        kinds += "|" + pattern + "|";
    }
    m_fileFilter = zira::LoadAppString(IDS_FILTER_ALL_SUPPORTED, "All Support File") + "|" +
                   everyKind + "|" + kinds + "|";
    return TRUE;
}

zira::DeviceOperationResult CZIRAApp::RunDeviceOperation(const zira::DeviceOperation &operation) {
    if (m_windowLink) return m_windowLink->RunDeviceOperation(operation);
    // With no main window the operation runs on this thread under the device-operation lock and
    // its running flag.
    return zira::RunDeviceOperationHere(m_ktx, operation, m_deviceOpLock, m_deviceOpRunning);
}

CImgDataSrc *CZIRAApp::ImageSource(int index) const {
    // Only indexes 0 and 1 exist; any other gives null.
    return index == 0 || index == 1 ? m_imageSource[index] : nullptr;
}

CString CZIRAApp::LoginMark() const {
    std::lock_guard<std::mutex> guard(m_textLock);
    return m_loginMark;
}

void CZIRAApp::SetLoginMark(const CString &mark) {
    std::lock_guard<std::mutex> guard(m_textLock);
    m_loginMark = mark;
}

CString CZIRAApp::HotFolder() const {
    std::lock_guard<std::mutex> guard(m_textLock);
    return m_hotFolder;
}

void CZIRAApp::SetHotFolder(const CString &folder) {
    std::lock_guard<std::mutex> guard(m_textLock);
    m_hotFolder = folder;
}

std::string CZIRAApp::DataFolder() const {
    return (m_strDataFolder.IsEmpty() ? m_strProgramFolder : m_strDataFolder).GetString();
}

std::string CZIRAApp::DataFile(const char *name) const {
    // Every backslash becomes a slash, the folder's too: "C:\ZIRA" and "log.txt" give
    // "C:/ZIRA/log.txt".
    std::string path = DataFolder() + "/" + name;
    for (char &c : path)
        if (c == '\\') c = '/';
    return path;
}

void CZIRAApp::TellWriteFailure(const std::string &what, const std::string &path) {
    // The space appears only when both parts are present: "usage record" with an empty path gives
    // "Cannot write usage record".
    Tell({"Cannot write " + what + (what.empty() || path.empty() ? "" : " ") + path,
          IDS_CANNOT_WRITE,
          {path}});
}

std::string CZIRAApp::ProgramFile(const char *name) const {
    std::string path = std::string(m_strProgramFolder.GetString()) + "/" + name;
    for (char &c : path)
        if (c == '\\') c = '/';
    return path;
}

void CZIRAApp::RequestEnd() {
    // The flag is set before the post, so the questions asked on the way to the end already see
    // it.
    m_unattendedExit = 1;
    PostThreadMessage(m_nThreadID, WM_END_REQUEST, 0, 0);
}

void CZIRAApp::OnEndRequest(WPARAM, LPARAM) {
    // A task that the print manager is taking in is stopped once it has started.
    if (HoldWhileTaskStarts([this] { OnEndRequest(0, 0); })) return;
    // Without a main window there is no exit work to run: the start-up alone ends by itself.
    if (m_windowLink) m_windowLink->EndUnattended();
}
