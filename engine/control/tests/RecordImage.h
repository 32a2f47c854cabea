// A record's expected bytes, written at raw offsets, so that tests check the layout and the values
// together and independently of the field names.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class RecordImage {
public:
    explicit RecordImage(size_t size) : bytes_(size, 0) {}

    template <class T> void Put(size_t offset, T value) {
        std::memcpy(bytes_.data() + offset, &value, sizeof(T));
    }

    // Empty when `record` holds exactly these bytes, else the first differing offset.
    std::string Diff(const void *record) const {
        const BYTE *p = static_cast<const BYTE *>(record);
        for (size_t i = 0; i < bytes_.size(); ++i)
            if (p[i] != bytes_[i])
                return "first difference at offset " + std::to_string(i) + ": got " +
                       std::to_string(p[i]) + ", expected " + std::to_string(bytes_[i]);
        return {};
    }

private:
    std::vector<BYTE> bytes_;
};
