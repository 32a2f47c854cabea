#include "app/core/Automation.h"

#include "app/core/RipCallRequest.h"
#include "app/core/UiThread.h"
#include "app/core/ZIRAApp.h"
#include "engine/print/KTX.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/Wnd.h"
#include "records/Units.h"

#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <cstdio>

namespace zira {

namespace {

bool IsRicohFamily(INT32 headType) {
    for (INT32 t : {10, 14, 16, 17, 18, 22})
        if (headType == t) return true;
    return false;
}

} // namespace

BOOL COKLANDlgAutoProxy::StartPrint(const std::string &) {
    if (!m_app) return FALSE;
    tag_RIPCALL_REQUEST request{};
    if (!m_app->ReadRipCallRequest(&request)) return FALSE;
    return m_app->StartAutomationRipCall(request);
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
    if (m_app && headType == 13 && what == 3) {
        const BOOL loaded = m_app->LoadKmWaveTable();
        m_app->ShowStatusMessage(1, 1,
                                 loaded ? "PrintHead Waveform Updated.   "
                                        : "Failed to load PrintHead Waveform.   ");
        return loaded;
    }
    if (IsRicohFamily(headType) && what == 3) {
        if (!m_app || !AfxGetMainWnd()) return FALSE;
        if (!m_app->ReloadHeadWaveform()) {
            m_app->ShowStatusMessage(1, 1, "Failed to load Ricoh PrintHead Waveform.");
            return FALSE;
        }
        char text[160];
        std::snprintf(text, sizeof text, "Ricoh PrintHead Waveform<%s> Updated.",
                      m_app->m_waveName.GetString());
        m_app->ShowStatusMessage(1, 1, text);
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
    return m_app ? static_cast<INT32>(m_app->m_param.xDpi) : 360;
}

INT32 COKLANDlgAutoProxy::GetMaxPrintWidth() {
    return m_app ? ktx::DotsToMm(m_app->m_param.carriageWindowWidth, m_app->m_param.xDpi) : 0;
}

INT32 COKLANDlgAutoProxy::GetMinPrinterYDPI() {
    return m_app ? static_cast<INT32>(m_app->m_param.yDpi) : 0;
}

BOOL COKLANDlgAutoProxy::UpdatePhConfig() {
    return m_app ? m_app->ReloadHeadWaveform() : FALSE;
}

struct AutomationService::Bus {
    std::unique_ptr<sdbus::IConnection> connection;
    std::unique_ptr<sdbus::IObject> object;
};

namespace {

// Sends the answer computed on the user-interface thread; a bus closed meanwhile takes none.
template <class... Results, class Compute>
void Answer(const std::shared_ptr<sdbus::Result<Results...>> &reply, const Compute &compute) {
    PostToUiThread([reply, compute] {
        try {
            std::apply([&](auto... values) { reply->returnResults(values...); }, compute());
        } catch (const sdbus::Error &) {
        }
    });
}

// A method without arguments.
template <class... Results, class Compute>
void Serve(sdbus::IObject &object, const char *name, Compute compute) {
    object.registerMethod(name)
        .onInterface(kAutomationInterface)
        .implementedAs([compute](sdbus::Result<Results...> &&result) {
            Answer(std::make_shared<sdbus::Result<Results...>>(std::move(result)), compute);
        });
}

} // namespace

std::unique_ptr<AutomationService> AutomationService::Create(CZIRAApp *app, std::string *error) {
    std::unique_ptr<AutomationService> service(new AutomationService);
    // Shared with the answers still queued for the user-interface thread.
    service->m_proxy = std::make_shared<COKLANDlgAutoProxy>(app);
    std::shared_ptr<COKLANDlgAutoProxy> p = service->m_proxy;
    try {
        auto bus = std::make_unique<Bus>();
        bus->connection = sdbus::createSessionBusConnection(kAutomationName);
        bus->object = sdbus::createObject(*bus->connection, kAutomationPath);
        sdbus::IObject &o = *bus->object;
        using T = std::tuple<bool>;
        using L = std::tuple<int32_t>;
        auto b = [](BOOL v) { return T{v != FALSE}; };
        Serve<bool>(o, "InitPrinter", [p, b] { return b(p->InitPrinter()); });
        Serve<bool>(o, "ExitPrinter", [p, b] { return b(p->ExitPrinter()); });
        o.registerMethod("StartPrint")
            .onInterface(kAutomationInterface)
            .implementedAs([p](sdbus::Result<bool> &&result, std::string text) {
                Answer(std::make_shared<sdbus::Result<bool>>(std::move(result)),
                       [p, text] { return std::tuple<bool>{p->StartPrint(text) != FALSE}; });
            });
        Serve<bool>(o, "PausePrint", [p, b] { return b(p->PausePrint()); });
        Serve<bool>(o, "ContinuePrint", [p, b] { return b(p->ContinuePrint()); });
        Serve<bool>(o, "AbortPrint", [p, b] { return b(p->AbortPrint()); });
        o.registerMethod("PopupOptUI")
            .onInterface(kAutomationInterface)
            .implementedAs([p](sdbus::Result<bool> &&result, int32_t what) {
                Answer(std::make_shared<sdbus::Result<bool>>(std::move(result)),
                       [p, what] { return std::tuple<bool>{p->PopupOptUI(what) != FALSE}; });
            });
        Serve<int32_t>(o, "GetPrinterState", [p] { return L{p->GetPrinterState()}; });
        Serve<bool>(o, "IsPrinterInited", [p, b] { return b(p->IsPrinterInited()); });
        Serve<bool, int32_t, int32_t>(o, "GetPrintPrgs", [p] {
            const auto [ok, printed, total] = p->GetPrintPrgs();
            return std::tuple<bool, int32_t, int32_t>{ok != FALSE, printed, total};
        });
        Serve<int32_t>(o, "GetMaxPrinterXDPI", [p] { return L{p->GetMaxPrinterXDPI()}; });
        Serve<int32_t>(o, "GetMaxPrintWidth", [p] { return L{p->GetMaxPrintWidth()}; });
        Serve<int32_t>(o, "GetMinPrinterYDPI", [p] { return L{p->GetMinPrinterYDPI()}; });
        Serve<bool>(o, "UpdatePhConfig", [p, b] { return b(p->UpdatePhConfig()); });
        o.finishRegistration();
        bus->connection->enterEventLoopAsync();
        service->m_bus = std::move(bus);
    } catch (const sdbus::Error &e) {
        if (error) *error = e.getMessage();
        return nullptr;
    }
    return service;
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
    if (m_bus && m_bus->connection) m_bus->connection->leaveEventLoop();
    if (m_bus) m_bus->object.reset();
}

} // namespace zira
