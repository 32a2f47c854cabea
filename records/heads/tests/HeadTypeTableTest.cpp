// The head-type table against the per-type decisions the code made before it had the table: each
// property of every type (and of types outside the table) gives what the old test of the type's
// number gave. A changed row shows here with the property and the type named.
#include "records/heads/HeadTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using heads::Of;

// Types run from -2 to three past the table's count, so negative and past-the-end numbers are
// checked alongside every row. For those, the table must give what the old tests gave when no case
// matched.
constexpr int kFirst = -2, kLast = heads::kHeadTypes + 3;

// Both functions turn a type number into a double. Bools, enums, counts, floats and string lengths
// can then all be compared by one EXPECT_EQ in one loop.
struct Pinned {
    std::string property;
    std::function<double(int)> table; // the table's answer for a type
    std::function<double(int)> old;   // the old comparison's answer
};

// A bool argument picks this overload over the template, since a non-template is preferred on an
// equal match; true compares as 1 and false as 0.
double D(bool b) {
    return b ? 1 : 0;
}
// An enum goes through int, so two answers match when the enumerators have the same underlying
// value, whatever their names.
template <class E> double D(E e) {
    return static_cast<double>(static_cast<int>(e));
}

// Each entry's second lambda restates the earlier per-type comparison, kept in its own form
// (switch, chained ifs, ternaries). A row of the table that drifts from those comparisons then
// fails for that property and type.
std::vector<Pinned> Properties() {
    using namespace heads;
    return {
        {"kj", [](int t) { return D(Of(t).kj); }, [](int t) { return D(t == 25 || t == 31); }},
        {"kjTable", [](int t) { return D(Of(t).kjTable); },
         [](int t) {
             // Type 31 is tested before 25, each with its own row set; every other type, in the
             // table or not, has none.
             return D(t == 31 ? KjTable::kRows2688 : t == 25 ? KjTable::kRows2656 : KjTable::kNone);
         }},
        {"kjOffsetColumns", [](int t) { return double(Of(t).kjOffsetColumns); },
         [](int t) { return double(t == 31 ? 480 : 396); }},
        {"slanted", [](int t) { return D(Of(t).slanted); }, [](int t) { return D(t == 17); }},
        {"rowPlacement", [](int t) { return D(Of(t).rowPlacement); },
         [](int t) {
             // Types 25 and 31 share kMirrored; any type not listed falls to kInOrder, including
             // numbers outside the table.
             switch (t) {
             case 22:
                 return D(RowPlacement::kFromBothEnds);
             case 19:
                 return D(RowPlacement::kHalvesByChannel);
             case 15:
                 return D(RowPlacement::kHalvesByBank);
             case 25:
             case 31:
                 return D(RowPlacement::kMirrored);
             default:
                 return D(RowPlacement::kInOrder);
             }
         }},
        {"reverseAlternation", [](int t) { return double(Of(t).reverseAlternation); },
         [](int t) {
             // The values are compared as numbers (1, 2 or 4), so the table's field must hold that
             // exact count, not just a nonzero flag.
             switch (t) {
             case 2:
             case 10:
             case 11:
             case 12:
                 return 1.0;
             case 13:
             case 24:
             case 28:
                 return 2.0;
             case 29:
                 return 4.0;
             default:
                 return 0.0;
             }
         }},
        {"twoBitData", [](int t) { return D(Of(t).twoBitData); },
         [](int t) {
             // This set is exactly the union of the types given a nonzero reverseAlternation
             // above.
             switch (t) {
             case 2:
             case 10:
             case 11:
             case 12:
             case 13:
             case 24:
             case 28:
             case 29:
                 return 1.0;
             default:
                 return 0.0;
             }
         }},
        {"alternatingRows", [](int t) { return D(Of(t).alternatingRows); },
         [](int t) { return D(t == 13 || t == 24 || t == 28 || t == 29); }},
        // Where the nozzle map and the test prints' nozzle order put nozzle 250.
        {"nozzleBlockGap", [](int t) { return 250.0 + Of(t).nozzleBlockGap * (250 / 100); },
         [](int t) { return t == 28 ? 104 * (250 / 100) + 250 % 100 : 250.0; }},
        {"chartRowsPerChannelKept", [](int t) { return double(Of(t).chartRowsPerChannelKept); },
         [](int t) { return t == 28 ? 60.0 : 0.0; }},
        {"widensGrayColumns", [](int t) { return D(Of(t).widensGrayColumns); },
         [](int t) { return D(t == 15); }},
        {"waveform", [](int t) { return D(Of(t).waveform); },
         [](int t) {
             // The gray-mode set-up's order of tests.
             if (t == 19) return D(WaveformKind::kMovar);
             // The ranges tested here do not overlap, so the order of the tests does not change
             // any answer. Types 27 to 29 are all kEpson here; epsonWave below tells them apart.
             if (t >= 26 && t <= 29) return D(WaveformKind::kEpson);
             if (t == 13) return D(WaveformKind::kKmFireWave);
             switch (t) {
             case 14:
             case 16:
             case 17:
             case 22:
             case 23:
             case 24:
                 return D(WaveformKind::kDriverFile);
             default:
                 break;
             }
             // Type 10 is reached only after the switch falls through with break.
             if (t == 10) return D(WaveformKind::kRicoh);
             return D(WaveformKind::kNone);
         }},
        {"epsonWave", [](int t) { return D(Of(t).epsonWave); },
         [](int t) {
             // Types 27 and 28 share the table wave; 29 is switched and 26 uses the regime, so
             // each of 26 to 29 gets a different answer.
             if (t == 27 || t == 28) return D(EpsonWave::kTable);
             if (t == 29) return D(EpsonWave::kSwitched);
             return D(t == 26 ? EpsonWave::kRegime : EpsonWave::kNone);
         }},
        {"EpsonDriverLevel", [](int t) { return D(Of(t).EpsonDriverLevel()); },
         [](int t) { return D(t >= 27 && t <= 29); }},
        {"waveformOnVoltagePage", [](int t) { return D(Of(t).waveformOnVoltagePage); },
         [](int t) {
             // This is the same set as waveformAtStart below, except that type 24 is missing here.
             switch (t) {
             case 10:
             case 14:
             case 16:
             case 17:
             case 18:
             case 23:
             case 26:
             case 28:
             case 29:
                 return 1.0;
             default:
                 return 0.0;
             }
         }},
        {"waveFileFromPath", [](int t) { return D(Of(t).waveFileFromPath); },
         [](int t) { return D(t == 24); }},
        {"driverWaveFlags", [](int t) { return double(Of(t).driverWaveFlags); },
         [](int t) { return t == 14 || t == 23 ? 3.0 : 1.0; }},
        {"waveFollowsTemperature", [](int t) { return D(Of(t).waveFollowsTemperature); },
         [](int t) { return D(t == 28); }},
        {"phaseFollowsDirection", [](int t) { return D(Of(t).phaseFollowsDirection); },
         [](int t) { return D(t == 19); }},
        {"voltage", [](int t) { return D(Of(t).voltage); },
         [](int t) {
             // Only types 10, 13, 28 and 29 leave the standard family.
             if (t == 10) return D(VoltageFamily::kRicoh);
             if (t == 13) return D(VoltageFamily::kKm);
             if (t == 28 || t == 29) return D(VoltageFamily::kEpsonBoard);
             return D(VoltageFamily::kStandard);
         }},
        {"stdVoltage", [](int t) { return D(Of(t).stdVoltage); },
         [](int t) {
             // Types 28, 29 and 10 share kNotWritten; type 9 alone sums before going by card.
             if (t == 28 || t == 29 || t == 10) return D(StdVoltage::kNotWritten);
             if (t == 15) return D(StdVoltage::kPerBank);
             if (t == 9) return D(StdVoltage::kSumsThenByCard);
             return D(StdVoltage::kByCard);
         }},
        {"skipsVoltageCheck", [](int t) { return D(Of(t).skipsVoltageCheck); },
         [](int t) { return D(t == 10 || t == 13); }},
        {"boardReadingFloats", [](int t) { return double(Of(t).boardReadingFloats); },
         [](int t) { return t == 28 || t == 29 ? (t == 28 ? 9.0 : 5.0) : 0.0; }},
        {"noMcuTemperatures", [](int t) { return D(Of(t).noMcuTemperatures); },
         [](int t) { return D(t == 26 || t == 28); }},
        {"epsonBaseVolts", [](int t) { return double(Of(t).epsonBaseVolts); },
         [](int t) {
             // The figures 2.5, 6 and 7 are exact in binary floating point, so widening them to
             // double gives exactly what widening the table's figure gives.
             return double(t == 28 ? 7.0f : t == 29 ? 6.0f : 2.5f);
         }},
        {"inkCurves", [](int t) { return D(Of(t).inkCurves); }, [](int t) { return D(t == 1); }},
        {"mcuHeadStates", [](int t) { return D(Of(t).mcuHeadStates); },
         [](int t) { return D(t == 2); }},
        {"inkConfigAtStart", [](int t) { return D(Of(t).inkConfigAtStart); },
         [](int t) { return D(t == 2); }},
        {"printModeWord", [](int t) { return double(Of(t).printModeWord); },
         [](int t) {
             // Only types 2 and 3 have a word. Type 2 starts from 0x8100001E and ORs in 0x40,
             // giving 0x8100005E; type 3 stays 0x8100001C.
             if (t != 2 && t != 3) return 0.0;
             unsigned word = t == 2 ? 0x8100001E : 0x8100001C;
             if (t == 2) word |= 0x40;
             return double(word);
         }},
        {"outputStatusShift", [](int t) { return double(Of(t).outputStatusShift); },
         [](int t) { return t == 3 ? 4.0 : 8.0; }},
        {"pulseWidthWords", [](int t) { return D(Of(t).pulseWidthWords); },
         [](int t) {
             // Type 0 has kTenths; any other unlisted type gets kNone.
             switch (t) {
             case 0:
                 return D(PulseWidthWords::kTenths);
             case 7:
                 return D(PulseWidthWords::kClamped);
             case 13:
                 return D(PulseWidthWords::kKmPair);
             case 2:
                 return D(PulseWidthWords::kGrayLevels);
             default:
                 return D(PulseWidthWords::kNone);
             }
         }},
        {"epsonBoardSetup", [](int t) { return D(Of(t).epsonBoardSetup); },
         [](int t) {
             // kCard is the default for every unlisted type, even those outside the table; type 27
             // alone gets kNone.
             switch (t) {
             case 27:
                 return D(EpsonBoardSetup::kNone);
             case 28:
                 return D(EpsonBoardSetup::kRelayPairs);
             case 29:
                 return D(EpsonBoardSetup::kRelayFour);
             default:
                 return D(EpsonBoardSetup::kCard);
             }
         }},
        {"driverVersions", [](int t) { return D(Of(t).driverVersions); },
         [](int t) {
             // The two Ricoh types and the two Epson types each get a different source.
             switch (t) {
             case 11:
                 return D(DriverVersions::kRicohG4);
             case 10:
                 return D(DriverVersions::kRicohG5);
             case 28:
                 return D(DriverVersions::kEpsonBySecondWord);
             case 29:
                 return D(DriverVersions::kEpsonFixed);
             default:
                 return D(DriverVersions::kNone);
             }
         }},
        {"sgDriveMode", [](int t) { return D(Of(t).sgDriveMode); },
         [](int t) { return D(t == 14); }},
        {"startCommand", [](int t) { return D(Of(t).startCommand); },
         [](int t) {
             // Every other type sends no start command.
             if (t == 25) return D(StartCommand::kMcu20);
             if (t == 15) return D(StartCommand::kMcu17PerBank);
             if (t == 24) return D(StartCommand::kGrayLevelTwo);
             return D(StartCommand::kNone);
         }},
        {"xhotBeforePrint", [](int t) { return D(Of(t).xhotBeforePrint); },
         [](int t) { return D(t == 15); }},
        {"xhotOnRefresh", [](int t) { return D(Of(t).xhotOnRefresh); },
         [](int t) { return D(t == 28); }},
        {"keepsDriversAtStop", [](int t) { return D(Of(t).keepsDriversAtStop); },
         [](int t) { return D(!(t != 15)); }},
        // The cleaning's head index of channel 37 and the first channel of its head.
        {"cleaningChannelsPerHead",
         [](int t) {
             // Channel 37 divided by n gives its head's index, and masking with ~(n-1) rounds 37
             // down to a multiple of n when n is a power of two. Both are packed as
             // index*1000+first. For n = 4 that is 9*1000+36 = 9036; for n = 8, 4032; for n = 16,
             // 2032.
             const int n = Of(t).cleaningChannelsPerHead;
             return double(37 / n * 1000 + (37 & ~(n - 1)));
         },
         [](int t) {
             // The default of 4 channels per head uses mask 0xFC; type 14 uses 8 (0xF8) and type
             // 15 uses 16 (0xF0). Each mask clears the low 2, 3 or 4 bits.
             unsigned index = 37 / 4, first = 37 & 0xFC;
             if (t == 14) {
                 index = 37 / 8;
                 first = 37 & 0xF8;
             } else if (t == 15) {
                 index = 37 / 16;
                 first = 37 & 0xF0;
             }
             return double(index * 1000 + first);
         }},
        {"cleansAtHeight", [](int t) { return D(Of(t).cleansAtHeight); },
         [](int t) { return D(t == 14 || t == 23); }},
        {"cleanReturnsCarriage", [](int t) { return D(Of(t).cleanReturnsCarriage); },
         [](int t) { return D(t == 14); }},
        {"cleaningSideWait", [](int t) { return D(Of(t).cleaningSideWait); },
         [](int t) { return D(t == 13); }},
        {"grayFromFireWave", [](int t) { return D(Of(t).grayFromFireWave); },
         [](int t) { return D(t == 13); }},
        {"proposedColoursPerHead", [](int t) { return double(Of(t).proposedColoursPerHead); },
         [](int t) { return t == 10 || t == 14 ? 2.0 : 1.0; }},
        {"stateExtentFactor", [](int t) { return double(Of(t).stateExtentFactor); },
         [](int t) {
             // The factor is 4 for type 28, 2 for type 27 and 1 for every other type.
             long long extent = 1;
             if (t == 28) extent *= 4;
             if (t == 27) extent *= 2;
             return double(extent);
         }},
        {"stateTwoCells", [](int t) { return D(Of(t).stateTwoCells); },
         [](int t) { return D(t == 28); }},
        {"stateOneSplit", [](int t) { return D(Of(t).stateOneSplit); },
         [](int t) { return D(t == 29); }},
        {"stateShowsSerial", [](int t) { return D(Of(t).stateShowsSerial); },
         [](int t) { return D(t == 15 || t == 25 || t == 31); }},
        // The editor's row of colour k, split s of a head with two colours (rows 8, one split).
        {"editorRowOrder", [](int t) { return D(Of(t).editorRowOrder); },
         [](int t) {
             // Types 17, 14 and 15 each have their own order; all others use the listed order.
             if (t == 17) return D(EditorRowOrder::kSplits);
             if (t == 14) return D(EditorRowOrder::kSgColours);
             if (t == 15) return D(EditorRowOrder::kFixed);
             return D(EditorRowOrder::kListed);
         }},
        {"waveformAtStart", [](int t) { return D(Of(t).waveformAtStart); },
         [](int t) {
             // The same set as waveformOnVoltagePage above, with type 24 added.
             switch (t) {
             case 10:
             case 14:
             case 16:
             case 17:
             case 18:
             case 23:
             case 24:
             case 26:
             case 28:
             case 29:
                 return 1.0;
             default:
                 return 0.0;
             }
         }},
        {"automationWaveReload", [](int t) { return D(Of(t).automationWaveReload); },
         [](int t) { return D(t == 10 || t == 14 || t == 16 || t == 17 || t == 18 || t == 22); }},
        {"stateVoltages", [](int t) { return D(Of(t).stateVoltages); },
         [](int t) {
             // Types 2 and 3 share kInterleaved; every unlisted type is kSpread.
             switch (t) {
             case 13:
                 return D(StateVoltages::kKmPairs);
             case 2:
             case 3:
                 return D(StateVoltages::kInterleaved);
             case 14:
                 return D(StateVoltages::kEveryFourth);
             case 15:
                 return D(StateVoltages::kSummed);
             default:
                 return D(StateVoltages::kSpread);
             }
         }},
        {"stateTempByHead", [](int t) { return D(Of(t).stateTempByHead); },
         [](int t) { return D(t == 22 || t == 25); }},
        {"stateMarksWindow", [](int t) { return D(Of(t).stateMarksWindow); },
         [](int t) { return D(t == 15); }},
        {"stateHeadsPerDriver", [](int t) { return double(Of(t).stateHeadsPerDriver); },
         [](int t) { return t == 16 ? 2.0 : 1.0; }},
        {"serialVoltages", [](int t) { return D(Of(t).serialVoltages); },
         [](int t) {
             // Types 28 and 29 differ; all others, inside or outside the table, get two pairs.
             return D(t == 28   ? SerialVoltages::kEightPairs
                      : t == 29 ? SerialVoltages::kSixPairs
                                : SerialVoltages::kTwoPairs);
         }},
        {"epwFile",
         [](int t) { return double(Of(t).epwFile ? std::string(Of(t).epwFile).size() : 0); },
         [](int t) {
             // The field's string is compared by length, with a null pointer counted as 0. The
             // exact names are checked in the next test.
             if (!(t == 26 || t == 28 || t == 29)) return 0.0;
             return double(std::string(t == 29 ? "qzphwave-I32.epw" : "qzphwave.epw").size());
         }},
    };
}

// Properties() is built once for the range loop. Every property is then checked against every type
// from kFirst to kLast, and a failure names both.
TEST(HeadTypeTable, EveryPropertyGivesWhatTheOldTestOfTheTypeGave) {
    for (const Pinned &p : Properties())
        for (int t = kFirst; t <= kLast; ++t)
            EXPECT_EQ(p.old(t), p.table(t)) << p.property << " of head type " << t;
}

// The figures the old per-type lists held: the device controller's channels and gray column, the
// voltage page's layout and limits, the editor's names, rows and positions, the two pitches.
TEST(HeadTypeTable, FiguresOfTheOldListsAreKept) {
    // One entry per type, in type order from 0; the loop reads the first kHeadTypes of them.
    const int channels[] = {1,  2, 2, 2, 1, 1, 1,  4, 2, 2, 4, 2, 2, 4, 8, 16, 4,
                            32, 4, 4, 6, 4, 4, 12, 4, 1, 8, 4, 8, 8, 4, 1, 1};
    // The gray column for each type, in the same order as the channel counts.
    const int gray[] = {0, 1, 2,  2, 1, 1, 1, 2, 16, 0, 4, 2, 1, 6, 2, 2, 1,
                        1, 1, 32, 3, 3, 4, 2, 4, 1,  4, 2, 8, 6, 4, 1, 1};
    for (int t = 0; t < heads::kHeadTypes; ++t) {
        EXPECT_EQ(channels[t], Of(t).channelsPerHead) << t;
        EXPECT_EQ(gray[t], Of(t).grayColumn) << t;
    }
    // Numbers just outside the table, -1 and kHeadTypes, must fall back to one channel and gray
    // column 0.
    EXPECT_EQ(1, Of(-1).channelsPerHead);
    EXPECT_EQ(0, Of(heads::kHeadTypes).grayColumn);

    // Row 14 of the voltage page's layout: {8, 2, 1, 3, 1, 0, 2, 14, 10, 4}.
    const heads::VoltageLayout &l = Of(14).voltageLayout;
    // Only the last eight of the ten figures in the comment are checked. Putting them in one
    // vector shows every differing figure in one failure message.
    EXPECT_EQ(
        (std::vector<UINT32>{1, 3, 1, 0, 2, 14, 10, 4}),
        (std::vector<UINT32>{l.measuredVolts, l.measuredTemps, l.tempRows, l.pulseRows,
                             l.voltageLabels, l.tempLabels, l.pulseLabels, l.measuredLabels}));
    // Each limit is compared exactly as a float; 28.5 is exact in binary, so no tolerance is
    // needed.
    const struct {
        int type;
        float limit;
    } limits[] = {{7, 105}, {10, 23}, {15, 28.5f}, {29, 32}, {18, 36}, {22, 80}, {24, 28}, {0, 20}};
    for (const auto &c : limits)
        EXPECT_EQ(c.limit, Of(c.type).voltageLimit) << c.type;

    EXPECT_STREQ("qzphwave-I32.epw", Of(29).epwFile);
    EXPECT_STREQ("qzphwave.epw", Of(26).epwFile);
    EXPECT_STREQ("Ricoh-G5", Of(10).name);
    EXPECT_STREQ("E3200", Of(28).name);
    // Type 29 has an Epson wave file but no name: its name pointer must be null.
    EXPECT_EQ(nullptr, Of(29).name);
    // For type 10, entries 1 and 2 of the row order must sum to 3.
    EXPECT_EQ(3, Of(10).rowOrder[2] + Of(10).rowOrder[1]);
    EXPECT_DOUBLE_EQ(11.81, Of(10).rowPositionMm[3]);
    // The two pitches of type 15 differ in their last digits. The nozzle pitch is compared as a
    // double and the chart pitch as a float, each within a few units in the last place.
    EXPECT_DOUBLE_EQ(0.1693, Of(15).nozzlePitchMm);
    EXPECT_FLOAT_EQ(0.16933f, Of(15).chartPitchMm);
    EXPECT_DOUBLE_EQ(1.0, Of(33).nozzlePitchMm);
}

} // namespace
