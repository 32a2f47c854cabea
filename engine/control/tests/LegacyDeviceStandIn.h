// A recording stand-in of Vodrak's LegacyDeviceApi for tables of call order: it defines every
// function of device/vodrak/LegacyDeviceApi.h, logs each call as text ("SYS_EnableSupply(0,255)"),
// returns programmable results and keeps the memory of the head-board microcontrollers. The test
// executable links it beside KTX's objects, so KTX's board calls land here and not in Vodrak.
#pragma once

#include "platform/WinTypes.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace standin {

// Memory of one microcontroller; addresses used by KTX lie below 9000.
using McuMemory = std::array<BYTE, 0x4000>;

struct Board {
    std::vector<std::string> calls;

    // Results: a function returns its default (1 for commands, the values below for readings)
    // unless a result is set for all its calls or for its n-th call (1-based).
    std::map<std::string, int> result;
    std::map<std::pair<std::string, int>, int> resultOfCall;

    // Readings.
    int devIsLoaded = 0;
    int superDevice = 1;
    int usb30FirstPower = 0;
    DWORD mainFpgaVersion = 0x20190101;
    DWORD usbVersion = 0x01020304;
    DWORD linkMask = 0;                         // SYS_GetDrvLinkState
    std::map<std::pair<int, int>, DWORD> drvInfo; // (g, n) -> SYS_QueryDrvInfomation
    std::map<int, DWORD> drvState;              // g -> SYS_GetDrvVcomState
    std::map<int, DWORD> fpgaRegs;              // FPGARead
    DWORD movCardVersion = 0x20200101;
    int printState = 0; // IMG_GetPrintState
    int mediumException = 0;
    INT xPosition = 80000000;
    std::vector<BYTE> axisRecord; // the last record given to MOV_UpdateConfig (88 bytes)

    // Microcontrollers, by (g, card): g >= 0 a head-driver board (card 0), g < 0 print card `card`.
    std::map<std::pair<int, int>, McuMemory> mcu;
    // Reads of these addresses (any target) fail.
    std::vector<int> failMcuReadAt;
    // Writes to these addresses (any target) fail.
    std::vector<int> failMcuWriteAt;
    // Ricoh segment memory per head index: SYS_SetRicohWaveSegParam stores the segment word
    // (index x 3 + 1) at its slot; SYS_GetRicohWaveSegDataCrc answers the CRC of the first
    // ricohCrcSlots slots unless a result is set for it.
    std::map<int, std::array<INT, 256>> ricohSlots;
    int ricohCrcSlots = 64;
    // Epson downloads: the VST entries and slot mask each SYS_DownEpsonWaveData received.
    std::map<int, std::vector<INT>> epsonVst;
    // Serial channel: the frames SYS_MRS_Write received; the pieces SYS_MRS_Read delivers in turn
    // (it fails when none is left); the bytes SYS_GetRsBufData gives (it fails while empty).
    std::vector<std::vector<BYTE>> serialWritten;
    std::deque<std::vector<BYTE>> serialPieces;
    std::vector<BYTE> rsBuffer;
    // Called for every SYS_McuExecute before its result is decided (a test models the board here).
    std::function<void(Board &, int command, int g, int card)> onExecute;

    // How many calls of each name the log holds (kept up to date by the stand-in).
    std::map<std::string, int> counted;
    size_t countedUpTo = 0;
    std::string lastCounted; // the entry at countedUpTo - 1 when it was counted

    McuMemory &Mcu(int g, int card) { return mcu[{g < 0 ? -1 : g, g < 0 ? card : 0}]; }
    WORD McuWord(int g, int card, int address);
    void SetMcuWord(int g, int card, int address, WORD value);
    void SetMcuBytes(int g, int card, int address, const void *data, size_t length);

    // The calls whose text starts with `prefix`, in order.
    std::vector<std::string> CallsOf(const std::string &prefix) const;
    // True when `expected` appear in the log in this order (other calls may lie between).
    bool CalledInOrder(const std::vector<std::string> &expected, std::string *missing) const;
};

// The stand-in of the process; Reset() gives a fresh one.
Board &Get();
void Reset();

} // namespace standin
