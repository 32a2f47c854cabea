// The print manager's tests on the simulated board: fresh records holding the two-card machine of
// TestMachine.h, and a folder for the program folder.
#pragma once

#include "engine/control/KtxGlobals.h"
#include "engine/print/PrintGlobals.h"
#include "engine/print/tests/BoardFixture.h"
#include "engine/print/tests/TestMachine.h"

class KtxOnBoard : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        InitKtxGlobals();
        ktx::PrintGlobals &g = ktx::Print();
        g.lastTask = tag_PRINT_TASKITEM{};
        g.lastTaskNoReplay = 0;
        g.lastOriginXMm = 0.0f;
        g.lastOriginXDots = 0;
        TwoCardMachine(&ktx::PrintParam());
    }
    void TearDown() override {
        InitKtxGlobals();
        BoardFixture::TearDown();
    }
    plat::test::TempFolder folder;
};
