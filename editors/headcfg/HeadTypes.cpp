#include "editors/headcfg/HeadTypes.h"

#include <array>

namespace headcfg {

namespace {

struct HeadType {
    const char *name;
    int rows;
    std::array<int, 16> order;
    std::array<double, 16> position;
};

// Types whose row order is not listed use row 0 for every entry.
const HeadType kTypes[kHeadTypes] = {
    {"Xaar128", 1, {0}, {}},
    {"Konica256", 2, {0, 1}, {}},
    {"Konica512", 2, {0, 1}, {0, 1.41}},
    {"Konica512-Gray", 2, {0, 1}, {0, 1.41}},
    {"Xaar382", 1, {0}, {1}},
    {"X500", 1, {0}, {1}},
    {"SPT510", 1, {0}, {1}},
    {"PQ512", 4, {0, 1, 2, 3}, {2, 2, 2, 0}},
    {"X1001", 2, {0, 1}, {16, 0}},
    {"SPT508", 2, {0, 1}, {}},
    {"Ricoh-G5", 4, {0, 2, 1, 3}, {12.36, 0, 0.55, 11.81}},
    {"Ricoh-G4", 2, {0, 1}, {1, 0}},
    {"Ricoh-GH", 2, {0, 1}, {1, 0}},
    {"KM-1024I", 4, {2, 1, 3, 0}, {2.82, 0, 0.86, 2.82}},
    {"SG1024",
     8,
     {2, 0, 4, 6, 3, 1, 5, 7},
     {0, 1.524, 5.588, 7.122, 19.304, 20.828, 24.892, 26.416}},
    {"KyJ4A/B",
     16,
     {8, 9, 10, 11, 12, 13, 14, 15, 7, 6, 5, 4, 3, 2, 1, 0},
     {14.224, 20.828, 17.949, 24.553, 15.071, 21.675, 18.796, 25.4, 11.176, 4.572, 7.45, 0.847,
      10.329, 3.725, 6.604, 0}},
    {"GMA33", 4, {2, 1, 3, 0}, {}},
    {"Samba", kSambaRows, {}, {}},
    {"GMA99", 4, {0, 2, 1, 3}, {3.725, 2.37, 1.355, 0}},
    {"X2001", 4, {3, 1, 2, 0}, {28.788, 23.99, 4.798, 0}},
    {"QS256", 6, {0, 2, 4, 1, 3, 5}, {0, 1.016, 0, 1.016, 0, 1.016}},
    {"M600", 4, {}, {}},
    {"P360", 4, {}, {}},
    {"SG600", 12, {}, {}},
    {"KM1024a", 4, {}, {}},
    {"KJ-XA", 1, {0}, {}},
    {"E1440", 8, {}, {}},
    {"E1600", 4, {}, {}},
    {"E3200", 8, {}, {}},
};

const int kSamba[kSambaRows] = {0, 16, 8,  24, 1, 17, 9,  25, 2, 18, 10, 26, 3, 19, 11, 27,
                                4, 20, 12, 28, 5, 21, 13, 29, 6, 22, 14, 30, 7, 23, 15, 31};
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

const char *HeadTypeName(int type) {
    return InList(type, kHeadTypes) ? kTypes[type].name : nullptr;
}

int RowsPerHead(int type) {
    return InList(type, kHeadTypes) ? kTypes[type].rows : 0;
}

int RowOrder(int type, int i) {
    return InList(type, kHeadTypes) && InList(i, 16) ? kTypes[type].order[static_cast<size_t>(i)]
                                                     : 0;
}

double RowPosition(int type, int r) {
    return InList(type, kHeadTypes) && InList(r, 16) ? kTypes[type].position[static_cast<size_t>(r)]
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
    return index == 5 || index == 11 || index == 14;
}

int HeadsPerDriverBoard(int index) {
    return InList(index, kDriverBoards) ? kDriverHeads[index] : 0;
}

UINT32 TotalControlGroups(int headType, int printerBoardIndex, int driverBoardIndex,
                          UINT32 controlGroups) {
    UINT32 total = static_cast<UINT32>(RowsPerHead(headType)) *
                   static_cast<UINT32>(HeadsPerPrinterBoard(printerBoardIndex)) * controlGroups;
    if (PrinterBoardUsesDrivers(printerBoardIndex) && driverBoardIndex > 0 &&
        InList(driverBoardIndex, kDriverBoards))
        total *= static_cast<UINT32>(HeadsPerDriverBoard(driverBoardIndex));
    return total;
}

} // namespace headcfg
