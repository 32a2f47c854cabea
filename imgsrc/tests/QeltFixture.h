// Fixtures of the image source's tests: a temporary program folder with its RIP folder, RIP
// description files and raster files with a known pattern.
#pragma once

#include "imgsrc/RipItem.h"
#include "platform/WinTypes.h"
#include "testsupport/TempFolder.h"

#include <string>
#include <vector>

namespace qelt::test {

using plat::test::TempFolder;

// A program folder with an empty "Driver/RIP/" below it.
class ProgramFolder : public TempFolder {
public:
    ProgramFolder();
    // The RIP folder, with its trailing separator.
    std::string RipFolder() const { return Path() + "/Driver/RIP/"; }
};

tag_RIPITEM MakeItem(UINT32 signature, UINT32 headerSize, const char *extension,
                     const char *driver = "", UINT32 tableCount = 0);
tag_RIPCOLORTABLE MakeTable(std::vector<UINT32> planeOf);

// Writes a ".rdv" file; false when it cannot be written.
bool WriteRdv(const std::string &path, const tag_RIPITEM &item,
              const std::vector<tag_RIPCOLORTABLE> &tables = {}, UINT32 magic = RDV_MAGIC_TABLE72);

// The byte of the test pattern at a position of a stored line and plane.
inline BYTE PatternByte(int line, int plane, int index) {
    return static_cast<BYTE>(line * 7 + plane * 31 + index * 3 + 1);
}
// A line of the pattern: planes rows of rowBytes.
std::vector<BYTE> PatternLine(int line, int planes, int rowBytes);

// Writes a raster print file of the pattern (1 bit per pixel unless given).
bool WritePatternPrt(const std::string &path, int width, int lines, int planes,
                     int bitsPerPixel = 1, int yDpi = 360);

// Writes bytes as a file; false when it cannot be written.
bool WriteFile(const std::string &path, const std::vector<BYTE> &bytes);

// Little-endian words as bytes.
std::vector<BYTE> Words(const std::vector<UINT32> &words);

} // namespace qelt::test
