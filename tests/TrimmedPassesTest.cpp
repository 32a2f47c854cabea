// Jobs printed with every pass trimmed to its columns with data: a pass's data then begins at its
// first column with data and the card fires only up to its last one. The image has blank margins
// on both sides, so that passes in either direction start inside their columns. Every dot must
// land once at its place.
#include "tests/SystemJob.h"

using namespace systest;

namespace {

// Blank columns on the image's left side (the far end of a pass) and on its right side (the side
// nearest home).
constexpr int kBlankLeft = 30, kBlankRight = 45;

bool MarginPixel(const Pattern &pattern, int plane, int x, int line) {
    return x >= kBlankLeft && x < kWidth - kBlankRight && pattern.Pixel(plane, x, line);
}

BYTE MarginByte(const Pattern &pattern, int line, int plane, int index) {
    BYTE b = 0;
    for (int i = 0; i < 8; ++i)
        if (index * 8 + i < kWidth && MarginPixel(pattern, plane, index * 8 + i, line))
            b |= BYTE(0x80 >> i);
    return b;
}

class TrimmedPasses : public SystemRun, public ::testing::WithParamInterface<Job> {
protected:
    const Job &TheJob() const override { return GetParam(); }

    void Machine(tag_PRINT_PARAM &p) override {
        SystemRun::Machine(p);
        p.trimColumns = 1;
    }
};

TEST_P(TrimmedPasses, EveryDotLandsOnceAtItsPlace) {
    const Job &job = GetParam();
    PrintJob();
    if (HasFatalFailure()) return;
    const CanvasCheck check = Traced();
    const std::string wrong =
        check.Compare([&](int p, int x, int line) { return MarginPixel(pattern, p, x, line); });
    EXPECT_TRUE(wrong.empty()) << job.name << ": " << wrong;
}

// The one-way machine prints every pass running up, towards home.
INSTANTIATE_TEST_SUITE_P(
    Jobs, TrimmedPasses,
    ::testing::Values(
        Job{"OneWayTrimmed", &kTwoRows, 2, false, false, false, {}, 1, MarginByte},
        Job{"BidirectionalTrimmed", &kFourRows, 2, true, false, false, {}, 1, MarginByte}),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
