// The print manager's tests on the simulated board: fresh records holding the two-card machine of
// TestMachine.h, and a folder for the program folder.
#pragma once

#include "engine/control/KtxGlobals.h"
#include "engine/print/PrintGlobals.h"
#include "engine/print/tests/BoardFixture.h"
#include "engine/print/tests/TestMachine.h"
#include "platform/MessageBox.h"

#include <memory>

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

// The test machine's print cards and axes on the board, with no message box answers left over
// from another test.
class KtxCardsOnBoard : public KtxOnBoard {
protected:
    void SetUp() override {
        KtxOnBoard::SetUp();
        cards = MachineOnBoard(*board);
        ASSERT_TRUE(cards);
        plat::MessageBoxQueue::Clear();
    }
    void TearDown() override {
        plat::MessageBoxQueue::Clear();
        KtxOnBoard::TearDown();
    }
    std::shared_ptr<boardsim::PrintCards> cards;
};
