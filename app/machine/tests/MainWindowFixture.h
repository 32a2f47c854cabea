// The main window on the simulated printer with the default machine: made modeless on the test
// thread, its workers' bodies run there too (so the stepped clock drives every wait), its tones
// recorded.
#pragma once

#include "app/core/MsgBoxDlg.h"
#include "app/core/ToneSink.h"
#include "app/core/ZIRADlg.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/machine/tests/AppFixture.h"
#include "platform/ui/TestKit.h"
#include "platform/ui/display/Composition.h"

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zira::test {

class RecordedTones : public ToneSink {
public:
    void Start(int hertz, int milliseconds) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_tones.emplace_back(hertz, milliseconds);
    }
    void Stop() override {}
    std::vector<std::pair<int, int>> Tones() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_tones;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<int, int>> m_tones;
};

class MainWindowOnSim : public AppOnSim {
protected:
    void TearDown() override {
        if (window && window->GetSafeHwnd()) window->DestroyWindow();
        window.reset();
        zira::SetMsgBoxPresenter(nullptr);
        AppOnSim::TearDown();
    }
    // The window over the started application, before its device start.
    void Open() {
        plat::ui::InstallComposition();
        // The skinned boxes are answered from the platform's queue and recorded there.
        zira::SetMsgBoxPresenter(zira::QueuedMsgBox);
        window = std::make_unique<CZIRADlg>();
        window->SetApp(app.get());
        window->SetRunWorkers(false);
        window->SetToneSink(&tones);
        ASSERT_TRUE(window->Create(CZIRADlg::IDD, nullptr));
        plat::ui::test::PumpUntilIdle();
    }
    // The board, the application, the window and its device start to the ready state.
    void StartToReady() {
        InstallBoard();
        StartApp();
        Open();
        window->RunDeviceStartSteps();
        plat::ui::test::PumpUntilIdle();
    }
    HWND Hwnd() const { return window->GetSafeHwnd(); }
    // The application thread's loop until no task prints: the engine messages go to the
    // application object (and then to `each`), the rest to their windows.
    void PumpPrint(const std::function<void(int, int)> &each = {}) { RunWhilePrinting(*app, each); }

    RecordedTones tones;
    std::unique_ptr<CZIRADlg> window;
};

} // namespace zira::test
