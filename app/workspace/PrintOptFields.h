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
    {1016, 57828, Form::Integer}, {1046, 17376, Form::Length},  {1015, 17372, Form::Length},
    {1021, 76324, Form::Length},  {1093, 17364, Form::Length},  {1091, 17360, Form::Length},
    {1005, 17368, Form::Length},  {1007, 17396, Form::Length},  {1240, 57736, Form::Length},
    {1017, 57920, Form::Dots},    {1009, 36, Form::Dots},       {1013, 76352, Form::Dots},
    {1011, 76372, Form::Dots},    {1012, 76376, Form::Dots},    {1022, 34844, Form::Length},
    {1025, 160, Form::Length},    {1035, 204, Form::Length},    {1045, 59296, Form::Milli},
    {1194, 192, Form::Milli},     {1040, 34932, Form::Milli},   {1028, 34904, Form::Milli},
    {1023, 34900, Form::Milli},   {1029, 34856, Form::Float},   {1043, 76340, Form::Float},
    {1039, 34936, Form::Float},   {1225, 76356, Form::Float},   {1224, 172, Form::Float},
    {1027, 34852, Form::Integer}, {1020, 34848, Form::Integer}, {1092, 59276, Form::Float},
    {1006, 59272, Form::Integer},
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
