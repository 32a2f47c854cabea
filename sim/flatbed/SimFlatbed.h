// The simulated flatbed: its figures in the printer parameter record (motion, head height, the
// capping and cleaning positions, the idle flash) and the board's mechanics built from the record.
// The default machine of the simulated printer is this flatbed; the device controller's reference
// machine in the engine's tests is too, and names by field only what it keeps otherwise.
#pragma once

#include "records/PrintParam.h"
#include "records/Units.h"
#include "sim/MachineFile.h"

namespace boardsim::flatbed {

// Mechanical positions (encoder counts).
inline constexpr LONGLONG kXHome = 1000000;  // the carriage at its home
inline constexpr LONGLONG kYZero = 100000;   // the table's zero: 3000 counts below its switch's top
inline constexpr LONGLONG kHeadTop = 0x8000; // the head-height zero switch's lower edge

// Motion: 100 inches of carriage travel, a table of 1000 mm (at the record's yDpi), one pulse per
// dot, the carriage's and the table's speeds by level. Head height: 100 steps a millimetre over
// 50 mm, the table 40 mm below the zero. The capping and cleaning positions.
inline void MotionRecord(tag_PRINT_PARAM &p) {
    p.ySyncMaxOffset = 1.0f;
    p.xTravel = 72000;
    p.xOriginOffset = 500;
    const INT32 xSpeeds[ktx::kSpeedLevels] = {4000, 6000, 8000, 10000, 12000};
    for (int i = 0; i < ktx::kSpeedLevels; ++i) {
        p.xDistance[i] = xSpeeds[i];       // dots per second
        p.yDistance[i] = 100000 * (i + 1); // media units per second
    }
    p.xAccelFactor = 1.0f;   // pulses per dot
    p.yAccelFactor = 1.0f;   // pulses per media unit
    p.axisTail108 = 1.0f;    // the media speed correction
    p.axisFlags = 0x2 | 0x4; // the table motor turns the other way; its limit switches swapped
    p.yEncoderScale = 1.0f;
    p.mediaDistance = ktx::MmToYUnits(1000, p.yDpi);
    p.headHeightStepsPerMm = 100;
    p.headHeightTravel = 50;
    p.headHeightSpeed = 20;
    p.headHeightReference = 40;
    p.mediaThickness = 2;
    p.printGap = 2;
    p.detectorGapLimit = 5;
    p.capHeightOffset = 5;
    p.cappingXPos = 2000;
    p.cleaningPos = 3000;
}

// Idle flash at 500 Hz in bursts, a 3 s high flash at 8 kHz, a 2 s ink push.
inline void FlashRecord(tag_PRINT_PARAM &p) {
    p.flashFrequency = 500;
    p.flashBurstTime1 = 100;
    p.flashBurstTime2 = 300;
    p.highFlashFrequency = 8000;
    p.flashJetTimeLimit = 3000;
    p.inkPushTime = 2000;
}

// The axes and the head-height unit of the machine the record describes.
//
// The carriage's positions rise towards home; its zero switch lies the home offset beyond home,
// the negative limit just behind it, the positive limit at the far end of the travel. The origin
// search looks at the switches every 10 ms of machine time while the carriage crosses 4 counts
// a millisecond, and nothing but the search stops it at the limit; the switch is as long
// as the two inches (1440 counts) the homing then moves off it allow, so a host that looks late by
// up to 0.35 s of machine time still finds the carriage on it and the carriage leaves it at its
// edge, where its counter counts from.
//
// The table (two motors): its zero switch ends 3000 counts above kYZero and reaches over the
// negative limit below it. The homing enters the switch from above and counts from that edge. The
// search looks at the switches every 10 ms of machine time while the table crosses 100 counts a
// millisecond; a host that looks late (a loaded computer, a machine run faster than real time)
// finds a table that ran over its switch stopped at the limit, still on the switch, and goes on as
// if it had looked in time. A switch that ended above the limit would be missed and the homing
// would end with the origin not found.
//
// The heads' zero switch is at the top, the upper limit 20 counts above it, the media surface
// (reference less thickness) below it.
inline void Mechanics(MachineDescription &m, const tag_PRINT_PARAM &p) {
    m.hasAxis = {true, true, true};
    AxisMechanics &x = m.axis[0];
    x.countsPerPulse = 1.0 / p.xAccelFactor;
    x.position = kXHome - p.xTravel / 2;
    x.zeroFrom = kXHome + p.xOriginOffset;
    x.zeroTo = x.zeroFrom + 1400;
    x.highLimit = x.zeroFrom + 1500;
    x.lowLimit = kXHome - p.xTravel - 500;
    AxisMechanics &y = m.axis[1];
    y.countsPerPulse = p.yEncoderScale / p.yAccelFactor;
    y.position = kYZero + 50000;
    y.zeroFrom = kYZero - 20000;
    y.zeroTo = kYZero + 3000;
    y.lowLimit = y.zeroFrom + 500;
    y.highLimit = kYZero + p.mediaDistance + 10000;
    m.axis[2] = y;
    const double steps = p.headHeightStepsPerMm;
    m.hasHeadHeight = true;
    m.headHeight.position = kHeadTop + 1000;
    m.headHeight.zeroFrom = kHeadTop - 40;
    m.headHeight.zeroTo = kHeadTop;
    m.headHeight.upperLimit = kHeadTop - 20;
    m.headHeight.lowerLimit = kHeadTop + static_cast<LONGLONG>(p.headHeightTravel * steps);
    m.headHeight.media =
        kHeadTop + static_cast<LONGLONG>((p.headHeightReference - p.mediaThickness) * steps);
}

} // namespace boardsim::flatbed
