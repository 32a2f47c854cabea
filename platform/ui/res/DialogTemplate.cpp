#include "platform/ui/res/DialogTemplate.h"

#include "platform/String.h"

#include <cstring>

namespace plat::res {

namespace {

constexpr DWORD DS_SETFONT = 0x40;

class Reader {
public:
    Reader(const BYTE *data, size_t size) : m_data(data), m_size(size) {}

    bool Word(WORD &v) {
        if (m_size - m_at < 2 || m_at > m_size) return false;
        v = static_cast<WORD>(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool Short(SHORT &v) {
        WORD w;
        if (!Word(w)) return false;
        v = static_cast<SHORT>(w);
        return true;
    }
    bool Dword(DWORD &v) {
        WORD lo, hi;
        if (!Word(lo) || !Word(hi)) return false;
        v = lo | (static_cast<DWORD>(hi) << 16);
        return true;
    }
    bool Byte(BYTE &v) {
        if (m_at >= m_size) return false;
        v = m_data[m_at++];
        return true;
    }
    // A NUL-terminated UTF-16 string, as UTF-8.
    bool Text(std::string &out) {
        std::wstring text;
        for (;;) {
            WORD unit;
            if (!Word(unit)) return false;
            if (unit == 0) break;
            DWORD cp = unit;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                WORD low;
                if (!Word(low)) return false;
                cp = (low >= 0xDC00 && low <= 0xDFFF)
                         ? 0x10000 + ((unit - 0xD800u) << 10) + (low - 0xDC00u)
                         : 0xFFFD;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                cp = 0xFFFD;
            }
            text += static_cast<wchar_t>(cp);
        }
        out = ToUtf8(text.c_str());
        return true;
    }
    bool NameOrOrdinalField(NameOrOrdinal &out) {
        out = NameOrOrdinal();
        WORD first;
        if (!Word(first)) return false;
        if (first == 0) return true;
        if (first == 0xFFFF) {
            out.isOrdinal = true;
            return Word(out.ordinal);
        }
        m_at -= 2;
        return Text(out.text);
    }
    bool Bytes(std::vector<BYTE> &out, size_t count) {
        if (count > m_size - m_at) return false;
        out.assign(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return true;
    }
    bool Align4() {
        size_t aligned = (m_at + 3) & ~size_t(3);
        if (aligned > m_size) return false;
        m_at = aligned;
        return true;
    }

private:
    const BYTE *m_data;
    size_t m_size;
    size_t m_at = 0;
};

const char *PredefinedClass(WORD ordinal) {
    static const char *const kNames[] = {"Button",  "Edit",      "Static",
                                         "ListBox", "ScrollBar", "ComboBox"};
    return ordinal >= 0x80 && ordinal <= 0x85 ? kNames[ordinal - 0x80] : nullptr;
}

bool ReadItem(Reader &r, bool extended, DialogItemTemplate &item) {
    if (!r.Align4()) return false;
    if (extended) {
        if (!r.Dword(item.helpId) || !r.Dword(item.exStyle) || !r.Dword(item.style)) return false;
    } else {
        if (!r.Dword(item.style) || !r.Dword(item.exStyle)) return false;
    }
    if (!r.Short(item.x) || !r.Short(item.y) || !r.Short(item.cx) || !r.Short(item.cy))
        return false;
    if (extended) {
        if (!r.Dword(item.id)) return false;
    } else {
        WORD id;
        if (!r.Word(id)) return false;
        item.id = id == 0xFFFF ? 0xFFFFFFFFu : id; // the unnamed static keeps its -1
    }
    NameOrOrdinal cls;
    if (!r.NameOrOrdinalField(cls)) return false;
    if (cls.isOrdinal) {
        const char *name = PredefinedClass(cls.ordinal);
        if (!name) return false;
        item.className = name;
    } else {
        item.className = cls.text;
    }
    if (!r.NameOrOrdinalField(item.title)) return false;
    WORD extra;
    if (!r.Word(extra)) return false;
    // The older layout counts the size word itself in its creation data.
    size_t count = extended ? extra : (extra >= 2 ? extra - 2u : 0u);
    return r.Bytes(item.creationData, count);
}

} // namespace

bool ParseDialogTemplate(const void *data, size_t size, DialogTemplate &out) {
    out = DialogTemplate();
    if (!data) return false;
    Reader r(static_cast<const BYTE *>(data), size);
    WORD version, signature, count;
    if (!r.Word(version) || !r.Word(signature)) return false;
    out.extended = version == 1 && signature == 0xFFFF;
    if (out.extended) {
        if (!r.Dword(out.helpId) || !r.Dword(out.exStyle) || !r.Dword(out.style)) return false;
    } else {
        Reader again(static_cast<const BYTE *>(data), size);
        r = again;
        if (!r.Dword(out.style) || !r.Dword(out.exStyle)) return false;
    }
    if (!r.Word(count) || !r.Short(out.x) || !r.Short(out.y) || !r.Short(out.cx) ||
        !r.Short(out.cy))
        return false;
    if (!r.NameOrOrdinalField(out.menu) || !r.NameOrOrdinalField(out.windowClass) ||
        !r.Text(out.title))
        return false;
    out.hasFont = (out.style & DS_SETFONT) != 0;
    if (out.hasFont) {
        if (!r.Word(out.pointSize)) return false;
        if (out.extended && (!r.Word(out.weight) || !r.Byte(out.italic) || !r.Byte(out.charset)))
            return false;
        if (!r.Text(out.typeface)) return false;
    }
    if (count > size / 18) return false; // an item takes at least 18 bytes
    out.items.resize(count);
    for (DialogItemTemplate &item : out.items)
        if (!ReadItem(r, out.extended, item)) return false;
    return true;
}

} // namespace plat::res
