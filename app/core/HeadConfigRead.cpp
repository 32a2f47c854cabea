#include "app/core/HeadConfigRead.h"

#include "app/core/FileBytes.h"
#include "records/Units.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace zira {

namespace {

// The reader leaves every offset in micrometres (older files' tables multiplied by 10).
constexpr double kUnitsPerMm = 1000.0;
// The longest start of a file that is read: magic, header, the most records and the checksum.
// What follows is not needed.
constexpr size_t kMostBytes =
    4 + sizeof(tag_PrintHeadCfg) + size_t{kMaxHeadConfigs} * sizeof(tag_PrintHeadOpt) + 4;
constexpr INT32 kNoSmallest = 0xF00000;

// Both offset tables of a record to dots; the reference table shifted so that its smallest
// offset in each direction is 0.
void ConvertOffsets(tag_PrintHeadOpt &record, double dpi) {
    record.colorCount = std::min<UINT32>(record.colorCount, headcfg::kColors);
    record.groupCount = std::min<UINT32>(record.groupCount, headcfg::kGroups);
    record.splitCount = std::min<UINT32>(record.splitCount, headcfg::kSplits);
    INT32 smallest[2] = {kNoSmallest, kNoSmallest};
    auto eachCell = [&record](const std::function<void(INT32 &, INT32 &, int)> &apply) {
        for (UINT32 c = 0; c < record.colorCount; ++c)
            for (UINT32 g = 0; g < record.groupCount; ++g)
                for (UINT32 s = 0; s < record.splitCount; ++s)
                    for (int d = 0; d < 2; ++d)
                        apply(record.xOffset[c][g][s][d], record.xOffset2[c][g][s][d], d);
    };
    eachCell([&](INT32 &reference, INT32 &current, int d) {
        reference = ktx::MmToDots(reference / kUnitsPerMm, dpi);
        current = ktx::MmToDots(current / kUnitsPerMm, dpi);
        smallest[d] = std::min(smallest[d], reference);
    });
    // Dots stay within 1e9 either way, so the difference fits.
    eachCell([&](INT32 &reference, INT32 &, int d) { reference -= smallest[d]; });
}

// What the reader took, as the application uses it; 0 (and nothing held) when it is refused.
int TakeAsRead(CTELQOager &config, int read, const tag_PrintHeadCfg &previous) {
    const bool taken = read || config.GetLastReadResult() == headcfg::kReadDamaged;
    tag_PrintHeadCfg &header = *config.GetHeader();
    if (!taken || header.recordCount > kMaxHeadConfigs) {
        config.RemoveAll();
        header = previous;
        return 0;
    }
    header.selectedRecord = 0;
    // The second offset conversion of newer files is not offered: its flag is cleared.
    header.deviceCode = 0;
    for (int i = 0; tag_PrintHeadOpt *record = config.GetConfig(i); ++i)
        ConvertOffsets(*record, header.encoderDpi);
    return 1;
}

} // namespace

int ReadHeadConfigFile(CTELQOager &config, LPCTSTR path) {
    // Only the current layout counts, whatever the file's name says.
    std::vector<BYTE> bytes;
    ULONGLONG length = 0;
    if (!path || !ReadFileHead(path, bytes, kMostBytes, &length)) {
        config.RemoveAll();
        return 0;
    }
    return ReadHeadConfigData(config, bytes.data(), bytes.size());
}

int ReadHeadConfigData(CTELQOager &config, const BYTE *data, size_t size) {
    const tag_PrintHeadCfg previous = *config.GetHeader();
    config.RemoveAll();
    // The application reads the version word 0x20160501 itself in 1/100 mm, unlike the editor.
    const int read = config.LoadFromData(data, size, headcfg::OldUnitRule::kThroughMicrometres);
    return TakeAsRead(config, read, previous);
}

} // namespace zira
