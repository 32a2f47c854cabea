/*
 * Builds print tasks from raster files and holds the print dialog's arithmetic apart from its
 * window. ReadRasterFacts opens a raster through the first image source under its lease, takes the
 * header and data size, and checks them. NewTaskFromFile and QuickTaskFromTemplate both start from
 * it. The first fills a zeroed task from the print parameters and the process-wide last-used
 * values; the second copies a template. Both finish with TakeImageFacts. The remaining functions
 * turn print-mode words, firing capacity, wanted sizes and dragged rectangles into pass counts,
 * speed levels, copies and crops.
 */
#include "app/workspace/PrintTaskForm.h"

#include "app/core/AppHelpers.h"
#include "app/core/RecordField.h"
#include "app/core/RipCallRequest.h"
#include "app/core/ImageSourceLease.h"
#include "app/core/JobControl.h"
#include "app/core/MachineParameters.h"
#include "app/core/PrintControl.h"
#include "app/core/PrtModeMan.h"
#include "app/core/PrtModeWords.h"
#include "editors/common/TELQOager.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RipManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace zira {

namespace {

// How long ReadRasterFacts waits for the first image source's lease before it gives up with
// NotOpened.
constexpr DWORD kLeaseWaitMs = 10000;

// Rounds down to one decimal, towards negative infinity: 12.37 gives 12.3, and -0.05 gives -0.1,
// not 0.
FLOAT CutToTenth(FLOAT value) {
    return std::floor(value * 10.0f) / 10.0f;
}

void SetLayerPath(tag_TASK_LAYER &layer, const char *path) {
    // snprintf always terminates inside the field, so a longer path is cut at the field's size.
    std::snprintf(layer.path, sizeof layer.path, "%s", path);
}

// The image facts of the task: its header, size, full-image crop and firing capacity.
void TakeImageFacts(MachineParameters &params, const RasterFacts &facts, tag_PRINT_TASKITEM &task) {
    // The crop spans the whole raster in the same tenth-of-a-millimetre units as RasterFacts; both
    // task builders end with this, so a template's crop never carries over.
    task.imageInfo = zira::ImageFactsOf(facts.info);
    task.cropLeft = task.cropTop = 0;
    task.cropRight = facts.widthMm;
    task.cropBottom = facts.heightMm;
    task.frequencyLimit = FrequencyLimitOf(params, facts.info);
}

} // namespace

LastUsedValues &LastUsed() {
    // A function-local static: one set per process, built on the first call and shared by every
    // dialog and task builder; it starts all zero, with no layout and no mode.
    static LastUsedValues values;
    return values;
}

RasterRefusal ReadRasterFacts(PrintControl &print, const char *path, RasterFacts &facts) {
    CImgDataSrc *source = print.ImageSource(0);
    // A missing source, a null path or an empty path is refused before the lease is taken.
    if (!source || !path || !*path) return RasterRefusal::NotOpened;
    ImageSourceLease &lease = print.ImageSourceTurn(0);
    // Waits at most kLeaseWaitMs; a source that stays busy counts as not opened.
    if (!lease.Acquire(nullptr, kLeaseWaitMs)) return RasterRefusal::NotOpened;
    const int opened = source->OpenImg(path, IMGSRC_MODE_FILE);
    INT64 dataSize = 0;
    // Header and size are read only while the file is open; the source is closed and the lease
    // released on both outcomes before any check, so no refusal below leaves the lease held.
    if (opened) {
        facts.info = *source->GetImageInfo();
        dataSize = source->GetDataSize();
    }
    source->Close();
    lease.Release();
    if (!opened) return RasterRefusal::NotOpened;
    const tag_PRT_IMAGE_INFO &info = facts.info;
    // The sizes divide by the resolutions: a raster without them is not printable.
    if (info.xDpi <= 0 || info.yDpi <= 0) return RasterRefusal::NoResolution;
    // Widened to 64 bits before multiplying, so a large raster's byte count does not overflow:
    // 20000 bytes per line x 100000 lines x 4 planes is 8e9.
    const INT64 needed = INT64{info.bytesPerLine} * info.lines * info.planes;
    if (dataSize < needed) return RasterRefusal::ShortData;
    CRipManager *rips = CImgDataSrc::GetRipMan();
    // The RIP is looked up by the header's image type; with no RIP manager the type counts as
    // unknown.
    const tag_RIPITEM *rip = rips ? rips->GetRipItemBySignature(info.imageType) : nullptr;
    if (!rip) return RasterRefusal::UnknownType;
    // strnlen bounds the copy by the name field, so a name that fills the whole field without a
    // terminator stops at the field's end.
    facts.ripName.assign(rip->name, strnlen(rip->name, sizeof rip->name));
    facts.widthMm = DotsToMmTenths(info.width, info.xDpi);
    facts.heightMm = DotsToMmTenths(info.lines, info.yDpi);
    return RasterRefusal::None;
}

UINT32 FrequencyLimitOf(MachineParameters &params, const tag_PRT_IMAGE_INFO &info) {
    const tag_PrintHeadCfg *header = params.HeadConfig().GetHeader();
    // 0 when there is no head configuration or no X resolution; this also keeps the division below
    // from dividing by zero.
    if (!header || info.xDpi <= 0) return 0;
    // Rasters of more than one bit per pixel use the gray firing frequency, one-bit rasters the
    // maximum one.
    const double capacity =
        info.bitsPerPixel > 1 ? header->grayFireFrequency : header->maxFireFrequency;
    // E.g. capacity 30000, encoder dpi 1200 and a 600-dpi raster give 60000; the result is
    // truncated towards zero.
    return static_cast<UINT32>(capacity * header->encoderDpi / info.xDpi);
}

RasterRefusal NewTaskFromFile(const RasterTaskServices &services, const char *path,
                              const char *second, const tag_PRINT_PARAM &p, TaskPtr &result) {
    RasterFacts facts;
    const RasterRefusal refusal = ReadRasterFacts(services.print, path, facts);
    if (refusal != RasterRefusal::None) return refusal;
    auto task = std::make_unique<tag_PRINT_TASKITEM>();
    tag_PRINT_TASKITEM &t = *task;
    // The task is zeroed first, so every field not set below is 0.
    std::memset(&t, 0, sizeof t);
    TaskNameOf(path, t.taskName, sizeof t.taskName);
    t.layerCount = 1;
    t.layers[0].sourceKind = 1;
    SetLayerPath(t.layers[0], path);
    // The second raster becomes layer 2 only if it reads without refusal and matches the first's X
    // dpi, Y dpi and bit depth; otherwise the task keeps one layer and no error is reported.
    if (second && *second) {
        RasterFacts other;
        if (ReadRasterFacts(services.print, second, other) == RasterRefusal::None &&
            other.info.xDpi == facts.info.xDpi && other.info.yDpi == facts.info.yDpi &&
            other.info.bitsPerPixel == facts.info.bitsPerPixel) {
            t.layerCount = 2;
            // Layer 2 copies every field of layer 1 and then takes its own path.
            t.layers[1] = t.layers[0];
            SetLayerPath(t.layers[1], second);
        }
    }
    const LastUsedValues &last = LastUsed();
    t.taskId = services.jobs.GetNextTaskID();
    // The machine's speed level goes into bits 17 to 19, masked to three bits: level 2 gives
    // 0x8000 | 0x40000.
    t.taskFlags = 0x8000 | ((static_cast<UINT32>(p.xSpeedLevel) & 7u) << 17);
    t.copies = 1;
    t.uvMode = 1;
    t.rateFactor = 1;
    t.layerValuesFromTask = 1;
    t.xResolution = p.xDpi;
    t.yResolution = p.yDpi;
    t.scale1140 = t.scale1144 = 1.0f;
    t.mirror = last.mirror;
    // Each frame-mark entry is a raw byte copy of one parameter field, of the size of one entry.
    std::memcpy(&t.frameMark[0], &p.purgePassLength, sizeof t.frameMark[0]);
    std::memcpy(&t.frameMark[1], &p.frameMarkSetting2, sizeof t.frameMark[1]);
    std::memcpy(&t.frameMark[2], &p.frameMarkSetting3, sizeof t.frameMark[2]);
    t.word1192 = 1;
    // procFlags starts with only the frame-mark value 4: the copies bit (1) and crop bit (2) are
    // off.
    t.procFlags = p.frameMarksOn ? 4u : 0u;
    t.copiesAcross = t.copiesAlong = 1.0f;
    t.word1300 = 1;
    // The last accepted layout is reused; without one, the first value is 1 and the rest 255, the
    // same default WriteLayout writes.
    if (last.hasLayout) {
        std::memcpy(t.layerValues, last.layout, sizeof t.layerValues);
    } else {
        t.layerValues[0] = 1;
        std::fill(t.layerValues + 1, t.layerValues + ktx::kLayerValues, 255u);
    }
    t.originX = p.printOriginX;
    t.originY = p.printOriginY;
    t.labelOn = last.label;
    t.bottomUp = last.bottomUp;
    t.mediaCheckArg = last.mediaCheck;
    t.reverseStart = last.reverseStart;
    t.whiteSource = last.whiteSource;
    t.varnishSource = static_cast<INT32>(last.varnishSource);
    TakeImageFacts(services.params, facts, t);
    // One pass until the dialog's OK computes the count from the chosen mode.
    t.passCount = 1;
    result = std::move(task);
    return RasterRefusal::None;
}

RasterRefusal QuickTaskFromTemplate(const RasterTaskServices &services, const char *path,
                                    const tag_PRINT_TASKITEM &templ, TaskPtr &result) {
    RasterFacts facts;
    const RasterRefusal refusal = ReadRasterFacts(services.print, path, facts);
    if (refusal != RasterRefusal::None) return refusal;
    // A copy of the template, so its copies across and along, gaps, mode, layout and flags carry
    // over.
    auto task = std::make_unique<tag_PRINT_TASKITEM>(templ);
    tag_PRINT_TASKITEM &t = *task;
    t.taskId = services.jobs.GetNextTaskID();
    // Queue and resume state are reset and the resume flag cleared, so the copy starts as a fresh
    // task.
    t.queueState = 0;
    t.resumeState = 0;
    t.startPass = t.resumeStep = 0;
    t.taskFlags &= ~ktx::kTaskResume;
    TaskNameOf(path, t.taskName, sizeof t.taskName);
    t.layerCount = 1;
    // Zeroes every layer after the first, so no layer of the template beyond the first reaches the
    // quick task.
    std::memset(&t.layers[1], 0, sizeof t.layers - sizeof t.layers[0]);
    t.layers[0].sourceKind = 1;
    SetLayerPath(t.layers[0], path);
    t.copies = 1;
    // The template's copies across and along stay; a crop is the whole of this image.
    t.procFlags &= ~2u;
    TakeImageFacts(services.params, facts, t);
    result = std::move(task);
    return RasterRefusal::None;
}

INT32 ModeWord(const tag_PRTMODE_PARAM &mode, size_t offset) {
    return RecordWord<INT32>(mode, offset);
}

int ModeXFactor(const tag_PRTMODE_PARAM *mode, INT32 imageXDpi) {
    // A null mode, or an image of 500 dpi or less across, is never doubled.
    return mode && imageXDpi > 500 && ModeWord(*mode, pmc::kDoubleWideX) != 0 ? 2 : 1;
}

UINT32 ModePassCount(const tag_PRTMODE_PARAM &mode, FLOAT yRatio, INT32 imageXDpi) {
    const INT32 fixed = ModeWord(mode, pmc::kFixedPassCount);
    // A non-zero fixed count wins over the computed one.
    if (fixed) return static_cast<UINT32>(fixed);
    const FLOAT passes = RecordWord<FLOAT>(mode, pmc::kPassFactor);
    const FLOAT f = static_cast<FLOAT>(ModeXFactor(&mode, imageXDpi));
    // The 0.1 absorbs float error before flooring: factor 2, Y ratio 0.5 and 4 passes give
    // floor(4.1) = 4 rows; a multiplier of 2 then gives 8 passes.
    const INT64 rows = static_cast<INT64>(std::floor(f * yRatio * passes + 0.1f));
    const INT64 count = rows * ModeWord(mode, pmc::kPassMultiplier);
    // A zero or negative product gives 0.
    return count > 0 ? static_cast<UINT32>(count) : 0;
}

int AllowedSpeedLevels(UINT32 frequencyLimit, int factor, const tag_PRINT_PARAM &p) {
    // Widened before multiplying. Level 2 needs capacity above xDistance[2] and level 3 above
    // xDistance[3]; the tests are independent, so a capacity above [3] but not above [2] still
    // gives 3.
    const INT64 capacity = INT64{frequencyLimit} * factor;
    int allowed = 1;
    if (capacity > p.xDistance[2]) allowed = 2;
    if (capacity > p.xDistance[3]) allowed = 3;
    return allowed;
}

PrintSizeFit FitPrintSize(INT32 imageW, INT32 imageH, FLOAT wantedW, FLOAT wantedH) {
    // Zero or negative image sizes count as 1 mm, so the divisions below never divide by zero.
    const FLOAT w = static_cast<FLOAT>(std::max(imageW, 1));
    const FLOAT h = static_cast<FLOAT>(std::max(imageH, 1));
    PrintSizeFit fit;
    fit.copiesAcross = wantedW / w;
    fit.cropWidth = w;
    fit.cropHeight = h;
    // A wanted width below the image's crops to it with one copy across: image 500, wanted 300
    // gives 0.6, which becomes crop width 300 and 1 copy.
    if (fit.copiesAcross < 1.0f) {
        fit.crop = true;
        fit.cropWidth = wantedW;
        fit.copiesAcross = 1.0f;
    }
    // An image at least as high as wanted is cropped to the wanted height, an equal height
    // included.
    if (h >= wantedH) {
        fit.crop = true;
        fit.cropHeight = wantedH;
        fit.copiesAlong = 1.0f;
    } else {
        // Copies along are floored to hundredths: wanted 1000 over an image of 300 gives 3.33.
        fit.copiesAlong = std::floor(wantedH / h * 100.0f) / 100.0f;
    }
    // Copies are on only when either count exceeds 1; a width that fits exactly gives 1 across and
    // no crop.
    fit.copies = fit.copiesAcross > 1.0f || fit.copiesAlong > 1.0f;
    return fit;
}

bool CropFromSelection(const PixelRect &drawn, const PixelRect &dragged, FLOAT imageW, FLOAT imageH,
                       CropFields &crop) {
    const FLOAT drawnW = static_cast<FLOAT>(drawn.right - drawn.left);
    const FLOAT drawnH = static_cast<FLOAT>(drawn.bottom - drawn.top);
    const FLOAT dragW = static_cast<FLOAT>(dragged.right - dragged.left);
    const FLOAT dragH = static_cast<FLOAT>(dragged.bottom - dragged.top);
    // An empty or inverted drawing or drag returns false and leaves crop untouched.
    if (drawnW <= 0 || drawnH <= 0 || dragW <= 0 || dragH <= 0) return false;
    // Pixels scale to image units by the drawn picture's size: a drag of 100 of 400 pixels over an
    // image 2000 wide gives 500.
    crop.width = CutToTenth(dragW * imageW / drawnW);
    crop.height = CutToTenth(dragH * imageH / drawnH);
    // The offset along counts up from the bottom: the distance between the drawn and the dragged
    // bottom edges, scaled.
    crop.offsetAlong =
        CutToTenth(static_cast<FLOAT>(drawn.bottom - dragged.bottom) * imageH / drawnH);
    // The offset across counts from the right edge: the image width minus the dragged width and
    // the gap to the drawn right edge. Image 2000, drawn 0..400, dragged 100..200: 2000 - (500 +
    // 1000) = 500.
    crop.offsetAcross =
        CutToTenth(imageW - (dragW * imageW / drawnW +
                             static_cast<FLOAT>(drawn.right - dragged.right) * imageW / drawnW));
    return true;
}

void WriteCrop(const CropFields &crop, FLOAT imageW, tag_PRINT_TASKITEM &task) {
    // The inverse of ReadCrop: the left edge comes from the right-edge offset. Width 2000, offset
    // 500 and crop width 500 give left 1000 and right 1500.
    task.cropLeft = imageW - (crop.offsetAcross + crop.width);
    task.cropTop = crop.offsetAlong;
    task.cropRight = task.cropLeft + crop.width;
    task.cropBottom = crop.offsetAlong + crop.height;
}

CropFields ReadCrop(const tag_PRINT_TASKITEM &task, FLOAT imageW) {
    CropFields crop;
    crop.width = task.cropRight - task.cropLeft;
    crop.height = task.cropBottom - task.cropTop;
    // offsetAcross is the distance of the crop's right edge from the image's right edge, as
    // WriteCrop expects.
    crop.offsetAcross = imageW - task.cropRight;
    crop.offsetAlong = task.cropTop;
    return crop;
}

} // namespace zira
