// The automation object a RIP drives ZIRA with: COKLANDlgAutoProxy's fourteen methods, served on
// the session bus under the well-known name "OKLAN.Application", object path
// "/OKLAN/Application", interface "OKLAN.IOKLANApplication" (BOOL as boolean, long as int32).
// The bus has a thread of its own; every call runs on the application's user-interface thread and
// is answered from there, so a call that asks the operator (AbortPrint) holds no other call's
// answer and never the bus.
#pragma once

#include "app/core/AppHelpers.h"
#include "app/core/Notice.h"
#include "platform/WinTypes.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>

class CZIRAApp;

namespace zira {

inline constexpr char kAutomationName[] = "OKLAN.Application";
inline constexpr char kAutomationPath[] = "/OKLAN/Application";
inline constexpr char kAutomationInterface[] = "OKLAN.IOKLANApplication";

// The methods themselves, on the application thread; without an application the values of the
// methods that need one.
class ZIRA_EXPORT COKLANDlgAutoProxy {
public:
    explicit COKLANDlgAutoProxy(CZIRAApp *app) : m_app(app) {}

    // The printer is started and ended by the program itself: these say yes and do nothing.
    BOOL InitPrinter() { return AlwaysTrue(); }
    BOOL ExitPrinter() { return AlwaysTrue(); }
    BOOL StartPrint(const std::string &unused);
    BOOL PausePrint();
    BOOL ContinuePrint();
    BOOL AbortPrint();
    BOOL PopupOptUI(INT32 what);
    INT32 GetPrinterState();
    BOOL IsPrinterInited() { return AlwaysTrue(); }
    // (ok, printed, total): zeros with FALSE while nothing prints.
    std::tuple<BOOL, INT32, INT32> GetPrintPrgs();
    INT32 GetMaxPrinterXDPI();
    INT32 GetMaxPrintWidth();
    INT32 GetMinPrinterYDPI();
    BOOL UpdatePhConfig();
    // A call that acts on the print, kept while a task starts (see CZIRAApp::HoldWhileTaskStarts):
    // TRUE when it was kept.
    BOOL HoldWhileTaskStarts(const std::function<void()> &call);

private:
    CZIRAApp *m_app;
};

// The service on the session bus. A bus that goes away (its daemon ended) takes only the service
// with it: the service's thread tells so, joins the bus again at the retry interval once it is
// back, takes the name again and tells that too. A print under way goes on meanwhile.
class ZIRA_EXPORT AutomationService {
public:
    // A line for the operator, from the service's thread.
    using Tell = std::function<void(const Notice &)>;

    ~AutomationService();
    AutomationService(const AutomationService &) = delete;
    AutomationService &operator=(const AutomationService &) = delete;

    // Joins the session bus and takes the name: null with the reason when it cannot.
    static std::unique_ptr<AutomationService>
    Create(CZIRAApp *app, std::string *error, Tell tell = {},
           std::chrono::milliseconds retry = std::chrono::seconds(2));
    // Whether the service is on the bus now.
    bool Connected();

    struct Bus;

private:
    AutomationService() = default;
    void Run();

    std::shared_ptr<COKLANDlgAutoProxy> m_proxy;
    Tell m_tell;
    std::chrono::milliseconds m_retry{};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::shared_ptr<Bus> m_bus; // null while the bus is away
    std::thread m_thread;
};

// The second start of ZIRA asks the running one, through its automation service, to bring its
// main window to the front (PopupOptUI(0)). Only a running ZIRA that holds the bus name is
// called: the bus is never asked to start one. False when there is no bus, nobody holds the name
// or it did not answer within two seconds.
ZIRA_EXPORT bool RaiseRunningInstance();

} // namespace zira
