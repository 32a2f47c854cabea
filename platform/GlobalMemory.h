// Global memory blocks: GlobalAlloc / GlobalLock / GlobalUnlock / GlobalSize / GlobalFree, the
// carrier of clipboard data and dropped file lists. A handle is checked against the blocks alive
// before use, so a stale or foreign handle fails (ERROR_INVALID_HANDLE) instead of being touched.
// The handle of a fixed block (without GMEM_MOVEABLE) is the address of its bytes, as callers of
// GlobalAlloc(GPTR, ...) expect; a moveable block's handle is not.
#pragma once

#include "platform/WinTypes.h"

typedef HANDLE HGLOBAL;

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_SHARE 0x2000u
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A block of bytes (zeroed with GMEM_ZEROINIT; always zeroed here). Null when out of memory.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// The block's bytes, counting one more lock; null for an invalid handle.
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL memory);
// The block's size; 0 for an invalid handle.
SIZE_T GlobalSize(HGLOBAL memory);
// Frees the block: null on success, the handle when it was not a block.
HGLOBAL GlobalFree(HGLOBAL memory);
