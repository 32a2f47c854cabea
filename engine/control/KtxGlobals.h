// KTX's process-wide records: the printer parameter record and the printer information record.
// Both are set to their defaults when the library is loaded, before anything else in it runs; the
// device controller, the print manager and (through the pointers the print manager hands out) the
// print data processing and the application work on these two instances.
#pragma once

#include "records/PrintParam.h"
#include "records/PrinterInfo.h"
#include "platform/WinTypes.h"

#include <atomic>

// The load-time initialiser: zeroes both records and gives them their defaults. It runs once when
// the library is loaded; calling it again resets both records.
ZIRA_EXPORT void InitKtxGlobals();

namespace ktx {

// The process-wide records. Callers that share a field with another thread use SharedField.h.
ZIRA_EXPORT tag_PRINT_PARAM &PrintParam();
ZIRA_EXPORT tag_Printer_Info &PrinterInfo();

// The device controller's process-wide words. Written by the start-up and the head-driver links
// on one thread; read by the gray modes, waveforms, microcontroller exchange and print manager on
// others, hence atomic.
struct DeviceState {
    // Bit c set for each print card c in use, computed by the start-up's bank computation.
    std::atomic<UINT32> bankMask{0};
    // The head-driver boards linked by the last EnableDrvConnect.
    std::atomic<UINT32> linkedDrivers{0};
    // Motion: the roll (non-zero) or flat working mode, the last dual-Y synchronisation offset
    // sent, and the stop request of the X movement test (0 while it runs).
    std::atomic<INT32> rollOrFlatMode{0};
    std::atomic<INT32> lastSyncOffset{0};
    std::atomic<INT32> xTestStop{1};
    // The head voltages were found in order (set by the head-voltage check): the high flash jet
    // fires only then.
    std::atomic<INT32> headVoltageOk{0};
};
ZIRA_EXPORT DeviceState &Device();

} // namespace ktx
