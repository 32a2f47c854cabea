/*
 * Builds raster print files for tests. A program folder is made once per process, holding its
 * Driver/RIP print type, and an image source is set up on it under a lease. A line-by-line writer
 * lets a callback fill each plane's row, and one 4-byte word can be overwritten to damage a
 * header.
 */
#include "app/workspace/tests/RasterFixtures.h"

#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"
#include "testsupport/TempFolder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace wstest {

const std::string &ProgramFolder() {
    static plat::test::TempFolder folder;
    // Runs on the first call only; the static TempFolder keeps the folder until the program ends.
    static const std::string path = [] {
        const std::string root = folder.Path();
        std::filesystem::create_directories(root + "/Driver/RIP");
        qelt::WriteRasterPrintType(root + "/Driver/RIP/");
        return root;
    }();
    return path;
}

// source is declared before lease, so it is constructed before its address is taken here.
LeasedSource::LeasedSource() : lease(&source) {
    source.Init(ProgramFolder().c_str());
}

bool WriteRaster(const std::string &path, int width, int lines, int planes, int bitsPerPixel,
                 int xDpi, int yDpi,
                 const std::function<void(int, int, unsigned char *, int)> &fill) {
    qelt::RasterFileWriter writer;
    if (!writer.Create(path.c_str(), width, lines, planes, bitsPerPixel, xDpi, yDpi)) return false;
    const int bytes = writer.BytesPerRow();
    std::vector<unsigned char> line(static_cast<size_t>(bytes) * planes);
    for (int y = 0; y < lines; ++y) {
        // Zeroed for each line so rows stay zero without fill and no bytes carry over from the
        // line before.
        std::fill(line.begin(), line.end(), 0);
        if (fill)
            for (int p = 0; p < planes; ++p)
                fill(y, p, line.data() + p * bytes, bytes);
        if (!writer.WriteLine(line.data())) return false;
    }
    return writer.Close() == TRUE;
}

bool PatchWord(const std::string &path, long offset, int value) {
    FILE *file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr) return false;
    const bool done =
        std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(&value, 4, 1, file) == 1;
    return std::fclose(file) == 0 && done;
}

} // namespace wstest
