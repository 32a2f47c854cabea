// Little-endian output of the binary resource layouts: words, double words, UTF-16 strings and
// the name-or-ordinal fields of templates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::res::rc {

class ByteWriter {
public:
    void Byte(uint8_t v) { m_data.push_back(v); }
    void Word(uint16_t v) {
        Byte(static_cast<uint8_t>(v));
        Byte(static_cast<uint8_t>(v >> 8));
    }
    void Dword(uint32_t v) {
        Word(static_cast<uint16_t>(v));
        Word(static_cast<uint16_t>(v >> 16));
    }
    void Bytes(const void *data, size_t size) {
        const uint8_t *p = static_cast<const uint8_t *>(data);
        m_data.insert(m_data.end(), p, p + size);
    }
    // UTF-8 text as NUL-terminated UTF-16; false when the text is not valid UTF-8.
    bool Wide(const std::string &utf8);
    // Pads with zeros to a multiple of 4 bytes from the start.
    void Align4() {
        while (m_data.size() % 4)
            Byte(0);
    }
    size_t Size() const { return m_data.size(); }
    std::vector<uint8_t> &Data() { return m_data; }

private:
    std::vector<uint8_t> m_data;
};

// UTF-8 to UTF-16 code units; false for invalid UTF-8.
bool Utf8ToUtf16(const std::string &utf8, std::u16string &out);

} // namespace plat::res::rc
