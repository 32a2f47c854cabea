/*
 * Copies parameter fields into a print task's words: the three frame marks bit for bit through
 * std::bit_cast with no numeric conversion, and two adjustment values through ktx::HeldInt before
 * conversion to unsigned.
 */
#include "app/core/TaskParamWords.h"

#include "engine/print/PrintTaskItem.h"
#include "records/Figures.h"
#include "records/PrintParam.h"

#include <bit>

namespace zira {

void SetTaskFrameMarks(tag_PRINT_TASKITEM &task, const tag_PRINT_PARAM &p) {
    task.frameMark[0] = std::bit_cast<UINT32>(p.purgePassLength);
    task.frameMark[1] = std::bit_cast<UINT32>(p.frameMarkSetting2);
    task.frameMark[2] = std::bit_cast<UINT32>(p.frameMarkSetting3);
}

void SetTaskAdjustWords(tag_PRINT_TASKITEM &task, const tag_PRINT_PARAM &p) {
    // Held: the parameters may come from elsewhere than a checked file.
    task.word1208 = static_cast<UINT32>(ktx::HeldInt(p.value17376));
    task.word1212 = static_cast<UINT32>(ktx::HeldInt(p.value17372));
}

} // namespace zira
