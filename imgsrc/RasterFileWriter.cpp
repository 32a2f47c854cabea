#include "imgsrc/RasterFileWriter.h"

#include "imgsrc/ImageHeader.h"
#include "platform/Path.h"

#include <cstring>

namespace qelt {

namespace {
constexpr size_t kWriteBuffer = 1 << 20;
}

RasterFileWriter::~RasterFileWriter() {
    Close();
}

void RasterFileWriter::MakeHeader(BYTE header[48], int width, int lines, int planes,
                                  int bitsPerPixel, int xDpi, int yDpi) {
    tag_PRT_IMAGE_INFO info{};
    info.imageType = PRT_FILE_SIGNATURE;
    info.xDpi = xDpi;
    info.yDpi = yDpi;
    info.bytesPerLine = static_cast<INT32>((int64_t{width} * bitsPerPixel + 7) / 8);
    info.lines = lines;
    info.width = width;
    info.planes = planes;
    info.bitsPerPixel = bitsPerPixel;
    std::memcpy(header, &info, 48);
}

BOOL RasterFileWriter::Create(const char *path, int width, int lines, int planes, int bitsPerPixel,
                              int xDpi, int yDpi) {
    Close();
    if (path == nullptr || width <= 0 || lines <= 0 || planes <= 0 || bitsPerPixel <= 0 ||
        bitsPerPixel > 8 || int64_t{width} * bitsPerPixel > int64_t{INT32_MAX} - 7)
        return FALSE;
    BYTE header[48];
    MakeHeader(header, width, lines, planes, bitsPerPixel, xDpi, yDpi);
    std::memcpy(&m_header, header, 48);
    if (int64_t{m_header.bytesPerLine} * planes > kMaxLineBytes) return FALSE;
    m_file = std::fopen(plat::ResolvePath(path).c_str(), "wb");
    if (m_file == nullptr) return FALSE;
    std::setvbuf(m_file, nullptr, _IOFBF, kWriteBuffer);
    m_linesWritten = 0;
    m_failed = std::fwrite(header, 1, 48, m_file) != 48;
    return m_failed ? FALSE : TRUE;
}

BOOL RasterFileWriter::WriteLine(const BYTE *line) {
    if (m_file == nullptr || line == nullptr || m_linesWritten >= m_header.lines) return FALSE;
    const size_t length = size_t(m_header.bytesPerLine) * size_t(m_header.planes);
    if (std::fwrite(line, 1, length, m_file) != length) {
        m_failed = true;
        return FALSE;
    }
    ++m_linesWritten;
    return TRUE;
}

BOOL RasterFileWriter::Close() {
    if (m_file == nullptr) return FALSE;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return closed && !m_failed && m_linesWritten == m_header.lines ? TRUE : FALSE;
}

} // namespace qelt
