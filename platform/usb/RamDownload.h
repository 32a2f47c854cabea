// Firmware download into the RAM of a USB controller of the family whose boot loader answers
// vendor request 0xA0: hold the CPU in reset through its CPUCS register, write the image in
// pieces with 0xA0 (wValue = RAM address), then release the reset so that the firmware starts.
#pragma once

#include "platform/usb/Usb.h"

#include <functional>

namespace plat {

constexpr BYTE kRamWriteRequest = 0xA0;
constexpr WORD kCpucsAddress = 0xE600;
constexpr WORD kRamDownloadPiece = 4096;

// Writes `length` bytes at RAM address `address` through one vendor OUT request.
using RamWriter = std::function<UsbStatus(WORD address, const BYTE *data, WORD length)>;

// Loads `image` (a plain RAM image starting at address 0) and starts it. The image must fit below
// 0x10000 (16-bit request addresses). Stops at the first failed request and returns its status.
UsbStatus RamDownload(const RamWriter &write, const BYTE *image, size_t length);

} // namespace plat
