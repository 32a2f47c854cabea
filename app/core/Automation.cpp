#include "app/core/Automation.h"

#include "app/core/RipCallRequest.h"
#include "app/core/RipJob.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"
#include "app/res/TextIds.h"
#include "engine/print/KTX.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"
#include "records/Units.h"
#include "records/heads/HeadTypes.h"
#include "records/Figures.h"
#include "platform/String.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdio>

namespace zira {

BOOL COKLANDlgAutoProxy::StartPrint(const std::string &) {
    if (!m_app) return FALSE;
    // The RIP fills the session's spool itself: the job has no spool of the application's.
    RipJob job;
    if (!m_app->ReadRipCallRequest(&job.request)) return FALSE;
    return m_app->StartAutomationRipCall(job);
}

BOOL COKLANDlgAutoProxy::PausePrint() {
    if (!m_app || m_app->m_paused) return FALSE;
    m_app->m_ktx.Pause(0);
    return TRUE;
}

BOOL COKLANDlgAutoProxy::ContinuePrint() {
    if (!m_app || !m_app->m_paused) return FALSE;
    m_app->m_ktx.Continue();
    return TRUE;
}

BOOL COKLANDlgAutoProxy::AbortPrint() {
    if (m_app && m_app->RipCallWaiting()) return m_app->AbortWaitingRipCall();
    if (!m_app || !m_app->m_printing) return FALSE;
    return m_app->StopPrintTask(TRUE);
}

BOOL COKLANDlgAutoProxy::PopupOptUI(INT32 what) {
    const INT32 headType = m_app ? m_app->m_param.headType : 0;
    if (m_app && heads::Of(headType).waveform == heads::WaveformKind::kKmFireWave && what == 3) {
        const BOOL loaded = m_app->LoadKmWaveTable();
        m_app->ShowStatusMessage(1, 1,
                                 loaded ? "PrintHead Waveform Updated.   "
                                        : "Failed to load PrintHead Waveform.   ");
        return loaded;
    }
    if (heads::Of(headType).automationWaveReload && what == 3) {
        if (!m_app || !AfxGetMainWnd()) return FALSE;
        if (!m_app->ReloadHeadWaveform()) {
            m_app->ShowStatusMessage(1, 1, "Failed to load Ricoh PrintHead Waveform.");
            return FALSE;
        }
        m_app->ShowStatusMessage(
            1, 1,
            plat::Printed("Ricoh PrintHead Waveform<%s> Updated.", m_app->m_waveName.GetString())
                .c_str());
        if (AppWindowLink *link = m_app->WindowLink(); link && !m_app->m_waveName.IsEmpty())
            link->SetWaveInfo(m_app->m_waveName);
        return TRUE;
    }
    CWnd *main = AfxGetMainWnd();
    if (!main) return FALSE;
    main->SetForegroundWindow();
    ::SetWindowPos(main->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    return TRUE;
}

INT32 COKLANDlgAutoProxy::GetPrinterState() {
    if (!m_app || !AfxGetMainWnd()) return 0;
    return m_app->m_ktx.GetPrintStatus();
}

std::tuple<BOOL, INT32, INT32> COKLANDlgAutoProxy::GetPrintPrgs() {
    if (!m_app || !m_app->m_printing) return {FALSE, 0, 0};
    return {TRUE, m_app->m_passesPrinted.load(), m_app->m_totalPasses.load()};
}

INT32 COKLANDlgAutoProxy::GetMaxPrinterXDPI() {
    return m_app ? ktx::HeldInt(m_app->m_param.xDpi) : 360;
}

INT32 COKLANDlgAutoProxy::GetMaxPrintWidth() {
    return m_app ? ktx::DotsToMm(m_app->m_param.carriageWindowWidth, m_app->m_param.xDpi) : 0;
}

INT32 COKLANDlgAutoProxy::GetMinPrinterYDPI() {
    return m_app ? ktx::HeldInt(m_app->m_param.yDpi) : 0;
}

BOOL COKLANDlgAutoProxy::HoldWhileTaskStarts(const std::function<void()> &call) {
    return m_app && m_app->HoldWhileTaskStarts(call);
}

BOOL COKLANDlgAutoProxy::UpdatePhConfig() {
    return m_app ? m_app->ReloadHeadWaveform() : FALSE;
}

// One connection to the bus with the object on it. Shared with the answers still queued for the
// user-interface thread: a request's reply refers to its connection, which must outlive it even
// when the bus is gone and the service has moved on to a new connection.
struct AutomationService::Bus {
    ~Bus() {
        object.reset();
        connection.reset();
    }
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<sdbus::IObject> object;
};

namespace {

using Bus = AutomationService::Bus;

// What the method handlers of one connection know of it (never owning it: the connection owns
// them).
struct BusLink {
    std::weak_ptr<Bus> bus;
};

// The proxy of a call that acts on the print (null for one that only asks).
using Actor = std::shared_ptr<COKLANDlgAutoProxy>;

// Sends the answer computed on the user-interface thread; a bus closed meanwhile takes none. A
// call that acts on the print while a task starts runs once the start is over.
template <class... Results, class Compute>
void Answer(const BusLink &link, sdbus::Result<Results...> &&result, const Actor &actor,
            const Compute &compute) {
    // The reply goes before the connection it refers to.
    struct Pending {
        std::shared_ptr<Bus> bus;
        sdbus::Result<Results...> reply;
    };
    auto pending = std::make_shared<Pending>(Pending{link.bus.lock(), std::move(result)});
    std::function<void()> run = [pending, compute] {
        try {
            std::apply([&](auto... values) { pending->reply.returnResults(values...); }, compute());
        } catch (const sdbus::Error &) {
        }
    };
    PostToUiThread([run, actor] {
        if (!actor || !actor->HoldWhileTaskStarts(run)) run();
    });
}

// A method without arguments (one that acts on the print with its actor).
template <class... Results, class Compute>
void Serve(sdbus::IObject &object, const std::shared_ptr<BusLink> &link, const char *name,
           const Actor &actor, Compute compute) {
    object.registerMethod(name)
        .onInterface(kAutomationInterface)
        .implementedAs([link, compute, actor](sdbus::Result<Results...> &&result) {
            Answer(*link, std::move(result), actor, compute);
        });
}
template <class... Results, class Compute>
void Serve(sdbus::IObject &object, const std::shared_ptr<BusLink> &link, const char *name,
           Compute compute) {
    Serve<Results...>(object, link, name, nullptr, compute);
}

// Joins the session bus, takes the name and serves the object; throws sdbus::Error.
std::shared_ptr<Bus> Connect(const std::shared_ptr<COKLANDlgAutoProxy> &p) {
    auto bus = std::make_shared<Bus>();
    auto link = std::make_shared<BusLink>();
    link->bus = bus;
    bus->connection = sdbus::createSessionBusConnection(kAutomationName);
    bus->object = sdbus::createObject(*bus->connection, kAutomationPath);
    sdbus::IObject &o = *bus->object;
    using T = std::tuple<bool>;
    using L = std::tuple<int32_t>;
    auto b = [](BOOL v) { return T{v != FALSE}; };
    Serve<bool>(o, link, "InitPrinter", [p, b] { return b(p->InitPrinter()); });
    Serve<bool>(o, link, "ExitPrinter", [p, b] { return b(p->ExitPrinter()); });
    o.registerMethod("StartPrint")
        .onInterface(kAutomationInterface)
        .implementedAs([p, link](sdbus::Result<bool> &&result, std::string text) {
            Answer(*link, std::move(result), p,
                   [p, text] { return std::tuple<bool>{p->StartPrint(text) != FALSE}; });
        });
    Serve<bool>(o, link, "PausePrint", p, [p, b] { return b(p->PausePrint()); });
    Serve<bool>(o, link, "ContinuePrint", p, [p, b] { return b(p->ContinuePrint()); });
    Serve<bool>(o, link, "AbortPrint", p, [p, b] { return b(p->AbortPrint()); });
    o.registerMethod("PopupOptUI")
        .onInterface(kAutomationInterface)
        .implementedAs([p, link](sdbus::Result<bool> &&result, int32_t what) {
            Answer(*link, std::move(result), p,
                   [p, what] { return std::tuple<bool>{p->PopupOptUI(what) != FALSE}; });
        });
    Serve<int32_t>(o, link, "GetPrinterState", [p] { return L{p->GetPrinterState()}; });
    Serve<bool>(o, link, "IsPrinterInited", [p, b] { return b(p->IsPrinterInited()); });
    Serve<bool, int32_t, int32_t>(o, link, "GetPrintPrgs", [p] {
        const auto [ok, printed, total] = p->GetPrintPrgs();
        return std::tuple<bool, int32_t, int32_t>{ok != FALSE, printed, total};
    });
    Serve<int32_t>(o, link, "GetMaxPrinterXDPI", [p] { return L{p->GetMaxPrinterXDPI()}; });
    Serve<int32_t>(o, link, "GetMaxPrintWidth", [p] { return L{p->GetMaxPrintWidth()}; });
    Serve<int32_t>(o, link, "GetMinPrinterYDPI", [p] { return L{p->GetMinPrinterYDPI()}; });
    Serve<bool>(o, link, "UpdatePhConfig", p, [p, b] { return b(p->UpdatePhConfig()); });
    o.finishRegistration();
    return bus;
}

} // namespace

std::unique_ptr<AutomationService> AutomationService::Create(CZIRAApp *app, std::string *error,
                                                             Tell tell,
                                                             std::chrono::milliseconds retry) {
    std::unique_ptr<AutomationService> service(new AutomationService);
    service->m_proxy = std::make_shared<COKLANDlgAutoProxy>(app);
    service->m_tell = std::move(tell);
    service->m_retry = retry;
    try {
        service->m_bus = Connect(service->m_proxy);
    } catch (const sdbus::Error &e) {
        if (error) *error = e.getMessage();
        return nullptr;
    }
    service->m_thread = std::thread([s = service.get()] { s->Run(); });
    return service;
}

void AutomationService::Run() {
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        std::shared_ptr<Bus> bus = m_bus;
        if (!bus) {
            lock.unlock();
            std::string reason;
            try {
                bus = Connect(m_proxy);
            } catch (const sdbus::Error &e) {
                reason = e.getMessage();
            }
            lock.lock();
            if (!bus) {
                m_wake.wait_for(lock, m_retry, [this] { return m_stop; });
                continue;
            }
            m_bus = bus;
            if (m_tell) m_tell({"Automation is on again: the session bus is back", IDS_AUTO_BACK});
            if (m_stop) break;
        }
        lock.unlock();
        // The loop ends at leaveEventLoop (the service's end) or when the bus goes away: the
        // program and its print go on, and the bus is tried again at the retry interval.
        std::string lost;
        try {
            bus->connection->enterEventLoop();
        } catch (const sdbus::Error &e) {
            lost = e.getName() + ": " + e.getMessage();
        } catch (const std::exception &e) {
            lost = e.what();
        }
        lock.lock();
        if (m_stop) break;
        m_bus.reset();
        if (m_tell)
            m_tell({"Automation is off: the session bus was lost (" + lost + "); it is tried again",
                    IDS_AUTO_LOST});
        m_wake.wait_for(lock, m_retry, [this] { return m_stop; });
    }
}

bool AutomationService::Connected() {
    std::lock_guard lock(m_lock);
    return m_bus != nullptr;
}

bool RaiseRunningInstance() {
    try {
        auto connection = sdbus::createSessionBusConnection();
        // Asked first, so that a ZIRA without the service is never started by the bus for it.
        auto bus = sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        bool owned = false;
        bus->callMethod("NameHasOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(std::string(kAutomationName))
            .withTimeout(std::chrono::seconds(2))
            .storeResultsTo(owned);
        if (!owned) return false;
        auto running = sdbus::createProxy(*connection, kAutomationName, kAutomationPath);
        bool raised = false;
        running->callMethod("PopupOptUI")
            .onInterface(kAutomationInterface)
            .withArguments(int32_t{0})
            .withTimeout(std::chrono::seconds(2))
            .storeResultsTo(raised);
        return raised;
    } catch (const sdbus::Error &) {
        return false;
    }
}

AutomationService::~AutomationService() {
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
        // Noticed by a loop that has not begun yet too: the request waits for it.
        try {
            if (m_bus) m_bus->connection->leaveEventLoop();
        } catch (const sdbus::Error &) {
        }
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

} // namespace zira
