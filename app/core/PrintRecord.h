// The record of one print job (2376 bytes): the copy of its task as it was handed to the print
// manager, when it ran, how it ended and what it printed. The application fills the running
// record while a job runs; the print records file keeps them one after another.
#pragma once

#include "engine/print/PrintTaskItem.h"
#include "platform/WinTypes.h"

struct tag_PRINT_RECORD {
    BYTE reserved0[8];
    tag_PRINT_TASKITEM task; // as handed to the print manager
    SYSTEMTIME startTime;    // local
    SYSTEMTIME endTime;      // local
    // 0 finished; 0x1000000 ended early by the operator; else the low 12 bits hold the failure
    // code (300 - the engine's error).
    UINT32 result;
    UINT32 totalPasses;
    UINT32 passesPrinted;
    FLOAT printedLength; // m
    FLOAT printedArea;   // square metres
    UINT32 checksum;     // byte sum of bytes 0..2371
};
ZIRA_RECORD_SIZE(tag_PRINT_RECORD, 2376);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, task, 8);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, startTime, 2320);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, endTime, 2336);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, result, 2352);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, totalPasses, 2356);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, passesPrinted, 2360);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, printedLength, 2364);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, printedArea, 2368);
ZIRA_RECORD_OFFSET(tag_PRINT_RECORD, checksum, 2372);
