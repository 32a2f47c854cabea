// Task records of the application's tests: a job of one print file, as the job list holds it.
#pragma once

#include "engine/print/PrintTaskItem.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace zira::test {

// One layer from the file at path (none when empty), one copy, one pass, full scale.
inline std::unique_ptr<tag_PRINT_TASKITEM> FileTask(const char *name,
                                                    const std::string &path = "") {
    auto task = std::make_unique<tag_PRINT_TASKITEM>();
    std::memset(task.get(), 0, sizeof *task);
    task->layerValuesFromTask = 1;
    task->layerCount = 1;
    task->layers[0].sourceKind = 1;
    std::snprintf(task->layers[0].path, sizeof task->layers[0].path, "%s", path.c_str());
    std::snprintf(task->taskName, sizeof task->taskName, "%s", name);
    task->copiesAcross = task->copiesAlong = 1.0f;
    task->scale1140 = task->scale1144 = 1.0f;
    task->passCount = 1;
    task->copies = 1;
    return task;
}

// The task of a 720 x 600 dpi raster file that prints at once: no replay, no limit on the firing
// frequency that a test machine would reach.
inline std::unique_ptr<tag_PRINT_TASKITEM> RasterTask(const char *name, const std::string &raster,
                                                      UINT32 taskId) {
    auto task = FileTask(name, raster);
    task->taskId = taskId;
    task->xResolution = 720;
    task->yResolution = 600;
    task->imageInfo.xDpi = 720;
    task->imageInfo.yDpi = 600;
    task->frequencyLimit = 1000000;
    task->taskFlags = ktx::kTaskNoReplay;
    return task;
}

} // namespace zira::test
