// Raster print files through the image source: the first byte picks the RIP type (header layouts
// of 48, 64, 152, 280 and 1024 bytes) and the open mode (reading order); the rest is the file.
// Opening checks the header; lines are then read at both ends and in the middle.
//
// Headers that declare a line longer than kLineLimit but within the reader's own bound are left
// out: the reader takes them on the same path as shorter lines, but opening one allocates the line
// (up to 64 MiB) and reading it clears it, which made such runs cost milliseconds each.
#include "fuzz/FuzzInput.h"
#include "imgsrc/ImageHeader.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RdvFile.h"
#include "imgsrc/RipManager.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr UINT32 kHeaderSizes[] = {48, 64, 152, 280, 1024};
constexpr INT64 kLineLimit = 64 * 1024;

// The program folder with one RIP type per header layout, extensions "r0" to "r4".
CImgDataSrc &Source() {
    static CImgDataSrc *source = [] {
        const std::string program = fuzz::Folder() + "/program";
        const std::string rip = program + "/Driver/RIP/";
        std::filesystem::create_directories(rip);
        for (UINT32 i = 0; i < 5; ++i) {
            tag_RIPITEM item{};
            item.signature = i == 0 ? PRT_FILE_SIGNATURE : 0x7000 + i;
            item.headerSize = kHeaderSizes[i];
            std::snprintf(item.name, sizeof item.name, "Type %u", i);
            std::snprintf(item.extName, sizeof item.extName, "r%u", i);
            qelt::WriteBytesToFile((rip + "r" + std::to_string(i) + ".rdv").c_str(),
                                   qelt::BuildRipDescription(RDV_MAGIC_TABLE72, item, nullptr, 0));
        }
        auto *s = new CImgDataSrc;
        s->Init(program.c_str());
        CImgDataSrc::GetRipMan()->EnumAllRiptype(rip.c_str());
        return s;
    }();
    return *source;
}

// The line (all planes) the file's header declares, as the reader will take it: the RIP types
// here are picked by the header's first word alone. 0 when no type takes the header.
INT64 DeclaredLine(const uint8_t *file, size_t size) {
    UINT32 word;
    if (size < sizeof word) return 0;
    std::memcpy(&word, file, sizeof word);
    const tag_RIPITEM *item = CImgDataSrc::GetRipMan()->GetRipItemBySignature(word);
    tag_PRT_IMAGE_INFO info{};
    if (item == nullptr || size < item->headerSize ||
        !qelt::FillImageInfo(file, item->headerSize, info))
        return 0;
    return INT64{info.bytesPerLine} * info.planes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    CImgDataSrc &source = Source();
    const INT64 declared = DeclaredLine(data + 1, size - 1);
    if (declared > kLineLimit && declared <= qelt::kMaxLineBytes) return 0;
    const unsigned type = data[0] % 5, mode = (data[0] >> 3) & 7;
    const std::string path = fuzz::WriteInput(data + 1, size - 1, "image.r" + std::to_string(type));
    if (source.OpenImg(path.c_str(), mode) == 1) {
        const tag_PRT_IMAGE_INFO &info = *source.GetImageInfo();
        source.GetDataSize();
        std::vector<unsigned char> line(size_t(info.bytesPerLine) * info.planes);
        for (int at : {0, info.lines / 2, info.lines - 1, info.lines}) {
            source.GetLineData(line.data(), at, -1, 0);
            source.GetLineData(line.data(), at, info.planes - 1, 1);
        }
    }
    source.Close();
    plat::MessageBoxQueue::Clear();
    return 0;
}
