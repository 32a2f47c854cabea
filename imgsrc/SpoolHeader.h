// Header of the spool shared memory "#TAM_JO_SPOOL#": the application's network receiver writes a
// received raster into the ring behind it, and the image source reads it out. Each field is
// written by one side only (see the comments); the other side only reads it.
#pragma once

#include "platform/WinTypes.h"

#define SPOOL_MAPPING_NAME "#TAM_JO_SPOOL#"
#define SPOOL_MAGIC 0x20060516u
#define SPOOL_RING_SIZE 0x400000u
#define SPOOL_MAPPING_SIZE (48u + SPOOL_RING_SIZE)

// Values of the state word.
#define SPOOL_STATE_IDLE 0    // reader closed before the transfer finished
#define SPOOL_STATE_STARTED 1 // producer: a job's data start
#define SPOOL_STATE_READING 2 // reader attached and reading
#define SPOOL_STATE_DESTROYED                                                                      \
    3                      // reader destroyed while attached; above 2 a waiting reader gives up
#define SPOOL_STATE_DONE 4 // reader closed after the transfer finished

struct tag_SPOOL_HEADER {
    UINT32 magic;         // producer: SPOOL_MAGIC
    UINT32 ringSize;      // producer: size of the ring behind the header
    UINT64 bytesWritten;  // producer: bytes put into the ring so far
    UINT64 bytesConsumed; // reader: bytes taken out of the ring so far
    UINT64 totalSize;     // producer: size of the raster including its 48-byte header
    UINT32 writePos;      // producer: write position in the ring
    UINT32 readPos;       // reader: read position in the ring
    UINT32 state;         // both: see the SPOOL_STATE values
    UINT32 finished;      // producer: non-zero once all data are in the ring
};
ZIRA_RECORD_SIZE(tag_SPOOL_HEADER, 48);
ZIRA_RECORD_OFFSET(tag_SPOOL_HEADER, ringSize, 4);
ZIRA_RECORD_OFFSET(tag_SPOOL_HEADER, bytesWritten, 8);
ZIRA_RECORD_OFFSET(tag_SPOOL_HEADER, bytesConsumed, 16);
ZIRA_RECORD_OFFSET(tag_SPOOL_HEADER, totalSize, 24);
ZIRA_RECORD_OFFSET(tag_SPOOL_HEADER, writePos, 32);
ZIRA_RECORD_OFFSET(tag_SPOOL_HEADER, readPos, 36);
ZIRA_RECORD_OFFSET(tag_SPOOL_HEADER, state, 40);
ZIRA_RECORD_OFFSET(tag_SPOOL_HEADER, finished, 44);
