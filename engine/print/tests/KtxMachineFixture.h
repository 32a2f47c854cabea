// The print manager on the device controller's simulated machine (the controller's reference
// flatbed unless a test changes the record before Start): the axes are configured by the
// controller as at start-up, so the media counter rises as the media feeds and the controller's
// corrective moves work on the media as on a real machine.
#pragma once

#include "engine/control/tests/machine/MachineFixture.h"
#include "engine/print/KTX.h"
#include "engine/print/PrintGlobals.h"

#include <memory>

class KtxOnMachine : public machinetest::MachineTestBase {
public:
    void SetUp() override {
        MachineTestBase::SetUp();
        ktx::PrintGlobals &g = ktx::Print();
        g.lastTask = tag_PRINT_TASKITEM{};
        g.lastTaskNoReplay = 0;
        g.lastOriginXMm = 0.0f;
        g.lastOriginXDots = 0;
        manager = std::make_unique<CKTX>();
    }
    void TearDown() override {
        manager.reset();
        MachineTestBase::TearDown();
    }

    std::unique_ptr<CKTX> manager;

protected:
    CKeObj &Ke() override { return *manager; }
};
