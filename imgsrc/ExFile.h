// A raster file read through a window of a read-only mapping, so that files of many gigabytes are
// read with bounded address space. The window (at most 256 MiB, on 64 KiB boundaries) moves only
// when a read leaves it; in backward mode it keeps 128 MiB before the position mapped.
#pragma once

#include "imgsrc/ExBase.h"
#include "platform/MappedFile.h"
#include "platform/String.h"

class CExFile : public CExBase {
public:
    static constexpr INT64 kWindowSize = 256ll * 1024 * 1024;
    static constexpr INT64 kBackwardReach = 128ll * 1024 * 1024;
    static constexpr int kMapFailuresBeforeReopen = 5;

    CExFile() = default;
    ~CExFile() override;

    int Open(const char *path, int forward) override;
    INT64 Seek(INT64 offset, int origin) override;
    INT64 GetSize() override { return m_fileSize; }
    int Read(char *destination, int length) override;
    void Close(int state) override;

    // The mapped window, for tests: its start in the file and its length (0 without a window).
    INT64 WindowStart() const { return m_windowStart; }
    UINT32 WindowLength() const { return m_windowLength; }

private:
    bool MoveWindow(INT64 position);

    plat::MappedFile m_file; // the file and its mapping
    int m_forward = 1;
    const BYTE *m_base = nullptr; // the mapped window, null without one
    UINT32 m_windowLength = 0;
    CString m_path; // kept for reopening
    int m_failedMappings = 0;
    INT64 m_windowStart = 0;
    INT64 m_fileSize = 0;
    INT64 m_position = 0;
};
