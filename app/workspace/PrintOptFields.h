// The print options page's controls and the printer-parameter fields they show: the flags of the
// option word (+34860) and the cleaning word (+59300), and the value fields with their form. The
// page reads and writes the parameters through these tables only.
#pragma once

#include "records/PrintParam.h"

#include <cstddef>

namespace zira::printopt {

struct FlagControl {
    int id;
    int bit;
    bool inverted; // checked = bit clear
};

// Option word bits shown and set by a check box. 1241 (bit 25) is shown but never written.
inline constexpr FlagControl kOptionFlags[] = {
    {1076, 0, false},  {1074, 1, true},   {1112, 2, false},  {1108, 3, false},
    {1104, 5, false},  {1107, 13, false}, {1072, 15, false}, {1113, 20, false},
    {1114, 21, false}, {1115, 22, false}, {1116, 23, false}, {1125, 26, false},
};
inline constexpr int kShownOnlyOption = 1241;
inline constexpr int kShownOnlyOptionBit = 25;

// The option word's bits the page rebuilds on Apply: those of its check boxes and the frame-mark
// kind (bits 6-7). Every other bit keeps its value: among them 9-12 (10-11 gate the Y-encoder
// deviation check of the device controller), 14, 16, 18 and 19, which no control of the page
// sets, so clearing them would switch machine settings off behind the operator's back.
inline constexpr UINT32 kOwnedOptionBits =
    (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5) | (3u << 6) | (1u << 13) |
    (1u << 15) | (1u << 20) | (1u << 21) | (1u << 22) | (1u << 23) | (1u << 26);
inline constexpr UINT32 kKeptOptionBits = ~kOwnedOptionBits;
inline constexpr int kFrameMarkShift = 6;

// Cleaning word bits; the word is rebuilt from them on Apply, bit 0 (no control) kept.
inline constexpr FlagControl kCleaningFlags[] = {
    {1134, 1, false}, {1131, 2, false},  {1137, 3, false},
    {1136, 9, false}, {1132, 10, false}, {1138, 11, false},
};
inline constexpr UINT32 kKeptCleaningBits = 1u << 0;

enum class Form {
    Integer, // INT32 as typed
    Length,  // FLOAT mm, shown in the display unit
    Dots,    // INT32 dots, shown in mm to 0.1 at the X resolution
    Milli,   // INT32 thousandths of the typed value
    Float,   // FLOAT as stored
};

struct ValueControl {
    int id;
    size_t offset;
    Form form;
};

inline constexpr ValueControl kValues[] = {
    {1016, offsetof(tag_PRINT_PARAM, uvLampDistance), Form::Integer},
    {1046, offsetof(tag_PRINT_PARAM, value17376), Form::Length},
    {1015, offsetof(tag_PRINT_PARAM, value17372), Form::Length},
    {1021, offsetof(tag_PRINT_PARAM, cleaningHeight), Form::Length},
    {1093, offsetof(tag_PRINT_PARAM, frameMarkSetting2), Form::Length},
    {1091, offsetof(tag_PRINT_PARAM, purgePassLength), Form::Length},
    {1005, offsetof(tag_PRINT_PARAM, frameMarkSetting3), Form::Length},
    {1007, offsetof(tag_PRINT_PARAM, margin), Form::Length},
    {1240, offsetof(tag_PRINT_PARAM, purgeHeight), Form::Length},
    {1017, offsetof(tag_PRINT_PARAM, leftAccelDistance), Form::Dots},
    {1009, offsetof(tag_PRINT_PARAM, rightAccelDistance), Form::Dots},
    {1013, offsetof(tag_PRINT_PARAM, uvLampOffset1), Form::Dots},
    {1011, offsetof(tag_PRINT_PARAM, uvLampOffset2), Form::Dots},
    {1012, offsetof(tag_PRINT_PARAM, uvLampOffset3), Form::Dots},
    {1022, offsetof(tag_PRINT_PARAM, rollClip), Form::Length},
    {1025, offsetof(tag_PRINT_PARAM, capHeightOffset), Form::Length},
    {1035, offsetof(tag_PRINT_PARAM, rollPosition), Form::Length},
    {1045, offsetof(tag_PRINT_PARAM, flashJetTimeLimit), Form::Milli},
    {1194, offsetof(tag_PRINT_PARAM, value192), Form::Milli},
    {1040, offsetof(tag_PRINT_PARAM, inkPushTime), Form::Milli},
    {1028, offsetof(tag_PRINT_PARAM, flashBurstTime2), Form::Milli},
    {1023, offsetof(tag_PRINT_PARAM, flashBurstTime1), Form::Milli},
    {1029, offsetof(tag_PRINT_PARAM, flashFrequency), Form::Float},
    {1043, offsetof(tag_PRINT_PARAM, highFlashFrequency), Form::Float},
    {1039, offsetof(tag_PRINT_PARAM, purgeTime), Form::Float},
    {1225, offsetof(tag_PRINT_PARAM, pumpFirstTime), Form::Float},
    {1224, offsetof(tag_PRINT_PARAM, pumpSecondTime), Form::Float},
    {1027, offsetof(tag_PRINT_PARAM, cleaningInterval), Form::Integer},
    {1020, offsetof(tag_PRINT_PARAM, cleanCycles), Form::Integer},
    {1092, 59276, Form::Float},
    {1006, offsetof(tag_PRINT_PARAM, colourBarInterval), Form::Integer},
};

// Fields the page handles besides the tables.
inline constexpr size_t kOptionWord = 34860;
inline constexpr size_t kCleaningWord = 59300;
inline constexpr size_t kFrameMarksOn = 17344;
inline constexpr size_t kTrimColumns = 17356;
inline constexpr size_t kLabelContent = 17380;
static_assert(offsetof(tag_PRINT_PARAM, options2) == kOptionWord);
static_assert(offsetof(tag_PRINT_PARAM, cleaningFlags) == kCleaningWord);
static_assert(offsetof(tag_PRINT_PARAM, frameMarksOn) == kFrameMarksOn);
static_assert(offsetof(tag_PRINT_PARAM, trimColumns) == kTrimColumns);
static_assert(offsetof(tag_PRINT_PARAM, labelContent) == kLabelContent);
static_assert(offsetof(tag_PRINT_PARAM, pumpFirstTime) == 76356);
static_assert(offsetof(tag_PRINT_PARAM, pumpSecondTime) == 172);

// The media window: on machines other than kind 1 the origin is counted down from this base.
inline constexpr INT32 kCarriageBase = 80000000;
inline constexpr float kKind1MediaLimit = 1000.0f; // mm
inline constexpr float kKind1WindowMm = 5000.0f;
inline constexpr float kIdleCappingFloor = 10.0f; // s

// The word at offset of the parameters, and its float.
INT32 Word(const tag_PRINT_PARAM &p, size_t offset);
void SetWord(tag_PRINT_PARAM &p, size_t offset, INT32 value);
float Float(const tag_PRINT_PARAM &p, size_t offset);
void SetFloat(tag_PRINT_PARAM &p, size_t offset, float value);

// The option word after an Apply: the owned bits from the page (checks already placed in their
// bits, frame-mark index 0..3), the others as they were.
UINT32 RebuildOptionWord(UINT32 before, UINT32 fromChecks, int frameMarkIndex);

} // namespace zira::printopt
