#include "engine/control/PrinterInfo.h"

#include <cstring>

namespace ktx {

void InitPrinterInfoDefaults(tag_Printer_Info &info) {
    std::memset(&info, 0, sizeof(info));
    info.loadMark = 8192;
    info.mediaStep = 1000;
    info.headHeightPosition = 0x8000;
    info.x1001ClockDivider = 16;
    info.currentTask = nullptr;
}

} // namespace ktx
