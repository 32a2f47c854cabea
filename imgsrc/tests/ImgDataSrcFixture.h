// A program folder with a RIP folder that the process-wide registry is loaded from.
#pragma once

#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/tests/QeltFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace qelt::test {

class ImageSourceTest : public ::testing::Test {
protected:
    // Loads the process-wide registry from this test's RIP folder, after the test wrote it.
    void LoadRegistry() {
        source.Init(program.Path().c_str());
        CImgDataSrc::GetRipMan()->EnumAllRiptype(program.RipFolder().c_str());
    }
    void TearDown() override { source.Close(); }

    // A raster file: a 48-byte header with the given words at their offsets, then the pattern.
    bool WriteRaster(const std::string &path, const std::map<size_t, UINT32> &headerWords,
                     int rowBytes, int planes, int lines) {
        std::vector<BYTE> bytes(48, 0);
        for (const auto &[offset, value] : headerWords)
            std::memcpy(bytes.data() + offset, &value, 4);
        for (int line = 0; line < lines; ++line) {
            const auto row = PatternLine(line, planes, rowBytes);
            bytes.insert(bytes.end(), row.begin(), row.end());
        }
        return WriteFile(path, bytes);
    }

    ProgramFolder program;
    std::string rip = program.RipFolder();
    CImgDataSrc source;
};

} // namespace qelt::test
