// Fixtures of the layer tests: a temporary program folder whose RIP folder knows the raster
// print file, raster files whose every byte tells its line and plane, white-data files, and a
// processing record for one job.
#pragma once

#include "dataproc/ImgProcMode.h"
#include "dataproc/WhiteDataSrc.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"
#include "testsupport/TempFolder.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarnix::test {

// The byte of a stored line: tells the line (and plane) apart from every other within 65536
// lines, so that a lost, duplicated or torn line shows.
inline BYTE StoredByte(int line, int plane, int index) {
    switch (index) {
    case 0:
        return BYTE(line >> 8);
    case 1:
        return BYTE(line);
    case 2:
        return BYTE(0xC0 | plane);
    default:
        return BYTE(line * 13 + plane * 7 + index);
    }
}

// A program folder with a RIP folder that maps ".prt" to the raster print file; the process-wide
// registry is loaded from it.
class LayerFolder : public plat::test::TempFolder {
public:
    LayerFolder() { AddRasterType("prt", "Raster print file"); }

    // Files of another extension read as raster print files too; the registry is loaded again.
    void AddRasterType(const char *extension, const char *name) const {
        std::string rip = Path() + "/Driver/RIP/";
        std::filesystem::create_directories(rip);
        qelt::WriteRasterPrintType(rip, extension, name);
        CImgDataSrc::GetRipMan()->EnumAllRiptype(rip.c_str());
    }

    // A raster print file of the given size whose bytes follow StoredByte, or `byteOf`.
    std::string Raster(const std::string &name, int width, int lines, int planes, int bits = 1,
                       int xDpi = 360, int yDpi = 360,
                       std::function<BYTE(int, int, int)> byteOf = StoredByte) const {
        std::string path = *this / name;
        qelt::RasterFileWriter writer;
        if (!writer.Create(path.c_str(), width, lines, planes, bits, xDpi, yDpi)) return "";
        const int row = writer.BytesPerRow();
        std::vector<BYTE> line(size_t(row) * planes);
        for (int l = 0; l < lines; ++l) {
            for (int p = 0; p < planes; ++p)
                for (int i = 0; i < row; ++i)
                    line[size_t(p) * row + i] = byteOf(l, p, i);
            writer.WriteLine(line.data());
        }
        writer.Close();
        return path;
    }

    // A white-data file beside an image: header word, then per line nine rows whose bytes are
    // rowByte(line, row, index).
    void WhiteFile(const std::string &image, int rowBytes, int lines,
                   std::function<BYTE(int, int, int)> rowByte) const {
        std::string bytes(CWhiteDataSrc::kHeaderSize, '\0');
        bytes[0] = 2;
        for (int l = 0; l < lines; ++l)
            for (int r = 0; r < CWhiteDataSrc::kRowsPerLine; ++r)
                for (int i = 0; i < rowBytes; ++i)
                    bytes.push_back(char(rowByte(l, r, i)));
        std::string name = std::filesystem::path(image + ".wbg").filename().string();
        Write(name, bytes);
    }
};

// A processing record for one layer of a job at the job's resolutions.
inline tag_IMGPROCMODE LayerRecord(const std::string &path, float xRes = 360, float passYRes = 90,
                                   UINT32 passes = 4) {
    tag_IMGPROCMODE r{};
    r.nPassCount = passes;
    r.fXRes = xRes;
    r.fPassYRes = passYRes;
    r.nLayerCount = 1;
    r.layer[0].dwOpenMode = IMGSRC_MODE_FILE;
    std::strncpy(r.layer[0].szPath, path.c_str(), sizeof r.layer[0].szPath - 1);
    return r;
}

} // namespace tarnix::test
