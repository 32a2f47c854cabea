// A word of the printer parameters by its byte offset, for the set-up pages whose controls are
// described by tables of offsets (many of the words they edit have no name of their own).
#pragma once

#include "records/PrintParam.h"

#include <cstring>

namespace zira {

template <typename T> T ParamWord(const tag_PRINT_PARAM &p, size_t offset) {
    static_assert(sizeof(T) == 4);
    T value;
    std::memcpy(&value, reinterpret_cast<const BYTE *>(&p) + offset, sizeof value);
    return value;
}

template <typename T> void SetParamWord(tag_PRINT_PARAM &p, size_t offset, T value) {
    static_assert(sizeof(T) == 4);
    std::memcpy(reinterpret_cast<BYTE *>(&p) + offset, &value, sizeof value);
}

} // namespace zira
