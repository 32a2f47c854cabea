// One RIP type of the registry, as read from a RIP description file (".rdv"), and the colour
// tables that map the planes stored in its images onto the output channels.
#pragma once

#include "platform/WinTypes.h"

// Magics of the RIP description file: colour tables stored with 72 or with 40 bytes each.
#define RDV_MAGIC_TABLE72 0x20051016u
#define RDV_MAGIC_TABLE40 0x20070808u
// A RIP type carries at most this many colour tables; a table maps at most 15 channels.
#define RIP_MAX_COLOR_TABLES 16
#define RIP_COLOR_TABLE_ENTRIES 15

struct tag_RIPCOLORTABLE {
    UINT32 key;                              // plane count of the images the table applies to
    UINT32 planeOf[RIP_COLOR_TABLE_ENTRIES]; // stored plane that feeds output channel k
    tag_RIPCOLORTABLE *next;                 // next table of the item, null at the end
};
ZIRA_RECORD_SIZE(tag_RIPCOLORTABLE, 72);
ZIRA_RECORD_OFFSET(tag_RIPCOLORTABLE, planeOf, 4);
ZIRA_RECORD_OFFSET(tag_RIPCOLORTABLE, next, 64);

struct tag_RIPITEM {
    UINT32 signature;  // first word of the type's images (or 1578, 1579, 1580)
    UINT32 headerSize; // header size in bytes, the first word included
    UINT32 reserved;
    char name[128];                // name shown in file filters and the import list
    UINT32 colorTableCount;        // colour tables that follow in the file
    char extName[16];              // extension of the type's images, without the dot
    char drvName[260];             // plug-in file name in the RIP folder; empty without plug-in
    char rdvName[252];             // the ".rdv" file the item came from
    tag_RIPCOLORTABLE *colorTable; // first colour table
};
ZIRA_RECORD_SIZE(tag_RIPITEM, 680);
ZIRA_RECORD_OFFSET(tag_RIPITEM, headerSize, 4);
ZIRA_RECORD_OFFSET(tag_RIPITEM, reserved, 8);
ZIRA_RECORD_OFFSET(tag_RIPITEM, name, 12);
ZIRA_RECORD_OFFSET(tag_RIPITEM, colorTableCount, 140);
ZIRA_RECORD_OFFSET(tag_RIPITEM, extName, 144);
ZIRA_RECORD_OFFSET(tag_RIPITEM, drvName, 160);
ZIRA_RECORD_OFFSET(tag_RIPITEM, rdvName, 420);
ZIRA_RECORD_OFFSET(tag_RIPITEM, colorTable, 672);
