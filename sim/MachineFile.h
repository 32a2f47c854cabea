// The machine file of the simulated printer: a small INI file beside the program that says which
// machine stands behind a board the USB layer makes for ZIRA_USB=sim (its print cards and
// head-driver boards, the axes' mechanics, the head-height unit, the capping station and the media
// on the table). The build writes it with the printer's default definition, so that the program
// started on the simulated board finds the machine that definition describes; tests that make a
// board in-process read the same file and put the same machine on it.
//
// Sections and keys (numbers decimal, or hexadecimal with 0x; positions in mechanical counts):
//   [Board]      Speed (the USB link: 2 full, 3 high, 4 super)
//   [Cards]      Type, DriverType, Linked (mask of print cards), Drivers (head-driver boards
//                linked on each linked card), DriverId (information word 0 of board d is
//                DriverId + d), DriverVersion (information word 31)
//   [Axis0..2]   CountsPerPulse, Position, LowLimit, HighLimit, ZeroFrom, ZeroTo
//   [HeadHeight] CountsPerPulse, Position, UpperLimit, ZeroFrom, ZeroTo, LowerLimit, Media
//   [Capping]    TravelMs, CleanerDriven
//   [Media]      From, To
// A section that is missing leaves that part of the machine out (an axis keeps the board's
// defaults, no head-height unit, no capping station, no media).
#pragma once

#include "platform/usb/Usb.h"
#include "sim/Axis.h"
#include "sim/CappingStation.h"
#include "sim/HeadHeight.h"

#include <array>
#include <memory>
#include <string>

namespace boardsim {

class Board;
class PrintCards;

// The file's name in the program folder.
inline constexpr char kMachineFileName[] = "SimMachine.ini";

struct MachineDescription {
    plat::UsbSpeed speed = plat::UsbSpeed::High;
    int cardType = 12;
    int driverType = 0;
    DWORD linkedCards = 1;
    int drivers = 0;
    DWORD driverId = 0x1000;
    DWORD driverVersion = 0x105;
    std::array<bool, 3> hasAxis{};
    std::array<AxisMechanics, 3> axis{};
    bool hasHeadHeight = false;
    HeadHeightMechanics headHeight{};
    bool hasCapping = false;
    CappingMechanics capping{};
    bool hasMedia = false;
    LONGLONG mediaFrom = 0, mediaTo = 0;
};

// Reads a machine file; false when it cannot be read or a number in it is not one (the
// description is then untouched).
ZIRA_EXPORT bool ReadMachineFile(const std::string &path, MachineDescription &out);
// Writes one; false when the file cannot be written whole.
ZIRA_EXPORT bool WriteMachineFile(const std::string &path, const MachineDescription &machine);

// Puts the machine on a board: the print cards with their head-driver boards, the mechanics, the
// capping station and the media. Returns the cards (the board keeps them too).
ZIRA_EXPORT std::shared_ptr<PrintCards> BuildMachine(Board &board,
                                                     const MachineDescription &machine);

} // namespace boardsim
