// The job start's reading steps: what the job asks for, from its processing record, the print
// mode inside it and the printer parameter record, up to the pass counts and the card groups.
#include "dataproc/JobStartSteps.h"

#include "dataproc/JobSteps.h"
#include "dataproc/JobValues.h"
#include "dataproc/detail/ParamBits.h"
#include "dataproc/detail/PrintModeFields.h"
#include "dataproc/detail/RecordField.h"
#include "records/PrintParam.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace tarnix {

namespace {

constexpr UINT32 kCompanionModeBits = (1u << 15) | (1u << 17) | (1u << 18) | (1u << 23);

// One member a step; the job's constants come first. The job flags are read from the job, as a
// calibration raster's companion ini may replace them (step 6).
class SettingsReader {
public:
    SettingsReader(JobValues &j, const tag_PRINT_PARAM &param, tag_IMGPROCMODE &record, JobSteps &s)
        : job(j), P(param), R(record), steps(s), headType(P.headType), yRes(P.yDpi),
          colours(P.colourCount), headsPerColour(P.headsPerColour),
          imageXRes(float(R.anImageInfo[IPM_IMG_XRES])),
          imageYRes(float(R.anImageInfo[IPM_IMG_YRES])) {}

    // 4. Head geometry: the nozzles of a head, the drop weights of the ink count, the pre-buffer
    // and the print-card grouping.
    int HeadGeometry() {
        int nozzles = P.nozzlesPerRow;
        if (P.headRepeatCount == 2) {
            nozzles *= 2;
            job.nNozzleStep = 2;
        }
        if (heads::Of(headType).kj) nozzles = 2656;
        job.nNozzles = nozzles;
        std::memcpy(job.abyDropWeight, P.dropWeight, 4);
        if (!job.abyDropWeight[0] && !job.abyDropWeight[1] && !job.abyDropWeight[2] &&
            !job.abyDropWeight[3]) {
            static const BYTE kDefaultWeights[4] = {7, 7, 14, 21};
            std::memcpy(job.abyDropWeight, kDefaultWeights, 4);
        }
        steps.SetPreBuffer(job);
        job.nCardGroups = steps.CardGroups(job);
        if (job.nCardGroups < 1) job.nCardGroups = 1;
        return 0;
    }

    // 5. The settings every job reads: job flags, over-jet, varnish, white and the layers' head
    // colours.
    int CommonSettings() {
        const UINT32 flags = R.dwJobFlags;
        job.dwJobFlags = flags;
        job.nWhiteEdge = R.nWhiteEdge;
        job.bHeadYOffByNumber = R.bHeadYOffByNumber;
        if (const tag_InkJetVolTbl *inkTable = P.inkVolTable) {
            job.nOverJetType = inkTable->overJetType;
            int factor = inkTable->overJetFactor;
            job.nOverJetFactor = factor < 1 ? 1 : factor > 32 ? 32 : factor;
        }
        R.nJobFlag5 = (flags >> 5) & 1;
        job.bHasPrtMode = ModeField<INT32>(PM_PRESENT) != 0;
        const bool hasMode = job.bHasPrtMode;
        LayerSetup &layer = job.layer;
        if (job.bVarnishOn)
            layer.nVarnishLevel = hasMode ? ModeField<INT32>(PM_VARNISH_LEVEL) : P.varnishLevel;
        layer.fAngledMargin = (heads::Of(headType).slanted && yRes > 0) ? 62.0f / yRes : 0.0f;
        if (job.bWhiteOn && !(flags & IPM_JOB_NO_WHITE)) {
            int white = hasMode ? ModeField<INT32>(PM_WHITE_MODE) : P.whiteMode;
            if (white == 6 || white == 7) {
                layer.nWhitePerPass = white;
                white = 5;
            }
            layer.nWhiteMode = white;
        }
        // A machine without a head repeat count counts as 1 (the record's default is 0).
        const int spotColours = P.spotGroupCount;
        const int repeat = P.headRepeatCount;
        layer.nHeadColours = (colours - spotColours) / (repeat > 0 ? repeat : 1) + spotColours;
        return 0;
    }

    // 5. Without a print mode: the record's and the machine's settings.
    int SettingsWithoutMode() {
        if (job.bHasPrtMode) return 0;
        const bool xStep2 =
            R.bXInterleave && !(job.dwJobFlags & IPM_JOB_NO_X_INTERLEAVE) && imageXRes > 500;
        const UINT32 options2 = P.options2;
        job.bCycleMode = R.nCycleMode ? 1 : 0;
        job.bFeather = R.bFeather ? 1 : 0;
        job.nFeatherMode = P.featherMode;
        job.nFeatherLines = P.featherLines;
        job.nStageCount = P.stageSetting[0];
        for (int i = 0; i < 8; ++i)
            job.adwStageMask[i] = UINT32(P.stageSetting[1 + i]);
        job.bSplitDir = (options2 & OPT2_SPLIT_DIR) && !job.bCycleMode;
        job.bXInterleaveWish = (options2 & OPT2_X_INTERLEAVE) ? 1 : 0;
        job.fYRatio = R.bYRatio ? 0.2f : 0.0f;
        job.nGroupCount = 1;
        job.fFeatherStrength = 0.8f;
        if (imageYRes > 0) {
            double ratio = double(R.nPassCount) * yRes / imageYRes;
            if (xStep2) ratio /= 2;
            if (ratio > 1.4 && ratio < 1.55) {
                job.layer.bX15 = true;
                job.fYRatio = 0;
            }
        }
        return 0;
    }

    // 5. With a print mode: its flags and fields.
    int SettingsOfMode() {
        if (!job.bHasPrtMode) return 0;
        const int nozzles = job.nNozzles;
        UINT32 mode = ModeField<UINT32>(PM_FLAGS);
        job.dwModeFlags = mode;
        job.bCycleMode = (mode & PMF_CYCLE) ? 1 : 0;
        if (mode & PMF_STEPPED) {
            if (R.nPassCount % 2)
                job.bCycleMode = 0;
            else
                job.bSteppedMode = 1;
        }
        int split = ModeField<INT32>(PM_SPLIT_NOZZLES);
        int limit = colours > 0 ? nozzles / colours : nozzles;
        job.nSplitNozzles = split < 0 ? 0 : split > limit ? limit : split;
        job.nFeatherMode = ModeField<INT32>(PM_FEATHER_MODE);
        job.bFeather = job.nFeatherMode > 0;
        job.nFeatherLines = ModeField<INT32>(PM_FEATHER_LINES);
        job.bXInterleaveWish = ModeField<INT32>(PM_X_INTERLEAVE);
        job.nStageCount = ModeField<INT32>(PM_STAGES);
        for (int i = 0; i < 8; ++i)
            job.adwStageMask[i] = ModeField<UINT32>(PM_STAGES + 4 + 4 * i);
        job.fYRatio = ModeField<float>(PM_YRATIO);
        int groups = ModeField<INT32>(PM_GROUPS);
        job.nGroupCount = groups < 1 ? 1 : groups;
        job.bSplitDir = ModeField<INT32>(PM_SPLIT_DIR) && !job.bCycleMode;
        job.layer.bX15 = job.fYRatio > 1.4f && job.fYRatio < 1.55f;
        job.fFeatherStrength = ModeField<float>(PM_FEATHER_STRENGTH);
        // A strength off 1 makes the feather zones' overlap thinner or denser, within bounds.
        if (job.fFeatherStrength < 1) {
            job.nFeatherOverlap = -1;
            job.fFeatherOverlapD = std::max(1 - job.fFeatherStrength, 0.7f);
        } else if (job.fFeatherStrength > 1) {
            job.nFeatherOverlap = 1;
            job.fFeatherOverlapD = std::min(job.fFeatherStrength - 1, 0.3f);
            job.fFeatherStrength = 1;
        }
        const int shape = ModeField<INT32>(PM_FEATHER_SHAPE);
        job.nFeatherShape = (shape >= 0 && shape < 100) ? shape : 0;
        int expansion = ModeField<INT32>(PM_FEATHER_EXPANSION);
        job.nFeatherExpansion = (expansion >= 1 && expansion <= 15) ? expansion : 0;
        job.bMicroByNozzles = ModeField<INT32>(PM_MICRO_BY_NOZZLES) != 0;
        float shrink = ModeField<float>(PM_WHITE_SHRINK);
        job.layer.fWhiteEdgeShrink = (shrink > -5 && shrink < 5) ? shrink : 0.0f;
        const tag_PRTMODE_DESC *mask = R.prtMode.customMask;
        if (mask && mask->disable == 0) {
            job.pCustomMask = mask;
            job.bCycleMode = 0;
        }
        return 0;
    }

    // 5. The stage count's bounds, mirror, bottom-up and the pass order of reversed media.
    int Orientation() {
        R.bCustomMask = job.pCustomMask ? 1 : 0;
        if (job.nStageCount < 1) job.nStageCount = 1;
        if (job.nStageCount > 8) job.nStageCount = 8;
        job.bMirror = R.bMirror != 0;
        LayerSetup &layer = job.layer;
        layer.bBottomUp = (R.bBottomUp != 0) != (R.bReverseMedia != 0);
        if (layer.bBottomUp) {
            // Only a file can be read from its end.
            if ((R.layer[0].dwOpenMode & 3) != 1) return kJobBottomUpNotFile;
            R.layer[0].dwOpenMode |= 4;
        }
        const int machineKind = P.machineKind;
        job.bReversePasses = R.bReverseMedia && (machineKind == 1 || machineKind == 2);
        return 0;
    }

    // 6. Layer stages; the calibration mode and its companion ini.
    int LayerStages() {
        if (!job.bColourOn) {
            job.nStageCount = 1;
            job.adwStageMask[0] = (job.bWhiteOn ? 2u : 0u) | (job.bVarnishOn ? 4u : 0u);
        }
        if (job.bNoInk) {
            job.nStageCount = 1;
            job.bFeather = 0;
            job.bSplitDir = 0;
        }
        UINT32 flags = job.dwJobFlags;
        if (flags & IPM_JOB_CALIBRATION) {
            job.bCalibration = true;
            job.bFeather = 0;
            job.bSplitDir = 0;
            job.bCycleMode = 0;
            job.nStageCount = 1;
            job.adwStageMask[0] = 7;
            job.dwCompanionModes = flags & kCompanionModeBits;
            char path[sizeof R.layer[0].szPath + 1] = {};
            std::memcpy(path, R.layer[0].szPath, sizeof R.layer[0].szPath);
            std::string ini = std::string(path) + ".ini";
            job.bCompanion = steps.LoadCompanionIni(job, ini.c_str(), flags);
            job.dwJobFlags = flags;
            if (R.nStepTablePeriod >= 1 && R.nStepTablePeriod <= 15)
                job.nStepTablePeriod = R.nStepTablePeriod;
        }
        return 0;
    }

    // 7. and 8. The X step (with the flags a companion ini may have replaced) and the pass counts.
    int XStepAndPassCounts() {
        const int xStep =
            (R.bXInterleave && !(job.dwJobFlags & IPM_JOB_NO_X_INTERLEAVE) && imageXRes > 500) ? 2
                                                                                               : 1;
        job.nXStep = xStep;
        int base = yRes > 0 ? int(std::trunc(imageYRes * xStep / yRes + 0.1)) : 0;
        const int asked = int(R.nPassCount);
        double r = base > 0 ? double(asked) / (double(job.nGroupCount) * base) : 0.0;
        if (base < 1 || job.bCycleMode || r < 1 || job.fYRatio < 1.6f) {
            job.nYPassCount = asked;
            job.nSubPassMul = 1;
            if (job.bCycleMode && r > 1.6) {
                job.nSubPassMul = int(std::trunc(r + 0.05));
                job.nCycleCount = int(std::trunc(r + 0.1));
            }
        } else {
            job.nYPassCount = base;
            int mul = int(std::trunc(r + 0.05));
            job.nSubPassMul = mul < 1 ? 1 : mul;
        }
        if (job.nYPassCount < 1) return kJobLayerFailed; // no layer opens for less than one pass
        return 0;
    }

    // 7. The head-group split and the card groups.
    int CardGroups() {
        const UINT32 flags = job.dwJobFlags;
        const int G = job.nCardGroups;
        const int yp = job.nYPassCount;
        job.bHeadGroupSplit = P.headGroupSplit != 0;
        if (((flags & IPM_JOB_NO_GROUP_SPLIT) && headsPerColour > 1) || R.nWhiteEdge ||
            (job.dwModeFlags & PMF_NO_GROUP_SPLIT))
            job.bHeadGroupSplit = false;
        // Card grouping is the print mode's to allow: it takes the place of the head-group
        // split, and only a machine that carries the job's whole head set on every card group
        // can print in turn (each group prints its share of the lines in every colour; a colour
        // set shared out over the cards would lose the lines of the groups without it).
        if (!(job.dwModeFlags & PMF_CARD_GROUPING) || job.nStageCount != 1 || G <= 1 ||
            (flags & IPM_JOB_NO_GROUP_SPLIT) || job.bCycleMode || job.pCustomMask)
            return 0;
        job.bHeadGroupSplit = false;
        // The card groups print in turn when the job's Y pass count per X step is a whole
        // multiple of the groups; otherwise the groups multiply the sub-passes.
        if (!job.bCompanion) {
            if ((yp / job.nXStep) % G == 0 && G <= yp)
                job.bCardGroupsInTurn = true;
            else
                job.nGroupSplit = G;
        }
        return 0;
    }

private:
    template <typename T> T ModeField(size_t offset) const { return FieldAt<T>(&R, offset); }

    JobValues &job;
    const tag_PRINT_PARAM &P;
    tag_IMGPROCMODE &R;
    JobSteps &steps;
    const int headType;
    const float yRes; // the machine's Y resolution
    const int colours, headsPerColour;
    const float imageXRes, imageYRes; // the task's image resolutions
};

using Step = int (SettingsReader::*)();
// The steps in their order; the first failing one ends the reading with its code.
// clang-format off
constexpr Step kSteps[] = {
    &SettingsReader::HeadGeometry,
    &SettingsReader::CommonSettings,
    &SettingsReader::SettingsWithoutMode,
    &SettingsReader::SettingsOfMode,
    &SettingsReader::Orientation,
    &SettingsReader::LayerStages,
    &SettingsReader::XStepAndPassCounts,
    &SettingsReader::CardGroups,
};
// clang-format on

} // namespace

int ReadJobSettings(JobValues &job, const tag_PRINT_PARAM &P, tag_IMGPROCMODE &R, JobSteps &steps) {
    SettingsReader reader(job, P, R, steps);
    for (Step step : kSteps)
        if (const int result = (reader.*step)(); result < 0) return result;
    return 0;
}

} // namespace tarnix
