/*
 * Checks the float figures of a print task, a print record and a printer parameter record against
 * the ranges they may hold, and reports the first field that falls outside by name. Tables of
 * FigureField pair each task or record field with its bounds. FirstOutOfRange walks such a table
 * in order, and HoldFigures clamps the failing values in place. Record checks run the task table
 * before the record's own table, so a task field is named first. Parameter records go through the
 * ktx range helpers, and FigureRefusal turns a returned name into a message.
 */
#include "app/core/RecordFigures.h"

#include "records/Figures.h"
#include "records/ParamCounts.h"

#include <algorithm>
#include <cstddef>

namespace zira {

using ktx::kMaxFigureDpi;
using ktx::kMaxFigureMm;

namespace {

// A float figure of a task or a record, by its field, with the range it may have.
template <class Record> struct FigureField {
    // The name handed back to the caller when this figure fails; every table entry gives a string
    // literal, so the pointer stays valid after the call.
    const char *name;
    // A pointer to member, so one table entry reads or writes the same field of any record of that
    // type.
    FLOAT Record::*field;
    // Both bounds are inclusive and compared as double after the FLOAT is widened.
    double low, high;
    // Only the two resolutions set this: 0 then passes although it lies below kMinFigureDpi.
    bool zeroToo = false; // 0 (not set) is taken too
};

// The highest copy count; kMostArea below also bounds printedLength.
constexpr double kMostCopies = 1e5;
constexpr double kMostArea = 1e9;

// Copies are counted from 0 up; lengths may lie either side of their origin.
const FigureField<tag_PRINT_TASKITEM> kTaskFigures[] = {
    {"copiesAcross", &tag_PRINT_TASKITEM::copiesAcross, 0, kMostCopies},
    {"copiesAlong", &tag_PRINT_TASKITEM::copiesAlong, 0, kMostCopies},
    {"copyGapX", &tag_PRINT_TASKITEM::copyGapX, -kMaxFigureMm, kMaxFigureMm},
    {"copyGapY", &tag_PRINT_TASKITEM::copyGapY, -kMaxFigureMm, kMaxFigureMm},
    {"cropLeft", &tag_PRINT_TASKITEM::cropLeft, -kMaxFigureMm, kMaxFigureMm},
    {"cropTop", &tag_PRINT_TASKITEM::cropTop, -kMaxFigureMm, kMaxFigureMm},
    {"cropRight", &tag_PRINT_TASKITEM::cropRight, -kMaxFigureMm, kMaxFigureMm},
    {"cropBottom", &tag_PRINT_TASKITEM::cropBottom, -kMaxFigureMm, kMaxFigureMm},
    {"scale1140", &tag_PRINT_TASKITEM::scale1140, 0, 1e3},
    {"scale1144", &tag_PRINT_TASKITEM::scale1144, 0, 1e3},
    {"xResolution", &tag_PRINT_TASKITEM::xResolution, ktx::kMinFigureDpi, kMaxFigureDpi, true},
    {"yResolution", &tag_PRINT_TASKITEM::yResolution, ktx::kMinFigureDpi, kMaxFigureDpi, true},
    {"printedArea", &tag_PRINT_TASKITEM::printedArea, 0, kMostArea},
    {"originX", &tag_PRINT_TASKITEM::originX, -kMaxFigureMm, kMaxFigureMm},
    {"originY", &tag_PRINT_TASKITEM::originY, -kMaxFigureMm, kMaxFigureMm},
};
const FigureField<tag_PRINT_RECORD> kRecordFigures[] = {
    {"printedLength", &tag_PRINT_RECORD::printedLength, 0, kMostArea},
    {"printedArea", &tag_PRINT_RECORD::printedArea, 0, kMostArea},
};

// NaN fails both comparisons and is not equal to 0, so it is out of range in every entry. An
// xResolution of 0 passes through zeroToo, but -1 fails.
template <class Record> bool InRange(const FigureField<Record> &f, const Record &r) {
    const double v = r.*f.field;
    return (v >= f.low && v <= f.high) || (f.zeroToo && v == 0);
}

// Returns the name of the first failing entry in table order, or null when every figure passes.
template <class Record, size_t N>
const char *FirstOutOfRange(const FigureField<Record> (&figures)[N], const Record &r) {
    for (const auto &f : figures)
        if (!InRange(f, r)) return f.name;
    return nullptr;
}

// Each figure out of its range held to it (one that is no number to 0 where that is taken, else
// to its low end); the first one held, or null.
template <class Record, size_t N>
const char *HoldFigures(const FigureField<Record> (&figures)[N], Record &r) {
    const char *first = nullptr;
    // Every entry is checked, not just the first failing one, so one call repairs the whole table.
    for (const auto &f : figures) {
        if (InRange(f, r)) continue;
        const double v = r.*f.field;
        // 0 is the repair for NaN when it is accepted or lies inside the bounds, as for copyGapX
        // (-kMaxFigureMm..kMaxFigureMm) or scale1140 (0..1e3); otherwise the low end is used.
        const bool zero = f.zeroToo || (f.low <= 0 && f.high >= 0);
        // v != v holds only for NaN; any other value, infinities included, is clamped, so a
        // copiesAcross of 2e5 becomes 1e5.
        r.*f.field = FLOAT(v != v ? (zero ? 0 : f.low) : std::clamp(v, f.low, f.high));
        // Only the first repaired name is kept, though later fields are repaired too.
        if (!first) first = f.name;
    }
    return first;
}

} // namespace

const char *TaskFigureOutOfRange(const tag_PRINT_TASKITEM &t) {
    return FirstOutOfRange(kTaskFigures, t);
}

const char *RecordFigureOutOfRange(const tag_PRINT_RECORD &r) {
    // The task's figures are checked first, so a bad task field hides a bad printedLength.
    if (const char *field = TaskFigureOutOfRange(r.task)) return field;
    return FirstOutOfRange(kRecordFigures, r);
}

const char *HoldRecordFigures(tag_PRINT_RECORD &r) {
    // Both tables are held before choosing the name, so the record's own figures are repaired even
    // when a task figure failed.
    const char *task = HoldFigures(kTaskFigures, r.task);
    const char *record = HoldFigures(kRecordFigures, r);
    return task ? task : record;
}

namespace {

// Short names for the bounds below, each used symmetrically as -limit..limit.
constexpr double kMm = kMaxFigureMm;
constexpr double kFactor = ktx::kMaxFigureFactor;
constexpr double kSeconds = ktx::kMaxFigureSeconds;
constexpr double kLevel = ktx::kMaxFigureLevel;

// The entries are listed in record order, and that is the order in which the fields are passed to
// FigureOutOfRange.
const char *ParamScalarOutOfRange(const tag_PRINT_PARAM &p) {
    // Every figure of the record that becomes a count of dots, steps, units or milliseconds
    // somewhere; the two words that nothing reads as a figure are left alone.
    return ktx::FigureOutOfRange({
        ktx::Resolution("xDpi", p.xDpi),
        ktx::Resolution("yDpi", p.yDpi),
        {"ySyncMaxOffset", p.ySyncMaxOffset, -kMm, kMm},
        {"wipeXPos", p.wipeXPos, -kMm, kMm},
        {"xAccelFactor", p.xAccelFactor, -kFactor, kFactor},
        {"yAccelFactor", p.yAccelFactor, -kFactor, kFactor},
        {"yEncoderScale", p.yEncoderScale, -kFactor, kFactor},
        {"axisTail108", p.axisTail108, -kFactor, kFactor},
        {"axisTail112", p.axisTail112, -kFactor, kFactor},
        {"specialAxis1Scale", p.specialAxis1Scale, -kFactor, kFactor},
        {"specialAxis1Speed", p.specialAxis1Speed, -kFactor, kFactor},
        {"specialAxis2Scale", p.specialAxis2Scale, -kFactor, kFactor},
        {"specialAxis2Speed", p.specialAxis2Speed, -kFactor, kFactor},
        {"maxXShiftPerPass", p.maxXShiftPerPass, -kMm, kMm},
        {"doubleImageMaxShift", p.doubleImageMaxShift, -kMm, kMm},
        {"capHeightOffset", p.capHeightOffset, -kMm, kMm},
        {"idleCapTime", p.idleCapTime, -kSeconds, kSeconds},
        {"pumpSecondTime", p.pumpSecondTime, -kSeconds, kSeconds},
        {"mediaOriginX", p.mediaOriginX, -kMm, kMm},
        {"mediaOriginY", p.mediaOriginY, -kMm, kMm},
        {"rollPosition", p.rollPosition, -kMm, kMm},
        {"detectorDistance", p.detectorDistance, -kMm, kMm},
        {"headAngle", p.headAngle, -kFactor, kFactor},
        {"purgePassLength", p.purgePassLength, -kMm, kMm},
        {"frameMarkSetting2", p.frameMarkSetting2, -kMm, kMm},
        {"frameMarkSetting3", p.frameMarkSetting3, -kMm, kMm},
        {"value17372", p.value17372, -kMm, kMm},
        {"value17376", p.value17376, -kMm, kMm},
        {"printOriginX", p.printOriginX, -kMm, kMm},
        {"margin", p.margin, -kMm, kMm},
        {"detectorGapLimit", p.detectorGapLimit, -kMm, kMm},
        {"rollClip", p.rollClip, -kFactor, kFactor},
        {"flashFrequency", p.flashFrequency, -kFactor, kFactor},
        {"printGap", p.printGap, -kMm, kMm},
        {"headHeightReference", p.headHeightReference, -kMm, kMm},
        {"mediaThickness", p.mediaThickness, -kMm, kMm},
        {"headHeightStepsPerMm", p.headHeightStepsPerMm, -kFactor, kFactor},
        {"headHeightTravel", p.headHeightTravel, -kMm, kMm},
        {"headHeightSpeed", p.headHeightSpeed, -kFactor, kFactor},
        {"headHeightStepsPerMm2", p.headHeightStepsPerMm2, -kFactor, kFactor},
        {"purgeTime", p.purgeTime, -kSeconds, kSeconds},
        {"upperVoltageLimit", p.upperVoltageLimit, -kLevel, kLevel},
        {"specialAxis4Speed", p.specialAxis4Speed, -kFactor, kFactor},
        {"specialAxis4Scale", p.specialAxis4Scale, -kFactor, kFactor},
        {"purgeInkStackRange", p.purgeInkStackRange, -kMm, kMm},
        {"purgeHeight", p.purgeHeight, -kMm, kMm},
        {"cleaningSetting", p.cleaningSetting, -kMm, kMm},
        {"skewXFactor", p.skewXFactor, -kFactor, kFactor},
        {"mediaFeedAfterPrint", p.mediaFeedAfterPrint, -kMm, kMm},
        {"headRaiseBeforeCure", p.headRaiseBeforeCure, -kMm, kMm},
        {"extInkTime1", p.extInkTime1, -kSeconds, kSeconds},
        {"extInkTime2", p.extInkTime2, -kSeconds, kSeconds},
        {"backwardStepFactor", p.backwardStepFactor, -kFactor, kFactor},
        {"cleaningHeight", p.cleaningHeight, -kMm, kMm},
        {"headGroupSpacing", p.headGroupSpacing, -kMm, kMm},
        {"highFlashFrequency", p.highFlashFrequency, -kFactor, kFactor},
        {"pumpFirstTime", p.pumpFirstTime, -kSeconds, kSeconds},
        {"printOriginY", p.printOriginY, -kMm, kMm},
        {"mediaDetectorOffsetX", p.mediaDetectorOffsetX, -kMm, kMm},
        {"mediaDetectorOffsetY", p.mediaDetectorOffsetY, -kMm, kMm},
    });
}

} // namespace

// Scalars are checked first, then counts, then the six tables.
const char *ParamFigureOutOfRange(const tag_PRINT_PARAM &p) {
    if (const char *field = ParamScalarOutOfRange(p)) return field;
    if (const char *field = ktx::ParamCountOutOfRange(p)) return field;
    // All six TableOutOfRange calls run while the list is built; the loop then returns the first
    // non-null name in the listed order.
    for (const char *field : {
             ktx::TableOutOfRange("colourFactor", p.colourFactor, -kFactor, kFactor),
             ktx::TableOutOfRange("voltageA", p.voltageA, -kLevel, kLevel),
             ktx::TableOutOfRange("initTemperature", p.initTemperature, -kLevel, kLevel),
             ktx::TableOutOfRange("initVoltage", p.initVoltage, -kLevel, kLevel),
             ktx::TableOutOfRange("temperatureSetPoint", p.temperatureSetPoint, -kLevel, kLevel),
             ktx::TableOutOfRange("voltageB", p.voltageB, -kLevel, kLevel),
         })
        if (field) return field;
    return nullptr;
}

// Example: "a.prm" with "xDpi" gives "a.prm: xDpi is out of range". field must not be null, since
// it is appended as a C string.
std::string FigureRefusal(const std::string &file, const char *field) {
    return file + ": " + field + " is out of range";
}

} // namespace zira
