// The device parameter block written to the board's store (and erased from it) by an operator
// with the machine code: the block made from the printer parameters with the operator's values,
// written and read back by the print manager, then kept as "<machine name>.bcd" in the program
// folder.
#pragma once

#include "engine/print/EpromData.h"
#include "platform/String.h"
#include "platform/WinTypes.h"

struct tag_PRINT_PARAM;

namespace zira {

class MachineParameters;
class DeviceOperations;
class OperatorDesk;
class AppSettings;

// What the operator chose in the store dialog.
struct DeviceStoreValues {
    CString machineName;
    CString operatorName;
    FLOAT xDpi = 0;
    UINT32 driverType = 0;  // the motion driver type, 0..8
    UINT32 machineKind = 0; // 0..2
    UINT32 options = 0;     // ktx::kEpromOptionBits
    UINT32 year = 0, month = 0, day = 0;
};

// The machine name becomes a file name in the program folder: 1..32 characters, no "/", "\",
// control character or leading ".".
ZIRA_EXPORT bool IsValidMachineName(const char *name);

// The option bits of the store dialog that the printer parameters' option word holds (bit 7 is
// never taken from it: the operator ticks it each time).
ZIRA_EXPORT UINT32 StoreOptionsFromParam(UINT32 machineOptions);

// The block of the printer parameters with the operator's values.
ZIRA_EXPORT void FillDeviceBlock(tag_EPROM_DATA &block, const tag_PRINT_PARAM &param,
                                 const DeviceStoreValues &values);

enum class StoreResult { kStored, kBadName, kDeviceFailed };

// Fills the block, has the print manager write it and read it back; on success it becomes the
// application's block, the stored flag is set and "<machine name>.bcd" is written (a file that
// cannot be written is skipped). A refused name or a failed write changes nothing.
ZIRA_EXPORT StoreResult StoreDeviceBlock(MachineParameters &params, DeviceOperations &device,
                                         OperatorDesk &desk, const AppSettings &settings,
                                         const DeviceStoreValues &values);

// The store erased through the print manager: its result.
ZIRA_EXPORT bool EraseDeviceBlock(DeviceOperations &device);

// "<name>:<year>-<month>-<day> Operator:<operator>" of a stored block.
ZIRA_EXPORT CString LastStoreText(const tag_EPROM_DATA &block);

} // namespace zira
