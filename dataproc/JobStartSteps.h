// The job start's steps that work out the job itself, before the parameter set-up plans its
// passes: its settings are read, then (the job start opens the layers) its columns sized.
#pragma once

#include "dataproc/ImgProcMode.h"

struct tag_PRINT_PARAM;

namespace tarnix {

struct JobValues;
class JobSteps;

// The head geometry, the job's settings from its processing record, its print mode and the
// printer parameter record, the layer stages, the X step, the pass counts and the card groups.
// Nothing is opened yet. 0, kJobBottomUpNotFile, or kJobLayerFailed for a Y pass count below 1.
int ReadJobSettings(JobValues &job, const tag_PRINT_PARAM &P, tag_IMGPROCMODE &R, JobSteps &steps);

// After the layers are open: the first layer's description written back, the cycle mode's micro
// step, the X scale, the job's columns (image copies, colour bars, the wide-head margin), the
// layers' X step and the custom mask. 0, or kJobTooWide (the caller closes the layers).
int SizeJobColumns(JobValues &job, const tag_PRINT_PARAM &P, tag_IMGPROCMODE &R, JobSteps &steps);

} // namespace tarnix
