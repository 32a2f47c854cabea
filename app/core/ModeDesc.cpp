/*
 * Reads a print mode description: a text of key = value lines setting the y resolution, media
 * steps and mask count, and lines naming a mask file per ink. ParseModeDesc walks the lines with
 * LineReader and hands values to SetModeDescValue. At the mask section, it loads each mask into
 * the next free slot through LoadMaskFile. A mask is a 16-byte header followed by run-length
 * groups XORed with a key, which DecodeMask reads from memory or from a file through GroupSource.
 * The description owns its mask buffers, and FreeModeDesc releases them together with it.
 */
#include "app/core/ModeDesc.h"

#include "app/core/LibraryFolder.h"
#include "formats/CfgFileIo.h"
#include "records/Units.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr UINT32 kMaskMagic = 0x504D52u;
constexpr size_t kMaskHeaderBytes = 16;
constexpr UINT64 kMaskLimit = 0x10000000u; // bytes of one mask
constexpr size_t kMaskSpare = 4096;
// A group holds two count/value pairs with counts up to 255, so it fills at most 510 bytes. This
// bounds how few groups a row can take.
constexpr size_t kMaxGroupRun = 2 * 255; // bytes one 4-byte group can append
constexpr size_t kMaxTextBytes = 1 << 20;
// Set in disable when a line names a known ink but its mask does not load. It is kept apart from
// the per-line bits 0..15.
constexpr UINT32 kMaskLoadFailed = 0x10000;
constexpr int kSlots = ktx::kOemMasks;

// The index of each key is what SetModeDescValue switches on, and MASK_FILE is checked last.
const char *const kKeys[] = {
    "File_Directory",    "Product_Type",     "Y_directory_dpi", "First_Scan_distance(um)",
    "Feed_distance(um)", "Number_Of_Colors", "MASK_FILE"};
constexpr int kMaskFileKey = 6;

const char kBlanks[] = " \t\r\n\v\f";

std::string Trim(const std::string &text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return std::string();
    // Example: "  ab \r" gives "ab"; a line of only blanks gives an empty string.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The leading integer of a value (0 when there is none), held inside the int range.
INT32 ParseInt(const char *value) {
    long long n = std::strtoll(value, nullptr, 10);
    // strtoll gives 0 when there are no digits. The clamp keeps a value like 9999999999 at INT_MAX
    // instead of letting it wrap.
    return static_cast<INT32>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// Micrometres to dots at dpi, rounded as the masks' makers did (+0.4), held inside the int range.
INT32 MicronsToDots(const std::string &value, INT32 dpi) {
    // Example: 1000 um at 1440 dpi gives 56.69, then 57.09 after +0.4, truncated to 57 where plain
    // truncation would give 56.
    const double dots = std::strtod(value.c_str(), nullptr) * dpi / 25400.0 + 0.4;
    // NaN is the only value unequal to itself, and a clamp would pass it through, so it becomes 0.
    if (!(dots == dots)) return 0;
    return static_cast<INT32>(std::clamp(dots, -ktx::kMaxDots, ktx::kMaxDots));
}

// The lines of a text, one at a time.
class LineReader {
public:
    LineReader(const char *text, size_t size) : m_at(text), m_end(text + size) {}
    bool Next(std::string &line) {
        if (m_at >= m_end) return false;
        const char *stop = static_cast<const char *>(std::memchr(m_at, '\n', m_end - m_at));
        if (!stop) stop = m_end;
        line.assign(m_at, stop);
        // The '\r' of a CRLF line stays in the line for Trim to remove. A text ending in '\n'
        // gives no empty last line.
        m_at = stop < m_end ? stop + 1 : m_end;
        return true;
    }

private:
    const char *m_at;
    const char *m_end;
};

// Where the 4-byte groups of a mask come from.
class GroupSource {
public:
    virtual ~GroupSource() = default;
    virtual bool Next(BYTE group[4]) = 0;
};

class MemoryGroups : public GroupSource {
public:
    MemoryGroups(const BYTE *data, size_t size) : m_at(data), m_end(data + size) {}
    bool Next(BYTE group[4]) override {
        // A tail shorter than 4 bytes is never returned as a group.
        if (m_end - m_at < 4) return false;
        std::memcpy(group, m_at, 4);
        m_at += 4;
        return true;
    }

private:
    const BYTE *m_at;
    const BYTE *m_end;
};

class FileGroups : public GroupSource {
public:
    explicit FileGroups(CFile &file) : m_file(file) {}
    bool Next(BYTE group[4]) override {
        // When fewer than 4 buffered bytes remain, they move to the front and the rest of the
        // buffer is refilled, so a group split across reads stays whole.
        if (m_size - m_at < 4) {
            size_t rest = m_size - m_at;
            std::memmove(m_buffer.data(), m_buffer.data() + m_at, rest);
            size_t got = 0;
            if (!editcommon::ReadUpTo(m_file, m_buffer.data() + rest, m_buffer.size() - rest, &got))
                return false;
            m_at = 0;
            m_size = rest + got;
            // At end of file the refill adds nothing, fewer than 4 bytes are left, and the groups
            // end.
            if (m_size < 4) return false;
        }
        std::memcpy(group, m_buffer.data() + m_at, 4);
        m_at += 4;
        return true;
    }

private:
    CFile &m_file;
    std::array<BYTE, 4096> m_buffer; // filled before it is read
    size_t m_at = 0;
    size_t m_size = 0;
};

void ClearSlot(tag_PRTMODE_DESC &desc, int slot) {
    // Deleting a null pointer does nothing, so an empty slot clears the same way.
    delete[] desc.bits[slot];
    desc.bits[slot] = nullptr;
    desc.phases[slot] = 0;
    desc.rowsPerPhase[slot] = 0;
    desc.rowStride[slot] = 0;
    desc.rowBits[slot] = 0;
}

// Decodes a mask whose header is read; bodyBytes is what the file holds after the header.
int DecodeMask(tag_PRTMODE_DESC &desc, int slot, const BYTE header[kMaskHeaderBytes],
               UINT64 bodyBytes, GroupSource &groups) {
    // A wrong magic returns before the slot is touched, so the slot's earlier mask stays.
    if (plat::ReadLe32(header) != kMaskMagic) return 0;
    ClearSlot(desc, slot); // whatever fails from here leaves the slot free
    const UINT32 key = plat::ReadLe32(header + 4);
    // The header stores the row count and width XORed with its key word.
    const UINT64 rows = plat::ReadLe32(header + 8) ^ key;
    const UINT64 width = plat::ReadLe32(header + 12) ^ key;
    const UINT64 stride = (width + 7) / 8;
    // Example: width 100 gives stride 13, and 13 times the row count must stay below 0x10000000
    // bytes.
    if (rows == 0 || width == 0 || stride * rows >= kMaskLimit) return 0;
    // Every row takes at least this many groups: a file too short for them fails before the
    // buffer is made, so a small file never costs a large allocation.
    const UINT64 groupsPerRow = (stride + kMaxGroupRun - 1) / kMaxGroupRun;
    if (rows * groupsPerRow * 4 > bodyBytes) return 0;

    const size_t bytes = static_cast<size_t>(stride * rows);
    // The buffer is zero-filled with 4096 spare bytes after the last row. With nothrow, a failed
    // allocation becomes a 0 result.
    BYTE *bits = new (std::nothrow) BYTE[bytes + kMaskSpare]();
    if (!bits) return 0;
    BYTE *row = bits;
    for (UINT64 r = 0; r < rows; ++r, row += stride) {
        size_t filled = 0;
        while (filled < stride) {
            BYTE group[4];
            if (!groups.Next(group)) {
                delete[] bits;
                return 0;
            }
            for (int i = 0; i < 4; ++i)
                group[i] ^= static_cast<BYTE>(key >> (8 * i));
            for (int pair = 0; pair < 2 && filled < stride; ++pair) {
                // Each pair is a count, then the byte to repeat; a count of 0 adds nothing. A run
                // is cut at the row end, and the rest of that group is dropped rather than carried
                // into the next row.
                size_t count = std::min<size_t>(group[2 * pair], stride - filled);
                std::memset(row + filled, group[2 * pair + 1], count);
                filled += count;
            }
        }
    }
    desc.bits[slot] = bits;
    desc.phases[slot] = 1; // loaded: one phase of all the rows
    desc.rowsPerPhase[slot] = static_cast<INT32>(rows);
    desc.rowStride[slot] = static_cast<INT32>(stride);
    desc.rowBits[slot] = static_cast<INT32>(width);
    return 1;
}

// The mask lines after "MASK_FILE"; nextSlot is the first free slot.
void ReadMaskSection(tag_PRTMODE_DESC &desc, LineReader &lines, const char *modeFolder,
                     const ModeInkNames &inks, int &nextSlot) {
    const CString folder = zira::WithSeparator(modeFolder);
    std::string line;
    for (int n = 0; n < desc.maskCount; ++n) {
        // If the text ends before maskCount lines, the lines still missing set no disable bits.
        if (!lines.Next(line)) return;
        line = Trim(line);
        size_t equals = line.find('=');
        std::string ink =
            equals == std::string::npos ? std::string() : Trim(line.substr(0, equals));
        std::string file =
            equals == std::string::npos ? std::string() : Trim(line.substr(equals + 1));
        bool loaded = false;
        if (!ink.empty() && !file.empty()) {
            // Every ink name that matches, ignoring case, gets its own copy of the mask in the
            // next free slot. key records which ink index that slot serves.
            for (int i = 0; i < kSlots; ++i) {
                if (inks[i].empty() || plat::CompareNoCase(inks[i].c_str(), ink.c_str()) != 0)
                    continue;
                if (nextSlot < kSlots && LoadMaskFile(desc, nextSlot, folder + file.c_str())) {
                    desc.key[nextSlot++] = i;
                    loaded = true;
                } else {
                    // This is set when the slots have run out or the file fails to load; later
                    // matching inks still try.
                    desc.disable |= kMaskLoadFailed;
                }
            }
        }
        // A line that loads nothing sets the bit of its index; lines from 15 on share bit 15.
        if (!loaded) desc.disable |= 1u << std::min(n, 15);
    }
}

} // namespace

void FreeModeDesc(tag_PRTMODE_DESC *desc) {
    if (!desc) return;
    // Every slot is deleted, whether loaded or not; empty slots hold null.
    for (BYTE *bits : desc->bits)
        delete[] bits;
    delete desc;
}

int SetModeDescValue(tag_PRTMODE_DESC &desc, int key, const char *value) {
    if (!value) value = "";
    switch (key) {
    case 0:
        plat::CopyToFixedField(desc.fileDirectory, 31, value);
        return 1;
    case 1:
        // Product_Type is accepted but stores nothing.
        return 1;
    case 2:
        desc.yDpi = ParseInt(value);
        return 1;
    case 3:
        // Distances need the y resolution. A line read before Y_directory_dpi, or with a dpi below
        // 1, is refused; its key bit stays clear and later keys on that line may still match.
        if (desc.yDpi < 1) return 0;
        desc.baseMediaStep = MicronsToDots(value, desc.yDpi);
        return 1;
    case 4: {
        if (desc.yDpi < 1) return 0;
        int count = 0;
        std::string rest = value;
        // Example: "100,200" at 720 dpi gives steps 3 and 6 (2.83 and 5.67, each +0.4), count 2.
        // Values beyond kOemMediaSteps are dropped, and a trailing comma adds no step.
        while (!rest.empty() && count < ktx::kOemMediaSteps) {
            size_t comma = rest.find(',');
            desc.mediaStep[count++] = MicronsToDots(rest.substr(0, comma), desc.yDpi);
            rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        }
        desc.mediaStepCount = count;
        return 1;
    }
    case 5:
    case 6:
        // Both the colour count and a MASK_FILE line with '=' set the mask count, held to
        // 0..kSlots.
        desc.maskCount = std::clamp(ParseInt(value), 0, kSlots);
        return 1;
    default:
        return 0;
    }
}

ModeDescPtr ParseModeDesc(const char *text, size_t size, const char *modeFolder,
                          const ModeInkNames &inks) {
    ModeDescPtr desc(new tag_PRTMODE_DESC{});
    unsigned accepted = 0;
    int nextSlot = 0;
    // A null text is read as empty, so no key is accepted and the result is null.
    LineReader lines(text ? text : "", text ? size : 0);
    std::string line;
    while (lines.Next(line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        for (int k = 0; k <= kMaskFileKey; ++k) {
            // A key is found anywhere in the line, not only at its start. The first key present
            // whose value is accepted ends the search for that line.
            size_t at = line.find(kKeys[k]);
            if (at == std::string::npos) continue;
            std::string after = line.substr(at + std::strlen(kKeys[k]));
            size_t equals = after.find('=');
            if (equals != std::string::npos) {
                if (SetModeDescValue(*desc, k, Trim(after.substr(equals + 1)).c_str())) {
                    accepted |= 1u << k;
                    break;
                }
            } else if (k == kMaskFileKey) {
                ReadMaskSection(*desc, lines, modeFolder, inks, nextSlot);
                break;
            }
        }
    }
    // Masks read in a section do not count as an accepted key.
    if (!accepted) return nullptr;
    return desc;
}

ModeDescPtr LoadModeDesc(const char *modeFolder, const char *descFile, const ModeInkNames &inks) {
    CFile file;
    ULONGLONG length = 0;
    if (!file.Open(descFile, CFile::modeRead | CFile::shareDenyNone) ||
        !editcommon::BytesLeft(file, &length))
        return nullptr;
    // Only the first 1 MiB of the file is read; a longer description is cut there.
    std::string text(static_cast<size_t>(std::min<ULONGLONG>(length, kMaxTextBytes)), '\0');
    size_t got = 0;
    if (!editcommon::ReadUpTo(file, text.data(), text.size(), &got)) return nullptr;
    return ParseModeDesc(text.data(), got, modeFolder, inks);
}

int LoadMaskData(tag_PRTMODE_DESC &desc, int slot, const BYTE *data, size_t size) {
    if (slot < 0 || slot >= kSlots || !data || size < kMaskHeaderBytes) return 0;
    MemoryGroups groups(data + kMaskHeaderBytes, size - kMaskHeaderBytes);
    // bodyBytes is everything after the header, so DecodeMask checks the true remaining length
    // before it allocates.
    return DecodeMask(desc, slot, data, size - kMaskHeaderBytes, groups);
}

int LoadMaskFile(tag_PRTMODE_DESC &desc, int slot, const char *path) {
    if (slot < 0 || slot >= kSlots) return 0;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return 0;
    BYTE header[kMaskHeaderBytes];
    ULONGLONG left = 0;
    if (!editcommon::ReadExact(file, header, sizeof header) || !editcommon::BytesLeft(file, &left))
        return 0;
    FileGroups groups(file);
    return DecodeMask(desc, slot, header, left, groups);
}
