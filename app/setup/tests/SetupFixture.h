// The set-up pages' tests on the simulated printer: the default machine started to the ready
// state through the real KTX, Vodrak, Ombel and the simulated board on the stepped clock, with a
// main window stand-in that runs the long device operations on the calling thread (as the wait
// dialog's worker would) and writes down the status messages. Pages are made as children of a
// plain host window.
#pragma once

#include "app/core/DeviceStart.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/machine/tests/PrintFixture.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"
#include "sim/Machine.h"

#include <memory>
#include <string>
#include <vector>

namespace zira::test {

// The main window as the pages see it: the print control's stand-in, whose long device
// operations run here (their codes written down).
class RunningLink : public PrintScreenFake {
public:
    explicit RunningLink(CZIRAApp &app) : m_app(app) {}
    DeviceOperationResult RunDeviceOperation(const DeviceOperation &operation) override {
        codes.push_back(operation.code);
        return RunDeviceOperationHere(m_app.m_ktx, operation, m_app.m_deviceOpLock,
                                      m_app.m_deviceOpRunning);
    }
    std::vector<int> codes;

private:
    CZIRAApp &m_app;
};

class SetupOnSim : public AppOnSim {
protected:
    void SetUp() override {
        AppOnSim::SetUp();
        plat::ui::InstallComposition();
    }
    void TearDown() override {
        if (host.GetSafeHwnd()) host.DestroyWindow();
        plat::ui::test::PumpUntilIdle();
        if (app) {
            app->SetWindowLink(nullptr);
            app->m_ktx.StopPrint();
        }
        link.reset();
        AppOnSim::TearDown();
    }
    // The machine ready, the application with its main window stand-in.
    void Start() {
        InstallBoard();
        auto a = std::make_unique<CAnsweredApp>();
        answered = a.get();
        app = std::move(a);
        app->m_strProgramFolder = folder.Path().c_str();
        app->m_strDataFolder = app->m_strProgramFolder;
        ASSERT_TRUE(app->StartUp());
        ASSERT_EQ(0, RunDeviceStart(*app, nullptr));
        link = std::make_unique<RunningLink>(*app);
        app->SetWindowLink(link.get());
        coretest::MakeHost(host, 1000, 700);
    }
    // Machine time passes (the simulated axes move) and the windows handle what came.
    static void Wait(DWORD ms) {
        Sleep(ms);
        plat::ui::test::PumpUntilIdle();
    }
    boardsim::Machine &Sim() { return board->GetMachine(); }

    CAnsweredApp *answered = nullptr;
    std::unique_ptr<RunningLink> link;
    CDialog host;
};

} // namespace zira::test
