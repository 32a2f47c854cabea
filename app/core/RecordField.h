// A 4-byte word of a stored record by its byte offset, for code that describes a record's fields
// by tables of offsets (many of the words it edits have no name of their own). Copied in and
// out, so an offset need not be aligned for the type.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace zira {

template <typename T, typename Record> T RecordWord(const Record &record, size_t offset) {
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<Record>);
    T value;
    std::memcpy(&value, reinterpret_cast<const unsigned char *>(&record) + offset, sizeof value);
    return value;
}

template <typename T, typename Record>
void SetRecordWord(Record &record, size_t offset, T value) {
    static_assert(sizeof(T) == 4 && std::is_trivially_copyable_v<Record>);
    std::memcpy(reinterpret_cast<unsigned char *>(&record) + offset, &value, sizeof value);
}

} // namespace zira
