#include "app/core/HeadConfigRead.h"

#include "app/core/FileBytes.h"
#include "records/Figures.h"
#include "records/Units.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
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
// The application applies the first record only: the header's current index is set to it.
constexpr int kUsedRecord = 0;

// The first figure of the header or of the record the application uses that lies outside what
// any machine has, or null: the resolutions become dots and the counts the rows of every pass
// buffer and slot (and, through the parameters, of "sysparam.cfg", which holds them to the same
// ranges). The other records are taken as read: nothing uses their figures, and the editor leaves
// them unchecked (a draft record may hold any number).
const char *FigureOutOfRange(CTELQOager &config) {
    const tag_PrintHeadCfg &header = *config.GetHeader();
    if (const char *field =
            ktx::FigureOutOfRange({ktx::Resolution("encoderDpi", header.encoderDpi)}))
        return field;
    const tag_PrintHeadOpt *used = config.GetConfig(kUsedRecord);
    if (!used) return nullptr;
    return ktx::FigureOutOfRange({
        ktx::Resolution("headDpi", used->headDpi),
        {"jetsPerGroup", double(used->jetsPerGroup), 0, ktx::kMaxFigureJets},
        {"dataLines", double(used->dataLines), 0, ktx::kMaxFigureDataLines},
        {"dataLineOffset", double(used->dataLineOffset), 0, ktx::kMaxFigureDataLines},
        {"spotColorCount", double(used->spotColorCount), 0, headcfg::kColors},
    });
}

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

// The bytes of a file of the current layout up to the end of its records, when the file ends
// there or inside the sum word after them (which is never compared); else 0.
size_t RecordsEndBeforeTheirSum(const BYTE *data, size_t size) {
    constexpr size_t kHeadBytes = 4 + sizeof(tag_PrintHeadCfg);
    if (!data || size < kHeadBytes) return 0;
    UINT32 count = 0;
    std::memcpy(&count, data + 4 + offsetof(tag_PrintHeadCfg, recordCount), sizeof count);
    if (count > kMaxHeadConfigs) return 0;
    const size_t end = kHeadBytes + size_t{count} * sizeof(tag_PrintHeadOpt);
    return size >= end && size < end + sizeof(UINT32) ? end : 0;
}

// What the reader took, as the application uses it; 0 (and nothing held) when it is refused.
int TakeAsRead(CTELQOager &config, int read, const tag_PrintHeadCfg &previous,
               const char **outOfRange) {
    const bool taken = read || config.GetLastReadResult() == headcfg::kReadDamaged;
    tag_PrintHeadCfg &header = *config.GetHeader();
    const char *field = taken ? FigureOutOfRange(config) : nullptr;
    if (outOfRange) *outOfRange = field;
    if (!taken || field || header.recordCount > kMaxHeadConfigs) {
        config.RemoveAll();
        header = previous;
        return 0;
    }
    header.selectedRecord = kUsedRecord;
    // The second offset conversion of newer files is not offered: its flag is cleared.
    header.deviceCode = 0;
    for (int i = 0; tag_PrintHeadOpt *record = config.GetConfig(i); ++i)
        ConvertOffsets(*record, header.encoderDpi);
    return 1;
}

} // namespace

int ReadHeadConfigFile(CTELQOager &config, LPCTSTR path, const char **outOfRange) {
    if (outOfRange) *outOfRange = nullptr;
    // Only the current layout counts, whatever the file's name says.
    std::vector<BYTE> bytes;
    ULONGLONG length = 0;
    if (!path || !ReadFileHead(path, bytes, kMostBytes, &length)) {
        config.RemoveAll();
        return 0;
    }
    return ReadHeadConfigData(config, bytes.data(), bytes.size(), outOfRange);
}

int ReadHeadConfigData(CTELQOager &config, const BYTE *data, size_t size, const char **outOfRange) {
    const tag_PrintHeadCfg previous = *config.GetHeader();
    config.RemoveAll();
    // The sum word is not compared (a sum that is off is taken), so a file that ends right after
    // its last record, or 1 to 3 bytes into the sum word, is whole: it is read as if it ended in
    // a sum that is off.
    std::vector<BYTE> withSum;
    if (const size_t end = RecordsEndBeforeTheirSum(data, size)) {
        withSum.assign(data, data + end);
        withSum.resize(end + sizeof(UINT32));
        data = withSum.data();
        size = withSum.size();
    }
    // The application reads the version word 0x20160501 itself in 1/100 mm, unlike the editor.
    const int read = config.LoadFromData(data, size, headcfg::OldUnitRule::kThroughMicrometres);
    return TakeAsRead(config, read, previous, outOfRange);
}

} // namespace zira
