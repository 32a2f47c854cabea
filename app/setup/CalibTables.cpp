/*
 * Reads and writes the per-speed X offset tables of the printer parameters, choosing the gray or
 * the normal table. LoadCells and StoreCells move the same pairs in opposite directions between
 * those tables and a head configuration record's cells, walking the layout with ForEachCell and
 * reaching each table slot through the channel map. It also turns a shown correction into stored
 * dots, collects the shown fields as bytes so two parameter sets can be compared, and fills the
 * default record.
 */
#include "app/setup/CalibTables.h"

#include <cstring>

namespace zira::calib {

int ResolutionFactor(float xDpi, float calibrationDpi) {
    // The negated tests also catch NaN, so any resolution that is not positive gives 1.
    if (!(calibrationDpi > 0.0f) || !(xDpi > 0.0f)) return 1;
    // The + 0.1 lets a quotient just under a whole number count as that number: 719.9 / 360 + 0.1
    // gives 2.0997, which becomes 2. A quotient of 300 / 720 gives 0, which is raised to 1, and
    // anything from 1000 up is held to 1000 before the int cast.
    const double f = double(xDpi) / calibrationDpi + 0.1;
    if (f >= 1000.0) return 1000;
    const int factor = static_cast<int>(f);
    return factor < 1 ? 1 : factor;
}

INT32 StoredCorrection(int factor, float value) {
    const double v = double(factor) * value;
    // The value is moved 0.1 away from zero before truncating: factor 2 and value -1.46 give -2.92
    // - 0.1 = -3.02, which becomes -3.
    return static_cast<INT32>(value < 0.0f ? v - 0.1 : v + 0.1);
}

INT32 (*OffsetTable(tag_PRINT_PARAM &p, bool gray))[ktx::kMaxChannels][2] {
    return gray ? p.grayChannelXOffset : p.channelXOffset;
}

INT32 *BidirTable(tag_PRINT_PARAM &p, bool gray) {
    return gray ? p.grayBidirCorrection : p.xPassValue;
}

INT32 *SecondTable(tag_PRINT_PARAM &p, bool gray) {
    return gray ? p.bidirCorrectionMultiBit : p.bidirCorrection1Bit;
}

void LoadCells(tag_PrintHeadOpt &record, tag_PRINT_PARAM &p, bool gray, int speed, bool headY) {
    // This accepts speeds 0..3, while CopySpeedTable only takes 0..2.
    if (speed < 0 || speed > 3) return;
    SpeedTable &table = OffsetTable(p, gray)[speed];
    ForEachCell(p, [&](int g, int h, int c, int ch) {
        record.xOffset2[g][h][c][0] = table[ch][0];
        record.xOffset2[g][h][c][1] = table[ch][1];
    });
    if (headY)
        ForEachHead(p, [&](int g, int h) { record.yOffset2[g][h] = p.calibrationHeadY[g][h]; });
}

void StoreCells(const tag_PrintHeadOpt &record, tag_PRINT_PARAM &p, bool gray, int speed,
                bool headY) {
    if (speed < 0 || speed > 3) return;
    SpeedTable &table = OffsetTable(p, gray)[speed];
    ForEachCell(p, [&](int g, int h, int c, int ch) {
        // The channel number comes from the map. A channel below the installed count takes the
        // record's pair, and only in this mode's table.
        if (ch < p.channelCount) {
            table[ch][0] = record.xOffset2[g][h][c][0];
            table[ch][1] = record.xOffset2[g][h][c][1];
        } else {
            // Not installed: nothing prints on it, in neither mode.
            p.channelXOffset[speed][ch][0] = p.channelXOffset[speed][ch][1] = 0;
            p.grayChannelXOffset[speed][ch][0] = p.grayChannelXOffset[speed][ch][1] = 0;
        }
    });
    if (headY)
        ForEachHead(p, [&](int g, int h) { p.calibrationHeadY[g][h] = record.yOffset2[g][h]; });
}

void CopySpeedTable(tag_PRINT_PARAM &p, bool gray, int from, int to) {
    // Out-of-range or equal indices return here, so the memcpy never copies a table onto itself.
    if (from < 0 || from > 2 || to < 0 || to > 2 || from == to) return;
    auto table = OffsetTable(p, gray);
    std::memcpy(table[to], table[from], sizeof(SpeedTable));
}

// The fields are appended in a fixed order at their full sizes, so two results compare equal byte
// for byte only when every listed field is equal.
std::vector<BYTE> ShownFields(const tag_PRINT_PARAM &p) {
    std::vector<BYTE> bytes;
    auto add = [&bytes](const auto &field) {
        const auto *at = reinterpret_cast<const BYTE *>(&field);
        bytes.insert(bytes.end(), at, at + sizeof field);
    };
    add(p.xDpi);
    add(p.axisTail108);
    add(p.xPassValue);
    add(p.colourFactor);
    add(p.colourCount);
    add(p.headsPerColour);
    add(p.rowsPerHead);
    add(p.channelMap);
    add(p.channelCount);
    add(p.bidirCorrection1Bit);
    add(p.bidirCorrectionMultiBit);
    add(p.calibrationHeadY);
    add(p.channelXOffset);
    add(p.grayChannelXOffset);
    add(p.grayBidirCorrection);
    return bytes;
}

void DefaultRecord(tag_PrintHeadOpt &record) {
    // The record is zeroed first, so every field not set below is 0. The channel map is then
    // numbered 0, 1, 2, … in group, head, slot nesting order, and every standard step is 1.0.
    std::memset(&record, 0, sizeof record);
    record.colorCount = 4;
    record.groupCount = 1;
    record.jetsPerGroup = 384;
    record.splitCount = 3;
    record.reserved212 = 1;
    record.dataLines = 128;
    record.passRow[0] = 0x101;
    record.passRow[1] = 0x201;
    record.passRow[3] = 0x401;
    record.passRow[7] = 0x801;
    UINT32 n = 0;
    for (auto &group : record.channel)
        for (auto &head : group)
            for (UINT32 &channel : head)
                channel = n++;
    for (float &step : record.standardStep)
        step = 1.0f;
}

} // namespace zira::calib
