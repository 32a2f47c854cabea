/*
 * Answers head type, row order and board questions through range-checked lookups. The head type
 * values are read from the shared head-type table and the rest from the local tables. Any index
 * outside its table gives 0 or nullptr rather than reading past the end. TotalControlGroups
 * combines three of these lookups into one count of control groups.
 */
#include "editors/headcfg/HeadTypes.h"

#include "records/heads/HeadTypes.h"

#include <array>

namespace headcfg {

namespace {

// A fixed table of kSambaRows entries, indexed by split through SambaOrder.
const int kSamba[kSambaRows] = {0, 16, 8,  24, 1, 17, 9,  25, 2, 18, 10, 26, 3, 19, 11, 27,
                                4, 20, 12, 28, 5, 21, 13, 29, 6, 22, 14, 30, 7, 23, 15, 31};
// Indexed through SgOrder; which of the two tables is read depends on the reversed flag.
const int kSg[8] = {2, 0, 3, 1, 4, 6, 5, 7};
const int kSgReversed[8] = {7, 5, 6, 4, 3, 1, 2, 0};

const char *const kMainBoardNames[kMainBoards] = {
    "MB-1 (USB 2.0)", "MB-2 (USB 2.0)", "MB-3 (USB 2.0)", "MB-4 (USB 3.0)", "MB-5 (USB 3.0)",
    "MB-6 (USB 3.0)", "MB-7 (USB 3.0)", "MB-8 (USB 3.0)", "MB-9 (USB 3.0)"};
const char *const kPrinterBoardNames[kPrinterBoards] = {
    "PB-8A", "PB-8B", "PB-8C",  "PB-12A", "PB-16A", "PB-9D", "PB-8D", "PB-8E", "PB-2A",
    "PB-8F", "PB-8G", "PB-16D", "PB-6A",  "PB-12B", "PB-2D", "PB-6B", "PB-4A", "PB-0"};
const int kPrinterHeads[kPrinterBoards] = {8, 8, 8,  12, 16, 9, 8, 8, 2,
                                           8, 8, 16, 6,  12, 2, 6, 4, 0};
const char *const kDriverBoardNames[kDriverBoards] = {
    "None",  "HD-1A", "HD-2A", "HD-1B", "HD-2B", "HD-1C", "HD-1D", "HD-1E",
    "HD-3A", "HD-1F", "HD-4A", "HD-2C", "HD-1G", "HD-1H", "HD-1J", "HD-1K"};
const int kDriverHeads[kDriverBoards] = {0, 1, 2, 1, 2, 1, 1, 1, 3, 1, 4, 2, 1, 1, 1, 1};

bool InList(int index, int size) {
    return index >= 0 && index < size;
}

} // namespace

// The editor offers the types the head-type table names, which are its first kHeadTypes rows.
constexpr bool EditorTypesNamed() {
    for (int t = 0; t < heads::kHeadTypes; ++t)
        if ((heads::Of(t).name != nullptr) != (t < kHeadTypes)) return false;
    return true;
}
// Compilation fails unless exactly the first kHeadTypes rows of the shared table carry a name, so
// HeadTypeName returns a name for every type the editor offers.
static_assert(EditorTypesNamed());

const char *HeadTypeName(int type) {
    return InList(type, kHeadTypes) ? heads::Of(type).name : nullptr;
}

int RowsPerHead(int type) {
    return InList(type, kHeadTypes) ? heads::Of(type).channelsPerHead : 0;
}

int RowOrder(int type, int i) {
    // Both the type and the position are checked, and the row tables are read only at positions 0
    // to 15.
    return InList(type, kHeadTypes) && InList(i, 16)
               ? heads::Of(type).rowOrder[static_cast<size_t>(i)]
               : 0;
}

double RowPosition(int type, int r) {
    return InList(type, kHeadTypes) && InList(r, 16)
               ? heads::Of(type).rowPositionMm[static_cast<size_t>(r)]
               : 0.0;
}

int SambaOrder(int split) {
    return InList(split, kSambaRows) ? kSamba[split] : 0;
}

int SgOrder(int i, bool reversed) {
    return InList(i, 8) ? (reversed ? kSgReversed[i] : kSg[i]) : 0;
}

const char *MainBoardName(int index) {
    return InList(index, kMainBoards) ? kMainBoardNames[index] : nullptr;
}

const char *PrinterBoardName(int index) {
    return InList(index, kPrinterBoards) ? kPrinterBoardNames[index] : nullptr;
}

const char *DriverBoardName(int index) {
    return InList(index, kDriverBoards) ? kDriverBoardNames[index] : nullptr;
}

int HeadsPerPrinterBoard(int index) {
    return InList(index, kPrinterBoards) ? kPrinterHeads[index] : 0;
}

bool PrinterBoardUsesDrivers(int index) {
    // Only these three printer board indexes take driver boards. For every other index,
    // TotalControlGroups ignores the driver board.
    return index == 5 || index == 11 || index == 14;
}

int HeadsPerDriverBoard(int index) {
    return InList(index, kDriverBoards) ? kDriverHeads[index] : 0;
}

UINT32 TotalControlGroups(int headType, int printerBoardIndex, int driverBoardIndex,
                          UINT32 controlGroups) {
    // For example, 4 rows per head on printer board 0 (8 heads) with 2 control groups gives 4 * 8
    // * 2 = 64.
    UINT32 total = static_cast<UINT32>(RowsPerHead(headType)) *
                   static_cast<UINT32>(HeadsPerPrinterBoard(printerBoardIndex)) * controlGroups;
    // Driver index 0 ("None") leaves the total as it is. For example, board 5 (9 heads) with
    // driver board 2 (2 heads), 4 rows and 2 groups gives 4 * 9 * 2 * 2 = 144.
    if (PrinterBoardUsesDrivers(printerBoardIndex) && driverBoardIndex > 0 &&
        InList(driverBoardIndex, kDriverBoards))
        total *= static_cast<UINT32>(HeadsPerDriverBoard(driverBoardIndex));
    return total;
}

} // namespace headcfg
