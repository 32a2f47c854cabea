// The printer parameter file ("sysparam.cfg") through a job's start: a file the application takes
// (its figures and counts in their ranges) becomes the print data processor's parameters as the
// reader takes it in, and a small raster job is planned on them, its first passes prepared and
// sent, and the job stopped, as the print manager drives one.
//
// A record whose job would take more memory than a small machine's is left out: such a job takes
// the same path as a narrower one (its sizes are worked out in 64 bits and checked against the
// memory where it is planned) and would only cost the run its memory.
#include "app/core/ConfigChecksums.h"
#include "app/core/RecordFigures.h"
#include "app/core/SysParamFile.h"
#include "dataproc/ImgProcMode.h"
#include "dataproc/PrintDataProc.h"
#include "fuzz/FuzzInput.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"
#include "records/InkJetVolTbl.h"
#include "records/PrintParamInit.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 64, kLines = 40, kPlanes = 4, kDpi = 360;
constexpr int kMostPasses = 4;
constexpr double kMostBytes = 768.0 * (1 << 20);

// A program folder that knows the raster print type, with the job's raster in it.
const std::string &Raster() {
    static const std::string path = [] {
        const std::string program = fuzz::Folder() + "/program";
        const std::string rip = program + "/Driver/RIP/";
        std::filesystem::create_directories(rip);
        qelt::WriteRasterPrintType(rip);
        CImgDataSrc::GetRipMan()->EnumAllRiptype(rip.c_str());
        const std::string raster = program + "/job.prt";
        qelt::RasterFileWriter writer;
        if (!writer.Create(raster.c_str(), kWidth, kLines, kPlanes, 1, kDpi, kDpi)) std::abort();
        std::vector<BYTE> line(size_t(writer.BytesPerRow()) * kPlanes);
        for (int l = 0; l < kLines; ++l) {
            for (size_t i = 0; i < line.size(); ++i)
                line[i] = BYTE(l * 31 + i * 7);
            writer.WriteLine(line.data());
        }
        writer.Close();
        return raster;
    }();
    return path;
}

// More than any job of the raster, or the machine's widest job, takes on these parameters: three
// pass buffers and every channel's slots, in bytes.
double MostMemory(const tag_PRINT_PARAM &p) {
    const double channels = std::clamp(p.channelCount, 1, ktx::kMaxChannels);
    const double columnBytes = 2.0 * std::max(p.channelColumnBits, 0) / 8;
    const double xDpi = std::max(double(p.xDpi), 0.0);
    double shift = 0;
    for (const auto &colour : p.rowXOffset)
        for (const auto &head : colour)
            for (const auto &row : head)
                for (INT32 offset : row)
                    shift = std::max(shift, std::fabs(double(offset)));
    const double width =
        std::max(double(std::max(p.carriageWindowWidth, 0)), kWidth * (xDpi / 300 + 1));
    const double columns = width + shift + 2.0 * p.wideColumnMargin + 400 * (xDpi / 600 + 1) + 64;
    const double pass = channels * (columns * columnBytes + 4096) + 0x480000;
    const double rowNozzles = std::ceil(double(p.nozzlesPerRow) / std::max(p.rowsPerHead, 1));
    const double slotRows = std::max(rowNozzles, double(p.channelColumnBits)) + p.dataLineOffset +
                            (heads::Of(p.headType).kj ? 2656 : 0) + 256;
    const double slots = 2 * channels * slotRows * (width / 4 + 64);
    return 3 * pass + slots;
}

int Discard(int, unsigned char *, unsigned) {
    return 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const auto defaults = [] {
        auto p = std::make_unique<tag_PRINT_PARAM>();
        ktx::InitPrintParamDefaults(*p);
        return p;
    }();
    static const std::vector<BYTE> defaultImage = [] {
        std::vector<BYTE> image(zira::kSysParamFileSize);
        ktx::PrintParamFileImage(*defaults, image.data());
        return image;
    }();
    static auto scratch = std::make_unique<tag_PRINT_PARAM>();
    static auto param = std::make_unique<tag_PRINT_PARAM>();
    static tag_InkJetVolTbl table{};
    // The file's bytes, the defaults' where it is shorter, with its sum made right: the sum's
    // check is fuzz_sysparam's, and a sum left as mutated would leave almost every input out.
    std::vector<BYTE> image = defaultImage;
    std::memcpy(image.data(), data, std::min(size, zira::kSysParamChecksumAt));
    const UINT64 sum = zira::ParamChecksum(image.data(), zira::kSysParamChecksumAt);
    std::memcpy(image.data() + zira::kSysParamChecksumAt, &sum, sizeof sum);
    *scratch = *defaults;
    if (zira::ReadSysParamImage(image.data(), image.size(), false, *scratch) ==
            zira::SysParamImage::Invalid ||
        zira::ParamFigureOutOfRange(*scratch))
        return 0;
    *param = *defaults;
    ktx::TakeInPrintParam(*param, scratch.get(), sizeof *scratch, &table);
    if (MostMemory(*param) > kMostBytes) return 0;
    // The passes' debug dumps go to drive D, outside the harness's folder.
    param->options2 &= ~ktx::kOpt2PassDumps;

    const std::string &raster = Raster();
    CPrintDataProc proc;
    proc.SetPrintParam(param.get());
    proc.SetWriteDataCallBack(Discard);
    std::string program = std::filesystem::path(raster).parent_path().string();
    proc.InitModule(program.data(), 0);
    tag_IMGPROCMODE record{};
    record.nPassCount = 4;
    record.fXRes = kDpi;
    record.fPassYRes = kDpi / 4;
    record.nLayerCount = 1;
    record.layer[0].dwOpenMode = IMGSRC_MODE_FILE;
    std::strncpy(record.layer[0].szPath, raster.c_str(), sizeof record.layer[0].szPath - 1);
    record.anImageInfo[IPM_IMG_XRES] = kDpi;
    record.anImageInfo[IPM_IMG_YRES] = kDpi;
    const int passes = proc.StartPrintProc(0, &record);
    int last = 1;
    for (int n = 0; n <= std::min(passes, kMostPasses) && last >= 1; ++n) {
        tag_PASSIMG_DES *des = nullptr;
        last = proc.ProcessPass(unsigned(n), &des);
    }
    proc.StopPrintProc();
    return 0;
}
