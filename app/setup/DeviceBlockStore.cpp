/*
 * Builds the device parameter block from the printer parameters and the operator's store-dialog
 * values, then has the print manager write it. Only after that write succeeds does the block
 * become the application's block, the stored flag get set and a copy be saved under the machine
 * name. The name is checked before anything else because it becomes a file name. A refused name or
 * a failed device write returns before any state changes.
 */
#include "app/setup/DeviceBlockStore.h"

#include "app/core/AccessLevel.h"
#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/OperatorDesk.h"
#include "engine/print/KTX.h"
#include "platform/AtomicFile.h"

#include <cstring>

namespace zira {

namespace {

// Dialog option bit -> bit of the parameters' option word (the same bit numbers).
constexpr UINT32 kParamOptionBits = 0x200 | 0x2 | 0x100 | 0x400 | 0x40 | 0x10;

} // namespace

bool IsValidMachineName(const char *name) {
    if (!name) return false;
    const size_t length = std::strlen(name);
    // An empty name, one over 32 characters or one starting with "." is refused, so "." and ".."
    // fail here.
    if (length < 1 || length > 32 || name[0] == '.') return false;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Control characters, DEL and both path separators are refused, so the name stays a single
        // file name inside the folder.
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

// Only the dialog's shared bits pass the mask. 0x80 is not in it, so bit 7 is always left to the
// operator.
UINT32 StoreOptionsFromParam(UINT32 machineOptions) {
    return machineOptions & kParamOptionBits;
}

void FillDeviceBlock(tag_EPROM_DATA &block, const tag_PRINT_PARAM &param,
                     const DeviceStoreValues &values) {
    ktx::EpromStoreInfo info;
    info.year = values.year;
    info.month = values.month;
    info.day = values.day;
    info.operatorName = values.operatorName;
    info.machineName = values.machineName;
    info.chosenOptions = values.options;
    // FillEpromData fills the block first, and the three assignments after it overwrite whatever
    // it put in those fields.
    ktx::FillEpromData(block, param, info);
    block.xDpi = values.xDpi;
    block.mainCardType = values.driverType;
    block.machineKind = values.machineKind;
}

StoreResult StoreDeviceBlock(MachineParameters &params, DeviceOperations &device,
                             OperatorDesk &desk, const AppSettings &settings,
                             const DeviceStoreValues &values) {
    if (!IsValidMachineName(values.machineName)) return StoreResult::kBadName;
    tag_EPROM_DATA block;
    FillDeviceBlock(block, params.Param(), values);
    // On a device failure nothing has been touched yet: the application's block and the stored
    // flag stay as they were.
    if (!device.PrintManager().SaveParamToDevice(&block)) return StoreResult::kDeviceFailed;
    device.DeviceBlock() = block;
    desk.Access().SetDeviceBlockStored();
    // The device holds the block; the file is the operator's copy of it.
    const std::string file = settings.DataFile(
        (std::string(static_cast<const char *>(values.machineName)) + ".bcd").c_str());
    // A file that cannot be written is only reported to the operator. The result stays kStored
    // because the device already holds the block.
    if (!plat::WriteFileAtomically(file.c_str(), &block, sizeof block))
        desk.TellWriteFailure("the copy of the device block", file);
    return StoreResult::kStored;
}

bool EraseDeviceBlock(DeviceOperations &device) {
    // Any nonzero result of the print manager's erase counts as success.
    return device.PrintManager().EarseDeviceStoreCfg() != 0;
}

CString LastStoreText(const tag_EPROM_DATA &block) {
    // Each name field is copied into a zero-filled buffer one byte longer than the field, so a
    // field filled to its full size still ends in a terminator.
    char name[sizeof block.machineName + 1] = {};
    std::memcpy(name, block.machineName, sizeof block.machineName);
    char op[sizeof block.operatorName + 1] = {};
    std::memcpy(op, block.operatorName, sizeof block.operatorName);
    CString text;
    // The date packs the year above bit 16, the month in bits 8..15 and the day in the low byte.
    // For example, a month of 3 prints as "03".
    text.Format("%s:%d-%02d-%02d Operator:%s", name, static_cast<int>(block.date >> 16),
                static_cast<int>((block.date >> 8) & 0xFF), static_cast<int>(block.date & 0xFF),
                op);
    return text;
}

} // namespace zira
