// The edits of one head's entry of the ink jet volume table, as its two list dialogs make them:
// the defective jets (1-based, ascending, unique, at most 32) and the jet ranges (at most 31 added
// by the operator, each with 1 <= first < last as typed).
#pragma once

#include "records/InkJetVolTbl.h"

#include <vector>

namespace zira {

enum class JetEdit {
    kDone,
    kInvalidJet,   // "Invalid Jet Number"
    kSameJet,      // "Exist Same Jet Number"
    kInvalidRange, // "Invalid Jet Range"
    kFull,         // ignored: no room
    kNoSelection,  // ignored: nothing chosen
};

// Adds a defective jet (1-based) and keeps the list ascending.
ZIRA_EXPORT JetEdit AddDefectiveJet(ktx::InkVolHead &head, int jet);
// Removes the listed rows (0-based; any order, repeats ignored), highest row first.
ZIRA_EXPORT void DeleteDefectiveJets(ktx::InkVolHead &head, std::vector<int> rows);

// Appends a range typed 1-based; refused unless 1 <= first < last; ignored with 31 or more.
ZIRA_EXPORT JetEdit AddJetRange(ktx::InkVolHead &head, UINT32 mode, int first, int last,
                                float factor);
// Overwrites range `row` with the same checks as an addition (a range 5..3 or 0..4 would make the
// processing skip or misplace nozzles), except that first may equal last.
ZIRA_EXPORT JetEdit ModifyJetRange(ktx::InkVolHead &head, int row, UINT32 mode, int first, int last,
                                   float factor);
// Removes the listed rows, keeping the order of the rest.
ZIRA_EXPORT void DeleteJetRanges(ktx::InkVolHead &head, const std::vector<int> &rows);

// The most ranges the operator can add (one entry is kept free, as the editor always did).
inline constexpr int kMaxAddedRanges = ktx::kInkVolRanges - 1;

} // namespace zira
