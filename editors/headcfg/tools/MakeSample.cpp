// Writes the sample head configuration a person can open in TELQO: make_sample_pcm <file>. A
// flatbed machine with one group of four Ricoh-G5 heads, one colour (C, M, Y, K) a head, laid
// out by the editor's quick set and stored the way its record page stores a layout.
#include "editors/common/TELQOager.h"
#include "editors/headcfg/HeadGrid.h"
#include "editors/headcfg/HeadTypes.h"
#include "editors/headcfg/InkColors.h"
#include "editors/headcfg/QuickSet.h"
#include "platform/String.h"

#include <cstdio>
#include <cstring>
#include <iterator>

using namespace headcfg;

namespace {

constexpr int kHeadType = 10; // "Ricoh-G5": four rows of 320 nozzles
constexpr int kColours = 4;
constexpr int kJets = 320;
constexpr int kPrinterBoard = 4; // "PB-16A"
constexpr UINT32 kPassCounts[] = {1, 2, 3, 4, 6, 8, 12, 16};

void FillHeader(tag_PrintHeadCfg &h) {
    h.encoderDpi = 720.0f;
    h.calibrationDpi = 720.0f;
    h.controlGroups = 1;
    h.maxFireFrequency = 30000;
    h.grayFireFrequency = 20000;
    h.machineType = 1; // "FlatBed"
    h.headType = kHeadType;
    h.usbCardType = 4; // "MB-4 (USB 3.0)"
    h.printerCardType = kPrinterBoard + 1;
    h.driverCardType = 0; // "None"
    h.inkSupplyCount = kColours;
    h.calibrationRowsUnit = 1;
    h.totalControlGroups = TotalControlGroups(kHeadType, kPrinterBoard, 0, h.controlGroups);
    h.options = kOptCleanValid | kOptCappingValid | kOptUvLampControl;
    for (int c = 0; c < kColours; ++c)
        h.colorTank[c] = static_cast<UINT32>(c);
    plat::CopyToFixedField(h.comment, sizeof h.comment, "Sample machine");
}

void FillRecord(tag_PrintHeadOpt &r) {
    r.headDpi = 600.0f;
    r.colorCount = kColours;
    r.groupCount = 1;
    r.jetsPerGroup = kJets;
    r.dataLines = kJets;
    QuickSetChoice choice;
    choice.colorsPerHead = 1;
    choice.headSpacingMm = 60;
    r.splitCount =
        static_cast<UINT32>(ApplyQuickSet(r, kHeadType, kColours, 1, kJets, false, choice));
    // As the record page stores it: offsets normalised, the channels in use marked.
    const GridCounts counts = BoundCounts(kColours, 1, r.splitCount);
    GridValues values;
    LoadGridValues(r, counts, false, values);
    ApplyGridValues(r, counts, false, values);
    r.reserved212 = 0;
    for (int p = 0; p < kPassRows; ++p) {
        const UINT32 passes = p < int(std::size(kPassCounts)) ? kPassCounts[p] : UINT32(p + 1);
        r.passRow[p] = passes << 8 | (p < int(std::size(kPassCounts)) ? kPassRowSupported : 0);
    }
    for (int c = 0; c < kColours; ++c) {
        plat::CopyToFixedField(r.colorName[c], sizeof r.colorName[c], DefaultColorName(c));
        r.colorRef[c] = DefaultColor(c);
        r.colorKind[c] = kKindColor;
        r.colorGid[c] = static_cast<BYTE>(c);
        r.dataIndex[c] = static_cast<BYTE>(c);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sample_pcm <file>\n");
        return 2;
    }
    CTELQOager heads;
    FillHeader(*heads.GetHeader());
    FillRecord(*heads.AddConfig("CMYK 4 heads"));
    if (!heads.SaveFile(argv[1])) {
        std::fprintf(stderr, "make_sample_pcm: cannot write %s\n", argv[1]);
        return 1;
    }
    CTELQOager check;
    if (check.LoadFile(argv[1]) != 1 || check.GetConfig(0) == nullptr) {
        std::fprintf(stderr, "make_sample_pcm: %s does not read back\n", argv[1]);
        return 1;
    }
    return 0;
}
