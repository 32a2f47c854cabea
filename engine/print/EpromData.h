// The device parameter block: a 1304-byte snapshot of the machine's motion configuration that the
// application stores in the main control board's EPROM at address 0 and reads back at start-up.
// The print manager owns its format and the three board operations (load, save, erase); the block
// is guarded by a CRC-32 over its first 1296 bytes.
//
// Float settings of the printer parameters that the block keeps in 32-bit words (188..235, 236)
// are stored as their bit patterns, so a block loads back to exactly the values stored.
#pragma once

#include "formats/Checksum.h"
#include "records/PrintParam.h"
#include "platform/WinTypes.h"

#include <cstddef>

struct tag_EPROM_DATA {
    UINT32 marker;        // 0: kEpromMarker
    UINT32 date;          // 4: (year << 16) | (month << 8) | day of the store
    CHAR operatorName[16]; // 8: zero-terminated, at most 15 characters
    FLOAT xDpi;           // 24: X resolution
    UINT32 mainCardType;  // 28: parameter word 57716
    UINT32 chosenOptions; // 32: option bits chosen in the store dialog (kEpromOptionBits)
    UINT32 machineKind;   // 36
    UINT32 axisFlags;     // 40: parameter word 100
    // 44..63: millimetres to 0.1 of X dot counts: parameter words 36, 57920, 76372, 76376, 76352.
    FLOAT rightAccelMm;   // 44
    FLOAT leftAccelMm;    // 48
    FLOAT uvLampOffset2Mm; // 52
    FLOAT uvLampOffset3Mm; // 56
    FLOAT uvLampOffset1Mm; // 60
    FLOAT uvLampDistanceMm; // 64
    BYTE zero68[16];
    FLOAT xTravelMm;      // 84: whole millimetres
    FLOAT mediaDistanceMm; // 88: of parameter word 76364 (Y units) / 48
    FLOAT wipeXPos;       // 92: mm
    BYTE zero96[8];
    FLOAT mediaEdgeMm;    // 104: of parameter word 228
    BYTE zero108[4];
    DOUBLE xMoveModule;   // 112: int(Xr / 25.4 + 0.45) x parameter float 84
    DOUBLE yMoveModule;   // 120: parameter float 88 x Yr x 48 / 25.4
    DOUBLE yEncoderScale; // 128: parameter float 104
    FLOAT xAccelMm;       // 136: DotsToMm of int(word 92 x 2000 / float 84) at Yr
    FLOAT yAccelMm;       // 140: DotsToMm of int(word 96 x 2000 / float 88 / 48) at Yr
    FLOAT xDistanceMm[ktx::kSpeedLevels]; // 144: speed table, X dots to mm
    FLOAT yDistanceMm[ktx::kSpeedLevels]; // 164: speed table, Y units / 48 to mm
    FLOAT axisTail112;    // 184: parameter float 112
    UINT32 mediaOrigin[3]; // 188: bits of parameter floats 196, 200, 204
    UINT32 headHeight[7];  // 200: bits of parameter floats 34864..34888
    UINT32 mediaDetector[2]; // 228: bits of parameter floats 131444, 131448
    UINT32 ySyncMaxOffset; // 236: bits of parameter float 8
    CHAR machineName[33];  // 240: zero-terminated, at most 32 characters
    BYTE zero273[1023];
    UINT32 crc;            // 1296: ComputeCrc32 of bytes 0..1295
    BYTE zero1300[4];      // not covered by the CRC
};

ZIRA_RECORD_SIZE(tag_EPROM_DATA, 1304);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, date, 4);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, operatorName, 8);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, xDpi, 24);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, chosenOptions, 32);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, rightAccelMm, 44);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, uvLampDistanceMm, 64);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, xTravelMm, 84);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, mediaEdgeMm, 104);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, xMoveModule, 112);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, xAccelMm, 136);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, xDistanceMm, 144);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, yDistanceMm, 164);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, axisTail112, 184);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, mediaOrigin, 188);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, headHeight, 200);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, mediaDetector, 228);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, ySyncMaxOffset, 236);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, machineName, 240);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, zero273, 273);
ZIRA_RECORD_OFFSET(tag_EPROM_DATA, crc, 1296);

namespace ktx {

inline constexpr UINT32 kEpromMarker = 0x2016;
inline constexpr UINT32 kEpromAddress = 0;
inline constexpr size_t kEpromCrcBytes = offsetof(tag_EPROM_DATA, crc);
inline constexpr UINT32 kEpromErasedCrcWord = 0x0010FF01; // never the CRC of 1296 bytes 0xFF
// The option bits the store dialog may choose (of the option word, parameter word 17420).
inline constexpr UINT32 kEpromOptionBits = 0x7D2; // bits 1, 4, 6, 7, 8, 9, 10

// The print manager's CRC-32 (reflected 0xEDB88320, start all ones, no final complement).
inline UINT32 ComputeCrc32(const void *data, size_t size) {
    return editcommon::Crc32(data, size);
}

// What the store dialog puts in the block besides the printer parameters.
struct EpromStoreInfo {
    UINT32 year = 0, month = 0, day = 0;
    const char *operatorName = nullptr; // cut to 15 characters
    const char *machineName = nullptr;  // cut to 32 characters
    UINT32 chosenOptions = 0;           // only kEpromOptionBits are kept
};

// The block as the configuration store fills it from the printer parameters: zeroed first, every
// figure converted as the format says; the CRC word is left 0 (SaveEpromBlock computes it).
ZIRA_EXPORT void FillEpromData(tag_EPROM_DATA &block, const tag_PRINT_PARAM &param,
                               const EpromStoreInfo &store);

// Reads the block from the board. 1 when all 1304 bytes came back and the CRC of bytes 0..1295
// equals the CRC word; else 0 (the block then holds what was read).
ZIRA_EXPORT INT LoadEpromBlock(tag_EPROM_DATA *block);

// Stores the block's CRC in its CRC word, writes it to the board and reads it back: 1 when the
// board gave back the block unchanged (the block then holds what was read); 0 for a null block,
// a failed write or a failed read-back, which leave the block as the caller gave it (apart from
// its CRC word).
ZIRA_EXPORT INT SaveEpromBlock(tag_EPROM_DATA *block);

// Writes the erased block (1304 bytes 0xFF, kEpromErasedCrcWord in the CRC word): the write's
// result. An erased block never loads.
ZIRA_EXPORT INT EraseEpromBlock();

} // namespace ktx
