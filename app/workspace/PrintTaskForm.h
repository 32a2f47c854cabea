// The print dialog's rules without its window: a task made from a raster file (the refusals, the
// fixed fields, the firing capacity), a quick add from the template task, the pass count and the
// speed levels a print mode allows, the print size turned into copies and cropping, and a dragged
// preview rectangle turned into a crop.
#pragma once

#include "app/workspace/HistoryFile.h"
#include "imgsrc/PrtImageInfo.h"
#include "records/PrintParam.h"

#include <string>

struct tag_PRTMODE_PARAM;

namespace zira {

class JobControl;
class MachineParameters;
class PrintControl;

// What a task made from a raster takes of the application: the first image source and its turn,
// the head configuration's firing frequencies and the next task number.
struct RasterTaskServices {
    PrintControl &print;
    MachineParameters &params;
    JobControl &jobs;
};

// taskFlags bit the print dialog reads once: make the raster's stored preview anew.
inline constexpr UINT32 kTaskRebuildPreview = 0x800000;

// Why a raster cannot become a task.
enum class RasterRefusal { None, NotOpened, ShortData, UnknownType, NoResolution };

struct RasterFacts {
    tag_PRT_IMAGE_INFO info{};
    std::string ripName;
    FLOAT widthMm = 0; // tenths of a millimetre
    FLOAT heightMm = 0;
};

// Reads the raster's header through the first image source (its lease held while open): the
// header and the data size only, however large the file.
ZIRA_EXPORT RasterRefusal ReadRasterFacts(PrintControl &print, const char *path,
                                          RasterFacts &facts);

// The values the dialog remembers for the process from the last accepted task.
struct LastUsedValues {
    UINT32 label = 0, mirror = 0, bottomUp = 0, mediaCheck = 0, reverseStart = 0;
    UINT32 mediaDetection = 0, option1117 = 0, whiteSource = 0, varnishSource = 0;
    bool hasLayout = false;
    UINT32 layout[ktx::kLayerValues]{};
    UINT32 modeId = 0; // 0: none (a deleted mode is simply not found)
};
ZIRA_EXPORT LastUsedValues &LastUsed();

// The firing capacity of a raster: the head configuration's frequency for its bit depth times its
// encoder dpi over the raster's X dpi.
ZIRA_EXPORT UINT32 FrequencyLimitOf(MachineParameters &params, const tag_PRT_IMAGE_INFO &info);

// A new task for the raster (the print dialog's fields before the operator changes them):
// refusal None and the task, or the refusal. A second raster of another resolution or bit depth
// is dropped.
ZIRA_EXPORT RasterRefusal NewTaskFromFile(const RasterTaskServices &services, const char *path,
                                          const char *second, const tag_PRINT_PARAM &param,
                                          TaskPtr &task);

// A quick add: the template's settings with the raster's own facts, full-image crop, its firing
// capacity, one layer, a new id, the file's name and one copy.
ZIRA_EXPORT RasterRefusal QuickTaskFromTemplate(const RasterTaskServices &services,
                                                const char *path, const tag_PRINT_TASKITEM &templ,
                                                TaskPtr &task);

// The pass count of a mode for an image: its fixed count, else from its Y passes, the image's Y
// ratio and the doubling of fine X images.
ZIRA_EXPORT UINT32 ModePassCount(const tag_PRTMODE_PARAM &mode, FLOAT yRatio, INT32 imageXDpi);
// 2 when the mode doubles images of more than 500 dpi across, else 1.
ZIRA_EXPORT int ModeXFactor(const tag_PRTMODE_PARAM *mode, INT32 imageXDpi);
ZIRA_EXPORT INT32 ModeWord(const tag_PRTMODE_PARAM &mode, size_t offset);
// The speed levels allowed (1..3) for the task's firing capacity.
ZIRA_EXPORT int AllowedSpeedLevels(UINT32 frequencyLimit, int factor, const tag_PRINT_PARAM &p);

// The print-size dialog's result for an image of w x h whole millimetres and a wanted W x H.
struct PrintSizeFit {
    bool crop = false, copies = false;
    FLOAT cropWidth = 0, cropHeight = 0;
    FLOAT copiesAcross = 1, copiesAlong = 1;
};
ZIRA_EXPORT PrintSizeFit FitPrintSize(INT32 imageW, INT32 imageH, FLOAT wantedW, FLOAT wantedH);

// A rectangle dragged over the drawn image (pixels) as a crop of the image (mm, cut to 0.1 mm).
struct PixelRect {
    INT32 left, top, right, bottom;
};
struct CropFields {
    FLOAT offsetAcross = 0, offsetAlong = 0, width = 0, height = 0;
};
// false for an empty rectangle or drawing.
ZIRA_EXPORT bool CropFromSelection(const PixelRect &drawn, const PixelRect &dragged, FLOAT imageW,
                                   FLOAT imageH, CropFields &crop);

// The crop fields written into the task (mm): the offset across counts from the right edge.
ZIRA_EXPORT void WriteCrop(const CropFields &crop, FLOAT imageW, tag_PRINT_TASKITEM &task);
// And read back.
ZIRA_EXPORT CropFields ReadCrop(const tag_PRINT_TASKITEM &task, FLOAT imageW);

} // namespace zira
