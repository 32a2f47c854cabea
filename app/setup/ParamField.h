// A word of the printer parameters by its byte offset, for the set-up pages whose controls are
// described by tables of offsets (many of the words they edit have no name of their own).
#pragma once

#include "app/core/RecordField.h"
#include "records/PrintParam.h"

namespace zira {

template <typename T> T ParamWord(const tag_PRINT_PARAM &p, size_t offset) {
    return RecordWord<T>(p, offset);
}

template <typename T> void SetParamWord(tag_PRINT_PARAM &p, size_t offset, T value) {
    SetRecordWord(p, offset, value);
}

} // namespace zira
