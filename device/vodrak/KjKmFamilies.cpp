// Gray modes and fire pulses of the KJ and KM head families as card and driver words.
#include "device/vodrak/LegacyDeviceApi.h"

#include "device/vodrak/detail/State.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <array>

using namespace vodrak;

namespace {

// One set of 18 fire timings from the caller's table: three groups of six (t0..t5).
using FireGroup = std::array<DWORD, 6>;
using FireSet = std::array<FireGroup, 3>;
// These are the start indices of the two timing sets. Each set is 18 entries long, so the second
// set ends at index 63.
constexpr int kFireSet1 = 28;
constexpr int kFireSet2 = 46;

FireSet TakeFireSet(const short *table, int first) {
    FireSet set{};
    for (int i = 0; i < 18; ++i)
        set[i / 6][i % 6] = static_cast<DWORD>(table[first + i] / 50) & 0x1FF;
    return set;
}

int KjGroups(int cardType) {
    // This is the number of gray-mode groups written per card.
    if (cardType == 20) return 4;
    if (cardType == 25 || cardType == 26 || cardType == 28) return 8;
    return 6;
}

} // namespace

INT SYS_SetKJPrtTickInterVal(INT card, INT interval) {
    // Interval 0 sends the bare off word; any other interval sets bit 16 and keeps its low 16
    // bits.
    const DWORD word = interval == 0 ? 0x21000000 : 0x21010000 | (DWORD(interval) & 0xFFFF);
    return Card(card, word) ? 1 : 0;
}

INT SYS_SetKjTickingColData(INT card, INT index, INT data) {
    return Card(card, 0x20000000 | (DWORD(index) & 7) << 16 | (DWORD(data) & 0xFFFF)) ? 1 : 0;
}

INT SYS_SetKJGrayMode(INT flag, INT card, UINT value) {
    DWORD v;
    if (flag) {
        v = 0x0EFFF000 | (value & 0xFFF);
    } else {
        const DWORD x = (value >> 12) & 7;
        // The three bits at 12..14 are repeated into bits 9, 6 and 3 beside the low three bits.
        // For example, 0x5002 gives 0x0EFFFB6A.
        v = 0x0EFFF000 | x << 9 | x << 6 | x << 3 | (value & 7);
    }
    const DWORD w = flag ? 0x0F000020 : 0x0F000010;
    bool ok = true;
    // Each group gets a select word, the mode word and the value, in that order. Every word is
    // sent even after a failure, and any failure makes the result 0.
    for (int i = 0; i < KjGroups(St().cardType.load()); ++i) {
        ok = Card(card, 0x92000000 | DWORD(i)) && ok;
        ok = Card(card, w) && ok;
        ok = Card(card, v) && ok;
    }
    return ok ? 1 : 0;
}

INT SYS_SetKmGrayMode(INT flag, INT card, INT flag2, INT b, INT c, UINT d, UINT e) {
    // Heads without the KM fire wave return 1 with nothing sent.
    if (heads::Of(St().headType.load()).waveform != heads::WaveformKind::kKmFireWave) return 1;
    int b2 = b, c2 = c;
    DWORD low, high;
    if (flag) {
        // A positive b or c is reduced by one and capped at 3; for example, 5 becomes 3 and 2
        // becomes 1. Zero and negative values pass unchanged and are masked to 2 bits when placed.
        b2 = std::min(b > 0 ? b - 1 : b, 3);
        c2 = std::min(c > 0 ? c - 1 : c, 3);
        low = d == 0 ? 0x0E004650 : 0x0E004000 | (d & 0xFFF);
        high = e == 0 ? 0x0E014650 : 0x0E014000 | (e & 0xFFF);
        low |= (DWORD(b2) & 3) << 12;
        high |= (DWORD(c2) & 3) << 12;
    } else if (flag2) {
        low = 0x0E001490;
        high = c < 2 ? 0x0E010490 : 0x0E011490;
    } else {
        low = 0x0E000248;
        high = 0x0E010248;
    }
    // The high word is sent only after the low word succeeded.
    const bool highOk = Card(card, low) && Card(card, high);
    if (St().cardType.load() != 14) return highOk ? 1 : 0;
    // Only card type 14 gets this mode word. Without flag it carries the raw b and c.
    DWORD mode = 0x0F000000 | (DWORD(c2) & 3) << 8 | (DWORD(b2) & 3);
    if (flag) mode |= 0x10;
    return Card(card, mode) ? 1 : 0;
}

INT SYS_SetKmDrvGrayMode(INT g, INT flag, INT flag2, INT b, UINT d) {
    if (heads::Of(St().headType.load()).waveform != heads::WaveformKind::kKmFireWave) return 1;
    int b2 = b > 0 ? b - 1 : b;
    DWORD word;
    if (flag) {
        word = (d == 0 ? 0x06004650 : 0x06004000 | (d & 0xFFF)) | (DWORD(std::min(b2, 3)) & 3) << 12;
    } else if (flag2) {
        word = b2 < 2 ? 0x06000490 : 0x06001490;
    } else {
        word = 0x06000248;
        // In the last branch b2 is zeroed, so the mode word's low bits are 0.
        b2 = 0;
    }
    // The mode word is relayed only after the gray word got a nonzero result.
    if (Relay(g, word) == 0) return 0;
    DWORD mode = 0x07000000 | (DWORD(b2) & 3);
    if (flag) mode |= 0x10;
    return Relay(g, mode);
}

INT SYS_SetKmDrvFireWave(INT g, const short *table, INT set) {
    if (!table) return 0;
    // Set 0 selects the first set; any other value selects the second.
    const FireSet t = TakeFireSet(table, set == 0 ? kFireSet1 : kFireSet2);
    if (Relay(g, 0x05000020) == 0) return 0;
    for (DWORD k = 0; k < 3; ++k) {
        const FireGroup &s = t[k];
        // Each group sends five words with its index first, and the function stops at the first
        // group that fails.
        if (!RelayWords(g, {0xA5000000 | k, 0xA3000000 | s[0],
                            0xA4000000 | Byte(s[2]) << 8 | Byte(s[1]),
                            0xA1000000 | (s[5] & 0x7FF) << 9 | s[3], 0xA2000000 | Byte(s[4])}))
            return 0;
    }
    return 1;
}

INT SYS_SetKmFireParam3(INT card, const short *table) {
    const int cardType = St().cardType.load();
    // Other card types return 1 before the null check, so a null table is accepted for them.
    if (cardType != 14 && cardType != 8) return 1;
    if (!table) return 0;
    const bool type14 = cardType == 14;
    // Both card types use the same seven-word layout with different class prefixes.
    const DWORD cls[7] = {
        type14 ? 0xA5000000u : 0xC4000000u, type14 ? 0xA3000000u : 0xC2000000u,
        type14 ? 0xA4000000u : 0xC3000000u, type14 ? 0xA4800000u : 0xC3800000u,
        type14 ? 0xA1000000u : 0xC0000000u, type14 ? 0xA1800000u : 0xC0800000u,
        type14 ? 0xA2000000u : 0xC1000000u,
    };
    const FireSet t1 = TakeFireSet(table, kFireSet1);
    const FireSet t2 = TakeFireSet(table, kFireSet2);
    for (DWORD k = 0; k < 3; ++k) {
        const FireGroup &s = t1[k], &u = t2[k];
        // Each word packs matching positions of both sets; for example, word 1 holds u[0] from bit
        // 12 and s[0] in the low bits.
        if (!CardWords(card, {cls[0] | k, cls[1] | u[0] << 12 | s[0],
                              cls[2] | Byte(s[2]) << 8 | Byte(s[1]),
                              cls[3] | Byte(u[2]) << 8 | Byte(u[1]), cls[4] | s[5] << 9 | s[3],
                              cls[5] | u[5] << 9 | u[3], cls[6] | Byte(u[4]) << 8 | Byte(s[4])}))
            return 0;
    }
    return 1;
}

INT SYS_SetKmFireParam(INT card, const INT *r) {
    if (!r) return 0;
    const auto q = [&](int i, DWORD mask) { return static_cast<DWORD>(r[i] / 50) & mask; };
    // Timings are divided by 50 and then floored. For example, r[0] = 2000 gives 40, which is
    // raised to 80.
    const DWORD q0 = std::max(q(0, 0x1FF), 80u), q1 = std::max(q(1, 0x1FF), 80u);
    const DWORD q2 = std::max(q(2, 0x1FF), 40u), q3 = std::max(q(3, 0x1FF), 40u);
    const DWORD q4 = q(4, 0xFF), q5 = q(5, 0xFF);
    // When q4 is below 9, q6 is forced to 9; otherwise q6 is at least q0. q7 follows the same rule
    // with q5 and q1.
    const DWORD q6 = q4 < 9 ? 9 : std::max(q(6, 0x3FF), q0);
    const DWORD q7 = q5 < 9 ? 9 : std::max(q(7, 0x3FF), q1);
    return CardWords(card, {0xC0000000 | q6 << 9 | q2, 0xC0800000 | q7 << 9 | q3,
                            0xC1000000 | q5 << 8 | q4, 0xC2000000 | q1 << 12 | q0})
               ? 1
               : 0;
}
