// The printer parameter record: the machine-wide configuration of the printer (resolutions, travel
// and motion, the nozzle and channel layout, machine options, head voltages and temperatures, the
// head configuration, the Ricoh waveform block and the Konica Minolta fire-wave table).
//
// One fixed 132128-byte record crosses deliverables by value and by pointer: KTX keeps one copy
// for the process (KtxGlobals.h), the application keeps its master copy and stores it whole as
// "sysparam.cfg", and the print data processing reads KTX's copy through a pointer. Bytes not named
// here belong to the application's settings and are carried through unchanged.
//
// Units: dots are device dots at the record's X or Y resolution; Y units are 1/48 of a Y dot;
// carriage positions are absolute device counts with the carriage home at 80,000,000.
//
// Several fields are read under two names by different users of the record; the second reading is
// given as "also read as". Fields that share bytes on purpose are marked "SHARED BYTES".
#pragma once

#include "formats/GhWaveCfg.h"
#include "editors/common/InkConfig.h"
#include "records/InkJetVolTbl.h"
#include "records/Units.h"
#include "platform/WinTypes.h"

namespace ktx {

inline constexpr int kMaxColours = 16; // colours (head columns, head groups)
inline constexpr int kMaxHeadsPerColour = 8;
inline constexpr int kMaxRowsPerHead = 16; // nozzle rows per head
inline constexpr int kMaxChannels = 256;   // print channels
inline constexpr int kSpeedLevels = 5;
inline constexpr int kColourTableEntries = 24;
inline constexpr int kChannelUnset = 256; // channel map entries at or above this map to nothing

// Bits of the machine option word (machineOptions, offset 17420).
inline constexpr UINT32 kOptHeadHeightModule = 0x10; // detector and vertical carriage motor
inline constexpr UINT32 kOptCleanerInput = 0x100;    // cleaner input active before the heads travel
inline constexpr UINT32 kOptCappingStation = 0x200;  // capping input and capping guard
inline constexpr UINT32 kOptMediaFaultWatch =
    0x800; // media-fault input is a print-signal exception
inline constexpr UINT32 kOptAppControl100 = 0x10000; // passed on as application-control bit 0x100
inline constexpr UINT32 kOptAppControl200 = 0x40000; // passed on as application-control bit 0x200

// Bits of the axis flag word (axisFlags, offset 100).
inline constexpr UINT32 kAxisAltHeadHeightScale = 0x80; // head-height scale from offset 34888
inline constexpr UINT32 kAxisRollMachine = 0x20000000;  // forced on machine kind 2

// Bits of the second option word (options2, offset 34860).
inline constexpr UINT32 kOpt2CappingSequence = 0x2000000;
inline constexpr UINT32 kOpt2PassDumps = 0x10000000; // debug dumps of the pass buffer

// Machine kinds (machineKind, offset 34896).
inline constexpr INT32 kMachineFlatbed = 1;
inline constexpr INT32 kMachineRoll = 2;

inline constexpr INT32 kCarriageHome = 80000000;

} // namespace ktx

struct tag_PRINT_PARAM {
    // ---- Resolution, travel and motion ----
    FLOAT xDpi;           // 0: X (carriage) resolution
    FLOAT yDpi;           // 4: Y (media) resolution
    FLOAT ySyncMaxOffset; // 8: dual-Y maximum synchronisation offset, mm
    INT32 xSpeedLevel;    // 12: X speed level of printing passes (4 = automatic)
    INT32 ySpeedLevel;    // 16: Y speed level of media moves
    INT32 xTravel;        // 20: largest carriage distance in X dots a move may span
    INT32 unknown24;      // 24: meaning unknown; set by the defaults only (8504), read by nothing
    INT32 xOriginOffset;  // 28: X dots added when the carriage position is preset after reset
    FLOAT wipeXPos;       // 32: wipe (cleaning) X position, mm from home
    INT32 rightAccelDistance; // 36: right acceleration distance, X dots (left: leftAccelDistance)
    INT32 featherMode;        // 40: feather mode of jobs without a print mode
    // 44: X distances in X dots (200..1000 mm); also read as: carriage speed value per speed
    // level. The first entries of the axis configuration record.
    INT32 xDistance[ktx::kSpeedLevels];
    // 64: Y distances in Y units (10..50 mm); also read as: Y speed value per speed level.
    INT32 yDistance[ktx::kSpeedLevels];
    FLOAT xAccelFactor;   // 84: also read as: X move module (encoder counts per dot)
    FLOAT yAccelFactor;   // 88: also read as: Y move module, the base media step factor
    INT32 xAccelDistance; // 92: mm; converted by the axis configuration
    INT32 yAccelDistance; // 96: mm
    UINT32 axisFlags;     // 100: kAxis* bits
    FLOAT yEncoderScale;  // 104: Y encoder counts per Y unit
    // 108..131 (24 bytes) are copied as one block into the tail of the axis configuration
    // record (kAxisConfigTailOffset); the cleaning fields 116..128 are part of that block.
    FLOAT axisTail108;             // 108: also read as: step factor of the first pass-count entry
    FLOAT axisTail112;             // 112
    FLOAT specialAxis1Scale;       // 116: cleaning mechanism, special axis 1 steps per mm
    FLOAT specialAxis1Speed;       // 120
    FLOAT specialAxis2Scale;       // 124: special axis 2 (capping) steps per mm
    FLOAT specialAxis2Speed;       // 128
    UINT32 taskBlockValue[4];      // 132: application: four words copied into tasks
    FLOAT maxXShiftPerPass;        // 148: largest X shift per pass, mm
    FLOAT doubleImageMaxShift;     // 152: largest image Y shift per pass, mm, double-image printing
    INT32 customColourArrangement; // 156: non-zero: per-colour bytes at 76400/76416 apply
    FLOAT capHeightOffset;         // 160: mm
    INT32 printCardCount;          // 164: channels are divided over this many print cards
    FLOAT idleCapTime;             // 168: application: idle time before automatic capping, s
    FLOAT pumpSecondTime;          // 172: ink-circulation pump second time, s
    INT32 carriageWindowLow;       // 176: lower end of the carriage position window (device counts)
    INT32 carriageWindowHigh;      // 180: upper end
    INT32 carriageWindowWidth;     // 184: the window's width in X dots (2000 mm)
    UINT32 measuredThickness;      // 188: application: media thickness, 1/10000 mm
    UINT32 value192;               // 192: application: shown in thousandths
    FLOAT mediaOriginX;     // 196: mm; on a flatbed the image's X start from the carriage home
    FLOAT mediaOriginY;     // 200: media origin Y (the flatbed's lead), mm
    FLOAT rollPosition;     // 204: mm
    FLOAT detectorDistance; // 208: head-height detector distance of one machine variant
    FLOAT headAngle;        // 212: the heads' angle, radians; above 0.1 the processing skews
                            // the rows by its tangent
    BYTE application216[4];
    FLOAT unknown220;        // 220: meaning unknown; set by the defaults only
    FLOAT unknown224;        // 224: meaning unknown; set by the defaults, read by nothing
    INT32 mediaEdgeDistance; // 228: 30 mm in X dots; also read as: carriage offset word

    // ---- Nozzle and channel layout ----
    // 232: per colour, head and nozzle row the row's X offsets for print direction 0 and 1
    // (one 64-bit entry of two ints).
    INT32 rowXOffset[ktx::kMaxColours][ktx::kMaxHeadsPerColour][ktx::kMaxRowsPerHead][2];
    INT32 headYOffset[ktx::kMaxColours][ktx::kMaxHeadsPerColour]; // 16616
    INT32 xPassValue[ktx::kSpeedLevels]; // 17128: also read as: bidirectional correction per level
    // 17148: per-colour factors; also read as: media step factor per pass count.
    FLOAT colourFactor[ktx::kColourTableEntries];
    INT32 colourLayout[ktx::kColourTableEntries]; // 17244: also read as: pass-count table
    INT32 unknown17340;      // 17340: meaning unknown; set by the defaults only
    INT32 frameMarksOn;      // 17344: non-zero: tasks print frame marks
    INT32 passMode;          // 17348: pass-processing mode; also read as: one-direction printing
    INT32 passModeValue;     // 17352: also read as: direction of one-direction printing
    INT32 trimColumns;       // 17356: non-zero: trim a pass to its non-zero columns
    FLOAT purgePassLength;   // 17360: mm, read by one cleaning variant
    FLOAT frameMarkSetting2; // 17364: frame-mark settings 2 and 3, mm, copied into tasks
    FLOAT frameMarkSetting3; // 17368: (the first is the word at 17360)
    FLOAT value17372;        // 17372: application: mm, converted into tasks
    FLOAT value17376;        // 17376: application: mm, converted into tasks
    INT32 labelContent;   // 17380: parts of the label: bit 0 task name, 1 resolution and colours,
                          // 2 print mode, 3 time
    INT32 yTransportMode; // 17384: 2 = take-up transport (encoder base 4096, not 0x80000)
    INT32 originMode;     // 17388: origin mode: 1 from the window's low end, 2 measured from the
                          // media reference, else centred in the window
    FLOAT printOriginX;   // 17392: mm
    FLOAT margin;         // 17396: mm of media left before a job that follows another in its column
    INT32 colourCount;    // 17400: colours (head columns), at most 16
    INT32 headsPerColour; // 17404: at most 8
    INT32 nozzlesPerRow;  // 17408
    INT32 rowsPerHead;    // 17412: at most 16
    INT32 unknown17416;   // 17416: meaning unknown; the application sets 0 when it applies a head
                          // configuration
    UINT32 machineOptions;   // 17420: kOpt* bits
    INT32 channelColumnBits; // 17424: bits of one print-channel column
    INT32 dataLineOffset;    // 17428: blank nozzle rows at the start of a channel column (the
                             // head configuration's data line offset)
    // 17432: print channel (0..255) of colour, head and nozzle row. Readers treat entries as
    // unsigned and ignore 256 and above and entries at or above channelCount.
    INT32 channelMap[ktx::kMaxColours][ktx::kMaxHeadsPerColour][ktx::kMaxRowsPerHead];
    INT32 channelMap2[ktx::kMaxColours][ktx::kMaxHeadsPerColour][ktx::kMaxRowsPerHead]; // 25624

    // ---- Machine settings: an int-sized array from 33816, machine word n at 33816 + 4n ----
    INT32 channelValue[ktx::kMaxChannels]; // 33816: also read as: channel enable flag per channel
    FLOAT detectorGapLimit;      // 34840: a downward head move lowers the detector above this gap
    FLOAT rollClip;              // 34844: roll-clip setting of manual moves and cleaning
    INT32 cleanCycles;           // 34848: repetitions of the cleaning cycles
    INT32 cleaningInterval;      // 34852: seconds between cleanings during a print
    FLOAT flashFrequency;        // 34856: idle flash (spit) frequency setting
    UINT32 options2;             // 34860: second option word, kOpt2* bits
    FLOAT printGap;              // 34864: mm above the media
    FLOAT headHeightReference;   // 34868: mm from the head-height zero to the table
    FLOAT mediaThickness;        // 34872: mm
    FLOAT headHeightStepsPerMm;  // 34876
    FLOAT headHeightTravel;      // 34880: mm
    FLOAT headHeightSpeed;       // 34884: mm/s
    FLOAT headHeightStepsPerMm2; // 34888: used instead of 34876 with kAxisAltHeadHeightScale
    BYTE varnishLevel;           // 34892: varnish level of jobs without a print mode
    BYTE application34893[3];
    INT32 machineKind;     // 34896: kMachineFlatbed, kMachineRoll, other: none
    INT32 flashBurstTime1; // 34900: ms
    INT32 flashBurstTime2; // 34904: ms
    INT32 unknown34908; // 34908: meaning unknown; KTX's start mirrors non-zero into axis flag 0x800
    INT32 pulseWidthArg2;  // 34912: second argument of the print pulse width at start-up
    INT32 channelCount;    // 34916: print channels in use
    INT32 xTestDistance;   // 34920: X dots (1000 mm); also read as: X step of the tool buttons
    INT32 ySearchDistance; // 34924: Y units (600 mm), media-zero search
    INT32 fireFrequency;   // 34928: head fire frequency
    INT32 inkPushTime;     // 34932: ms
    FLOAT purgeTime;       // 34936: s
    INT32 cappingXPos;     // 34940: distance from the carriage home, device counts
    INT32 pulseWidthArg1;  // 34944: first argument of the print pulse width at start-up
    // 34948: the application's head voltage block (32-bit words) starts here; its words 5 + c are
    // voltageA, 2565 + c temperatureSetPoint, 2821 + c voltageB and 3077 + c pulseWidth.
    BYTE voltageBlockHead[12];
    FLOAT upperVoltageLimit; // 34960: V
    BYTE voltageBlock34964[4];
    FLOAT voltageA[ktx::kMaxChannels]; // 34968: V; for head type 15 temperature set points
    BYTE application35992[2048];
    UINT32 channelWord[ktx::kMaxChannels]; // 38040: copied into the controller by every start
    BYTE application39064[4096];
    FLOAT initTemperature[ktx::kMaxChannels];     // 43160: copied to the information record once
    FLOAT initVoltage[ktx::kMaxChannels];         // 44184: copied to the information record once
    FLOAT temperatureSetPoint[ktx::kMaxChannels]; // 45208: degrees Celsius
    FLOAT voltageB[ktx::kMaxChannels]; // 46232: standard voltages; head type 15: adjustments
    // 47256: gray-mode parameters of a head family (per-driver records for some head-driver
    // boards). SHARED BYTES: the application reads the same words as the per-channel pulse widths
    // of its voltage block.
    union {
        INT32 grayModeParams[14];
        INT32 pulseWidth[ktx::kMaxChannels]; // ns
    };
    BYTE application48280[7664];

    // ---- Ink, motion drive and board ----
    // 55944..57695: the ink configuration of the head boards, as read from an ink configuration
    // file: the ink curve of colour c (its coefficient row, 200 bytes) at 55948 + 200 c, the
    // temperature range at 57548..57559, and the ink-curve enable word at 57564 (the first word of
    // its reserved bytes, set by the application when it loads the configuration).
    InkConfigRecord inkConfig;
    INT32 headGroupSplit;   // 57696
    INT32 grayWord;         // 57700: sent with the gray modes; for head type 15 bits 0-2
                            // widen the job's columns
    INT32 testPrintSetting; // 57704: also read as: encoder resolution (a float)
    BYTE application57708[8];
    INT32 mainCardType;     // 57716: 8 = single-Y drive with mechanical origin
    INT32 inkChannelsShown; // 57720: application
    // 57724..57747: the cleaning mechanism's special axes 4 (scraper lifter) and 3 (UV shade).
    FLOAT specialAxis4Speed;    // 57724: mm/s
    FLOAT specialAxis4Scale;    // 57728: steps per mm
    FLOAT purgeInkStackRange;   // 57732: application: mm, the OEM settings' purge ink stack range
    FLOAT purgeHeight;          // 57736: mm, special axis 4's height for the purge
    INT32 specialAxis3Speed;    // 57740: pulses per second, as stored
    INT32 specialAxis3Distance; // 57744: pulses
    INT32 grayFireFrequency; // 57748: fire frequency of the gray modes (images of more than 1 bit)
    FLOAT cleaningSetting;   // 57752: also the X offset of the purge pass, mm
    INT32 specialAxisSpeed[4]; // 57756: speed factor per special axis, thousandths
    INT32 extInkTimer1;        // 57772
    INT32 extInkTimer2;        // 57776
    FLOAT skewXFactor;         // 57780: X offset per skew-corrected dot of media steps
    INT32 skewCompensation;    // 57784: non-zero: media steps shift the print in X by the skew
    FLOAT mediaFeedAfterPrint; // 57788: application: mm
    BYTE application57792[32];
    BYTE dropWeight[4];   // 57824: drop weights of the ink count (all 0: 7, 7, 14, 21)
    INT32 uvLampDistance; // 57828: application: mm
    BYTE application57832[24];
    INT32 wideColumnMargin; // 57856: column margin added twice for head type 15
    INT32 kjPrintTick;      // 57860: KJ print tick interval
    BYTE application57864[8];
    INT32 vcomPassState; // 57872: non-zero: VCOM switching passes the state on
    BYTE application57876[16];
    FLOAT headRaiseBeforeCure; // 57892: application: mm
    BYTE application57896[4];
    INT32 offsetMinimaSum; // 57900: application
    BYTE application57904[4];
    INT32 printEncoderSource; // 57908: 0 selects source 1, non-zero source 0
    BYTE application57912[8];
    INT32 leftAccelDistance; // 57920: application: dots
    BYTE application57924[8];
    FLOAT extInkTime1; // 57932: s
    FLOAT extInkTime2; // 57936: s
    BYTE application57940[4];
    INT32 bidirCorrection1Bit[ktx::kSpeedLevels];     // 57944: 1-bit jobs, by speed
    INT32 bidirCorrectionMultiBit[ktx::kSpeedLevels]; // 57964: multi-bit jobs
    INT32 uvWaitAfterPass; // 57984: application: ms, used when above 10, at most 3000
    BYTE application57988[1284];
    INT32 colourBarInterval; // 59272: above 1: bars only on passes that are multiples of it
    BYTE application59276[4];
    FLOAT backwardStepFactor; // 59280: backward media steps while printing, used within 0.9..1.1
    UINT16 cardType;          // 59284: print card type
    UINT16 driverType;        // 59286: head-driver board type
    UINT32 mainFpgaVersion;   // 59288: date-coded, such as 0x20190101
    INT32 headRepeatCount;    // 59292: 1..2, the head configuration's jet rate; 2 interleaves two
                              // nozzle rows (nozzles per head doubled, nozzle step 2)
    INT32 flashJetTimeLimit;  // 59296: ms
    UINT32 cleaningFlags;     // 59300
    BYTE application59304[4];
    INT32 calibrationHeadY[ktx::kMaxColours][ktx::kMaxHeadsPerColour]; // 59308: Y units
    // 59820: cleaning positions (X offset of each head, indexed by its first nozzle-row channel
    // AND 0xFC); also read as: per speed index and channel an X offset pair, normal mode.
    union {
        INT32 cleaningPosition[2048];
        INT32 channelXOffset[4][ktx::kMaxChannels][2]; // per speed index, channel and direction
    };

    // ---- Head configuration (68012..76483) ----
    INT32 grayChannelXOffset[4][ktx::kMaxChannels][2]; // 68012: the same for grey mode
    INT32 grayBidirCorrection[ktx::kSpeedLevels];      // 76204: per speed level, grey mode
    BYTE application76224[96];
    INT32 headType;                     // 76320: printhead family and model
    FLOAT cleaningHeight;               // 76324
    INT32 headMirror;                   // 76328
    FLOAT headGroupSpacing;             // 76332: cleaning and flash setting
    INT32 featherLines;                 // 76336: feather lines of jobs without a print mode
    FLOAT highFlashFrequency;           // 76340: Hz
    INT32 headOption;                   // 76344: non-zero inverts the layout direction of head data
    INT32 whiteMode;                    // 76348: white mode of jobs without a print mode
    INT32 uvLampOffset1;                // 76352: application: dots
    FLOAT pumpFirstTime;                // 76356: ink-circulation pump first time, s
    INT32 spotGroupCount;               // 76360: also read as: non-colour groups (white, varnish)
    INT32 mediaDistance;                // 76364: Y units (1000 mm)
    FLOAT printOriginY;                 // 76368: application: mm
    INT32 uvLampOffset2;                // 76372: application: dots
    INT32 uvLampOffset3;                // 76376: application: dots
    INT32 cleaningPos;                  // 76380
    BYTE colourFlags[ktx::kMaxColours]; // 76384: bit 0 clear: first KM drive waveform table
    BYTE colourSelector[ktx::kMaxColours]; // 76400: waveform selector, ink index, mask key
    BYTE colourPlane[ktx::kMaxColours];    // 76416: colour-to-image-plane table
    BYTE valveBit[16];     // 76432: per mask bit its valve bit (one cleaning variant)
    INT32 stageSetting[9]; // 76448: read by the print data processing when a job is planned

    // ---- Ricoh waveform block (76484..128195) ----
    // Gray table t at 76488 + t x 12876, colour waveform c of table t at 76500 + t x 12876 + c x
    // 804. SHARED BYTES: the block's checksum word (ricohWave.checksum, record offset 128192) is
    // also the gray-mode setting at 128192 (RicohWaveIdentifier): the gray-mode set-up compares
    // it with the value of its last set-up to notice a new waveform block.
    tag_GHWAVECFG ricohWave;

    // ---- Tail ----
    // 128196..: the application's own; 131268..131443 are what it stores as "kmwave.wdt".
    BYTE application128196[3104];
    UINT32 grayLevelCount; // 131300: application: grey-level count of head type 13
    BYTE application131304[140];
    FLOAT mediaDetectorOffsetX; // 131444: application: mm
    FLOAT mediaDetectorOffsetY; // 131448: mm, carried in the device parameter block
    INT32 optionCount;          // 131452: above 8 sets application-control bit 0x4
    BYTE application131456[32];
    // 131488: Konica Minolta fire-wave table. SHARED BYTES: the gray-mode settings of the Konica
    // Minolta and Kyocera families at 131524..131620 are words inside it (kKmGraySettingsOffset).
    BYTE kmFireWave[144];
    BYTE application131632[480];
    // 132112: the application's ink volume table. A pointer of this process only: a record taken
    // in from a file or from outside never keeps it (ktx::TakeInPrintParam) and a record written to
    // a file carries 0 here (ktx::PrintParamFileImage).
    tag_InkJetVolTbl *inkVolTable;
    UINT64 fileChecksum; // 132120: the application's stored copy keeps its checksum here
};

ZIRA_RECORD_SIZE(tag_PRINT_PARAM, 132128);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xDpi, 0);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, yDpi, 4);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, ySyncMaxOffset, 8);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xSpeedLevel, 12);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, ySpeedLevel, 16);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xTravel, 20);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, unknown24, 24);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xOriginOffset, 28);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, wipeXPos, 32);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, rightAccelDistance, 36);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, featherMode, 40);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xDistance, 44);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, yDistance, 64);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xAccelFactor, 84);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, yAccelFactor, 88);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xAccelDistance, 92);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, yAccelDistance, 96);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, axisFlags, 100);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, yEncoderScale, 104);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, axisTail108, 108);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, axisTail112, 112);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxis1Scale, 116);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxis1Speed, 120);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxis2Scale, 124);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxis2Speed, 128);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, maxXShiftPerPass, 148);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, doubleImageMaxShift, 152);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, customColourArrangement, 156);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, capHeightOffset, 160);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, printCardCount, 164);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, pumpSecondTime, 172);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, carriageWindowLow, 176);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, carriageWindowHigh, 180);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, carriageWindowWidth, 184);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mediaOriginX, 196);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mediaOriginY, 200);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, rollPosition, 204);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, detectorDistance, 208);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headAngle, 212);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, unknown220, 220);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, unknown224, 224);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mediaEdgeDistance, 228);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, rowXOffset, 232);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headYOffset, 16616);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xPassValue, 17128);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, colourFactor, 17148);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, colourLayout, 17244);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, unknown17340, 17340);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, frameMarksOn, 17344);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, passMode, 17348);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, passModeValue, 17352);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, trimColumns, 17356);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, purgePassLength, 17360);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, frameMarkSetting2, 17364);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, frameMarkSetting3, 17368);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, labelContent, 17380);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, yTransportMode, 17384);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, originMode, 17388);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, printOriginX, 17392);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, margin, 17396);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, colourCount, 17400);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headsPerColour, 17404);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, nozzlesPerRow, 17408);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, rowsPerHead, 17412);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, unknown17416, 17416);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, machineOptions, 17420);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, channelColumnBits, 17424);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, dataLineOffset, 17428);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, channelMap, 17432);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, channelMap2, 25624);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, channelValue, 33816);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, detectorGapLimit, 34840);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, rollClip, 34844);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cleanCycles, 34848);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cleaningInterval, 34852);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, flashFrequency, 34856);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, options2, 34860);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, printGap, 34864);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headHeightReference, 34868);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mediaThickness, 34872);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headHeightStepsPerMm, 34876);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headHeightTravel, 34880);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headHeightSpeed, 34884);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headHeightStepsPerMm2, 34888);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, varnishLevel, 34892);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, machineKind, 34896);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, flashBurstTime1, 34900);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, flashBurstTime2, 34904);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, unknown34908, 34908);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, pulseWidthArg2, 34912);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, channelCount, 34916);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, xTestDistance, 34920);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, ySearchDistance, 34924);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, fireFrequency, 34928);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, inkPushTime, 34932);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, purgeTime, 34936);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cappingXPos, 34940);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, pulseWidthArg1, 34944);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, voltageA, 34968);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, channelWord, 38040);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, initTemperature, 43160);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, initVoltage, 44184);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, temperatureSetPoint, 45208);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, voltageB, 46232);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, grayModeParams, 47256);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, inkConfig, 55944);
static_assert(offsetof(tag_PRINT_PARAM, inkConfig) + offsetof(InkConfigRecord, coefficient) ==
              55948);
static_assert(offsetof(tag_PRINT_PARAM, inkConfig) + offsetof(InkConfigRecord, reserved) == 57564,
              "the ink-curve enable word");
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headGroupSplit, 57696);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, grayWord, 57700);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, testPrintSetting, 57704);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mainCardType, 57716);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, grayFireFrequency, 57748);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxis4Speed, 57724);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxis4Scale, 57728);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, purgeInkStackRange, 57732);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, purgeHeight, 57736);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxis3Speed, 57740);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxis3Distance, 57744);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cleaningSetting, 57752);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, specialAxisSpeed, 57756);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, extInkTimer1, 57772);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, extInkTimer2, 57776);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, dropWeight, 57824);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, wideColumnMargin, 57856);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, kjPrintTick, 57860);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, vcomPassState, 57872);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, printEncoderSource, 57908);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, extInkTime1, 57932);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, extInkTime2, 57936);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, bidirCorrection1Bit, 57944);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, bidirCorrectionMultiBit, 57964);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, colourBarInterval, 59272);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, backwardStepFactor, 59280);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cardType, 59284);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, driverType, 59286);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mainFpgaVersion, 59288);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headRepeatCount, 59292);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, flashJetTimeLimit, 59296);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cleaningFlags, 59300);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cleaningPosition, 59820);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headType, 76320);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cleaningHeight, 76324);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headMirror, 76328);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headGroupSpacing, 76332);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, featherLines, 76336);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, highFlashFrequency, 76340);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headOption, 76344);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, whiteMode, 76348);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, pumpFirstTime, 76356);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, spotGroupCount, 76360);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mediaDistance, 76364);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, cleaningPos, 76380);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, colourFlags, 76384);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, colourSelector, 76400);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, valveBit, 76432);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, colourPlane, 76416);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, stageSetting, 76448);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, ricohWave, 76484);
static_assert(offsetof(tag_PRINT_PARAM, ricohWave) + offsetof(tag_GHWAVECFG, gray) +
                      offsetof(tag_GHWAVETIMESEG, color) ==
                  76500,
              "colour waveform 0 of gray table 0 lies at 76500");
static_assert(offsetof(tag_PRINT_PARAM, ricohWave) + offsetof(tag_GHWAVECFG, checksum) == 128192,
              "the waveform checksum word is the word at 128192");
static_assert(offsetof(tag_PRINT_PARAM, ricohWave) + offsetof(tag_GHWAVECFG, fixed7) == 128056);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mediaDetectorOffsetY, 131448);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, optionCount, 131452);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, kmFireWave, 131488);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, inkVolTable, 132112);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, fileChecksum, 132120);

// Fields of the application's own settings.
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, taskBlockValue, 132);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, idleCapTime, 168);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, measuredThickness, 188);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, value192, 192);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, value17372, 17372);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, value17376, 17376);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, upperVoltageLimit, 34960);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, pulseWidth, 47256);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, inkChannelsShown, 57720);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, skewXFactor, 57780);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, skewCompensation, 57784);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mediaFeedAfterPrint, 57788);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, uvLampDistance, 57828);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, headRaiseBeforeCure, 57892);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, offsetMinimaSum, 57900);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, leftAccelDistance, 57920);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, uvWaitAfterPass, 57984);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, calibrationHeadY, 59308);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, channelXOffset, 59820);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, grayChannelXOffset, 68012);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, grayBidirCorrection, 76204);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, uvLampOffset1, 76352);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, printOriginY, 76368);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, uvLampOffset2, 76372);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, uvLampOffset3, 76376);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, grayLevelCount, 131300);
ZIRA_RECORD_OFFSET(tag_PRINT_PARAM, mediaDetectorOffsetX, 131444);

namespace ktx {

inline constexpr size_t kPrintParamSize = sizeof(tag_PRINT_PARAM);
inline constexpr size_t kAxisConfigTailOffset = 108; // 24 bytes copied into the axis configuration
inline constexpr size_t kAxisConfigTailSize = 24;
inline constexpr size_t kInkCurveEnableOffset = 57564;  // inside inkConfig.reserved
inline constexpr size_t kKmGraySettingsOffset = 131524; // ..131620, inside kmFireWave
// The media step factors per band of the step-table mode: rows of 16 floats, the row chosen by the
// job's step table. SHARED BYTES: the first row's first entry is the last word of kmFireWave.
inline constexpr size_t kBandStepFactorOffset = 131628;
inline constexpr int kBandStepFactors = 16;
inline constexpr size_t kInkVolTableOffset = offsetof(tag_PRINT_PARAM, inkVolTable);

// The gray-mode setting at 128192, which the gray-mode set-up reads as the identifier of the
// waveform block: it is the same 32-bit word as the block's checksum, so a new block (with its own
// checksum) is noticed as a new waveform. Writing any other value here makes the embedded block
// fail a later checksum test, and recomputing the checksum replaces the value written.
inline INT32 &RicohWaveIdentifier(tag_PRINT_PARAM &p) {
    return p.ricohWave.checksum;
}

} // namespace ktx
