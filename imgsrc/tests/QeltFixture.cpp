#include "imgsrc/tests/QeltFixture.h"

#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qelt::test {

ProgramFolder::ProgramFolder() {
    std::filesystem::create_directories(RipFolder());
}

tag_RIPITEM MakeItem(UINT32 signature, UINT32 headerSize, const char *extension, const char *driver,
                     UINT32 tableCount) {
    tag_RIPITEM item{};
    item.signature = signature;
    item.headerSize = headerSize;
    std::snprintf(item.name, sizeof item.name, "Type %u", signature);
    std::snprintf(item.extName, sizeof item.extName, "%s", extension);
    std::snprintf(item.drvName, sizeof item.drvName, "%s", driver);
    item.colorTableCount = tableCount;
    return item;
}

tag_RIPCOLORTABLE MakeTable(std::vector<UINT32> planeOf) {
    tag_RIPCOLORTABLE table{};
    table.key = static_cast<UINT32>(planeOf.size());
    for (size_t i = 0; i < planeOf.size() && i < RIP_COLOR_TABLE_ENTRIES; ++i)
        table.planeOf[i] = planeOf[i];
    return table;
}

bool WriteRdv(const std::string &path, const tag_RIPITEM &item,
              const std::vector<tag_RIPCOLORTABLE> &tables, UINT32 magic) {
    return WriteBytesToFile(path.c_str(), BuildRipDescription(magic, item, tables.data(),
                                                              static_cast<int>(tables.size())));
}

std::vector<BYTE> PatternLine(int line, int planes, int rowBytes) {
    std::vector<BYTE> bytes(static_cast<size_t>(planes) * rowBytes);
    for (int p = 0; p < planes; ++p)
        for (int i = 0; i < rowBytes; ++i)
            bytes[static_cast<size_t>(p) * rowBytes + i] = PatternByte(line, p, i);
    return bytes;
}

bool WritePatternPrt(const std::string &path, int width, int lines, int planes, int bitsPerPixel,
                     int yDpi) {
    RasterFileWriter writer;
    if (!writer.Create(path.c_str(), width, lines, planes, bitsPerPixel, 360, yDpi)) return false;
    for (int line = 0; line < lines; ++line)
        if (!writer.WriteLine(PatternLine(line, planes, writer.BytesPerRow()).data())) return false;
    return writer.Close() == TRUE;
}

bool WriteFile(const std::string &path, const std::vector<BYTE> &bytes) {
    return WriteBytesToFile(path.c_str(), bytes) == TRUE;
}

std::vector<BYTE> Words(const std::vector<UINT32> &words) {
    std::vector<BYTE> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

} // namespace qelt::test
