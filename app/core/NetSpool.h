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

#include <functional>
#include <string>

namespace zira {

class ZIRA_EXPORT NetSpool {
public:
    NetSpool() = default;
    ~NetSpool();
    NetSpool(const NetSpool &) = delete;
    NetSpool &operator=(const NetSpool &) = delete;

    // Creates the named mapping (SPOOL_MAPPING_SIZE bytes) and maps it whole (a previous one is
    // closed first); the header is set up empty. The spool's room in the session's folder is
    // taken now; a folder without that room leaves the spool made but each job refused until
    // the room can be had (BeginSpoolJob). FALSE when it cannot be created or mapped, or its
    // header has no room (ERROR_DISK_FULL), and FALSE with ERROR_ALREADY_EXISTS, leaving it
    // untouched, when another live process of the session holds a spool of that name.
    BOOL CreateNetSpool(const char *name = SPOOL_MAPPING_NAME);
    // Works on memory of the caller (SPOOL_MAPPING_SIZE bytes, set up as a new spool) instead of
    // a mapping: the tests' and the fuzzer's spool.
    void AttachMemory(void *memory);
    // Starts a job: the request becomes the ring's first 48 bytes, the state 1. FALSE, the header
    // untouched, without the mapping (ERROR_INVALID_HANDLE), while a reader reads (state 2,
    // ERROR_SHARING_VIOLATION), or when the spool's room in its folder cannot be had (the
    // commit's error: ERROR_DISK_FULL when the folder has not the room).
    BOOL BeginSpoolJob(const tag_RIPCALL_REQUEST &request);
    // Puts up to length bytes into the ring: the count put (0: the ring is full), −2 without the
    // mapping, −1 when no job is being written (state neither 1 nor 2) or the header's counters
    // are beyond repair.
    int WriteSpool(const void *data, int length);
    // The producer has written all it will write.
    void EndSpoolJob();
    void CloseNetSpool();

    // Takes the room of the mapping's first `bytes` (0: all) in its file system; the tests put
    // a call that fails in its place.
    using CommitCall = std::function<bool(HANDLE mapping, UINT64 bytes)>;
    void SetCommitCall(CommitCall commit) { m_commit = std::move(commit); }
    // The file of the mapping (empty without one), for the messages.
    const std::string &Path() const { return m_path; }

    bool Mapped() const { return m_view != nullptr; }
    tag_SPOOL_HEADER *Header() const { return reinterpret_cast<tag_SPOOL_HEADER *>(m_view); }

private:
    void InitHeader();
    bool Commit(HANDLE mapping, UINT64 bytes);

    HANDLE m_mapping = nullptr;
    std::string m_path;
    CommitCall m_commit;
    BYTE *m_view = nullptr;
    bool m_ownView = false;
    // The writer's own copies of what it wrote into the header.
    UINT64 m_written = 0;
    UINT32 m_writePos = 0;
};

} // namespace zira
