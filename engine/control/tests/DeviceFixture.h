// The fixture of the device controller's tests: fresh records, exchange object and stand-in, and
// the stepped platform clock, so every wait of a sequence takes no real time and the machine time
// a sequence needs is exact.
#pragma once

#include "engine/control/KtxGlobals.h"
#include "engine/control/McuVTObj.h"
#include "engine/control/detail/GrayState.h"
#include "engine/control/tests/LegacyDeviceStandIn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_clock = std::make_unique<plat::SteppedClock>();
        standin::Reset();
        InitKtxGlobals();
        ktx::McuObj() = CMcuVTObj();
        ktx::Device().bankMask = 0;
        ktx::Device().linkedDrivers = 0;
        ktx::detail::GrayModes() = {};
        plat::MessageBoxQueue::Clear();
    }
    // The records are the process's: the next test finds them at their defaults again.
    void TearDown() override {
        InitKtxGlobals();
        ktx::Device().bankMask = 0;
        ktx::Device().linkedDrivers = 0;
        m_clock.reset();
    }

    standin::Board &Board() { return standin::Get(); }
    tag_PRINT_PARAM &Param() { return ktx::PrintParam(); }
    tag_Printer_Info &Info() { return ktx::PrinterInfo(); }
    CMcuVTObj &Mcu() { return ktx::McuObj(); }

    // Machine time since the test began.
    ULONGLONG Elapsed() const { return GetTickCount64() - m_start; }
    void RestartTime() { m_start = GetTickCount64(); }

    std::string Missing(const std::vector<std::string> &expected) {
        std::string missing;
        Board().CalledInOrder(expected, &missing);
        return missing;
    }

private:
    std::unique_ptr<plat::SteppedClock> m_clock;
    ULONGLONG m_start = GetTickCount64();
};
