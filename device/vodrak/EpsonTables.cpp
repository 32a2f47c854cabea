// The Epson drive waveform tables: 128 points of 18 bits written point by point, committed and
// checked against the board's CRC, with a budget of three tries shared by all tables of a call.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/ombel/DeviceApi.h"
#include "device/vodrak/detail/State.h"
#include "platform/Clock.h"
#include "records/heads/HeadTypes.h"

#include <array>
#include <functional>

using namespace vodrak;

namespace {

constexpr int kPoints = 128;
constexpr int kTries = 3;
// Points are 18 bits wide. TableCrc applies the same mask, so the CRC compared covers exactly the
// bits that were sent.
constexpr DWORD kPointMask = 0x3FFFF;
constexpr int kDriverOptionsInfo = 20, kDriverCrcInfo = 14;
constexpr int kCardOptionsInfo = 40, kCardCrcInfo = 37;
constexpr DWORD kCommitWait = 100;
constexpr int kEpsonCardType = 24;

DWORD TableCrc(const INT *points) {
    std::array<uint32_t, kPoints> words{};
    for (int j = 0; j < kPoints; ++j) words[j] = static_cast<DWORD>(points[j]) & kPointMask;
    // The CRC covers all 128 masked words, which is 512 bytes.
    return IMG_CalDataCrc(words.data(), static_cast<INT>(sizeof words));
}

// How one table reaches the board: point and commit words and the CRC read back.
struct TablePath {
    std::function<bool(DWORD)> send;
    DWORD pointClass;
    // WriteTable ORs in 1 when the table's option bit is set and 3 otherwise.
    DWORD commitBase; // OR 1 or 3
    std::function<DWORD()> boardCrc;
};

// A refused point is kept apart from Failed so that SecondTable can end the whole call; FirstTable
// treats both the same.
enum class Attempt { Checked, Failed, PointRefused };

// Example: point 5 with value 0x12345 on the driver path gives 0xCA000000 | 5<<18 | 0x12345 =
// 0xCA152345. Indexes up to 127 fit in bits 18..24.
Attempt WriteTable(const TablePath &path, const INT *points, bool optionSet) {
    for (DWORD j = 0; j < kPoints; ++j)
        if (!path.send(path.pointClass | j << 18 | (static_cast<DWORD>(points[j]) & kPointMask)))
            return Attempt::PointRefused;
    if (!path.send(path.commitBase | (optionSet ? 1u : 3u))) return Attempt::Failed;
    // The board's CRC is read only after this wait following the commit.
    Sleep(kCommitWait);
    return path.boardCrc() == TableCrc(points) ? Attempt::Checked : Attempt::Failed;
}

// The first table: attempted at least once, repeated while tries remain.
bool FirstTable(const TablePath &path, const INT *points, bool optionSet, int &tries) {
    // The tries budget is shared between tables. Starting from 3, two failures and then a success
    // leave 1 for the next table. After three failures the budget becomes 0, and any later
    // SecondTable is not attempted at all.
    for (;;) {
        if (WriteTable(path, points, optionSet) == Attempt::Checked) return true;
        // Once the budget is spent, a FirstTable for a later head still writes once and then pins
        // tries at 0.
        if (--tries <= 0) {
            tries = 0;
            return false;
        }
    }
}

// The second table: attempted only while tries remain; a refused point ends the call (-1).
int SecondTable(const TablePath &path, const INT *points, bool optionSet, int &tries) {
    // Only this function reports a refused point, as -1, which makes its callers abandon the whole
    // call.
    while (tries > 0) {
        const Attempt a = WriteTable(path, points, optionSet);
        if (a == Attempt::Checked) return 1;
        if (a == Attempt::PointRefused) return -1;
        --tries;
    }
    return 0;
}

DWORD VstWord(DWORD base, INT vst, INT vb) {
    // The VST value goes in bits 12..23 and the VB value in bits 0..11; for example, vst 0x123
    // with vb 0x456 gives base | 0x123456.
    return base | (static_cast<DWORD>(vst) & 0xFFF) << 12 | (static_cast<DWORD>(vb) & 0xFFF);
}

INT DriverTables(UINT h, const INT *tables, const INT *vst, const INT *vb, INT headMask) {
    // Unlike EpsonFamily.cpp, which relays to h / 4, this path uses h directly as the global
    // driver index.
    const int g = static_cast<int>(h);
    const DWORD options = DriverInfo(g, kDriverOptionsInfo);
    const TablePath path{[g](DWORD w) { return Relay(g, w) != 0; }, 0xCA000000, 0xCE000000,
                         [g] { return DriverInfo(g, kDriverCrcInfo); }};
    int tries = kTries;
    bool all = true;
    // Switched heads write one table per head in headMask, and every head gets vst[0] and vb[0].
    // Each head's block of tables is 256 entries long.
    if (heads::Of(St().headType.load()).epsonWave == heads::EpsonWave::kSwitched) {
        // The VCOM state is read, but its value is not used.
        SYS_GetDrvVcomState(g);
        for (DWORD i = 0; i < 4; ++i) {
            if (!((headMask >> i) & 1)) continue;
            // A refused head select ends the call at once with 0, leaving the remaining heads
            // untouched.
            if (Relay(g, 0xCF000000 | i) == 0) return 0;
            const bool table = FirstTable(path, tables + 256 * i, options & 1u, tries);
            const bool word = Relay(g, VstWord(0xC9000000, vst[0], vb[0])) != 0;
            all = table && word && all;
        }
        return all ? 1 : 0;
    }
    for (DWORD i = 0; i < 4; ++i) {
        if (!((headMask >> i) & 1)) continue;
        // Each head has two selects, 2i and 2i+1. Their VST words take vst[2i] and vst[2i+1],
        // while every head uses vb[0] and vb[1].
        if (Relay(g, 0xCF000000 | 2 * i) == 0) return 0;
        const INT *head = tables + 256 * i;
        const bool first = FirstTable(path, head, options & 1u, tries);
        const bool vst1 = Relay(g, VstWord(0xC9000000, vst[2 * i], vb[0])) != 0;
        if (Relay(g, 0xCF000000 | (2 * i + 1)) == 0) return 0;
        const int second = SecondTable(path, head + kPoints, options & 2u, tries);
        if (second < 0) return 0;
        const bool vst2 = Relay(g, VstWord(0xC9000000, vst[2 * i + 1], vb[1])) != 0;
        all = first && vst1 && second == 1 && vst2 && all;
    }
    return all ? 1 : 0;
}

// The options bytes of the Epson cards: card 0's in bits 0..7, card 1's in bits 8..15.
DWORD CardOptions() {
    if (St().cardType.load() != kEpsonCardType) return 0;
    DWORD options = 0;
    ForEachCard(3, [&](int c) { options |= (PRT_GetInfo(c, kCardOptionsInfo) & 0xFF) << (8 * c); });
    return options;
}

INT CardTables(UINT h, const INT *tables, const INT *vst, const INT *vb) {
    // Shifting by 2h brings head h's two option bits to bits 0 and 1. Card types other than 24
    // read 0 here, so those tables commit with 3.
    const DWORD options = CardOptions() >> (2 * h);
    const TablePath path{[](DWORD w) { return Card(0, w); }, 0x22000000, 0xA5000000,
                         [] { return PRT_GetInfo(0, kCardCrcInfo); }};
    const DWORD select = 0x92000000 | (h & 1) << 1;
    if (!Card(0, select)) return 0;
    int tries = kTries;
    const bool first = FirstTable(path, tables, options & 1u, tries);
    // The result of the first VST word is ignored.
    Card(0, VstWord(0xA1000000, vst[0], vb[0]));
    if (!Card(0, select | 1)) return 0;
    const int second = SecondTable(path, tables + kPoints, options & 2u, tries);
    if (second < 0) return 0;
    const bool last = Card(0, VstWord(0xA1000000, vst[1], vb[1]));
    return first && second == 1 && last ? 1 : 0;
}

} // namespace

INT SYS_DownEpsonWaveData(UINT h, const INT *tables, const INT *vst, const INT *vb, INT headMask) {
    if (!tables || !vst || !vb) return 0;
    if (heads::Of(St().headType.load()).EpsonDriverLevel())
        return DriverTables(h, tables, vst, vb, headMask);
    return CardTables(h, tables, vst, vb);
}

// Each card's tables commit by the card's own options byte, and the MN words follow each table on
// the same card.
INT SYS_SetEpsonPrtWaveData(const INT *tables, const INT *vst, const INT *vb,
                            const UINT *headMasks, const BYTE *mn) {
    // The head-type test comes before the null checks, so other head types return 1 even when
    // given null pointers.
    if (heads::Of(St().headType.load()).epsonWave != heads::EpsonWave::kSwitched) return 1;
    if (!tables || !vst || !vb || !headMasks) return 0;
    DWORD requested = 0, checked = 0;
    bool refusedMn = false;
    ForEachCard(3, [&](int j) {
        if (refusedMn) return;
        const DWORD options = PRT_GetInfo(j, kCardOptionsInfo) & 0xFF;
        const TablePath path{[j](DWORD w) { return Card(j, w); }, 0x22000000, 0x25000000,
                             [j] { return PRT_GetInfo(j, kCardCrcInfo); }};
        for (DWORD k = 0; k < 4 && !refusedMn; ++k)
            for (DWORD i = 0; i < 2 && !refusedMn; ++i) {
                if (!((headMasks[k] >> i) & 1u)) continue;
                // Each table has its own bit, i + 2k + 8j. Only cards 0 and 1 are visited, so at
                // most 16 bits are used.
                const DWORD bit = 1u << (i + 2 * k + 8 * j);
                requested |= bit;
                // A refused select leaves the bit requested but not checked, so the call returns 0
                // while the other tables are still written.
                if (!Card(j, 0x12000000 | (i + 2 * k))) continue;
                // The tables are laid out as 4096 entries per card, 1024 per head group k and 256
                // per table i.
                const INT *points = tables + 4096 * j + 1024 * k + 256 * i;
                const Attempt a = WriteTable(path, points, (options >> (i + 2 * k)) & 1u);
                // A refused point skips this table's VST and MN words, and its bit stays
                // unchecked.
                if (a == Attempt::PointRefused) continue;
                if (a == Attempt::Checked) checked |= bit;
                // `vst` holds a record of four values per card and head group; the first counts.
                const INT *record = vst + 4 * (4 * j + k);
                if (!Card(j, VstWord(0x29000000, record[0], vb[0]))) checked &= ~bit;
                // The same four MN bytes follow every table. A refused MN word stops all remaining
                // tables and cards, and the call returns 0.
                if (mn)
                    for (DWORD l = 0; l < 4; ++l)
                        if (!Card(j, 0x20000800 | l << 8 | mn[l])) refusedMn = true;
            }
    });
    if (refusedMn) return 0;
    return checked == requested ? 1 : 0;
}
