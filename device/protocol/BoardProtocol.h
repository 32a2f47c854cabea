// The main control board's protocol as both sides see it: the host libraries that drive the board
// (Ombel, Vodrak) and the simulated board. Vendor request codes, their reply layouts, register
// numbers and the bits of the registers that carry control, each named once here. Header only, so
// that every side includes it without a library behind it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace boardproto {

// --- USB identities ---------------------------------------------------------------------------

// The board's USB controller before its firmware runs (boot loader), under either product id.
constexpr uint16_t kBootVendorId = 0x04B4;
constexpr uint16_t kBootProductId = 0x00F3;
constexpr uint16_t kBootProductIdOld = 0x0053;
// The board once its firmware runs.
constexpr uint16_t kBoardVendorId = 0x5A51;
constexpr uint16_t kBoardProductId = 0x0001;

// --- Vendor requests (recipient device, type vendor) -----------------------------------------

// Boot loader: an OUT request with data writes the USB controller's RAM at the 32-bit address
// whose low and high halves are wValue and wIndex; one without data jumps to that address.
constexpr uint8_t kReqFirmwareLoad = 0xA0;
constexpr uint16_t kFirmwarePieceMax = 4096; // the most one request carries

// Running board. "Echo" replies carry the request code in their first byte.
constexpr uint8_t kReqVersion = 0xB0;    // IN, kVersionReplySize bytes of firmware version
constexpr uint8_t kReqFifoReset = 0xB1;  // IN, echo: image FIFO reset
constexpr uint8_t kReqRegRead = 0xB3;    // IN, wIndex register, echo + value (below)
constexpr uint8_t kReqRegWrite = 0xB5;   // OUT, wValue kRegWriteValue, wIndex register, 4 bytes
constexpr uint8_t kReqMotionOff = 0xB6;  // IN: motion control by USB off
constexpr uint8_t kReqMotionOn = 0xB7;   // IN: motion control by USB on
constexpr uint8_t kReqEpromRead = 0xB9;  // IN, wValue page, wIndex address, at most one stage
constexpr uint8_t kReqEpromWrite = 0xBA; // OUT, wValue page, wIndex address, one whole stage
constexpr uint8_t kReqFpgaStart = 0xBC;  // IN, wValue kFpgaStartValue, echo
constexpr uint8_t kReqFpgaPiece = 0xBD;  // OUT, wValue = the piece's length
constexpr uint8_t kReqFpgaEnd = 0xBE;    // IN, wValue = the length of the last piece, echo

// Reply layouts.
constexpr uint16_t kVersionReplySize = 8;
constexpr uint16_t kShortReplySize = 8; // FIFO reset and motion switch
constexpr uint16_t kFpgaReplySize = 16; // FPGA load start and end
constexpr uint16_t kFpgaStartValue = 64;
constexpr uint16_t kRegReplySize = 8; // byte 0 the echo, bytes 4..7 the value little-endian
constexpr uint16_t kRegReplyValueAt = 4;
constexpr uint16_t kRegWriteValue = 1; // wValue of every register write
constexpr uint16_t kRegWriteSize = 4;  // the value, little-endian

// EPROM access: 64-byte stages; the page word holds the chip select (bits 0..1) and bit 2 for
// the second 64 KiB of the chip; wIndex the address within that half, on a 16-byte boundary.
constexpr uint16_t kEpromStage = 64;
constexpr uint16_t kEpromChipMask = 0x3;
constexpr uint16_t kEpromUpperHalf = 0x4;
constexpr uint32_t kEpromHalfSize = 0x10000;
constexpr uint16_t kEpromAddressMask = 0xFFF0;

constexpr uint16_t EpromPage(uint32_t chip, uint32_t address) {
    return static_cast<uint16_t>((chip & kEpromChipMask) |
                                 ((address & kEpromHalfSize) ? kEpromUpperHalf : 0u));
}

// --- Registers of the main board ----------------------------------------------------------------

constexpr uint16_t kRegSystem = 0;         // system control word
constexpr uint16_t kRegLinks = 1;          // card link bits, digital inputs
constexpr uint16_t kRegMemControl = 2;     // image memory control (bits below)
constexpr uint16_t kRegMemAddress = 3;     // image memory address, in kMemAddressUnit bytes
constexpr uint16_t kRegCrcLength = 4;      // checksum length, in 32-bit words
constexpr uint16_t kRegCrcResult = 5;      // checksum result
constexpr uint16_t kRegFpgaVersion = 15;   // main FPGA version; 0 or all ones while unconfigured
constexpr uint16_t kRegWritePointer = 136; // image memory write address, in kWritePointerUnit bytes
constexpr uint16_t kRegCounters = 223;
constexpr uint16_t kRegUsbConfig = 255; // the board's USB configuration word
constexpr uint32_t kRegisterCount = 0x10000;

constexpr uint32_t kMemAddressUnit = 128;
constexpr uint32_t kWritePointerUnit = 16;

// Register 2. Arming a download: kMemArmPrepare set, then kMemArmPrepare and kMemArmHold
// cleared with kMemArm set, which points the write address at register 3. Checksum: kMemCrcStart
// cleared (with kMemArm), then set; kMemCrcReady reads 1 once the sum is in register 5.
constexpr uint32_t kMemCrcEnable = 0x1;
constexpr uint32_t kMemArm = 0x2;
constexpr uint32_t kMemArmHold = 0x4;
constexpr uint32_t kMemCrcRun = 0x20;
constexpr uint32_t kMemArmPrepare = 0x100;
constexpr uint32_t kMemCrcReady = 0x200;
constexpr uint32_t kMemCrcStart = kMemCrcEnable | kMemCrcRun;

// Register 1: the link bit of card c.
constexpr uint32_t CardLinkBit(int card) {
    return 1u << card;
}

// --- Card command channel: 16 registers per print card ----------------------------------------

constexpr int kCardCount = 2;
constexpr uint16_t kRegCardBase = 96;
constexpr uint16_t kCardRegisterStride = 16;

// Offsets from a card's base register.
constexpr uint16_t kCardCommand = 0;    // write: strobe + relay flag + command; read: busy bit
constexpr uint16_t kCardEcho = 1;       // the last command word the card accepted, bits 0..30
constexpr uint16_t kCardStatus = 1;     // status word n is at kCardStatus + n (n from 1)
constexpr uint16_t kCardLinkStatus = 2; // status word 1: link state of the head-driver boards
constexpr uint16_t kCardResult = 4;     // result of a card command (card information word)
constexpr uint16_t kCardRelayEcho = 7;  // the last relayed command the driver accepted, bits 0..29
constexpr uint16_t kCardDriverStatus = 8; // status word of the selected driver
constexpr uint16_t kCardRelayResult = 9;  // result of a relayed command (driver information word)

constexpr uint16_t CardRegister(int card, uint16_t offset) {
    return static_cast<uint16_t>(kRegCardBase + kCardRegisterStride * card + offset);
}

// The command register's bits.
constexpr uint32_t kCardStrobe = 0x80000000; // written: a new command; read: the card is busy
constexpr uint32_t kCardBusy = 0x80000000;
constexpr uint32_t kCardRelay = 0x40000000;     // the card relays bits 0..29 (see CardRelays)
constexpr uint32_t kCardWordMask = 0x7FFFFFFF;  // what the card echoes
constexpr uint32_t kRelayWordMask = 0x3FFFFFFF; // what the driver sees and echoes

// The class of a command word (bits 24..29) and its data (bits 0..23).
constexpr uint32_t WordClass(uint32_t word) {
    return (word >> 24) & 0x3F;
}
constexpr uint32_t kWordDataMask = 0x00FFFFFF;
// The class as a card sees it, the relay bit included (bits 24..30).
constexpr uint32_t CardClass(uint32_t word) {
    return (word >> 24) & 0x7F;
}

// Card words. The card's configuration and driver-select command (class 1; card types 6 and 12)
// carries the driver in bits 4..7 and the configuration bits below; card type 15 selects with its
// own word, the driver in bits 0..4.
constexpr uint32_t kClassCardConfig = 0x01;
constexpr uint32_t kCardConfigWord = 0x01000000;
constexpr uint32_t kCardConfigBase = 0x9;
constexpr uint32_t kCardConfigWideDriver = 0x4; // configuration flag 0x400
constexpr uint32_t kCardConfigPolarity = 0x100; // configuration flag 0x80
constexpr uint32_t kCardConfigNineDrivers = 0x200;
constexpr uint32_t kCardConfigDriverShift = 4;
constexpr uint32_t kCardConfigDriverMask = 0xF;
constexpr uint32_t kCard15SelectWord = 0x12000000;
constexpr uint32_t kCard15DriverMask = 0x1F;
constexpr uint32_t kCardDisableWord = 0x1B000000;       // card types 6 and 12
constexpr uint32_t kCardDisableWordOther = 0xDB000000;  // the other card types
constexpr uint32_t kCardSettingsCloseWord = 0x5F000000; // card-level settings, card type 9

// Information word n of a card: the query's class by card type, n in bits 0..7.
constexpr uint32_t CardInfoClass(int cardType) {
    switch (cardType) {
    case 6:
    case 12:
        return 0x1D;
    case 9:
    case 13:
    case 14:
    case 15:
    case 16:
    case 20:
        return 0x03;
    default:
        return 0x5D;
    }
}
constexpr uint32_t kCardInfoIndexMask = 0xFF;

// Driver words (relayed). Information word n of a driver: class by driver type, n in bits 0..5.
constexpr uint32_t DriverInfoClass(int driverType) {
    return driverType == 1 || driverType == 2 ? 0x1D : 0x03;
}
constexpr uint32_t kDriverInfoIndexMask = 0x3F;
constexpr uint32_t kDriverDisableWord = 0x1B000000;
constexpr uint32_t kDriverSettingsCloseWord = 0x1F000000;
constexpr uint32_t kDriverSettingsCloseWord7 = 0x1D000000; // driver type 7
// The grey-mode parameters of the Ricoh family, two words to each linked driver (the low word
// carries the grey count, the pulse count and the low twelve bits of the grey word): their classes
// by driver type.
constexpr uint32_t RicohGrayLowClass(int driverType) {
    return driverType == 3 ? 0x08 : driverType >= 14 && driverType <= 16 ? 0x07 : 0x0D;
}
constexpr uint32_t RicohGrayHighClass(int driverType) {
    return driverType == 3 ? 0x07 : driverType >= 14 && driverType <= 16 ? 0x06 : 0x0C;
}
// Sent to a driver of type 1 after it is enabled.
constexpr uint32_t kDriverType1StartWords[] = {0xC5000001, 0xC5001002, 0xC5002001, 0xC5003002};

// Guard words the board firmware checks before it acts: a card or driver that receives another
// value in their place ignores the word (it never echoes it).
constexpr uint32_t kGuardCardEnable = 0x1A5AC3A5;        // card types 6, 12 and 15
constexpr uint32_t kGuardCardEnable10 = 0x1A5AC30A;      // card type 10
constexpr uint32_t kGuardCardEnable1 = 0x1A5AC301;       // card type 1
constexpr uint32_t kGuardCardEnableOther = 0x1A5AC3FF;   // every other card type
constexpr uint32_t kGuardDriverEnable = 0x1AA53C00;      // driver types 0, 8, 9 and 13
constexpr uint32_t kGuardDriverEnable7 = 0x1AA53C07;     // driver type 7
constexpr uint32_t kGuardDriverEnableOther = 0x1AA53CFF; // every other driver type
constexpr uint32_t kGuardDriverSettings = 0x1E5AA53C;    // opens a driver's settings
constexpr uint32_t kGuardDriverSettings7 = 0x1C5AA53C;   // the same, driver type 7
constexpr uint32_t kGuardCardSettings = 0x5E5AA53C;      // opens a card's settings, card type 9
constexpr uint32_t kClassEnable = 0x1A;                  // the class of every enable guard word
// The common-voltage output of driver types 1 and 2: the low four bits carry the state.
constexpr uint32_t kGuardVcomOut = 0x19A55A50;
constexpr uint32_t kVcomOn = 0x1;
constexpr uint32_t kVcomOptionA = 0x4;
constexpr uint32_t kVcomOptionB = 0x8;

// Guard words of the older generation's interface (Vodrak). The common voltage of a whole card
// (card types other than 6 and 12), the head-board power of card type 13 heads, the second
// common-voltage word of the head-driver boards (its low byte carries the state), the settings
// guard of the SG two-head boards (closed by kSgSettingsClose) and the head outputs of the Epson
// cards (card type 24).
constexpr uint32_t kGuardCardVcomOn = 0x19A5A5C1;
constexpr uint32_t kGuardCardVcomOff = 0x19A5A5C0;
constexpr uint32_t kGuardCardHeadPower = 0x18A55A13;
constexpr uint32_t kGuardDriverVcom2 = 0x195AA500;
constexpr uint32_t kGuardSgSettings = 0xDE5AA53C;
constexpr uint32_t kSgSettingsClose = 0xDF000000;
constexpr uint32_t kGuardCardHeadOutputOn = 0x2AA55A01;
constexpr uint32_t kGuardCardHeadOutputOff = 0x2AA55A00;

constexpr uint32_t CardEnableGuard(int cardType) {
    return cardType == 6 || cardType == 12 || cardType == 15 ? kGuardCardEnable
           : cardType == 10                                  ? kGuardCardEnable10
           : cardType == 1                                   ? kGuardCardEnable1
                                                             : kGuardCardEnableOther;
}
constexpr uint32_t DriverEnableGuard(int driverType) {
    return driverType == 0 || driverType == 8 || driverType == 9 || driverType == 13
               ? kGuardDriverEnable
           : driverType == 7 ? kGuardDriverEnable7
                             : kGuardDriverEnableOther;
}
constexpr uint32_t DriverSettingsGuard(int driverType) {
    return driverType == 7 ? kGuardDriverSettings7 : kGuardDriverSettings;
}
constexpr uint32_t DriverSettingsClose(int driverType) {
    return driverType == 7 ? kDriverSettingsCloseWord7 : kDriverSettingsCloseWord;
}

// Which words written with the relay bit a card passes on. The card echoes every word it takes,
// bits 0..30, whether it acts on it itself or relays bits 0..29; the host waits for the driver's
// echo only when it meant to relay. A card with a driver select (card types 6, 12 and 15) relays
// every such word to its selected driver. Card types 8 and 14 fire their heads themselves and have
// no head-driver boards behind them: every word is their own, the relay bit included (their fire
// and pulse-width words 0x40.. and 0xC0.. carry it). The other card types relay such a word to
// their linked drivers unless its class, relay bit included, is one of their own: the
// information query, the disable word and the card-level settings words.
constexpr bool CardHasDriverSelect(int cardType) {
    return cardType == 6 || cardType == 12 || cardType == 15;
}
constexpr bool CardHasDriverBoards(int cardType) {
    return cardType != 8 && cardType != 14;
}
constexpr bool CardRelays(int cardType, uint32_t word) {
    if (!(word & kCardRelay) || !CardHasDriverBoards(cardType)) return false;
    if (CardHasDriverSelect(cardType)) return true;
    const uint32_t cls = CardClass(word);
    return cls != CardInfoClass(cardType) && cls != CardClass(kCardDisableWordOther) &&
           cls != CardClass(kGuardCardSettings) && cls != CardClass(kCardSettingsCloseWord);
}
static_assert(CardRelays(9, 0x4A000005) && !CardRelays(9, kCardDisableWordOther));
static_assert(!CardRelays(8, 0xC0800000) && CardRelays(12, 0xC0800000));

// Status word 1 of a card: the head-driver boards that answer. Bits 16..31 name drivers 0..15,
// except on card type 15, which reports two groups of consecutive drivers as counts: the lowest
// kLink15CountA drivers when kLink15GroupA is set, and drivers 16.. (kLink15CountB of them)
// when kLink15GroupB is set. Information word 5 of a card carries drivers 0..7 in bits 24..31.
constexpr uint32_t kLinkDriverShift = 16;
constexpr uint32_t kLink15GroupA = 0x00800000;
constexpr uint32_t kLink15CountAShift = 16;
constexpr uint32_t kLink15GroupB = 0x80000000;
constexpr uint32_t kLink15CountBShift = 24;
constexpr uint32_t kLink15CountMask = 0x1F;
constexpr uint32_t Type15LinkedDrivers(uint32_t s) {
    uint32_t mask = 0;
    if (s & kLink15GroupA) {
        const uint32_t n = (s >> kLink15CountAShift) & kLink15CountMask;
        mask |= n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1;
    }
    if (s & kLink15GroupB) {
        const uint32_t n = (s >> kLink15CountBShift) & kLink15CountMask;
        mask |= (n >= 16 ? 0xFFFFu : (1u << n) - 1) << 16;
    }
    return mask;
}
static_assert(Type15LinkedDrivers(kLink15GroupA | 5u << kLink15CountAShift) == 0x1F);
constexpr int kCardLinkInfo = 5;
constexpr uint32_t kLinkInfoShift = 24;
// Information word 31 of a card of type 6: 0x530 in bits 20..31 marks a card with nine drivers.
constexpr int kCardKindInfo = 31;
constexpr uint32_t kNineDriverCardMark = 0x530;
constexpr uint32_t kCardKindShift = 20;

// --- Microcontrollers of the head-driver boards and cards ---------------------------------------

// One 16-bit word to a microcontroller: the word in bits 0..15 of a command of this class; the
// command's result carries the answer. Drivers of types 1 and 2 and cards answer in one half of
// the result; the other drivers echo the word in bits 16..31 and answer in bits 0..15.
constexpr uint32_t kMcWordViaInfo = 0x04000000;
constexpr uint32_t kMcWordViaConfig = 0x01000000;
constexpr uint32_t DriverMcWord(int driverType) {
    return driverType == 1 || driverType == 2 ? kMcWordViaInfo : kMcWordViaConfig;
}
constexpr uint32_t CardMcWord(int cardType) {
    return cardType == 9 || cardType == 13 || cardType == 14 || cardType == 16 || cardType == 20
               ? kMcWordViaConfig
               : kMcWordViaInfo;
}
// A card's answer sits in the high half of the result on these card types, else the low half.
constexpr bool CardMcAnswerHigh(int cardType) {
    return cardType == 1 || cardType == 9 || cardType == 13 || cardType == 14 || cardType == 16 ||
           cardType == 20;
}

constexpr uint16_t kMcSync = 0x0013;
constexpr uint16_t kMcReady = 0x1212;
constexpr uint16_t kMcBusy = 0x1111;
constexpr uint16_t kMcReadHeader = 0xA540;    // OR (words - 1)
constexpr uint16_t kMcWriteHeader = 0xA500;   // OR (words - 1)
constexpr uint16_t kMcExecuteHeader = 0xA580; // OR (command - 1), sent twice
constexpr uint16_t kMcFrameMask = 0xFFE0;
constexpr uint16_t kMcCountMask = 0x1F;
constexpr uint16_t kMcAck = 0xA5C3;
constexpr int kMcMaxWords = 16;

// --- 1-Wire memories of the head-driver boards (relayed words) ----------------------------------

constexpr uint32_t kOwPortSelect = 0x0F000000; // OR port, driver type 8 (three ports)
constexpr uint32_t kOwResetStart = 0x0200D100;
constexpr uint32_t kOwResetEnd = 0x02009100;
constexpr uint32_t kOwWriteStart = 0x0200F100; // each OR the byte
constexpr uint32_t kOwWriteMiddle = 0x0200C800;
constexpr uint32_t kOwWriteEnd = 0x02008800;
constexpr uint32_t kOwReadStart = 0x0200E800;
constexpr uint32_t kOwReadEnd = 0x0200A800;
constexpr uint32_t kOwQuery = 0x03000002; // the bus state, in the result
constexpr uint32_t kOwReady = 0x20000000;
constexpr uint32_t kOwPresence = 0x10000000;
constexpr uint32_t kOwBusyMask = 0x0F000000;
constexpr uint32_t kOwByteShift = 8;
constexpr uint32_t kOwByteMask = 0xFF;
constexpr int kOwPortsType8 = 3;
// The memory chips' own commands.
constexpr uint8_t kOwReadRom = 0x33;
constexpr uint8_t kOwMatchRom = 0x55;
constexpr uint8_t kOwReadMemory = 0xF0;
constexpr int kOwRomSize = 8;

// The 1-Wire CRC-8 (x^8 + x^5 + x^4 + 1, bits least significant first); a ROM with its CRC byte
// checks to 0.
constexpr uint8_t OneWireCrc8(const uint8_t *data, std::size_t length) {
    uint8_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        uint8_t byte = data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool mix = (crc ^ byte) & 1;
            crc = static_cast<uint8_t>(crc >> 1);
            if (mix) crc ^= 0x8C; // the polynomial, reflected
            byte = static_cast<uint8_t>(byte >> 1);
        }
    }
    return crc;
}

// --- System control word (register 0): printing, motion and I/O bits --------------------------
constexpr uint32_t kSysCounterControl = 0xF;          // signal counter control, bits 0..3
constexpr uint32_t kSysEncoderResetAtZero0 = 0x20;    // axis 0 encoder reset at its zero switch
constexpr uint32_t kSysUvPositionControl = 0x40;      // UV lamp shutters under position control
constexpr uint32_t kSysCarEmergencyStop = 0x80;       // also the system reset option
constexpr uint32_t kSysInkAutoSupply = 0x100;
constexpr uint32_t kSysLimitFunction1 = 0x200;        // axis 1 stops at its limit switches
constexpr uint32_t kSysOutputEnableLow = 0x400;
constexpr uint32_t kSysDirectionOption0 = 0x800;
constexpr uint32_t kSysDirectionOption12 = 0x1000;
constexpr uint32_t kSysEncoderOption = 0x2000;
constexpr uint32_t kSysTimer0Enable = 0x4000;
constexpr uint32_t kSysTimer1Enable = 0x8000;         // also the carriage card signal source
constexpr uint32_t kSysCarriageSignalSource = 0x8000;
constexpr uint32_t kSysDriverTypeSet = 0x20000;
constexpr uint32_t kSysOption = 0x40000;
constexpr uint32_t kSysEncoderIndexMask = 0xF00000;   // print encoder index, bits 20..23
constexpr int kSysEncoderIndexShift = 20;
constexpr uint32_t kSysEncoderIndexClear = 0x300000;  // the index bits cleared before a new index
constexpr uint32_t kSysVirtualEncoderOn = 0xB00000;
constexpr uint32_t kSysVirtualEncoderBits = 0xC00000; // cleared before the virtual encoder is set
constexpr uint32_t kSysVirtualEncoderOption = 0x400000;
constexpr uint32_t kSysLoadEncoder0 = 0x1000000;      // strobes: register 25 into an encoder
constexpr uint32_t kSysLoadEncoder2 = 0x2000000;
constexpr uint32_t kSysLoadEncoder1 = 0x4000000;
constexpr uint32_t kSysLoadEncoders = 0x7000000;
constexpr uint32_t kSysLoadPrintEncoder = 0x8000000;
constexpr uint32_t kSysOutputEnable = 0x40000000;
constexpr uint32_t kSysReset = 0x80000000;

// --- Shared registers of printing, motion and I/O ----------------------------------------------
constexpr uint32_t kCardControlReset0 = 0x1000000; // register 1 bits set by the system reset
constexpr uint32_t kCardControlReset1 = 0x2000000;
constexpr uint16_t kRegPrintEncoder = 6;
constexpr uint16_t kRegSignalCounter0 = 7;  // 8: counter 1
constexpr uint16_t kRegTimer0 = 9;          // 10: timer 1; on time bits 16..31, off time bits 0..15
constexpr uint16_t kRegVirtualEncoder = 12; // 64000 / divisor
constexpr uint32_t kVirtualEncoderBase = 64000;
constexpr uint16_t kRegPwm = 13;
constexpr uint16_t kRegFlashPeriod = 16;    // 160000 / frequency
constexpr uint32_t kFlashPeriodBase = 160000;
constexpr uint16_t kRegFlashCounts = 17;    // count B in bits 16..31, count A in bits 0..15
constexpr uint16_t kRegLogicState = 18;
constexpr uint16_t kRegOutputs = 19;
// The machine's wiring of the outputs and inputs that the cleaning mechanisms follow: five motors
// share axis 0's pulse output, output 12 + n selecting motor n (0 the carriage, 1..4 the special
// cleaning axes); input 9 (register 1) reports the cleaner at its home.
constexpr uint32_t kOutputMotorSelectShift = 12;
constexpr uint32_t kOutputMotorSelectMask = 0x1F000;
constexpr uint32_t kInputCleanerHome = 1u << 9;
constexpr uint16_t kRegIoConfig = 20;
constexpr uint16_t kRegIoPolarity = 21;
constexpr uint16_t kRegEncoder0 = 22;       // 23, 24: axes 1 and 2
constexpr uint16_t kRegPresetValue = 25;
constexpr uint16_t kRegUvLamp1Start = 26;   // 27 end; 28, 29 lamp 2
constexpr uint16_t kRegUvLamp1End = 27;
constexpr uint16_t kRegUvLamp2Start = 28;
constexpr uint16_t kRegUvLamp2End = 29;
constexpr uint16_t kRegDetectPosition = 30;
constexpr uint16_t kRegChannelCopy = 143;   // copy of the print channel control word
constexpr uint16_t kRegExtendedControl = 144;

// --- Print channels 0 and 1 (base 32 + 8 n) ----------------------------------------------------
constexpr int kPrintChannels = 2;
constexpr uint16_t kRegChannelBase = 32;
constexpr uint16_t kChannelStride = 8;
constexpr uint16_t kChannelControl = 0;  // offsets from the channel's base
constexpr uint16_t kChannelStatus = 1;
constexpr uint16_t kChannelAddress = 2;  // image memory address in 128-byte units
constexpr uint16_t kChannelGeometry1 = 3;
constexpr uint16_t kChannelGeometry2 = 4;
constexpr uint16_t kChannelStatus2 = 5;
constexpr uint16_t kChannelInterval = 6; // fire interval / 10
constexpr int kChannelAddressShift = 7;
constexpr uint32_t kChannelZeroFlash = 0x2;
constexpr uint32_t kChannelEnable = 0x4; // a rising edge starts the pass
constexpr uint32_t kChannelReverse = 0x8;
constexpr uint32_t kChannelFlash = 0x30;
constexpr uint32_t kChannelFlashState = 0x20;
constexpr uint32_t kChannelFactorMask = 0x7F00; // integer part of the resolution factor
constexpr int kChannelFactorShift = 8;
constexpr uint32_t kChannelPause = 0x8000;
constexpr int kChannelLengthShift = 16; // data length / 4 in bits 16..31
constexpr uint32_t kStatusIdle = 0x80000000;
constexpr uint32_t kStatusPositionMask = 0xFFFFFF;

constexpr uint16_t ChannelRegister(unsigned channel, uint16_t offset) {
    return static_cast<uint16_t>(kRegChannelBase + kChannelStride * channel + offset);
}

// --- Logic state word (register 18) -------------------------------------------------------------
// Written: switch polarity and options per axis; read: bits 12..23 the switch state.
constexpr uint32_t kLogicAxis0Options = 0x53;
constexpr uint32_t kLogicAxis12Options = 0xAC;
constexpr uint32_t kLogicEncoderResetAtZero0 = 0x100;
constexpr uint32_t kLogicEncoderResetAtZero1 = 0x200;
constexpr uint32_t kLogicZeroLimitNegMove0 = 0x400;
constexpr uint32_t kLogicZeroLimitNegMove1 = 0x800;
constexpr int kSwitchStateShift = 12;
constexpr uint32_t kSwitchStateMask = 0xFFF;
// Bits of the switch state (register 18 shifted right by 12).
constexpr uint32_t kSwitchLimit0Low = 0x1; // axis 0 limits
constexpr uint32_t kSwitchLimit0High = 0x2;
constexpr uint32_t kSwitchLimit1Low = 0x4; // axis 1 limits
constexpr uint32_t kSwitchLimit1High = 0x8;
constexpr uint32_t kSwitchZero0 = 0x10;
constexpr uint32_t kSwitchZero1 = 0x20;
constexpr uint32_t kSwitchZero2 = 0x40;
constexpr uint32_t kSwitchCrash = 0x280;
constexpr uint32_t kLogicCarEmergency = 0x80000; // carriage emergency stop active
constexpr uint32_t kLogicSensor = 0x100000;

// --- First motion block (axis 0, axes 1/2) and second block (axis 2) ---------------------------
constexpr uint16_t kRegMotion = 48;
constexpr uint32_t kMotionRun0 = 0x1;
constexpr uint32_t kMotionStop0 = 0x2;
constexpr uint32_t kMotionDirection0 = 0x4;
constexpr uint32_t kMotionMode0 = 0x8;
constexpr uint32_t kMotionOption0 = 0x4000;
constexpr uint32_t kMotionAxis0Bits = 0x400F;
constexpr uint32_t kMotionRun1 = 0x10;
constexpr uint32_t kMotionStop1 = 0x20;
constexpr uint32_t kMotionDirection1 = 0x40;
constexpr uint32_t kMotionMode1 = 0x80;
constexpr uint32_t kMotionMoveOption1 = 0x400;
constexpr uint32_t kMotionOption1 = 0x8000;
constexpr uint32_t kMotionAxis1Bits = 0x84F0;
constexpr uint32_t kMotionRunEnable = 0x100;
constexpr uint32_t kMotionDualYOut1 = 0x1000;
constexpr uint32_t kMotionDualYOut2 = 0x2000;
constexpr uint32_t kMotionRunning0 = 0x40000;
constexpr uint32_t kMotionRunning1 = 0x400000;
constexpr uint32_t kMotionRunning2 = 0x4000000;
constexpr uint32_t kMotionSyncError = 0x3000000;
constexpr uint16_t kRegSpeed0 = 49;
constexpr uint16_t kRegFactor0 = 50;
constexpr uint16_t kRegPulses0 = 51;
constexpr uint16_t kRegRemaining0 = 52;
constexpr uint16_t kRegSpeed1 = 53;
constexpr uint16_t kRegFactor1 = 54;
constexpr uint16_t kRegPulses1 = 55;
constexpr uint16_t kRegRemaining1 = 56;
constexpr uint16_t kRegRemaining2 = 57;
constexpr uint16_t kRegDualYMaxOffset = 58;
constexpr uint16_t kRegDualYOffset = 59;
constexpr uint16_t kRegMotion2 = 72;
constexpr uint32_t kMotion2Run = 0x1;
constexpr uint32_t kMotion2Stop = 0x2;
constexpr uint32_t kMotion2Direction = 0x4;
constexpr uint32_t kMotion2Mode = 0x8;
constexpr uint32_t kMotion2Bits = 0xF;
constexpr uint32_t kMotion2Enable = 0x10;
constexpr uint32_t kMotion2LimitFunction = 0x20;
constexpr uint16_t kRegSpeed2 = 73;
constexpr uint16_t kRegFactor2 = 74;
constexpr uint16_t kRegPulses2 = 75;

// --- UART relay ----------------------------------------------------------------------------------
constexpr uint16_t kRegUartControl = 64;
constexpr uint32_t kUartTxBusy = 0x40;
constexpr uint32_t kUartRxEmpty = 0x4000;
constexpr uint32_t kUartClearRx = 0x8000;
constexpr uint32_t kUartReset = 0x18000;
constexpr uint32_t kUartLine1 = 0x20000;
constexpr uint32_t kUartLine2 = 0x40000;
constexpr uint32_t kUartTxEnable = 0x80000;
constexpr uint16_t kRegUartTx = 65;
constexpr uint16_t kRegUartRx = 66;
constexpr uint32_t kUartByteStrobe = 0x100; // transmit: byte + 0x100; receive: write it to fetch
constexpr uint32_t kUartByteValid = 0x200;

// --- Position trigger ----------------------------------------------------------------------------
constexpr uint16_t kRegTrigger = 70;
constexpr int kTriggerCountShift = 8; // read: bits 8..15 the trigger count

// --- Carriage vertical motor (axis 3): words of the carriage card ------------------------------
// The carriage card is card 1 when register 0 has kSysCarriageSignalSource, else card 0.
constexpr uint32_t kMotorWordFactor = 0x08000000;
constexpr uint32_t kMotorWordSpeed = 0x09000000;  // newer command set: the speed; older: base / speed
constexpr uint32_t kMotorWordPulses = 0x0A000000; // pulse count in bits 0..23
constexpr uint32_t kMotorWordControl = 0x0B000000;
constexpr uint32_t kMotorWordPosition = 0x0D000000; // load the position (bits 0..22)
constexpr uint32_t kMotorWordPositionExtended = 0x0D800000; // card types 3 and 6
constexpr uint32_t kMotorPositionMask = 0x7FFFFF;
constexpr uint32_t kMotorWordEmergencyReset = 0x8C000000;
constexpr uint32_t kMotorOlderSpeedBase = 15000000;
// Control word bits; a control word without the run bit stops the motor.
constexpr uint32_t kMotorCtlDirection = 0x1; // set: up (the encoder counts down)
constexpr uint32_t kMotorCtlStopOption = 0x2;
constexpr uint32_t kMotorCtlRun = 0x4;
constexpr uint32_t kMotorCtlInvert = 0x8;
constexpr uint32_t kMotorCtlLimit = 0x10; // stop at the lower limit (detector) going down
constexpr uint32_t kMotorCtlOlderOption = 0x20;
constexpr uint32_t kMotorCtlRunSetUp = 0xF00;
// The motor's configuration word: class 0x01 on card types 5, 6, 8 and 12, class 0x05 on the
// others. Zero reset (the encoder loads its zero value at the zero switch): card types 6 and 12
// set kMotorConfigZeroReset to switch it on; the others set kMotorConfigZeroResetOff to switch it
// off.
constexpr uint32_t kMotorConfigClassNewer = 0x05;
constexpr uint32_t kMotorConfigZeroReset = 0x2;
constexpr uint32_t kMotorConfigZeroResetOff = 0x8;
// Status word 1 of the carriage card: the motor's switches and run state.
constexpr uint32_t kMotorUpperLimit = 0x80;
constexpr uint32_t kMotorZero = 0x20;
constexpr uint32_t kMotorLowerOrDetector = 0x40;
constexpr uint32_t kMotorRunningType12 = 0x400;
constexpr uint32_t kMotorRunning = 0x800; // the other card types
// Status word 4: the remaining pulses in bits 0..23.
constexpr uint32_t kMotorRemainingMask = 0xFFFFFF;
// The card information word that holds the motor position by card type (-1: none; card types 1,
// 3 and 5 report it in bits 16..31 of status word 1).
constexpr int MotorPositionInfo(int cardType) {
    switch (cardType) {
    case 6:
    case 12:
        return 12;
    case 7:
    case 13:
    case 14:
    case 16:
    case 20:
        return 13;
    case 8:
        return 18;
    default:
        return -1;
    }
}
constexpr bool MotorNewerSet(int cardType) {
    return cardType == 8 || cardType == 9 || cardType == 12 || cardType == 13 || cardType == 14 ||
           cardType == 16 || cardType == 20;
}
// The card's output word (card 0): class 0x04 on the compact card types, 0x07 on the others;
// bit 0 lowers the head-height detector.
constexpr bool CompactOutputWord(int cardType) {
    return cardType == 9 || cardType == 13 || cardType == 14 || cardType == 15 || cardType == 16 ||
           cardType == 20;
}
constexpr uint32_t kOutputWordClassCompact = 0x04;
constexpr uint32_t kOutputWordClass = 0x07;
constexpr uint32_t kOutputDetector = 0x1;
constexpr uint32_t kOutputWordMask = 0x3FF;

} // namespace boardproto
