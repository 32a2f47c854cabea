// A raster file read with plain positioned reads. Narrow reads (the lines of a narrow image) are
// served from a block of the file read ahead in one go, in the direction the file is walked (a
// bottom-up image is read from its end); wide ones go straight into the caller's buffer.
//
// The file is not mapped: reading it through a mapping would cost a page fault every few pages
// and a signal guard for a file shortened under the mapping, and the reads never touched the
// mapped pages. A file shortened while it is read makes the reads past its new end fail; after
// the fifth failed read the reader opens the same path again.
#pragma once

#include "imgsrc/ExBase.h"
#include "platform/MappedFile.h"
#include "platform/String.h"

#include <vector>

class CExFile : public CExBase {
public:
    // Reads shorter than this are served from a block of kBlockSize bytes read ahead.
    static constexpr int kNarrowRead = 64 * 1024;
    static constexpr int kBlockSize = 1 << 20;
    static constexpr int kFailuresBeforeReopen = 5;

    CExFile() = default;
    ~CExFile() override;

    int Open(const char *path, int forward) override;
    INT64 Seek(INT64 offset, int origin) override;
    INT64 GetSize() override { return m_fileSize; }
    int Read(char *destination, int length) override;
    void Close(int state) override;

    // The block held, for tests: its start in the file and its length (0 without one).
    INT64 BlockStart() const { return m_blockStart; }
    int BlockLength() const { return m_blockLength; }

private:
    // Reads the block around [position, position + count): from the position on when walking
    // forward, up to its end when walking backward. False when the file no longer holds it.
    bool FillBlock(INT64 position, int count);
    // Gives up the file after a failed read; the reads that follow count towards the reopen.
    void Fail();

    plat::MappedFile m_file; // the file, read without a window
    int m_forward = 1;
    CString m_path; // kept for reopening
    int m_failedReads = 0;
    INT64 m_fileSize = 0;
    INT64 m_position = 0;
    std::vector<char> m_block;
    INT64 m_blockStart = 0;
    int m_blockLength = 0;
};
