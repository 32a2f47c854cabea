// Writes raster print files (signature 0x2012): the 48-byte header, then the lines in order, each
// made of the planes' rows one after the other. Used by chart generators and by tests that need
// raster fixtures.
#pragma once

#include "imgsrc/PrtImageInfo.h"
#include "platform/WinTypes.h"

#include <cstdio>

namespace qelt {

class ZIRA_EXPORT RasterFileWriter {
public:
    RasterFileWriter() = default;
    ~RasterFileWriter(); // closes the file, see Close
    RasterFileWriter(const RasterFileWriter &) = delete;
    RasterFileWriter &operator=(const RasterFileWriter &) = delete;

    // Creates the file (path of the system) and writes the header announcing the given image;
    // bytes per row = (width x bits per pixel + 7) / 8. FALSE for sizes that are not positive or a
    // file that cannot be created; a writer that is already open is closed first.
    BOOL Create(const char *path, int width, int lines, int planes, int bitsPerPixel, int xDpi,
                int yDpi);
    // Appends the next line: planes x BytesPerRow() bytes. FALSE when the write fails or all
    // announced lines are already written.
    BOOL WriteLine(const BYTE *line);
    // Closes the file. TRUE when every write succeeded and all announced lines were written (a
    // file with fewer lines is still left on disk as written).
    BOOL Close();

    int BytesPerRow() const { return m_header.bytesPerLine; }
    int LinesWritten() const { return m_linesWritten; }

    // The 48-byte header of a raster print file for an image, as Create writes it.
    static void MakeHeader(BYTE header[48], int width, int lines, int planes, int bitsPerPixel,
                           int xDpi, int yDpi);

private:
    FILE *m_file = nullptr;
    tag_PRT_IMAGE_INFO m_header{};
    int m_linesWritten = 0;
    bool m_failed = false;
};

} // namespace qelt
