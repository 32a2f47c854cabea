// The job start's column step: once the first layer is open its description goes back into the
// processing record, and the job's width follows from the image, its copies and the colour bars.
#include "dataproc/JobStartSteps.h"

#include "dataproc/JobSteps.h"
#include "dataproc/JobValues.h"
#include "dataproc/detail/PrintModeFields.h"
#include "dataproc/detail/RecordField.h"
#include "records/PrintParam.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarnix {

namespace {

// A job wider than this many columns fits no pass buffer; it is refused before its sums run out
// of the int range.
constexpr INT64 kMaxColumns = INT64(1) << 26;

// The cycle mode's micro step a and micro count m: a fixed step of 16, or one that follows the
// nozzles of a head (more for a short image); the print mode may fix it.
void MicroStep(JobValues &job, const tag_PRINT_PARAM &P, const tag_IMGPROCMODE &R) {
    const INT32 *desc = job.anLayer0;
    const int yp = job.nYPassCount;
    const int heads = P.headsPerColour;
    const float yRes = P.yDpi;
    const int n = P.nozzlesPerRow;
    int a;
    const bool byNozzles = job.bHasPrtMode ? job.bMicroByNozzles : true;
    if (!byNozzles || heads <= 1) {
        a = 16;
    } else {
        a = n / yp;
        int lines = desc[IPM_IMG_LINES];
        int d = yRes > 0 ? int(std::trunc(double(n - 5) * desc[IPM_IMG_YRES] * heads / yRes)) : 0;
        if (lines < d) {
            int v = (d - lines) / yp;
            if (v > 16)
                a = 16;
            else if (v >= 5)
                a = v;
        }
    }
    if (job.bHasPrtMode && FieldAt<INT32>(&R, PM_MICRO_STEP) != 0)
        a = FieldAt<INT32>(&R, PM_MICRO_STEP);
    int m = yp * a;
    if (m >= n) {
        a = (n / 2) / yp;
        m = a * yp;
    }
    job.nMicroStep = a;
    job.nMicroCount = m;
}

// The colour bars beside the image (not in the step-table mode): their side, offset, gap, width
// and the columns they take, all in the job's X steps.
void ColourBars(JobValues &job, const tag_PRINT_PARAM &P, tag_IMGPROCMODE &R) {
    const double X = job.anLayer0[IPM_IMG_XRES];
    const int xStep = job.nXStep;
    if ((R.dwProcFlags & IPM_PROC_BARS) && job.nStepTablePeriod == 0) {
        job.nBarMode = int((R.dwProcFlags & IPM_PROC_BAR_SIDE) >> 4) + 1;
        job.nBarOffset = ktx::MmToDots(R.fBarOffset, X) / xStep;
        job.nBarGap = ktx::MmToDots(R.fBarGap, X) / xStep;
        const INT64 region =
            INT64(ktx::MmToDots(R.fBarWidth, X) / xStep) +
            INT64(std::clamp(P.colourCount, 1, ktx::kMaxColours) - 1) * job.nBarGap +
            job.nBarOffset;
        job.nBarRegion = int(std::clamp<INT64>(region, -kMaxColumns, kMaxColumns));
        job.nBarWidth = std::clamp(ktx::MmToDots(R.fBarWidth, X) / xStep, 0, job.nBarRegion);
        job.bBarSelective = (R.dwProcFlags & IPM_PROC_BAR_OPTION) != 0;
    }
    R.nBarRegion = job.nBarRegion;
    R.nBarMode = job.nBarMode;
}

// The columns of the image and its X copies with their gaps. They are summed in 64 bits: the
// copies of a damaged record may be beyond any count.
INT64 CopyColumns(JobValues &job, const tag_IMGPROCMODE &R) {
    INT64 columns = job.nImageColumns;
    if ((R.dwProcFlags & IPM_PROC_COPIES) && R.fXCopies > 0) {
        const double X = job.anLayer0[IPM_IMG_XRES];
        const double copies = std::min(double(R.fXCopies), double(kMaxColumns));
        job.nXGap = ktx::MmToDots(R.fXGap, X) / job.nXStep;
        columns = INT64(std::trunc(job.nImageColumns * copies));
        const INT64 whole = INT64(std::trunc(copies));
        const INT64 part = columns - whole * job.nImageColumns;
        job.nXCopies = int(whole);
        job.nXPartColumns = int(std::clamp<INT64>(part, -kMaxColumns, kMaxColumns));
        if (part == 0)
            columns += (whole - 1) * job.nXGap;
        else
            columns += whole * job.nXGap;
    }
    return columns;
}

} // namespace

int SizeJobColumns(JobValues &job, const tag_PRINT_PARAM &P, tag_IMGPROCMODE &R, JobSteps &steps) {
    const INT32 *desc = job.anLayer0;
    const int xStep = job.nXStep;
    R.nGreyBits = desc[IPM_IMG_BITS];
    std::memcpy(R.anImageInfo, desc, sizeof job.anLayer0);
    R.bStepped = job.bSteppedMode;
    R.bCycle = job.bCycleMode;
    if (job.bSplitDir) job.bFeather = 0;
    if (job.bCycleMode) MicroStep(job, P, R);

    const int width = desc[IPM_IMG_WIDTH];
    const int outWidth = desc[IPM_IMG_OUT_WIDTH];
    job.fXScale = (outWidth > 0 && width > 0 && outWidth != width) ? float(outWidth) / width : 1.0f;
    int evenWidth = xStep == 2 ? width + (width & 1) : width;
    job.nImageColumns = evenWidth / xStep;
    ColourBars(job, P, R);
    INT64 columns = CopyColumns(job, R);
    columns += INT64(job.nBarRegion) * (job.nBarMode == 3 ? 2 : 1);
    if (heads::Of(P.headType).widensGrayColumns && (P.grayWord & 7))
        columns += 2 * INT64(P.wideColumnMargin);
    if (columns > kMaxColumns) return kJobTooWide; // no pass buffer holds such a job
    job.nColumns = int(columns);
    R.anImageInfo[IPM_IMG_WIDTH] = job.nColumns;
    if (xStep == 2) {
        R.anImageInfo[IPM_IMG_XRES] /= xStep;
        R.anImageInfo[IPM_IMG_ROW_BYTES] = int((INT64(job.nBits) * xStep * columns + 7) / 8);
    }
    for (int k = 0; k < 4; ++k)
        steps.SetLayerXStep(k, xStep);
    if (job.pCustomMask)
        steps.InitOemCustomMask(job, ((job.nRowBytes + 3) / 4 + 4 * job.nYPassCount) * 4);
    return 0;
}

} // namespace tarnix
