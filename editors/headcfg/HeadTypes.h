// The fixed lists of the head configuration editor: the head types it offers (their names, nozzle
// rows, row orders and row positions come from the head-type table, records/heads), and the three
// board lists with the numbers the control-group count takes from them.
#pragma once

#include "platform/WinTypes.h"

namespace headcfg {

inline constexpr int kHeadTypes = 29; // the table's named types, 0..28
inline constexpr int kMainBoards = 9;
inline constexpr int kPrinterBoards = 18;
inline constexpr int kDriverBoards = 16;
inline constexpr int kSambaRows = 32;

// "Xaar128" ... "E3200"; null outside the list.
const char *HeadTypeName(int type);
// Nozzle rows of one head; 0 for a type outside the list.
int RowsPerHead(int type);
// Row r of head type `type` for entry i of its row order (0 outside the table).
int RowOrder(int type, int i);
// Position in mm of nozzle row r of head type `type` (0 outside the table).
double RowPosition(int type, int r);
// The split order of the 32-row head type, and the two orders of head type 14 with two or more
// colours per head.
int SambaOrder(int split);
int SgOrder(int i, bool reversed);

const char *MainBoardName(int index);
const char *PrinterBoardName(int index);
const char *DriverBoardName(int index);
// Heads driven by one printer board (0 outside the list), whether head driver boards plug into
// it, and heads per driver board (0 for "None" and outside the list).
int HeadsPerPrinterBoard(int index);
bool PrinterBoardUsesDrivers(int index);
int HeadsPerDriverBoard(int index);

// The header form's count of control groups: rows per head x heads per printer board x control
// groups, times the heads per driver board when the printer board takes driver boards and one is
// chosen. Values outside the lists count 0 heads (a printer board or head type) or no driver
// boards.
UINT32 TotalControlGroups(int headType, int printerBoardIndex, int driverBoardIndex,
                          UINT32 controlGroups);

} // namespace headcfg
