// The reading side of the spool shared memory "#TAM_JO_SPOOL#": a 48-byte tag_SPOOL_HEADER and a
// ring into which the application's network receiver writes a raster while this reader takes it
// out. The spool only moves forward.
#pragma once

#include "imgsrc/ExBase.h"
#include "imgsrc/SpoolHeader.h"
#include "platform/WinTypes.h"

#include <mutex>

class CExSpool : public CExBase {
public:
    CExSpool() = default;
    ~CExSpool() override;

    // Attaches to the spool (path and direction are not used). Without the mapping, or when its
    // view fails, a message box tells the operator and the result is 0.
    int Open(const char *path, int forward) override;
    // Moves forward only, reading and dropping the bytes up to the target; origin 2 does not move.
    INT64 Seek(INT64 offset, int origin) override;
    INT64 GetSize() override;
    // Copies out of the ring until length bytes are delivered, the producer finished with the ring
    // empty, the producer gave up (state above 2), the reader was closed or cancelled, or the
    // header no longer describes a ring inside the mapped view.
    int Read(char *destination, int length) override;
    // Detaches: writes the state (4 when the producer had finished) and unmaps the view. Safe
    // against a Read running on another thread: the view is never unmapped under a copy.
    void Close(int state) override;

    INT64 Position() const { return m_position; }

private:
    tag_SPOOL_HEADER *Header() const { return static_cast<tag_SPOOL_HEADER *>(m_view); }
    // Writes the state into the header, unmaps the view and closes the mapping (lock held).
    void Detach(UINT32 state);
    // One copy step under the lock: -1 to stop, else the bytes taken out of the ring (0 when it
    // is empty). Without a destination the bytes are dropped.
    int CopyStep(char *destination, int wanted);
    // Read's loop: takes bytes until length are taken or the spool stops; without a destination
    // they are dropped (a forward seek).
    int Take(char *destination, int length);

    std::mutex m_lock; // serialises closing against reading
    int m_open = 0;
    INT64 m_positionCopy = 0;
    int m_openCount = 0;
    HANDLE m_mapping = nullptr;
    void *m_view = nullptr;
    INT64 m_position = 0; // bytes consumed by this reader
    BYTE *m_ring = nullptr;
};
