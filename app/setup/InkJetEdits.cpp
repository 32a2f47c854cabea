/*
 * Edits one head's defective jet list and jet range list in place. The stored counts are clamped
 * to the array sizes before any use, so a stored count never indexes past the arrays.
 */
#include "app/setup/InkJetEdits.h"

#include <algorithm>

namespace zira {

JetEdit AddDefectiveJet(ktx::InkVolHead &head, int jet) {
    if (jet < 1) return JetEdit::kInvalidJet;
    // A stored count above the array's size is treated as a full list.
    const UINT32 count = std::min<UINT32>(head.defectiveJetCount, ktx::kInkVolDefectiveJets);
    if (count >= static_cast<UINT32>(ktx::kInkVolDefectiveJets)) return JetEdit::kFull;
    UINT32 *begin = head.defectiveJet, *end = head.defectiveJet + count;
    if (std::find(begin, end, static_cast<UINT32>(jet)) != end) return JetEdit::kSameJet;
    *end = static_cast<UINT32>(jet);
    head.defectiveJetCount = count + 1;
    // Appends the jet and then sorts, so adding 5 to [3, 9] gives [3, 5, 9].
    std::sort(begin, end + 1);
    return JetEdit::kDone;
}

void DeleteDefectiveJets(ktx::InkVolHead &head, std::vector<int> rows) {
    // With rows in descending order, each removal shifts only rows above the next one. Removing
    // rows 3 and 1 from [2, 4, 6, 8, 10] gives [2, 4, 6, 10], then [2, 6, 10].
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    UINT32 count = std::min<UINT32>(head.defectiveJetCount, ktx::kInkVolDefectiveJets);
    for (int row : rows) {
        if (row < 0 || static_cast<UINT32>(row) >= count) continue;
        std::copy(head.defectiveJet + row + 1, head.defectiveJet + count, head.defectiveJet + row);
        head.defectiveJet[--count] = 0;
    }
    head.defectiveJetCount = count;
}

JetEdit AddJetRange(ktx::InkVolHead &head, UINT32 mode, int first, int last, float factor) {
    if (first < 1 || last < 1 || first >= last) return JetEdit::kInvalidRange;
    const int count = std::clamp<INT32>(head.rangeCount, 0, ktx::kInkVolRanges);
    if (count >= kMaxAddedRanges) return JetEdit::kFull;
    // Stored 0-based, so a typed range of 1..64 becomes 0..63.
    head.range[count] = {mode, first - 1, last - 1, factor};
    head.rangeCount = count + 1;
    return JetEdit::kDone;
}

JetEdit ModifyJetRange(ktx::InkVolHead &head, int row, UINT32 mode, int first, int last,
                       float factor) {
    if (row < 0 || row >= std::clamp<INT32>(head.rangeCount, 0, ktx::kInkVolRanges))
        return JetEdit::kNoSelection;
    if (first < 1 || first > last) return JetEdit::kInvalidRange;
    head.range[row] = {mode, first - 1, last - 1, factor};
    return JetEdit::kDone;
}

void DeleteJetRanges(ktx::InkVolHead &head, const std::vector<int> &rows) {
    const int count = std::clamp<INT32>(head.rangeCount, 0, ktx::kInkVolRanges);
    int kept = 0;
    // Rows that are not listed are packed forward in their order. Unknown or repeated rows change
    // nothing, and the freed tail entries are cleared.
    for (int i = 0; i < count; ++i)
        if (std::find(rows.begin(), rows.end(), i) == rows.end())
            head.range[kept++] = head.range[i];
    for (int i = kept; i < count; ++i)
        head.range[i] = {};
    head.rangeCount = kept;
}

} // namespace zira
