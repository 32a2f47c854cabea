// Reading and writing a field of a fixed-layout record by its byte offset. Used for the records
// whose fields the processor knows only by offset (the printer parameter record, the print-mode
// block of the processing record).
#pragma once

#include <cstddef>
#include <cstring>

namespace tarnix {

template <typename T> T FieldAt(const void *record, size_t offset) {
    T value{};
    if (record) std::memcpy(&value, static_cast<const unsigned char *>(record) + offset, sizeof(T));
    return value;
}

template <typename T> void SetFieldAt(void *record, size_t offset, T value) {
    if (record) std::memcpy(static_cast<unsigned char *>(record) + offset, &value, sizeof(T));
}

} // namespace tarnix
