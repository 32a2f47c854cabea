// Named file mappings: shared memory between processes (the spool of the network receiver, the
// automation request). A mapping named N is the file N.shm in the session's folder of named
// objects (platform/SessionObjects.h: $XDG_RUNTIME_DIR/zira, ZIRA_SHM_PREFIX before the name), so
// that two sessions never share one; another program of the session (a RIP) maps that file.
//
// The creator of a mapping holds an exclusive flock on the file while any of its handles or views
// lives; when the last of them is gone, the creator removes the file. A file without that lock
// counts as absent (OpenFileMapping fails): it is left behind by a creator that died, and the next
// CreateFileMapping of the name replaces it with a new segment; a live one is shared
// (ERROR_ALREADY_EXISTS). Views stay valid after CloseHandle of the mapping.
//
// Segments are created private to the user (0600) and sparse: a page takes its room in the file
// system only when it is first written through a view, and a file system that is full by then
// kills the writing process with SIGBUS. CommitMapping takes the room beforehand, as a call that
// can fail.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u

#define FILE_MAP_COPY 0x0001u
#define FILE_MAP_WRITE 0x0002u
#define FILE_MAP_READ 0x0004u
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

#define ERROR_MAPPED_ALIGNMENT 1132L

#include <string>

namespace plat {
// The file of the named mapping (whether or not it exists), for a message that says where it is
// looked for; empty when the session has no usable folder or the name is too long.
std::string MappingPath(const char *name);
// Takes the room of the mapping's first `bytes` (0: all of it) in its file system now, so that no
// write through a view can find the file system full. False with ERROR_DISK_FULL when the file
// system has not the room (nothing more is taken then), ERROR_ACCESS_DENIED for a read-only
// mapping, ERROR_INVALID_HANDLE for a handle that is not a mapping. Taking room already taken
// changes nothing.
bool CommitMapping(HANDLE mapping, uint64_t bytes = 0);
} // namespace plat

// Only page-file-backed mappings (file = INVALID_HANDLE_VALUE); file windows are plat::MappedFile.
// A named mapping that exists already is returned with ERROR_ALREADY_EXISTS and keeps its size.
// A size of 0 is refused (ERROR_INVALID_PARAMETER). Unnamed mappings are private to the process.
HANDLE CreateFileMapping(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                         DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCTSTR name);
// Null with ERROR_FILE_NOT_FOUND when no mapping has the name.
HANDLE OpenFileMapping(DWORD desiredAccess, BOOL inheritHandle, LPCTSTR name);
// The offset must be a multiple of 64 KiB (else ERROR_MAPPED_ALIGNMENT); bytes = 0 maps up to the
// end. A view that reaches beyond the mapping's size fails with ERROR_ACCESS_DENIED rather than
// faulting later. FILE_MAP_WRITE on a PAGE_READONLY mapping fails with ERROR_ACCESS_DENIED.
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                     SIZE_T numberOfBytesToMap);
// base must be an address MapViewOfFile returned; FALSE with ERROR_INVALID_PARAMETER otherwise.
BOOL UnmapViewOfFile(LPCVOID baseAddress);
