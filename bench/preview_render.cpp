// The print screen's previews: the ".pvw2" preview of a large raster (1 m wide at 720 x 720 dpi,
// 2 bits, 4 colours and white, 2 m long) beside reading the same lines through the image source
// alone, so that the generator's own cost shows; the thumbnail list loading a folder of 500
// rasters (their facts read on the user-interface thread), the renderer making the previews of
// 200 and the list loading 200 thumbnails from them; and the job preview composed for a job of
// 36000 preview rows. The rasters are made in a temporary folder; the large raster's length in mm
// comes from PREVIEW_BENCH_MM (default 2000).
#include "app/core/ImageSourceLease.h"
#include "app/core/UiThread.h"
#include "app/workspace/ImgPreList.h"
#include "app/workspace/PicScreen.h"
#include "app/workspace/PreviewFile.h"
#include "app/workspace/TaskPreview.h"
#include "bench/Report.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RasterFileWriter.h"
#include "imgsrc/RdvFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/display/Composition.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kBits = 2, kPlanes = 5, kDpi = 720;
constexpr int kLargeWidth = 28346; // 1 m at 720 dpi
constexpr int kFolderFiles = 500, kRenderedFiles = 200;
constexpr int kSmallWidth = 640, kSmallLines = 320;
constexpr int kPreviewLines = 16; // image lines summed into one preview row

std::string g_folder, g_large, g_many, g_rendered;
int g_largeLines = 0;
double g_lengthMm = 0;

CImgDataSrc g_first, g_second;
zira::ImageSourceLease g_firstLease(&g_first), g_secondLease(&g_second);

// Ink of every drop size in bands and gradients, so that no preview pixel is all empty or full.
bool WriteRaster(const std::string &path, int width, int lines) {
    qelt::RasterFileWriter writer;
    if (!writer.Create(path.c_str(), width, lines, kPlanes, kBits, kDpi, kDpi)) return false;
    const int rowBytes = writer.BytesPerRow();
    std::vector<BYTE> line(size_t(rowBytes) * kPlanes);
    for (int y = 0; y < lines; ++y) {
        for (int p = 0; p < kPlanes; ++p)
            for (int i = 0; i < rowBytes; ++i) {
                const int band = (i * 7 / rowBytes + y * 5 / lines + p) % 4;
                line[size_t(p * rowBytes + i)] = band == 0   ? 0
                                                 : band == 1 ? 0xFF
                                                             : BYTE((i * 31 + y * 17 + p) & 0xFF);
            }
        if (!writer.WriteLine(line.data())) return false;
    }
    return writer.Close() == TRUE;
}

bool WriteFolder(const std::string &folder, int count) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i)
        if (!WriteRaster(folder + "/job" + std::to_string(1000 + i) + ".prt", kSmallWidth,
                         kSmallLines))
            return false;
    return true;
}

bool MakeFixture(double lengthMm) {
    std::string pattern = fs::temp_directory_path().string() + "/preview-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    g_folder = pattern;
    fs::create_directories(g_folder + "/Driver/RIP");
    if (!qelt::WriteRasterPrintType(g_folder + "/Driver/RIP/")) return false;
    g_first.Init(g_folder.c_str());
    g_second.Init(g_folder.c_str());
    g_large = g_folder + "/large.prt";
    g_largeLines = int(lengthMm / 25.4 * kDpi);
    g_many = g_folder + "/many";
    g_rendered = g_folder + "/rendered";
    return g_largeLines > 0 && WriteRaster(g_large, kLargeWidth, g_largeLines) &&
           WriteFolder(g_many, kFolderFiles) && WriteFolder(g_rendered, kRenderedFiles);
}

CDialog g_host;

// A plain top-level window holding the list and the job preview, as the print screen does.
CDialog &Host() {
    CDialog &host = g_host;
    if (!host.m_hWnd) {
        plat::ui::DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
        t.fontName = "Tahoma";
        t.pointSize = 9;
        host.CreateIndirect(&t);
        host.SetWindowPos(nullptr, 0, 0, 1280, 720, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return host;
}

CImgPreList *MakeList() {
    auto *list = new CImgPreList; // deletes itself with its window
    list->SetImageSources(&g_firstLease, &g_secondLease);
    list->SetProgramFolder(g_folder.c_str());
    if (!list->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 700), &Host(), 1)) {
        delete list;
        return nullptr;
    }
    return list;
}

void RemovePreviews(const std::string &folder) {
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".pvw2") fs::remove(entry.path());
}

void BM_GeneratePreview(benchmark::State &state) {
    const std::string preview = g_large + ".pvw2";
    for (auto _ : state) {
        if (GeneratePreviewFile(nullptr, g_large.c_str(), preview.c_str(), nullptr,
                                IMGSRC_MODE_FILE | IMGSRC_MODE_BOTTOM_UP,
                                &g_secondLease) != PREVIEW_DONE) {
            state.SkipWithError("preview failed");
            return;
        }
    }
}

// The lines the generator reads (16 of each of the first four planes a preview row), read
// through the image source alone.
void BM_ReadPreviewLines(benchmark::State &state) {
    CImgDataSrc source;
    source.Init(g_folder.c_str());
    for (auto _ : state) {
        if (!source.OpenImg(g_large.c_str(), IMGSRC_MODE_FILE | IMGSRC_MODE_BOTTOM_UP)) {
            state.SkipWithError("open failed");
            return;
        }
        const tag_PRT_IMAGE_INFO info = *source.GetImageInfo();
        zira::PreviewGeometry geometry;
        if (!zira::PreviewSize(info, geometry)) {
            state.SkipWithError("no preview size");
            return;
        }
        std::vector<BYTE> line(size_t(info.bytesPerLine));
        for (int k = 0; k < geometry.height; ++k) {
            const int first = std::max(
                1, int(float(info.lines) - (float(k) * geometry.r + 1.0f) * kPreviewLines));
            for (int p = 0; p < 4; ++p)
                for (int i = 0; i < kPreviewLines && first + i < info.lines; ++i)
                    benchmark::DoNotOptimize(source.GetLineData(line.data(), first + i, p, 0));
        }
        source.Close();
    }
}

// The facts of 500 rasters read on the user-interface thread (the renderer it starts is stopped
// outside the timing).
void BM_LoadFolder(benchmark::State &state) {
    CImgPreList *list = MakeList();
    for (auto _ : state) {
        if (!list || !list->LoadFolder(g_many.c_str()) ||
            list->Cells().size() != size_t(kFolderFiles)) {
            state.SkipWithError("folder not listed");
            break;
        }
        state.PauseTiming();
        list->StopRendering();
        list->WaitRenderer(60000);
        state.ResumeTiming();
    }
    if (list) list->DestroyWindow();
}

// The renderer making the previews of 200 rasters from the folder's load to its end.
void BM_RenderPreviews(benchmark::State &state) {
    CImgPreList *list = MakeList();
    for (auto _ : state) {
        state.PauseTiming();
        RemovePreviews(g_rendered);
        state.ResumeTiming();
        if (!list || !list->LoadFolder(g_rendered.c_str()) || !list->WaitRenderer(600000)) {
            state.SkipWithError("not rendered");
            break;
        }
    }
    if (list) list->DestroyWindow();
}

// 200 thumbnails loaded from their previews (scaled into the cell and turned), on the
// user-interface thread.
void BM_LoadThumbnails(benchmark::State &state) {
    CImgPreList *list = MakeList();
    if (!list || !list->LoadFolder(g_rendered.c_str()) || !list->WaitRenderer(600000)) {
        state.SkipWithError("not rendered");
        if (list) list->DestroyWindow();
        return;
    }
    for (auto _ : state)
        for (const auto &cell : list->Cells()) {
            cell->ReleaseThumbnail();
            benchmark::DoNotOptimize(cell->LoadThumbBitmap());
        }
    list->DestroyWindow();
}

// Two copies across and as many along as reach 36000 preview rows, shown at the control's size.
void BM_ComposeTaskPreview(benchmark::State &state) {
    CPicScreen screen;
    if (!screen.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &Host(), 1057)) {
        state.SkipWithError("no control");
        return;
    }
    screen.SetImageSource(&g_secondLease);
    const std::string preview = g_large + ".pvw2";
    if (!fs::exists(preview))
        GeneratePreviewFile(nullptr, g_large.c_str(), preview.c_str(), nullptr,
                            IMGSRC_MODE_FILE | IMGSRC_MODE_BOTTOM_UP, &g_secondLease);
    tag_PRINT_TASKITEM task{};
    task.layerCount = 1;
    task.layers[0].sourceKind = 1;
    std::strncpy(task.layers[0].path, g_large.c_str(), sizeof task.layers[0].path - 1);
    task.imageInfo.xDpi = task.imageInfo.yDpi = kDpi;
    task.imageInfo.lines = UINT32(g_largeLines);
    task.imageInfo.width = kLargeWidth;
    task.procFlags = 1;
    task.copiesAcross = 2;
    CImgDataSrc source;
    source.Init(g_folder.c_str());
    zira::PreviewGeometry geometry;
    if (!source.OpenImg(g_large.c_str(), IMGSRC_MODE_FILE) ||
        !zira::PreviewSize(*source.GetImageInfo(), geometry)) {
        state.SkipWithError("no preview size");
        return;
    }
    source.Close();
    task.copiesAlong = float(zira::kTaskPreviewMaxRows / geometry.height);
    for (auto _ : state)
        if (screen.ShowTaskPreview(&task) != 1) {
            state.SkipWithError("not composed");
            break;
        }
    state.counters["rows"] = double(geometry.height) * task.copiesAlong;
    screen.DestroyWindow();
}

BENCHMARK(BM_GeneratePreview)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadPreviewLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadFolder)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderPreviews)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LoadThumbnails)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ComposeTaskPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

void Report(const bench::Collector &runs) {
    using bench::Format;
    const double made = runs.Seconds("BM_GeneratePreview/iterations:2");
    const double read = runs.Seconds("BM_ReadPreviewLines/iterations:2");
    bench::Result(Format("preview of a 1 m x %.1f m raster", g_lengthMm / 1000),
                  Format("%.2f s, %.1f x the image source's read of its lines (%.2f s)", made,
                         bench::Ratio(made, read), read),
                  "-", -1);
    const double folder = runs.Seconds("BM_LoadFolder/iterations:3");
    bench::Result(
        "thumbnail list, folder of 500 rasters",
        Format("%.0f ms to list (%.2f ms a file)", folder * 1e3, folder * 1e3 / kFolderFiles), "-",
        -1);
    const double rendered = runs.Seconds("BM_RenderPreviews/iterations:2");
    const double thumbs = runs.Seconds("BM_LoadThumbnails/iterations:5");
    bench::Result("thumbnail list, 200 previews",
                  Format("%.2f s made by the renderer, %.0f ms to load their thumbnails", rendered,
                         thumbs * 1e3),
                  "-", -1);
    const double composed = runs.Seconds("BM_ComposeTaskPreview/iterations:5");
    bench::Result("job preview of 36000 rows",
                  Format("%.0f ms composed at the control's size", composed * 1e3), "-", -1);
    bench::Result("previews, peak memory", Format("%.0f MiB", bench::PeakRssMiB()), "-", -1);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    plat::ui::InstallComposition();
    zira::BindUiThread();
    const char *mm = std::getenv("PREVIEW_BENCH_MM");
    g_lengthMm = mm ? std::atof(mm) : 2000.0;
    const bool ready = MakeFixture(g_lengthMm);
    const int status = bench::RunOverFixture(ready, Report, g_folder);
    if (g_host.m_hWnd) g_host.DestroyWindow();
    zira::UnbindUiThread();
    return status;
}
