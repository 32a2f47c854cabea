// The head-type table: one row per printhead type (the parameter record's head type, 0..32), with
// every fact the system asks of a type: its nozzle rows and the editor's name for it, the voltage
// page's layout, its waveform and voltage families, and the particular handling some types need in
// the data processing, the device controller, the board library and the charts. Code asks a row by
// the property's name, never by the type's number: a new head type is one more row.
//
// Header only and at the bottom of the tree, so that the device controller, the print data
// processing, the board library, the application and the head configuration editor read one table.
#pragma once

#include "platform/WinTypes.h"

#include <array>

namespace heads {

inline constexpr int kHeadTypes = 33;

// How a type's waveform and gray levels reach its head drivers.
enum class WaveformKind {
    kNone,       // the gray mode is set by the card and driver type alone
    kMovar,      // gray parameters through the movar call, phase by print direction
    kEpson,      // Epson waveform records (the kind of record: EpsonWave)
    kKmFireWave, // the fire waveform kept in the parameter record (kmwave.wdt)
    kDriverFile, // waveform files loaded into the head-driver boards
    kRicoh,      // Ricoh time-segment gray tables
};

// The Epson waveform record a type takes.
enum class EpsonWave { kNone, kRegime, kTable, kSwitched };

// How a type's voltages are set and read back.
enum class VoltageFamily {
    kStandard,   // set-voltage words per channel, read back through the microcontrollers
    kRicoh,      // drivers report their voltages; offsets on the standard voltage
    kKm,         // output enable and voltage pairs of the fire waveform's heads
    kEpsonBoard, // the head-driver boards adjust their voltages themselves
};

// What the standard-voltage update writes.
enum class StdVoltage { kByCard, kNotWritten, kPerBank, kSumsThenByCard };

// The slot row a channel's nozzle lands on.
enum class RowPlacement {
    kInOrder,
    kFromBothEnds,    // a row's nozzles from both ends of a 400-row layout
    kHalvesByChannel, // halves swapped, odd channels reversed
    kHalvesByBank,    // halves placed by the channel's bank bit
    kMirrored,        // the mirrored order when the head is mirrored
};

// The KJ heads' nozzle table (2656 nozzles in one block, or 2688 in ten blocks).
enum class KjTable { kNone, kRows2656, kRows2688 };

// The pulse-width words the board library sends for a type.
enum class PulseWidthWords { kNone, kTenths, kClamped, kKmPair, kGrayLevels };

// How the board library sends an Epson type's voltage table to a head.
enum class EpsonBoardSetup { kCard, kNone, kRelayPairs, kRelayFour };

// How the driver link reads a board's version words into its delay and mode.
enum class DriverVersions { kNone, kRicohG4, kRicohG5, kEpsonBySecondWord, kEpsonFixed };

// The command the device start sends for a type once the boards are up.
enum class StartCommand { kNone, kMcu20, kMcu17PerBank, kGrayLevelTwo };

// How the head configuration editor orders a head's rows when it lays out a head.
enum class EditorRowOrder {
    kListed,    // the listed row order, reversed for a reversed head
    kSplits,    // the 32-row head's split order
    kSgColours, // the SG order with two or more colours per head, else as listed
    kFixed,     // the listed order, never reversed, colours not offset along Y
};

// How the voltage state display takes voltage i of a head whose first channel is c from the two
// sets of voltages the boards report (first: the printer information's second per-channel set,
// second: its third).
enum class StateVoltages {
    kSpread,      // first at c + i x (channels per head / voltages per head)
    kKmPairs,     // first at c and c + 2, then second at c + i - 2, six at most
    kInterleaved, // even i from first, odd i from second, at c + i / 2, four at most
    kEveryFourth, // first at c + 4 i
    kSummed,      // first plus second at c + 8 i
};

// The head voltages the voltage page takes from a head's serial number: where their character
// pairs stand and how long the number must be.
enum class SerialVoltages {
    kTwoPairs,   // two pairs at 17 and 19 of 24 characters or more, and the third from character 21
    kEightPairs, // eight pairs at 1, 3, .. 15 of 24 characters or more
    kSixPairs,   // six pairs at 5, 11, .. 35 of 38 characters or more; two read give 5 + 1
};

// The voltage page's rows per head beyond the set voltages (which are the gray column) and the
// label groups of its rows.
struct VoltageLayout {
    UINT32 measuredVolts = 0;
    UINT32 measuredTemps = 0;
    UINT32 tempRows = 0;
    UINT32 pulseRows = 0;
    UINT32 voltageLabels = 0;
    UINT32 tempLabels = 0;
    UINT32 pulseLabels = 0;
    UINT32 measuredLabels = 0;
};

struct HeadTypeDesc {
    // The head configuration editor's name of the type; null for a type it does not offer.
    const char *name = nullptr;
    // Print channels (nozzle rows) of one head.
    INT32 channelsPerHead = 1;
    // The set-voltage rows per head of the voltage page, which the gray-mode set-up also takes as
    // its column count.
    INT32 grayColumn = 0;
    // The editor's row order and nozzle row positions (mm); unlisted entries are row 0 and 0 mm.
    std::array<INT8, 16> rowOrder{};
    std::array<double, 16> rowPositionMm{};
    VoltageLayout voltageLayout{};
    FLOAT voltageLimit = 20.0f; // the highest set voltage, V
    // The nozzle pitch of the data processing, and the finer figure the test charts' divisor uses.
    double nozzlePitchMm = 1.0;
    FLOAT chartPitchMm = 1.0f;

    // The data processing.
    bool kj = false; // KJ heads: 2656 nozzles, their own converter and tail
    KjTable kjTable = KjTable::kNone;
    INT32 kjOffsetColumns = 396; // the widest KJ block offset at 600 dpi
    bool slanted = false;        // nozzles on a slant, placed by their own converter
    RowPlacement rowPlacement = RowPlacement::kInOrder;
    INT32 reverseAlternation = 0;      // rows alternate the reverse flag every N rows (0: never)
    bool twoBitData = false;           // the test prints send two bits a pixel
    bool alternatingRows = false;      // channels alternate the direction their rows are stored in
    INT32 nozzleBlockGap = 0;          // nozzles in blocks of 100 with this many unused between
    INT32 chartRowsPerChannelKept = 0; // rows per channel the charts leave unused
    bool widensGrayColumns = false;    // gray printing adds the wide column margin

    // Waveforms and gray modes.
    WaveformKind waveform = WaveformKind::kNone;
    EpsonWave epsonWave = EpsonWave::kNone;
    bool waveformOnVoltagePage = false;  // the voltage page offers the waveform files
    const char *epwFile = nullptr;       // the Epson waveform file in the program folder
    bool waveFileFromPath = false;       // the driver waveform comes from the chosen file
    INT32 driverWaveFlags = 1;           // the load flags of the driver waveform files
    bool waveFollowsTemperature = false; // re-adjusted to the head temperature while printing
    bool phaseFollowsDirection = false;  // the driver phase is set for each print direction

    // Voltages, temperatures and the head-board microcontrollers.
    VoltageFamily voltage = VoltageFamily::kStandard;
    StdVoltage stdVoltage = StdVoltage::kByCard;
    bool skipsVoltageCheck = false; // no microcontroller voltage check
    INT32 boardReadingFloats = 0;   // floats a board reports of voltages and temperature
    bool noMcuTemperatures = false; // the microcontrollers report no temperatures
    FLOAT epsonBaseVolts = 2.5f;    // the base voltage of an Epson download
    bool inkCurves = false;         // ink curve records written to the microcontroller
    bool mcuHeadStates = false;     // head states read from the microcontroller
    bool inkConfigAtStart = false;  // the ink configuration files are loaded at start

    // The board library.
    UINT32 printModeWord = 0; // the image channels' print mode word (0: none sent)
    INT32 outputStatusShift = 8;
    PulseWidthWords pulseWidthWords = PulseWidthWords::kNone;
    EpsonBoardSetup epsonBoardSetup = EpsonBoardSetup::kCard;

    // The device controller.
    DriverVersions driverVersions = DriverVersions::kNone;
    bool sgDriveMode = false; // the boards' one-head-two-colour mode and its type values
    StartCommand startCommand = StartCommand::kNone;
    bool xhotBeforePrint = false;    // the overheat state is checked before a print
    bool xhotOnRefresh = false;      // the overheat state is watched by the state refresh
    bool keepsDriversAtStop = false; // the drivers stay powered when the device stops
    INT32 cleaningChannelsPerHead = 4;
    bool cleansAtHeight = false;       // the cleaning stroke moves the carriage to its height
    bool cleanReturnsCarriage = false; // and back after each stroke
    bool cleaningSideWait = false;     // a roll machine's carriage waits on the cleaning side

    // The application and the editor.
    bool grayFromFireWave = false; // gray offered with two gray levels, off above 4200 ns
    INT32 proposedColoursPerHead = 1;
    INT32 stateExtentFactor = 1;   // the voltage state display's scale
    bool stateTwoCells = false;    // two cells per head in the voltage state display
    bool stateOneSplit = false;    // one split per head in the voltage state display
    bool stateShowsSerial = false; // the voltage state display shows the boards' serial readings
    EditorRowOrder editorRowOrder = EditorRowOrder::kListed;
    // The application hands the print manager the type's waveform at the printer's start (also
    // a type whose heads the voltage page sets through the ink configuration: its start needs the
    // file's waveform block all the same).
    bool waveformAtStart = false;
    // The automation service's waveform update reloads the head waveform file.
    bool automationWaveReload = false;
    // The voltage state display: a head's voltages, its temperature read at the head's index
    // instead of its channels, its first two voltages marked outside their window, and the heads
    // that share one board's information entry.
    StateVoltages stateVoltages = StateVoltages::kSpread;
    bool stateTempByHead = false;
    bool stateMarksWindow = false;
    INT32 stateHeadsPerDriver = 1;
    SerialVoltages serialVoltages = SerialVoltages::kTwoPairs;

    // An Epson type whose boards take the waveform selection per board.
    constexpr bool EpsonDriverLevel() const {
        return epsonWave == EpsonWave::kTable || epsonWave == EpsonWave::kSwitched;
    }
};

inline constexpr HeadTypeDesc kHeadTypeTable[kHeadTypes] = {
    {.name = "Xaar128",
     .channelsPerHead = 1,
     .grayColumn = 0,
     .rowOrder = {0},
     .pulseWidthWords = PulseWidthWords::kTenths}, // 0
    {.name = "Konica256",
     .channelsPerHead = 2,
     .grayColumn = 1,
     .rowOrder = {0, 1},
     .voltageLayout = {2, 1, 0, 0, 0, 0, 0, 0},
     .nozzlePitchMm = 1.41,
     .chartPitchMm = 1.41f,
     .inkCurves = true}, // 1
    {.name = "Konica512",
     .channelsPerHead = 2,
     .grayColumn = 2,
     .rowOrder = {0, 1},
     .rowPositionMm = {0, 1.41},
     .voltageLayout = {4, 1, 0, 0, 0, 0, 0, 11},
     .nozzlePitchMm = 1.41,
     .chartPitchMm = 1.41f,
     .reverseAlternation = 1,
     .twoBitData = true,
     .mcuHeadStates = true,
     .inkConfigAtStart = true,
     .printModeWord = 0x8100005E,
     .pulseWidthWords = PulseWidthWords::kGrayLevels,
     .stateVoltages = StateVoltages::kInterleaved}, // 2
    {.name = "Konica512-Gray",
     .channelsPerHead = 2,
     .grayColumn = 2,
     .rowOrder = {0, 1},
     .rowPositionMm = {0, 1.41},
     .voltageLayout = {4, 1, 0, 0, 0, 0, 0, 0},
     .nozzlePitchMm = 1.41,
     .chartPitchMm = 1.41f,
     .printModeWord = 0x8100001C,
     .outputStatusShift = 4,
     .stateVoltages = StateVoltages::kInterleaved}, // 3
    {.name = "Xaar382",
     .channelsPerHead = 1,
     .grayColumn = 1,
     .rowOrder = {0},
     .rowPositionMm = {1},
     .voltageLayout = {1, 1, 0, 0, 0, 0, 0, 0}}, // 4
    {.name = "X500",
     .channelsPerHead = 1,
     .grayColumn = 1,
     .rowOrder = {0},
     .rowPositionMm = {1},
     .voltageLayout = {1, 1, 0, 0, 0, 0, 0, 0}}, // 5
    {.name = "SPT510",
     .channelsPerHead = 1,
     .grayColumn = 1,
     .rowOrder = {0},
     .rowPositionMm = {1},
     .voltageLayout = {1, 1, 0, 0, 0, 0, 0, 0}}, // 6
    {.name = "PQ512",
     .channelsPerHead = 4,
     .grayColumn = 2,
     .rowOrder = {0, 1, 2, 3},
     .rowPositionMm = {2, 2, 2, 0},
     .voltageLayout = {2, 2, 2, 0, 0, 0, 0, 0},
     .voltageLimit = 105.0f,
     .pulseWidthWords = PulseWidthWords::kClamped}, // 7
    {.name = "X1001",
     .channelsPerHead = 2,
     .grayColumn = 16,
     .rowOrder = {0, 1},
     .rowPositionMm = {16, 0},
     .voltageLayout = {16, 0, 0, 0, 0, 0, 0, 0}}, // 8
    {.name = "SPT508",
     .channelsPerHead = 2,
     .grayColumn = 0,
     .rowOrder = {0, 1},
     .stdVoltage = StdVoltage::kSumsThenByCard}, // 9
    {.name = "Ricoh-G5",
     .channelsPerHead = 4,
     .grayColumn = 4,
     .rowOrder = {0, 2, 1, 3},
     .rowPositionMm = {12.36, 0, 0.55, 11.81},
     .voltageLayout = {4, 1, 1, 0, 1, 5, 0, 1},
     .voltageLimit = 23.0f,
     .nozzlePitchMm = 0.55,
     .chartPitchMm = 0.55f,
     .reverseAlternation = 1,
     .twoBitData = true,
     .waveform = WaveformKind::kRicoh,
     .waveformOnVoltagePage = true,
     .voltage = VoltageFamily::kRicoh,
     .stdVoltage = StdVoltage::kNotWritten,
     .skipsVoltageCheck = true,
     .driverVersions = DriverVersions::kRicohG5,
     .proposedColoursPerHead = 2,
     .waveformAtStart = true,
     .automationWaveReload = true}, // 10
    {.name = "Ricoh-G4",
     .channelsPerHead = 2,
     .grayColumn = 2,
     .rowOrder = {0, 1},
     .rowPositionMm = {1, 0},
     .voltageLayout = {2, 1, 1, 0, 3, 5, 0, 3},
     .reverseAlternation = 1,
     .twoBitData = true,
     .driverVersions = DriverVersions::kRicohG4}, // 11
    {.name = "Ricoh-GH",
     .channelsPerHead = 2,
     .grayColumn = 1,
     .rowOrder = {0, 1},
     .rowPositionMm = {1, 0},
     .voltageLayout = {1, 0, 0, 0, 4, 0, 0, 3},
     .voltageLimit = 105.0f,
     .reverseAlternation = 1,
     .twoBitData = true}, // 12
    {.name = "KM-1024I",
     .channelsPerHead = 4,
     .grayColumn = 6,
     .rowOrder = {2, 1, 3, 0},
     .rowPositionMm = {2.82, 0, 0.86, 2.82},
     .voltageLayout = {6, 1, 1, 0, 0, 5, 0, 0},
     .nozzlePitchMm = 0.282,
     .chartPitchMm = 0.282f,
     .reverseAlternation = 2,
     .twoBitData = true,
     .alternatingRows = true,
     .waveform = WaveformKind::kKmFireWave,
     .voltage = VoltageFamily::kKm,
     .skipsVoltageCheck = true,
     .pulseWidthWords = PulseWidthWords::kKmPair,
     .cleaningSideWait = true,
     .grayFromFireWave = true,
     .stateVoltages = StateVoltages::kKmPairs}, // 13
    {.name = "SG1024",
     .channelsPerHead = 8,
     .grayColumn = 2,
     .rowOrder = {2, 0, 4, 6, 3, 1, 5, 7},
     .rowPositionMm = {0, 1.524, 5.588, 7.122, 19.304, 20.828, 24.892, 26.416},
     .voltageLayout = {1, 3, 1, 0, 2, 14, 10, 4},
     .voltageLimit = 105.0f,
     .nozzlePitchMm = 0.508,
     .chartPitchMm = 0.508f,
     .waveform = WaveformKind::kDriverFile,
     .waveformOnVoltagePage = true,
     .driverWaveFlags = 3,
     .sgDriveMode = true,
     .cleaningChannelsPerHead = 8,
     .cleansAtHeight = true,
     .cleanReturnsCarriage = true,
     .proposedColoursPerHead = 2,
     .editorRowOrder = EditorRowOrder::kSgColours,
     .waveformAtStart = true,
     .automationWaveReload = true,
     .stateVoltages = StateVoltages::kEveryFourth}, // 14
    {.name = "KyJ4A/B",
     .channelsPerHead = 16,
     .grayColumn = 2,
     .rowOrder = {8, 9, 10, 11, 12, 13, 14, 15, 7, 6, 5, 4, 3, 2, 1, 0},
     .rowPositionMm = {14.224, 20.828, 17.949, 24.553, 15.071, 21.675, 18.796, 25.4, 11.176, 4.572,
                       7.45, 0.847, 10.329, 3.725, 6.604, 0},
     .voltageLayout = {2, 1, 1, 0, 8, 5, 0, 8},
     .voltageLimit = 28.5f,
     .nozzlePitchMm = 0.1693,
     .chartPitchMm = 0.16933f,
     .rowPlacement = RowPlacement::kHalvesByBank,
     .widensGrayColumns = true,
     .stdVoltage = StdVoltage::kPerBank,
     .startCommand = StartCommand::kMcu17PerBank,
     .xhotBeforePrint = true,
     .keepsDriversAtStop = true,
     .cleaningChannelsPerHead = 16,
     .stateShowsSerial = true,
     .editorRowOrder = EditorRowOrder::kFixed,
     .stateVoltages = StateVoltages::kSummed,
     .stateMarksWindow = true}, // 15
    {.name = "GMA33",
     .channelsPerHead = 4,
     .grayColumn = 1,
     .rowOrder = {2, 1, 3, 0},
     .voltageLayout = {1, 2, 0, 0, 4, 6, 0, 4},
     .voltageLimit = 32.0f,
     .waveform = WaveformKind::kDriverFile,
     .waveformOnVoltagePage = true,
     .waveformAtStart = true,
     .automationWaveReload = true,
     .stateHeadsPerDriver = 2}, // 16
    {.name = "Samba",
     .channelsPerHead = 32,
     .grayColumn = 1,
     .voltageLayout = {2, 3, 0, 0, 4, 15, 0, 13},
     .voltageLimit = 36.0f,
     .nozzlePitchMm = 0.0211,
     .chartPitchMm = 0.0211f,
     .slanted = true,
     .waveform = WaveformKind::kDriverFile,
     .waveformOnVoltagePage = true,
     .editorRowOrder = EditorRowOrder::kSplits,
     .waveformAtStart = true,
     .automationWaveReload = true}, // 17
    {.name = "GMA99",
     .channelsPerHead = 4,
     .grayColumn = 1,
     .rowOrder = {0, 2, 1, 3},
     .rowPositionMm = {3.725, 2.37, 1.355, 0},
     .voltageLayout = {1, 2, 0, 0, 4, 6, 0, 4},
     .voltageLimit = 36.0f,
     .waveformOnVoltagePage = true,
     .waveformAtStart = true,
     .automationWaveReload = true}, // 18
    {.name = "X2001",
     .channelsPerHead = 4,
     .grayColumn = 32,
     .rowOrder = {3, 1, 2, 0},
     .rowPositionMm = {28.788, 23.99, 4.798, 0},
     .voltageLayout = {32, 2, 0, 0, 0, 0, 0, 0},
     .rowPlacement = RowPlacement::kHalvesByChannel,
     .waveform = WaveformKind::kMovar,
     .phaseFollowsDirection = true}, // 19
    {.name = "QS256",
     .channelsPerHead = 6,
     .grayColumn = 3,
     .rowOrder = {0, 2, 4, 1, 3, 5},
     .rowPositionMm = {0, 1.016, 0, 1.016, 0, 1.016},
     .voltageLayout = {3, 4, 0, 5, 16, 17, 18, 16}}, // 20
    {.name = "M600",
     .channelsPerHead = 4,
     .grayColumn = 3,
     .voltageLayout = {3, 4, 0, 5, 16, 17, 18, 16}}, // 21
    {.name = "P360",
     .channelsPerHead = 4,
     .grayColumn = 4,
     .voltageLayout = {4, 1, 0, 0, 0, 0, 0, 0},
     .voltageLimit = 80.0f,
     .rowPlacement = RowPlacement::kFromBothEnds,
     .waveform = WaveformKind::kDriverFile,
     .automationWaveReload = true,
     .stateTempByHead = true}, // 22
    {.name = "SG600",
     .channelsPerHead = 12,
     .grayColumn = 2,
     .voltageLayout = {1, 2, 1, 0, 22, 6, 0, 4},
     .voltageLimit = 105.0f,
     .waveform = WaveformKind::kDriverFile,
     .waveformOnVoltagePage = true,
     .driverWaveFlags = 3,
     .cleansAtHeight = true,
     .waveformAtStart = true}, // 23
    {.name = "KM1024a",
     .channelsPerHead = 4,
     .grayColumn = 4,
     .voltageLayout = {0, 1, 1, 0, 19, 5, 0, 0},
     .voltageLimit = 28.0f,
     .nozzlePitchMm = 0.282,
     .chartPitchMm = 0.282f,
     .reverseAlternation = 2,
     .twoBitData = true,
     .alternatingRows = true,
     .waveform = WaveformKind::kDriverFile,
     .waveFileFromPath = true,
     .startCommand = StartCommand::kGrayLevelTwo,
     .waveformAtStart = true}, // 24
    {.name = "KJ-XA",
     .channelsPerHead = 1,
     .grayColumn = 1,
     .rowOrder = {0},
     .voltageLayout = {1, 1, 1, 0, 21, 5, 0, 20},
     .nozzlePitchMm = 0.0423,
     .chartPitchMm = 0.04233f,
     .kj = true,
     .kjTable = KjTable::kRows2656,
     .rowPlacement = RowPlacement::kMirrored,
     .startCommand = StartCommand::kMcu20,
     .stateShowsSerial = true,
     .stateTempByHead = true}, // 25
    {.name = "E1440",
     .channelsPerHead = 8,
     .grayColumn = 4,
     .voltageLayout = {0, 2, 0, 0, 20, 5, 0, 0},
     .voltageLimit = 32.0f,
     .waveform = WaveformKind::kEpson,
     .epsonWave = EpsonWave::kRegime,
     .waveformOnVoltagePage = true,
     .epwFile = "qzphwave.epw",
     .noMcuTemperatures = true,
     .waveformAtStart = true}, // 26
    {.name = "E1600",
     .channelsPerHead = 4,
     .grayColumn = 2,
     .voltageLayout = {0, 2, 0, 0, 20, 5, 10, 0},
     .voltageLimit = 32.0f,
     .nozzlePitchMm = 1.016,
     .chartPitchMm = 1.016f,
     .waveform = WaveformKind::kEpson,
     .epsonWave = EpsonWave::kTable,
     .epsonBoardSetup = EpsonBoardSetup::kNone,
     .stateExtentFactor = 2}, // 27
    {.name = "E3200",
     .channelsPerHead = 8,
     .grayColumn = 8,
     .voltageLayout = {1, 3, 0, 0, 23, 5, 0, 4},
     .voltageLimit = 32.0f,
     .nozzlePitchMm = 1.016,
     .chartPitchMm = 1.016f,
     .reverseAlternation = 2,
     .twoBitData = true,
     .alternatingRows = true,
     .nozzleBlockGap = 4,
     .chartRowsPerChannelKept = 60,
     .waveform = WaveformKind::kEpson,
     .epsonWave = EpsonWave::kTable,
     .waveformOnVoltagePage = true,
     .epwFile = "qzphwave.epw",
     .waveFollowsTemperature = true,
     .voltage = VoltageFamily::kEpsonBoard,
     .stdVoltage = StdVoltage::kNotWritten,
     .boardReadingFloats = 9,
     .noMcuTemperatures = true,
     .epsonBaseVolts = 7.0f,
     .epsonBoardSetup = EpsonBoardSetup::kRelayPairs,
     .driverVersions = DriverVersions::kEpsonBySecondWord,
     .xhotOnRefresh = true,
     .stateExtentFactor = 4,
     .stateTwoCells = true,
     .waveformAtStart = true,
     .serialVoltages = SerialVoltages::kEightPairs}, // 28
    {.channelsPerHead = 8,
     .grayColumn = 6,
     .voltageLayout = {5, 3, 0, 0, 24, 5, 0, 25},
     .voltageLimit = 32.0f,
     .nozzlePitchMm = 1.016,
     .chartPitchMm = 1.016f,
     .reverseAlternation = 4,
     .twoBitData = true,
     .alternatingRows = true,
     .waveform = WaveformKind::kEpson,
     .epsonWave = EpsonWave::kSwitched,
     .waveformOnVoltagePage = true,
     .epwFile = "qzphwave-I32.epw",
     .voltage = VoltageFamily::kEpsonBoard,
     .stdVoltage = StdVoltage::kNotWritten,
     .boardReadingFloats = 5,
     .epsonBaseVolts = 6.0f,
     .epsonBoardSetup = EpsonBoardSetup::kRelayFour,
     .driverVersions = DriverVersions::kEpsonFixed,
     .stateOneSplit = true,
     .waveformAtStart = true,
     .serialVoltages = SerialVoltages::kSixPairs}, // 29
    {.channelsPerHead = 4,
     .grayColumn = 4,
     .voltageLayout = {4, 1, 0, 0, 1, 5, 0, 0},
     .nozzlePitchMm = 0.7618,
     .chartPitchMm = 0.7618f}, // 30
    {.channelsPerHead = 1,
     .grayColumn = 1,
     .voltageLayout = {1, 1, 1, 0, 21, 5, 0, 20},
     .nozzlePitchMm = 0.0423,
     .chartPitchMm = 0.04233f,
     .kj = true,
     .kjTable = KjTable::kRows2688,
     .kjOffsetColumns = 480,
     .rowPlacement = RowPlacement::kMirrored,
     .stateShowsSerial = true},                                                           // 31
    {.channelsPerHead = 1, .grayColumn = 1, .voltageLayout = {1, 1, 1, 0, 21, 5, 0, 20}}, // 32
};

// The row a type outside the table (a malformed record) reads: a plain head of one channel with
// none of the particular handling, so that no caller divides by zero or reads past the table.
inline constexpr HeadTypeDesc kUnknownHeadType{};

// The row of a head type.
inline constexpr const HeadTypeDesc &Of(INT32 headType) {
    return headType >= 0 && headType < kHeadTypes ? kHeadTypeTable[headType] : kUnknownHeadType;
}

} // namespace heads
