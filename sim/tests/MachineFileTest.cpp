// The machine file: what the build writes is what a board is given.
#include "sim/Board.h"
#include "sim/Machine.h"
#include "sim/MachineFile.h"
#include "sim/PrintCards.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

using namespace boardsim;

namespace {

// Describes a machine with two of its three axes, the head height, the capping and the media, so
// that both the file round trip and the board build below have values to check.
MachineDescription Flatbed() {
    MachineDescription m;
    m.speed = plat::UsbSpeed::Super;
    m.cardType = 6;
    m.driverType = 1;
    m.linkedCards = 1;
    m.drivers = 2;
    m.hasAxis = {true, true, false};
    // Going by the checks below, each axis lists countsPerPulse first, lowLimit third and zeroTo
    // last.
    m.axis[0] = {1.0, 964000, 927500, 1001500, 1000500, 1001500};
    m.axis[1] = {0.5, 150000, 99500, 1210000, 100000, 103000};
    m.hasHeadHeight = true;
    m.headHeight.position = 0x8000 + 1000;
    m.headHeight.lowerLimit = 0x8000 + 5000;
    m.headHeight.media = 0x8000 + 3800;
    m.hasCapping = true;
    m.capping.travelMs = 1500;
    m.hasMedia = true;
    m.mediaFrom = 940000;
    m.mediaTo = 990000;
    return m;
}

} // namespace

TEST(MachineFile, ReadsBackWhatWasWritten) {
    plat::test::TempFolder folder;
    const std::string path = folder / kMachineFileName;
    const MachineDescription m = Flatbed();
    // The write and the read use the same path, and only a sample of the fields is compared
    // afterwards.
    ASSERT_TRUE(WriteMachineFile(path, m));
    MachineDescription r;
    ASSERT_TRUE(ReadMachineFile(path, r));
    EXPECT_EQ(plat::UsbSpeed::Super, r.speed);
    EXPECT_EQ(6, r.cardType);
    EXPECT_EQ(1, r.driverType);
    EXPECT_EQ(2, r.drivers);
    EXPECT_EQ((std::array<bool, 3>{true, true, false}), r.hasAxis);
    EXPECT_EQ(0.5, r.axis[1].countsPerPulse);
    EXPECT_EQ(927500, r.axis[0].lowLimit);
    EXPECT_EQ(103000, r.axis[1].zeroTo);
    EXPECT_TRUE(r.hasHeadHeight);
    EXPECT_EQ(0x8000 + 3800, r.headHeight.media);
    EXPECT_EQ(1500u, r.capping.travelMs);
    EXPECT_EQ(990000, r.mediaTo);
}

TEST(MachineFile, ABadNumberOrAMissingFileLeavesTheDescription) {
    plat::test::TempFolder folder;
    MachineDescription r;
    r.cardType = 99;
    EXPECT_FALSE(ReadMachineFile(folder / "none.ini", r));
    // Type=6 comes before the bad Drivers value, yet cardType stays 99, so a failed read applies
    // none of the file's values.
    const std::string bad = folder.Write("bad.ini", "[Cards]\nType=6\nDrivers=four\n");
    EXPECT_FALSE(ReadMachineFile(bad, r));
    EXPECT_EQ(99, r.cardType);
    // Sections left out leave their parts out.
    const std::string bare = folder.Write("bare.ini", "[Cards]\nType=13\n");
    // This file has only a [Cards] section, and the read still succeeds, leaving every optional
    // part's flag false.
    ASSERT_TRUE(ReadMachineFile(bare, r));
    EXPECT_EQ(13, r.cardType);
    EXPECT_FALSE(r.hasAxis[0] || r.hasHeadHeight || r.hasCapping || r.hasMedia);
}

TEST(MachineFile, TheBoardGetsTheDescribedMachine) {
    const MachineDescription m = Flatbed();
    Board board;
    // The board is built straight from the description, with no file in between, and the machine's
    // state is read back through board.GetMachine().
    auto cards = BuildMachine(board, m);
    Machine &machine = board.GetMachine();
    EXPECT_EQ(964000, machine.AxisPosition(0));
    EXPECT_EQ(1001500, machine.MechanicsOf(0).highLimit);
    EXPECT_EQ(0.5, machine.MechanicsOf(1).countsPerPulse);
    EXPECT_EQ(0x8000 + 1000, machine.HeadHeightPosition());
    EXPECT_EQ(0x8000 + 3800, machine.HeadMechanics().media);
    // hasCapping is set, but the caps still start down.
    EXPECT_FALSE(machine.CapsUp());
    // linkedCards = 1 sets only the lowest of the two link bits, which stands for card 0.
    EXPECT_EQ(1u, board.Stored(boardproto::kRegLinks) & 0x3u); // card 0 only
    EXPECT_NE(nullptr, cards);
}
