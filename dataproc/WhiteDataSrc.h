// The white-data file ".wbg" that the application's white-layer generator writes beside an image:
// a 16-byte header, then one record of nine white rows per image line.
#pragma once

#include "platform/WinTypes.h"

#include <string>

class ZIRA_EXPORT CWhiteDataSrc {
public:
    // Rows of white data per image line.
    static constexpr int kRowsPerLine = 9;
    static constexpr int kHeaderSize = 16;

    CWhiteDataSrc() = default;
    virtual ~CWhiteDataSrc();
    CWhiteDataSrc(const CWhiteDataSrc &) = delete;
    CWhiteDataSrc &operator=(const CWhiteDataSrc &) = delete;

    // Opens the file for an image of the given bytes per row; bit 2 of the mode reads it
    // bottom-up. 1 on success, 0 when the file is missing, shorter than its header plus one record,
    // or the row size is not positive.
    int Open(const char *path, int rowBytes, unsigned mode);
    // Copies the record of a line (nine rows) into the destination; lines count from the end when
    // bottom-up. 1 on success, 0 outside the file or when a read fails.
    int ReadLine(BYTE *destination, int line);
    void Close();

    bool IsOpen() const { return m_fd >= 0; }
    int Lines() const { return m_lines; }
    int RecordLength() const { return m_recordLength; }
    // The first word of the header, kept as the generator wrote it (its generation mode).
    UINT32 HeaderWord() const { return m_headerWord; }

private:
    int m_fd = -1;
    bool m_bottomUp = false;
    std::string m_path;
    int m_lines = 0;
    int m_recordLength = 0;
    INT64 m_position = 0;
    UINT32 m_headerWord = 0;
};
