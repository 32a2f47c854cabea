// The head-board microcontroller exchange: the one process-wide object through which the device
// controller reads and writes the memory of the microcontrollers on the print cards and head-driver
// boards (identity data, ink curve, voltages, temperature set points, status bytes, KJ4 waveform
// tables) with the legacy device interface's SYS_McuRead, SYS_McuWrite and SYS_McuExecute.
//
// A target is one head-driver board by its global index (0..31, card types 6 and 12) with bank 0,
// or a whole print card (bank 0..3) with driver -1. Results: 1 success, 0 failure, unless stated.
// Every wait runs on the platform clock. The object takes no lock: the device library serialises
// the microcontroller protocol.
#pragma once

#include "platform/WinTypes.h"

class ZIRA_EXPORT CMcuVTObj {
public:
    CMcuVTObj();
    virtual ~CMcuVTObj();

    // ---- Transfers and handshake ----
    // In 32-byte chunks at address + 32k (a shorter tail in one call); a failed chunk is tried once
    // more (after 20 ms for reads, 1 ms for writes); writes pause 1 ms after every chunk.
    int McuRead(void *buffer, int address, int length, int driver, int bank);
    int McuWrite(const void *buffer, int address, int length, int driver, int bank);
    // Waits until the bank's busy word reads 0; 0 for a bank not in use, a failed read or 5000 ms.
    int McuWaitIdle(int bank);
    // The six command status bytes of the bank after it went idle.
    int McuReadStatus(int bank, BYTE *out);
    // Start-up ready check (card type 8; others 1): every bank in use must report ready.
    int WaitMcuReady();
    // Head output on or off (head type 13; others 1).
    int McuEnableOutput(int on);
    // Card status words (driver -1) or one head-driver board's status word into out.
    int McuReadStatusWords(DWORD *out, int driver);

    // ---- Identity, ink curve, head states ----
    int McuReadBoardIdentity();
    int McuReadHeadIdentity();
    // Writes the ink curve to the cards whose stored checksum differs from the new one.
    int McuUpdateInkCurve();
    int McuReadHeadStates();
    int McuVoltageIsOk();

    // ---- KJ4 waveform tables ----
    // Result: per head n of the mask two bits (status AND 3) << 2n, cleared when the read-back
    // differs; 0 for a bank not in use; -1 not idle after opening the update, -2 file of more
    // than 256 lines, -3 block not written, -4 command refused, -5 status not read. `tables`: bit
    // 0 table 1, bit 1 table 2.
    int McuLoadKJ4Wave(const BYTE *values, int bank, int headMask, int tables);
    int McuLoadKJ4WaveFile(const char *path, int bank, int headMask, int tables);
    // Reads back the selected tables of one head (224 bytes each) into table1 and table2.
    int McuReadKJ4Wave(int bank, int head, int tables, BYTE *table1, BYTE *table2);

    // ---- Voltages and temperatures ----
    int McuUpdateStdVoltage();
    // Four floats per head-driver board in values; card type 9: 32 bytes per bank.
    int McuSetChannelVoltages(const FLOAT *values, DWORD driverMask);
    int McuUpdateTemperatures();
    int McuWriteType14Values(const FLOAT *values, int driver);
    int McuReadVoltages();
    int McuReadTemperatures();

    // ---- Epson head voltage adjustment (bank 0 unless stated) ----
    // 1 when board d is not linked or its adjustment state word reads 2 (done) within 20 reads
    // 100 ms apart; 0 otherwise. code receives the last value read.
    int McuWaitEpsonAdjust(int d, int *code);
    // 1 when the card adjustment state word of every bank in use (0 and 1) reads 2; code receives
    // the value that was not.
    int McuCheckEpsonCards(int *code);
    // The voltage block of the boards of mask, per bank: four values and four maxima per board
    // (values[4d + i], maxima[4d + i]); the result of the bank's command 1.
    int McuWriteEpsonVoltBlock(const FLOAT *values, const FLOAT *maxima, UINT32 mask);
    // The head voltages of one board (driver types 15 and 16; others 1 and nothing sent): eight
    // values and two maxima; the result of its command 1, 0 for a board not linked.
    int McuWriteEpsonHeadVolts(int d, const FLOAT *values, const FLOAT *maxima);

    // ---- Members, in the exchange's order ----
    INT32 m_channelColour[512];  // colour index of each print channel (bank computation)
    UINT32 m_validHeadMask[4];   // per print card the heads that carry data
    UINT32 m_lastVoltageMask;    // driver mask of the last per-channel voltage update
    UINT32 m_driverStatus[32];   // status word last read from each head-driver board

    // The last values written, so unchanged ones are not written again.
    BYTE m_inkCurveImage[1612];
    FLOAT m_lastVoltages[32][4];
    FLOAT m_lastTemperature[32];
    bool m_voltagesWritten[32];
    bool m_temperatureWritten[32];

private:
    int KJ4Update(const BYTE *values, const char *path, int bank, int headMask, int tables);
};

namespace ktx {

// The process's one exchange object, constructed when the library is loaded.
ZIRA_EXPORT CMcuVTObj &McuObj();

} // namespace ktx
