// A head-driver board behind a print card, as the card's relay reaches it: it takes relayed
// command words (bits 0..29), echoes those it accepts and answers with a result word. It checks
// the enable and settings guard words, answers its information words, talks to its
// microcontroller one word per command, drives its 1-Wire ports and keeps the waveform tables of
// its heads. Its words are decoded by driver type, as the host builds them for that type.
#pragma once

#include "platform/WinTypes.h"
#include "sim/HeadReadings.h"
#include "sim/Microcontroller.h"
#include "sim/OneWire.h"
#include "sim/WaveTables.h"

#include <array>
#include <vector>

namespace boardsim {

class HeadDriver {
public:
    explicit HeadDriver(int type = 0);

    // A relayed word. False when the board ignores it (it does not echo); else *result is what
    // the card's relay result register shows.
    bool Relay(DWORD word, DWORD *result);

    int type;
    bool linked = false;
    bool enabled = false;      // by its enable guard word
    bool settingsOpen = false; // by its settings guard word
    std::array<DWORD, 64> info{};
    DWORD status = 0;
    Microcontroller mcu;
    std::array<OneWirePort, 3> ports;
    std::vector<DWORD> words; // every word it accepted, in order
    WaveTables waves;
    // What a Ricoh board (type 1) measures of its head, and the board's clock at the word being
    // relayed (set by its card).
    HeadReadings readings;
    ULONGLONG now = 0;

    // Faults.
    bool silent = false;            // accepts nothing
    int refusedClass = -1;          // ignores the words of this class (bits 24..29)
    bool refusesGrayMode = false;   // ignores its grey-mode parameter words
    bool wrongExchangeEcho = false; // microcontroller answers carry a wrong echo
    int oneWireBusyQueries = 1;     // bus queries that report busy after each bus operation

private:
    DWORD OneWire(DWORD word);
    bool IsCrcQuery(DWORD word) const;
    // Waveform words: head select, step words, table CRC queries and the table commits.
    void Waveform(DWORD word);

    int port_ = 0;
    DWORD pendingWrite_ = 0; // the first words of a byte operation seen so far
    int busyLeft_ = 0;
    bool presence_ = false;
    BYTE lastByte_ = 0xFF;
};

} // namespace boardsim
