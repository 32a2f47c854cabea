// The main control board's protocol as both sides see it: the host libraries that drive the board
// (Ombel, Vodrak) and the simulated board. Vendor request codes, their reply layouts, register
// numbers and the bits of the registers that carry control, each named once here. Header only, so
// that every side includes it without a library behind it.
#pragma once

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
constexpr uint32_t kCardRelay = 0x40000000;     // the card relays bits 0..29 to its selected driver
constexpr uint32_t kCardWordMask = 0x7FFFFFFF;  // what the card echoes
constexpr uint32_t kRelayWordMask = 0x3FFFFFFF; // what the driver sees and echoes

} // namespace boardproto
