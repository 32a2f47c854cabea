// The edits of a head's defective jets and jet ranges: what is refused, what is ignored, the
// order kept and the rows removed.
#include "app/setup/InkJetEdits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zira::JetEdit;

std::vector<UINT32> Jets(const ktx::InkVolHead &h) {
    return {h.defectiveJet, h.defectiveJet + h.defectiveJetCount};
}

TEST(InkJetEdits, DefectiveJetsStayAscendingUniqueAndAtMost32) {
    ktx::InkVolHead h{};
    const struct {
        int jet;
        JetEdit result;
    } steps[] = {{0, JetEdit::kInvalidJet}, {-3, JetEdit::kInvalidJet}, {40, JetEdit::kDone},
                 {7, JetEdit::kDone},       {40, JetEdit::kSameJet},    {12, JetEdit::kDone}};
    for (const auto &s : steps)
        EXPECT_EQ(s.result, zira::AddDefectiveJet(h, s.jet)) << s.jet;
    EXPECT_EQ((std::vector<UINT32>{7, 12, 40}), Jets(h));
    for (int jet = 100; Jets(h).size() < 32; ++jet)
        ASSERT_EQ(JetEdit::kDone, zira::AddDefectiveJet(h, jet));
    EXPECT_EQ(JetEdit::kFull, zira::AddDefectiveJet(h, 5)); // the 33rd
    EXPECT_EQ(32u, h.defectiveJetCount);
    // Rows 0, 2 and 31 (listed in any order, one twice): the rest keep their order.
    zira::DeleteDefectiveJets(h, {2, 0, 31, 2});
    EXPECT_EQ(29u, h.defectiveJetCount);
    EXPECT_EQ(12u, h.defectiveJet[0]);
    EXPECT_EQ(100u, h.defectiveJet[1]);
    EXPECT_TRUE(std::is_sorted(h.defectiveJet, h.defectiveJet + h.defectiveJetCount));
}

TEST(InkJetEdits, RangesAddModifyAndDelete) {
    ktx::InkVolHead h{};
    const struct {
        int first, last;
        JetEdit result;
    } adds[] = {{1, 1, JetEdit::kInvalidRange},
                {0, 5, JetEdit::kInvalidRange},
                {5, 3, JetEdit::kInvalidRange},
                {1, 10, JetEdit::kDone},
                {11, 20, JetEdit::kDone}};
    for (const auto &a : adds)
        EXPECT_EQ(a.result, zira::AddJetRange(h, 1, a.first, a.last, 0.5f)) << a.first;
    ASSERT_EQ(2, h.rangeCount);
    EXPECT_EQ(0, h.range[0].firstNozzle); // stored 0-based
    EXPECT_EQ(9, h.range[0].lastNozzle);
    // Modify takes a single jet but not a reversed or zero range.
    EXPECT_EQ(JetEdit::kDone, zira::ModifyJetRange(h, 1, 2, 4, 4, 1.5f));
    EXPECT_EQ(3, h.range[1].firstNozzle);
    EXPECT_EQ(3, h.range[1].lastNozzle);
    EXPECT_EQ(JetEdit::kInvalidRange, zira::ModifyJetRange(h, 1, 2, 5, 4, 1.5f));
    EXPECT_EQ(JetEdit::kInvalidRange, zira::ModifyJetRange(h, 1, 2, 0, 4, 1.5f));
    EXPECT_EQ(JetEdit::kNoSelection, zira::ModifyJetRange(h, 2, 2, 1, 4, 1.5f));
    // 31 ranges at most through Add.
    while (h.rangeCount < zira::kMaxAddedRanges)
        ASSERT_EQ(JetEdit::kDone, zira::AddJetRange(h, 0, 1, 2, 1.0f));
    EXPECT_EQ(JetEdit::kFull, zira::AddJetRange(h, 0, 1, 2, 1.0f));
    EXPECT_EQ(31, h.rangeCount);
    // Delete compacts in order.
    zira::DeleteJetRanges(h, {0, 2, 3});
    EXPECT_EQ(28, h.rangeCount);
    EXPECT_EQ(3, h.range[0].firstNozzle);
    EXPECT_EQ(0u, h.range[28].mode);
    EXPECT_EQ(0, h.range[28].lastNozzle);
}

} // namespace
