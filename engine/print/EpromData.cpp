/*
 * Builds, reads, stores and erases the device parameter block in the main board's EPROM.
 * FillEpromData zeroes the block and converts the printer parameters into its fields.
 * SaveEpromBlock then sets the CRC, writes, waits, reads back through LoadEpromBlock and compares.
 * LoadEpromBlock on its own accepts a block only when its length and CRC match. EraseEpromBlock
 * writes all 0xFF with a CRC word that no block loads with.
 */
#include "engine/print/EpromData.h"

#include "device/vodrak/LegacyDeviceApi.h"
#include "platform/Clock.h"

#include <cmath>
#include <cstring>

namespace ktx {

namespace {

constexpr DWORD kSettleAfterWriteMs = 100;

template <typename T> UINT32 Bits(T value) {
    static_assert(sizeof(T) == 4);
    UINT32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// int(value) for a figure of the parameters; a value no int holds (a damaged record, a zero
// factor) gives 0 rather than an undefined conversion.
INT32 Whole(double value) {
    // Written negated so that NaN, which fails both comparisons, also gives 0; e.g. 3e9 gives 0
    // and -2.7 gives -2.
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return static_cast<INT32>(value);
}

void CopyText(CHAR *to, size_t size, const char *from) {
    if (from == nullptr) return;
    // At most size - 1 characters are copied, and the field was zeroed beforehand, so the last
    // byte stays 0; a null source leaves the field empty.
    std::strncpy(to, from, size - 1);
}

} // namespace

void FillEpromData(tag_EPROM_DATA &b, const tag_PRINT_PARAM &p, const EpromStoreInfo &store) {
    std::memset(&b, 0, sizeof b);
    const double xr = p.xDpi, yr = p.yDpi;
    auto mmX = [xr](INT32 dots) { return DotsToMmTenths(dots, xr); };
    auto mmY = [yr](INT32 dots) { return DotsToMmTenths(dots, yr); };

    b.marker = kEpromMarker;
    // E.g. year 3, month 7, day 9 pack to 0x00030709; month and day are cut to 8 bits.
    b.date = store.year << 16 | (store.month & 0xFF) << 8 | (store.day & 0xFF);
    CopyText(b.operatorName, sizeof b.operatorName, store.operatorName);
    b.xDpi = p.xDpi;
    b.mainCardType = static_cast<UINT32>(p.mainCardType);
    b.chosenOptions = store.chosenOptions & kEpromOptionBits;
    b.machineKind = static_cast<UINT32>(p.machineKind);
    b.axisFlags = p.axisFlags;
    b.rightAccelMm = mmX(p.rightAccelDistance);
    b.leftAccelMm = mmX(p.leftAccelDistance);
    b.uvLampOffset2Mm = mmX(p.uvLampOffset2);
    b.uvLampOffset3Mm = mmX(p.uvLampOffset3);
    b.uvLampOffset1Mm = mmX(p.uvLampOffset1);
    b.uvLampDistanceMm = static_cast<FLOAT>(p.uvLampDistance);
    b.xTravelMm = static_cast<FLOAT>(DotsToMm(p.xTravel, xr));
    b.mediaDistanceMm = mmY(p.mediaDistance / kYUnitsPerDot);
    b.wipeXPos = p.wipeXPos;
    b.mediaEdgeMm = mmX(p.mediaEdgeDistance);
    // E.g. Xr 720: 720 / 25.4 + 0.45 = 28.80, truncated to 28, then multiplied by the X
    // acceleration factor.
    b.xMoveModule = Whole(xr / kMmPerInch + 0.45) * static_cast<double>(p.xAccelFactor);
    b.yMoveModule = static_cast<double>(p.yAccelFactor) * yr * kYUnitsPerDot / kMmPerInch;
    b.yEncoderScale = p.yEncoderScale;
    // Both accelerations are converted at the Y resolution, the X one included: stored blocks
    // hold them that way.
    b.xAccelMm = static_cast<FLOAT>(
        DotsToMm(Whole(p.xAccelDistance * 2000.0 / p.xAccelFactor), yr));
    b.yAccelMm = static_cast<FLOAT>(
        DotsToMm(Whole(p.yAccelDistance * 2000.0 / p.yAccelFactor / kYUnitsPerDot), yr));
    for (int i = 0; i < kSpeedLevels; ++i) {
        b.xDistanceMm[i] = mmX(p.xDistance[i]);
        b.yDistanceMm[i] = mmY(p.yDistance[i] / kYUnitsPerDot);
    }
    b.axisTail112 = p.axisTail112;
    b.mediaOrigin[0] = Bits(p.mediaOriginX);
    b.mediaOrigin[1] = Bits(p.mediaOriginY);
    b.mediaOrigin[2] = Bits(p.rollPosition);
    const FLOAT head[7] = {p.printGap,          p.headHeightReference,  p.mediaThickness,
                           p.headHeightStepsPerMm, p.headHeightTravel, p.headHeightSpeed,
                           p.headHeightStepsPerMm2};
    for (int i = 0; i < 7; ++i) b.headHeight[i] = Bits(head[i]);
    b.mediaDetector[0] = Bits(p.mediaDetectorOffsetX);
    b.mediaDetector[1] = Bits(p.mediaDetectorOffsetY);
    b.ySyncMaxOffset = Bits(p.ySyncMaxOffset);
    CopyText(b.machineName, sizeof b.machineName, store.machineName);
}

INT LoadEpromBlock(tag_EPROM_DATA *block) {
    if (block == nullptr) return 0;
    INT length = sizeof(tag_EPROM_DATA);
    // length goes in as the block size and must come back unchanged, so a short read fails.
    if (SYS_EPROM_Read(block, kEpromAddress, &length) != 1) return 0;
    if (length != static_cast<INT>(sizeof(tag_EPROM_DATA))) return 0;
    return ComputeCrc32(block, kEpromCrcBytes) == block->crc ? 1 : 0;
}

INT SaveEpromBlock(tag_EPROM_DATA *block) {
    if (block == nullptr) return 0;
    // The CRC word is set before the write and stays set even when a later step fails.
    block->crc = ComputeCrc32(block, kEpromCrcBytes);
    if (SYS_EPROM_Write(block, kEpromAddress, sizeof(tag_EPROM_DATA)) != 1) return 0;
    ::Sleep(kSettleAfterWriteMs);
    // Read back into a block of its own, so that a failed read-back leaves the caller's block as
    // it was rather than half overwritten.
    tag_EPROM_DATA back;
    std::memset(&back, 0, sizeof back);
    if (LoadEpromBlock(&back) != 1) return 0;
    // The comparison covers the CRC word but not the four bytes after it.
    if (std::memcmp(&back, block, kEpromCrcBytes + sizeof block->crc) != 0) return 0;
    *block = back;
    return 1;
}

INT EraseEpromBlock() {
    tag_EPROM_DATA erased;
    std::memset(&erased, 0xFF, sizeof erased);
    erased.crc = kEpromErasedCrcWord;
    // The board call's result is returned unchanged.
    return SYS_EPROM_Write(&erased, kEpromAddress, sizeof erased);
}

} // namespace ktx
