/*
 * Connects the application object and user-interface threads to the layer's message queues. At
 * load time a lambda hands three hooks to plat::SetWinThreadHooks: the message loop, default
 * pre-translation and end-of-thread cleanup. CWinApp's constructor records the object as the
 * process's application and as the current thread's CWinThread. AfxWinMain then runs InitInstance
 * followed by Run. RunMessageLoop passes each message through AfxPumpOneMessage, which offers
 * window-less messages to the thread's message map, then walks the window tree, and only then
 * translates and dispatches.
 */
#include "platform/ui/WinApp.h"

#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/ui/detail/Core.h"

namespace {

// Set by the CWinApp constructor and cleared by its destructor only while it still points at that
// object; AfxGetApp, AfxGetMainWnd and AfxGetInstanceHandle read it and give null (or nothing)
// before an application exists.
CWinApp *theApp = nullptr;

// The message loop of a CWinThread: until WM_QUIT, with idle processing when the queue is empty.
int RunMessageLoop(CWinThread *thread) {
    MSG msg{};
    for (;;) {
        // Reset before each wait, so the first OnIdle call after any message gets 0;
        // CWinApp::OnIdle does its work only at 0.
        LONG idleCount = 0;
        // PM_NOREMOVE only tests whether the queue is empty; GetMessage below is what takes the
        // message out.
        while (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            plat::ui::DeleteTempWindows();
            // Post-increment, so successive idle calls see 0, 1, 2 and so on; a FALSE answer stops
            // idling and GetMessage then blocks.
            if (!thread->OnIdle(idleCount++)) break;
        }
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        // Zero or less ends the loop, and msg keeps the last message so its wParam can become the
        // exit code.
        if (got <= 0) break;
        AfxPumpOneMessage(&msg);
    }
    int code = thread->ExitInstance();
    // A non-zero ExitInstance result wins; otherwise the code comes from the wParam of the message
    // that ended the loop.
    return code ? code : static_cast<int>(msg.wParam);
}

BOOL DefaultPreTranslate(CWinThread *thread, MSG *msg) {
    // Only messages without a window, which are posted to the thread, go to the thread's message
    // map; a handled one is not dispatched.
    if (!msg->hwnd && thread && AfxDispatchThreadMessage(thread, msg)) return TRUE;
    // The main window's handle bounds the pre-translate walk; it is null when there is no thread
    // or no main window.
    HWND stop = thread && thread->m_pMainWnd ? thread->m_pMainWnd->m_hWnd : nullptr;
    return CWnd::WalkPreTranslateTree(stop, msg);
}

void ThreadEnding() {
    plat::ui::EndThreadUi();
    plat::ui::DeleteTempWindows();
}

// Installed when the layer is loaded.
const bool hooksInstalled = [] {
    // The hooks are registered once, during static initialisation. The (void)hooksInstalled uses
    // in the constructor and in AfxBeginThread refer to this constant.
    plat::SetWinThreadHooks(
        plat::WinThreadHooks{RunMessageLoop, DefaultPreTranslate, ThreadEnding});
    return true;
}();

} // namespace

BOOL AfxDispatchThreadMessage(CWinThread *thread, MSG *msg) {
    if (!thread || !msg) return FALSE;
    UINT code = 0, id = 0;
    // Only WM_COMMAND splits wParam into notification code (high word) and command id (low word);
    // every other message is looked up with both zero.
    if (msg->message == WM_COMMAND) {
        code = HIWORD(msg->wParam);
        id = LOWORD(msg->wParam);
    }
    LRESULT result = 0;
    return plat::ui::DispatchMessageMap(thread->GetMessageMap(), plat::ui::MapRoot(thread),
                                        msg->message, code, id, msg->wParam, msg->lParam, &result)
               ? TRUE
               : FALSE;
}

BOOL AfxPreTranslateMessage(MSG *msg) {
    CWinThread *thread = AfxGetThread();
    if (thread) return thread->PreTranslateMessage(msg);
    // With no CWinThread for this thread, only the window-tree walk runs.
    return DefaultPreTranslate(nullptr, msg);
}

void AfxPumpOneMessage(MSG *msg) {
    // A message that pre-translation takes is neither translated nor dispatched.
    if (AfxPreTranslateMessage(msg)) return;
    TranslateMessage(msg);
    DispatchMessage(msg);
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) {
    (void)hooksInstalled;
    if (appName) {
        m_strAppName = appName;
    } else { // the program's file name without its extension, as MFC takes it
        char path[MAX_PATH] = "";
        GetModuleFileName(nullptr, path, MAX_PATH);
        CString name = path;
        // ReverseFind gives -1 when there is no slash, so Mid(0) keeps the whole path; dot > 0
        // leaves a name that starts with its only dot whole, so ".app" stays ".app" while
        // "tool.bin" becomes "tool".
        name = name.Mid(name.ReverseFind('/') + 1);
        if (int dot = name.ReverseFind('.'); dot > 0) name = name.Left(dot);
        m_strAppName = name;
    }
    m_pszAppName = m_strAppName;
    // The application's boxes carry its name, as its windows do.
    plat::SetAppName(m_strAppName);
    m_nThreadID = GetCurrentThreadId();
    // The application object is not deleted when its thread ends.
    m_bAutoDelete = FALSE;
    theApp = this;
    plat::SetCurrentWinThread(this);
    // The application thread takes thread messages from the start, before its first window.
    plat::ui::CurrentQueue();
}

CWinApp::~CWinApp() {
    if (theApp == this) {
        theApp = nullptr;
        plat::SetAppName(nullptr);
    }
    // Clears the thread slot only if it still names this object, so a newer CWinThread set on the
    // thread is kept.
    if (AfxGetThread() == this) plat::SetCurrentWinThread(nullptr);
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    return RunMessageLoop(this);
}

BOOL CWinApp::OnIdle(LONG count) {
    // Only the first idle call after messages (count 0) sends WM_IDLEUPDATECMDUI, and only to a
    // main window that has a handle.
    if (count <= 0 && m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    // FALSE stops further idle calls until the next message arrives.
    return FALSE;
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::OnHelp() {}

void CWinApp::SetRegistryKey(LPCTSTR key) {
    plat::TheAppProfile().SetRegistryKey(key);
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
    return plat::TheAppProfile().GetProfileInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
    return plat::TheAppProfile().WriteProfileInt(section, entry, value);
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
    return plat::TheAppProfile().GetProfileString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
    return plat::TheAppProfile().WriteProfileString(section, entry, value);
}

CWinApp *AfxGetApp() {
    return theApp;
}

CWnd *AfxGetMainWnd() {
    CWinThread *thread = AfxGetThread();
    if (thread && thread->m_pMainWnd) return thread->m_pMainWnd;
    return theApp ? theApp->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return theApp ? theApp->m_hInstance : nullptr;
}

CWinThread *AfxBeginThread(CRuntimeClass *threadClass, int priority, UINT stackSize,
                           DWORD createFlags, LPSECURITY_ATTRIBUTES attributes) {
    (void)hooksInstalled;
    if (!threadClass || !threadClass->m_pfnCreateThread) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CWinThread *thread = threadClass->m_pfnCreateThread();
    // Always created suspended, so the priority is set before the thread runs any code; it is
    // resumed below unless the caller asked for suspension.
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, attributes)) {
        // The object made from the runtime class is freed when the system thread cannot start.
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(createFlags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}

int AfxWinMain() {
    CWinApp *app = AfxGetApp();
    if (!app) return -1;
    // When InitInstance fails the loop never runs, and ExitInstance's result becomes the exit
    // code.
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
}
