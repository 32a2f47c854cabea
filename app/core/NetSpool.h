// The producer's side of the spool shared memory "#TAM_JO_SPOOL#": the network receiver puts a
// job's request and raster into the ring, and the image source reads them out on the print side
// (imgsrc/ExSpool). The header is the one of imgsrc/SpoolHeader.h; the words both sides share are
// read and written with acquire/release atomics, and the writer keeps its own copies of the words
// it owns, so that a reader that writes nonsense into the header cannot make it write outside the
// ring.
#pragma once

#include "app/core/RipCallRequest.h"
#include "imgsrc/SpoolHeader.h"
#include "platform/WinTypes.h"

#include <string>

namespace zira {

class ZIRA_EXPORT NetSpool {
public:
    NetSpool() = default;
    ~NetSpool();
    NetSpool(const NetSpool &) = delete;
    NetSpool &operator=(const NetSpool &) = delete;

    // Creates the named mapping (SPOOL_MAPPING_SIZE bytes) and maps it whole (a previous one is
    // closed first); the header is set up empty. FALSE when it cannot be created or mapped, and
    // FALSE with ERROR_ALREADY_EXISTS, leaving it untouched, when another live process of the
    // session holds a spool of that name.
    BOOL CreateNetSpool(const char *name = SPOOL_MAPPING_NAME);
    // Works on memory of the caller (SPOOL_MAPPING_SIZE bytes, set up as a new spool) instead of
    // a mapping: the tests' and the fuzzer's spool.
    void AttachMemory(void *memory);
    // Starts a job: FALSE without the mapping or while a reader reads (state 2). The request
    // becomes the ring's first 48 bytes, the state 1.
    BOOL BeginSpoolJob(const tag_RIPCALL_REQUEST &request);
    // Puts up to length bytes into the ring: the count put (0: the ring is full), −2 without the
    // mapping, −1 when no job is being written (state neither 1 nor 2) or the header's counters
    // are beyond repair.
    int WriteSpool(const void *data, int length);
    // The producer has written all it will write.
    void EndSpoolJob();
    void CloseNetSpool();

    bool Mapped() const { return m_view != nullptr; }
    tag_SPOOL_HEADER *Header() const { return reinterpret_cast<tag_SPOOL_HEADER *>(m_view); }

private:
    void InitHeader();

    HANDLE m_mapping = nullptr;
    BYTE *m_view = nullptr;
    bool m_ownView = false;
    // The writer's own copies of what it wrote into the header.
    UINT64 m_written = 0;
    UINT32 m_writePos = 0;
};

} // namespace zira
