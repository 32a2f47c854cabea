// The application object and user-interface threads: CWinApp, the message loop every
// CWinThread without a procedure runs, the thread-message map dispatched by every message loop of
// the thread (nested modal loops included), and AfxBeginThread for user-interface threads.
#pragma once

#include "platform/String.h"
#include "platform/Thread.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Wnd.h"

class CWinApp : public CWinThread {
public:
    // The application object: one per process, made on the main thread, which it becomes the
    // CWinThread of.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    // The first idle moment after messages: the main window's bars update their items
    // (WM_IDLEUPDATECMDUI).
    BOOL OnIdle(LONG count) override;

    // The framework's help command (ID_HELP): nothing to show here.
    void OnHelp();

    // The profile (an INI file under the registry key, see platform/Profile.h).
    void SetRegistryKey(LPCTSTR key);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);

    CString m_strAppName;
    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;

    DECLARE_MESSAGE_MAP()
};

CWinApp *AfxGetApp();
CWnd *AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
// Starts a user-interface thread of a class made with DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE
// (a CWinThread): InitInstance, then its message loop, then ExitInstance. Null when the class
// cannot be made or the thread not started.
CWinThread *AfxBeginThread(CRuntimeClass *threadClass, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES attributes = NULL);
// The program's start: the application's InitInstance, then Run (or ExitInstance when
// InitInstance fails). Returns the exit code.
int AfxWinMain();

// One step of a message loop: pre-translation through the thread (its thread-message map, then
// the window tree) or translation and dispatch. Every loop of the layer runs its messages
// through it.
void AfxPumpOneMessage(MSG *msg);
BOOL AfxPreTranslateMessage(MSG *msg);
// Dispatches a thread message through the thread object's map; TRUE when a handler took it.
BOOL AfxDispatchThreadMessage(CWinThread *thread, MSG *msg);
