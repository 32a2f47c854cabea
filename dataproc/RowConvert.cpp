#include "dataproc/RowConvert.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnix {

namespace {

// Transposes an 8 x 8 bit matrix held row by row in the bytes of a word (bit 8 x row + column)
// into bit 8 x column + row.
inline UINT64 Transpose8(UINT64 x) {
    UINT64 t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    x = x ^ t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x = x ^ t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x = x ^ t ^ (t << 28);
    return x;
}

#if defined(__SSE2__)
// c[j] byte i = r[i] byte j: a 16 x 16 byte transpose in four rounds of interleaving.
inline void Transpose16x16(const __m128i r[16], __m128i c[16]) {
    __m128i a[16], b[16];
    for (int i = 0; i < 8; ++i) { // a[i]: columns 0..7, a[i + 8]: 8..15, of rows 2i and 2i + 1
        a[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
        a[i + 8] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) { // b[4q + i]: columns 4q..4q + 3 of rows 4i..4i + 3
        b[i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
        b[i + 4] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
        b[i + 8] = _mm_unpacklo_epi16(a[8 + 2 * i], a[8 + 2 * i + 1]);
        b[i + 12] = _mm_unpackhi_epi16(a[8 + 2 * i], a[8 + 2 * i + 1]);
    }
    for (int q = 0; q < 4; ++q) {
        const __m128i x0 = _mm_unpacklo_epi32(b[4 * q], b[4 * q + 1]);
        const __m128i x1 = _mm_unpackhi_epi32(b[4 * q], b[4 * q + 1]);
        const __m128i y0 = _mm_unpacklo_epi32(b[4 * q + 2], b[4 * q + 3]);
        const __m128i y1 = _mm_unpackhi_epi32(b[4 * q + 2], b[4 * q + 3]);
        c[4 * q] = _mm_unpacklo_epi64(x0, y0);
        c[4 * q + 1] = _mm_unpackhi_epi64(x0, y0);
        c[4 * q + 2] = _mm_unpacklo_epi64(x1, y1);
        c[4 * q + 3] = _mm_unpackhi_epi64(x1, y1);
    }
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define TARNIX_AVX2 1
// The word converter's heavy steps on processors with AVX2, chosen at run time.
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Transpose16x16 in both 128-bit lanes at once.
__attribute__((target("avx2"))) inline void Transpose16x16Lanes(const __m256i r[16],
                                                                __m256i c[16]) {
    __m256i a[16], b[16];
    for (int i = 0; i < 8; ++i) {
        a[i] = _mm256_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
        a[i + 8] = _mm256_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i) {
        b[i] = _mm256_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
        b[i + 4] = _mm256_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
        b[i + 8] = _mm256_unpacklo_epi16(a[8 + 2 * i], a[8 + 2 * i + 1]);
        b[i + 12] = _mm256_unpackhi_epi16(a[8 + 2 * i], a[8 + 2 * i + 1]);
    }
    for (int q = 0; q < 4; ++q) {
        const __m256i x0 = _mm256_unpacklo_epi32(b[4 * q], b[4 * q + 1]);
        const __m256i x1 = _mm256_unpackhi_epi32(b[4 * q], b[4 * q + 1]);
        const __m256i y0 = _mm256_unpacklo_epi32(b[4 * q + 2], b[4 * q + 3]);
        const __m256i y1 = _mm256_unpackhi_epi32(b[4 * q + 2], b[4 * q + 3]);
        c[4 * q] = _mm256_unpacklo_epi64(x0, y0);
        c[4 * q + 1] = _mm256_unpackhi_epi64(x0, y0);
        c[4 * q + 2] = _mm256_unpacklo_epi64(x1, y1);
        c[4 * q + 3] = _mm256_unpackhi_epi64(x1, y1);
    }
}

// The tile of 16 source bytes at `at` (avail of them in the lines) of 32 lines at a time: lines
// 32h .. 32h + 15 in the low lanes, the next 16 in the high ones, so that one movemask gives the
// stream bit of all 32 lines. Returns the 16-line groups done (pairs of them).
__attribute__((target("avx2"))) int TransposeTilePairsAvx2(const BYTE *const *taken, int at,
                                                           int avail, int groups, BYTE *planes) {
    const int pairs = groups / 4;
    for (int h = 0; h < pairs; ++h) {
        __m256i r[16], c[16];
        for (int k = 0; k < 16; ++k) {
            const BYTE *lo = taken[32 * h + k] + at, *hi = taken[32 * h + 16 + k] + at;
            __m128i a, b;
            if (avail == 16) {
                a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lo));
                b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hi));
            } else {
                alignas(16) BYTE part[2][16] = {};
                std::memcpy(part[0], lo, size_t(avail));
                std::memcpy(part[1], hi, size_t(avail));
                a = _mm_load_si128(reinterpret_cast<const __m128i *>(part[0]));
                b = _mm_load_si128(reinterpret_cast<const __m128i *>(part[1]));
            }
            r[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
        }
        Transpose16x16Lanes(r, c);
        for (int j = 0; j < 16; ++j)
            for (int b = 0; b < 8; ++b) {
                const UINT32 m = UINT32(_mm256_movemask_epi8(_mm256_slli_epi64(c[j], b)));
                std::memcpy(planes + size_t(8 * j + b) * groups + 4 * h, &m, 4);
            }
    }
    return 2 * pairs;
}

// Bit t of each 16-bit lane's low byte moved to bit 2t.
__attribute__((target("avx2"))) inline __m256i SpreadBitsAvx2(__m256i x) {
    x = _mm256_and_si256(_mm256_or_si256(x, _mm256_slli_epi16(x, 4)), _mm256_set1_epi16(0x0F0F));
    x = _mm256_and_si256(_mm256_or_si256(x, _mm256_slli_epi16(x, 2)), _mm256_set1_epi16(0x3333));
    return _mm256_and_si256(_mm256_or_si256(x, _mm256_slli_epi16(x, 1)), _mm256_set1_epi16(0x5555));
}

// The 2-bit column: the nozzle bits of two stream bits spread apart and interleaved, sixteen
// groups at a time. Returns the groups done.
__attribute__((target("avx2"))) int InterleaveTwoAvx2(const BYTE *p0, const BYTE *p1, int groups,
                                                      BYTE *dst) {
    int g = 0;
    for (; g + 16 <= groups; g += 16) {
        const __m256i a =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p0 + g)));
        const __m256i b =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p1 + g)));
        const __m256i v =
            _mm256_or_si256(SpreadBitsAvx2(a), _mm256_slli_epi16(SpreadBitsAvx2(b), 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + 2 * g), v);
    }
    return g;
}
#endif

// Adds the ink counts of whole 64-bit words (the counts the 16-bit tables give): set bits with
// one bit per pixel, else the 2-bit fields equal to 2, 1 and 3. Built twice where the compiler
// can, once for processors with a popcount instruction, chosen when the library loads. Not under
// ThreadSanitizer: the loader runs the choosing function before the sanitizer's runtime is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("popcnt", "default")))
#endif
void CountInkScalar(const BYTE *data, int words, int bits, INT64 count[4]) {
    constexpr UINT64 kLow = 0x5555555555555555ULL;
    // Counted in locals: the data may alias the counts, which would make every word wait for the
    // store of the one before.
    INT64 ones = 0, one = 0, two = 0, three = 0;
    for (int i = 0; i < words; ++i) {
        UINT64 w;
        std::memcpy(&w, data + 8 * size_t(i), 8);
        if (!w) continue;
        if (bits < 2) {
            ones += __builtin_popcountll(w);
        } else {
            const UINT64 hi = (w >> 1) & kLow, lo = w & kLow;
            const int both = __builtin_popcountll(hi & lo);
            one += __builtin_popcountll(hi) - both;
            two += __builtin_popcountll(lo) - both;
            three += both;
        }
    }
    count[0] += ones;
    count[1] += one;
    count[2] += two;
    count[3] += three;
}

// The `n` (0 to 7) bytes at p as the low bytes of a word, the rest 0: a column's last bytes,
// without a copy of a length only known at run time.
inline UINT64 TailWord(const BYTE *p, int n) {
    UINT64 w = 0;
    for (int k = n - 1; k >= 0; --k)
        w = (w << 8) | p[k];
    return w;
}

// The counts of the word converter's 1- and 2-bit columns, taken from the column's bit planes
// before they are interleaved: p0 holds the first bit of every nozzle's pixel (the low bit of its
// field in the column), p1, for 2 bits a pixel, the second. The same counts as CountInkScalar over
// the interleaved column. It runs once for every column of a pass, so it is inlined into the word
// converter, which is built twice for it (a call for each column cost more than the count), and one
// bit a pixel counts its one plane alone.
inline void CountInkPlanes(const BYTE *p0, const BYTE *p1, int bytes, INT64 count[4]) {
    const int whole = bytes / 8 * 8;
    INT64 first = 0;
    if (!p1) {
        for (int i = 0; i < whole; i += 8) {
            UINT64 a;
            std::memcpy(&a, p0 + i, 8);
            first += __builtin_popcountll(a);
        }
        if (whole < bytes) first += __builtin_popcountll(TailWord(p0 + whole, bytes - whole));
        count[0] += first;
        return;
    }
    INT64 second = 0, both = 0;
    auto add = [&](UINT64 a, UINT64 b) {
        first += __builtin_popcountll(a);
        second += __builtin_popcountll(b);
        both += __builtin_popcountll(a & b);
    };
    for (int i = 0; i < whole; i += 8) {
        UINT64 a, b;
        std::memcpy(&a, p0 + i, 8);
        std::memcpy(&b, p1 + i, 8);
        add(a, b);
    }
    if (whole < bytes)
        add(TailWord(p0 + whole, bytes - whole), TailWord(p1 + whole, bytes - whole));
    count[1] += second - both;
    count[2] += first - both;
    count[3] += both;
}

#if defined(TARNIX_AVX2)
// Bytes' set bits, a nibble at a time from a table.
__attribute__((target("avx2"))) inline __m256i BitsPerByteAvx2(__m256i v) {
    const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1, 1,
                                           2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    return _mm256_add_epi8(
        _mm256_shuffle_epi8(table, _mm256_and_si256(v, nibble)),
        _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
}

// CountInkScalar four words at a time; returns the words done.
__attribute__((target("avx2"))) int CountInkAvx2(const BYTE *data, int words, int bits,
                                                 INT64 count[4]) {
    const __m256i zero = _mm256_setzero_si256(), low = _mm256_set1_epi8(0x55);
    __m256i first = zero, second = zero, both = zero;
    int i = 0;
    for (; i + 4 <= words; i += 4) {
        const __m256i w =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + 8 * size_t(i)));
        if (bits < 2) {
            first = _mm256_add_epi64(first, _mm256_sad_epu8(BitsPerByteAvx2(w), zero));
            continue;
        }
        const __m256i hi = _mm256_and_si256(_mm256_srli_epi64(w, 1), low),
                      lo = _mm256_and_si256(w, low);
        first = _mm256_add_epi64(first, _mm256_sad_epu8(BitsPerByteAvx2(lo), zero));
        second = _mm256_add_epi64(second, _mm256_sad_epu8(BitsPerByteAvx2(hi), zero));
        both = _mm256_add_epi64(both,
                                _mm256_sad_epu8(BitsPerByteAvx2(_mm256_and_si256(hi, lo)), zero));
    }
    alignas(32) INT64 lanes[3][4];
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes[0]), first);
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes[1]), second);
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes[2]), both);
    INT64 sums[3];
    for (int k = 0; k < 3; ++k)
        sums[k] = lanes[k][0] + lanes[k][1] + lanes[k][2] + lanes[k][3];
    if (bits < 2) {
        count[0] += sums[0];
    } else {
        count[1] += sums[1] - sums[2];
        count[2] += sums[0] - sums[2];
        count[3] += sums[2];
    }
    return i;
}
#endif

// Ink counts of whole 64-bit words: long runs four words at a time where the processor has AVX2.
void CountInkWords(const BYTE *data, int words, int bits, INT64 count[4]) {
    int done = 0;
#if defined(TARNIX_AVX2)
    if (words >= 8 && HasAvx2()) done = CountInkAvx2(data, words, bits, count);
#endif
    CountInkScalar(data + 8 * size_t(done), words - done, bits, count);
}

// Bit t of a byte moved to bit 2t (spread2) or 4t (spread4).
struct SpreadTables {
    UINT16 two[256];
    UINT32 four[256];
    SpreadTables() {
        for (int v = 0; v < 256; ++v) {
            UINT16 a = 0;
            UINT32 b = 0;
            for (int t = 0; t < 8; ++t)
                if (v & (1 << t)) {
                    a |= UINT16(1u << (2 * t));
                    b |= 1u << (4 * t);
                }
            two[v] = a;
            four[v] = b;
        }
    }
};
const SpreadTables kSpread;

inline bool SourceBit(const BYTE *line, int streamBit) {
    return (line[streamBit >> 3] >> (7 - (streamBit & 7))) & 1;
}

// Source pixel of output column i, or -1 when the column reads outside the line.
struct ColumnMap {
    const ConvertJob &job;
    bool forward;
    int pixels; // pixels a line holds
    int start;
    int Pixel(int i) const {
        const int g = forward ? job.xStart + i * job.xStep : start - i * job.xStep;
        int h = g;
        if (job.xScale) h = int(std::trunc(g * job.xFactor + 0.5));
        return (g < 0 || h < 0 || h >= pixels) ? -1 : h;
    }
};

ColumnMap MakeMap(const ConvertJob &job, bool forward, int lineBytes) {
    const int bits = std::max(job.bits, 1);
    const int start = job.xStart <= 0 ? job.width - job.xStep : job.width - job.xStart;
    return ColumnMap{job, forward, int(INT64(lineBytes) * 8 / bits), start};
}

bool AnySet(const BYTE *p, int bytes) {
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        UINT64 w;
        std::memcpy(&w, p + i, 8);
        if (w) return true;
    }
    for (; i < bytes; ++i)
        if (p[i]) return true;
    return false;
}

// First and last column holding a non-zero 32-bit word of a column-stream output.
void ScanRange(const BYTE *out, int bytesPerColumn, int columns, ColumnRange range) {
    if (bytesPerColumn <= 0 || columns <= 0) return;
    const INT64 words = INT64(bytesPerColumn) * columns / 4;
    INT64 first = -1, last = -1;
    for (INT64 w = 0; w < words; ++w) {
        UINT32 v;
        std::memcpy(&v, out + 4 * w, 4);
        if (!v) continue;
        if (first < 0) first = w;
        last = w;
    }
    if (first >= 0) range.Widen(int(first * 4 / bytesPerColumn), int(last * 4 / bytesPerColumn));
}

} // namespace

void ColumnRange::Widen(int lo, int hi) const {
    if (first) {
        std::atomic_ref<int> a(*first);
        int cur = a.load();
        while (lo < cur && !a.compare_exchange_weak(cur, lo)) {
        }
    }
    if (last) {
        std::atomic_ref<int> a(*last);
        int cur = a.load();
        while (hi > cur && !a.compare_exchange_weak(cur, hi)) {
        }
    }
}

int ConvertedColumns(const ConvertJob &job) {
    const int step = std::max(job.xStep, 1);
    const int start = std::max(job.xStart, 0);
    return job.width > start ? (job.width - start + step - 1) / step : 0;
}

namespace {

// The bit planes of the lines under a tile of their bytes: for each stream bit of the tile (8
// bytes, or 16 with 16-line groups), the nozzle bits of every group of 8 lines (line t of a group
// at bit t), in `planes`.
struct WordTiles {
    const BYTE *lines;
    const BYTE *const *rows = nullptr;     // set: line k is rows[k], wherever it lies
    static constexpr int kReadAhead = 128; // bytes of each line fetched ahead of its tiles
    int lineBytes, lineCount;
    bool reverseLines;
    int groups;
    BYTE *planes;
    bool avx2 = false;
#if defined(__SSE2__)
    // The lines in the order they are taken (when there are few enough to list).
    const BYTE *taken[1024];
    bool listed = false;
#endif

    // Lists the lines in the order they are taken, when there are few enough.
    void ListLines() {
#if defined(__SSE2__)
        listed = lineCount <= 1024;
        if (listed)
            for (int k = 0; k < lineCount; ++k)
                taken[k] = Line(k);
#endif
    }

    const BYTE *Line(int k) const {
        const int n = reverseLines ? lineCount - 1 - k : k;
        return rows ? rows[n] : lines + size_t(n) * lineBytes;
    }

#if defined(__SSE2__)
    // Tile t of 16 bytes, 16 lines at a time.
    void Transpose16(int t) {
        const int at = t * 16;
        const int avail = std::min(16, lineBytes - at);
        // Every line is a stream of its own, more than the processor follows: each line's
        // next cache lines are asked for while this one's tiles are transposed.
        if (listed && at % 64 == 0 && at + kReadAhead < lineBytes)
            for (int k = 0; k < lineCount; ++k)
                __builtin_prefetch(taken[k] + at + kReadAhead);
        int first = 0;
#if defined(TARNIX_AVX2)
        if (avx2 && listed) first = TransposeTilePairsAvx2(taken, at, avail, groups, planes);
#endif
        for (int g = first; g < groups / 2; ++g) {
            __m128i r[16], c[16];
            for (int k = 0; k < 16; ++k) {
                const BYTE *p = (listed ? taken[16 * g + k] : Line(16 * g + k)) + at;
                if (avail == 16) {
                    r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                } else {
                    alignas(16) BYTE part[16] = {};
                    std::memcpy(part, p, size_t(avail));
                    r[k] = _mm_load_si128(reinterpret_cast<const __m128i *>(part));
                }
            }
            Transpose16x16(r, c);
            for (int j = 0; j < 16; ++j)
                for (int b = 0; b < 8; ++b) {
                    // Bit 7 - b of every byte moved to bit 7: stream bit 8j + b of the 16 lines.
                    const UINT16 m = UINT16(_mm_movemask_epi8(_mm_slli_epi64(c[j], b)));
                    std::memcpy(planes + size_t(8 * j + b) * groups + 2 * g, &m, 2);
                }
        }
    }
#endif

    // Tile t of 8 bytes, 8 lines at a time.
    void Transpose8(int t) {
        const int at = t * 8;
        const int avail = std::min(8, lineBytes - at);
        for (int g = 0; g < groups; ++g) {
            UINT64 w[8];
            for (int r = 0; r < 8; ++r) {
                w[r] = 0;
                std::memcpy(&w[r], Line(8 * g + r) + at, size_t(avail));
            }
            for (int b = 0; b < 8; ++b) {
                UINT64 x = 0;
                for (int r = 0; r < 8; ++r)
                    x |= ((w[r] >> (8 * b)) & 0xFF) << (8 * r);
                x = tarnix::Transpose8(x);
                // Byte c of x: bit c (least significant first) of source byte b of every line,
                // which is stream bit 7 - c of that byte.
                for (int c = 0; c < 8; ++c)
                    planes[size_t(b * 8 + 7 - c) * groups + g] = BYTE(x >> (8 * c));
            }
        }
    }
};

// Two bit planes interleaved into 2-bit nozzle words.
void InterleaveTwo(const BYTE *p0, int groups, BYTE *dst, [[maybe_unused]] bool avx2) {
    const BYTE *p1 = p0 + groups;
    int g = 0;
#if defined(__SSE2__)
    // Eight groups at once: the bits of both stream bits spread apart and interleaved.
    const __m128i zero = _mm_setzero_si128();
    const __m128i m4 = _mm_set1_epi16(0x0F0F), m2 = _mm_set1_epi16(0x3333),
                  m1 = _mm_set1_epi16(0x5555);
    auto spread = [&](__m128i x) {
        x = _mm_and_si128(_mm_or_si128(x, _mm_slli_epi16(x, 4)), m4);
        x = _mm_and_si128(_mm_or_si128(x, _mm_slli_epi16(x, 2)), m2);
        return _mm_and_si128(_mm_or_si128(x, _mm_slli_epi16(x, 1)), m1);
    };
#if defined(TARNIX_AVX2)
    if (avx2) g = InterleaveTwoAvx2(p0, p1, groups, dst);
#endif
    for (; g + 8 <= groups; g += 8) {
        const __m128i a =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p0 + g)), zero);
        const __m128i b =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p1 + g)), zero);
        const __m128i v = _mm_or_si128(spread(a), _mm_slli_epi16(spread(b), 1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 2 * g), v);
    }
#endif
    for (; g < groups; ++g) {
        const UINT16 v = UINT16(kSpread.two[p0[g]] | (kSpread.two[p1[g]] << 1));
        std::memcpy(dst + 2 * g, &v, 2);
    }
}

// A column's nozzle words from the bit planes of its stream bits (p0 the first): `used` bytes.
void WriteColumn(int bits, const BYTE *p0, int groups, int used, BYTE *dst, bool avx2) {
    switch (bits) {
    case 1:
        std::memcpy(dst, p0, size_t(groups));
        break;
    case 2:
        InterleaveTwo(p0, groups, dst, avx2);
        break;
    case 4: {
        const BYTE *p1 = p0 + groups, *p2 = p1 + groups, *p3 = p2 + groups;
        for (int g = 0; g < groups; ++g) {
            const UINT32 v = kSpread.four[p0[g]] | (kSpread.four[p1[g]] << 1) |
                             (kSpread.four[p2[g]] << 2) | (kSpread.four[p3[g]] << 3);
            std::memcpy(dst + 4 * g, &v, 4);
        }
        break;
    }
    default: // 8 bits: a byte per nozzle
        std::memset(dst, 0, size_t(used));
        for (int g = 0; g < groups; ++g)
            for (int t = 0; t < 8; ++t)
                for (int j = 0; j < 8; ++j)
                    if ((p0[size_t(j) * groups + g] >> t) & 1) dst[8 * g + t] |= BYTE(1u << j);
        break;
    }
}

// The ink of a written column: on the bit planes for 1 and 2 bits, on the words otherwise.
inline void CountColumnInk(int bits, const BYTE *p0, int groups, const BYTE *dst, int used,
                           INT64 *ink) {
    if (bits <= 2) {
        CountInkPlanes(p0, bits == 2 ? p0 + groups : nullptr, groups, ink);
        return;
    }
    CountInkWords(dst, used / 8, bits, ink);
    if (used % 8) {
        BYTE tail[8] = {};
        std::memcpy(tail, dst + used / 8 * 8, size_t(used % 8));
        CountInkWords(tail, 1, bits, ink);
    }
}

// Built twice as CountInkScalar is, for the ink count of its columns.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("popcnt", "default")))
#endif
void ConvertWordTiles(const ConvertJob &job, const BYTE *lines, const BYTE *const *rows,
                      int lineBytes, int lineCount, bool forward, bool reverseLines, BYTE *out,
                      int stride, ColumnRange range, std::vector<BYTE> &scratch, INT64 *ink) {
    const int bits = job.bits;
    if ((!lines && !rows) || !out || lineBytes < 1 || lineCount < 8 || lineCount % 8) return;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return;
    const int bpc = job.bytesPerColumn;
    // A column holds at most bytesPerColumn bytes of nozzle bits.
    if (lineCount * bits / 8 > bpc) lineCount = bpc * 8 / bits / 8 * 8;
    if (lineCount < 8) return;
    const int groups = lineCount / 8;
    const int used = groups * bits; // bytes of a column that carry nozzle bits
    const int columns = ConvertedColumns(job);
    const ColumnMap map = MakeMap(job, forward, lineBytes);

#if defined(__SSE2__)
    const int tileShift = lineCount % 16 == 0 ? 7 : 6;
#else
    const int tileShift = 6;
#endif
    scratch.resize((size_t(1) << tileShift) * groups);
    WordTiles tiles;
    tiles.lines = lines;
    tiles.rows = rows;
    tiles.lineBytes = lineBytes;
    tiles.lineCount = lineCount;
    tiles.reverseLines = reverseLines;
    tiles.groups = groups;
    tiles.planes = scratch.data();
    tiles.ListLines();
#if defined(TARNIX_AVX2)
    tiles.avx2 = HasAvx2() && !job.noAvx2;
#endif
    int tile = -1;
    int lo = -1, hi = -1;
    // Columns far apart (the pass buffer, where the other channels' bytes lie between) are
    // fetched for writing some columns ahead, so that the stores do not wait for memory.
    constexpr int kPrefetchColumns = 16;
    bool prefetch = stride > 64;
    for (int i = 0; i < columns; ++i) {
        if (prefetch && i + kPrefetchColumns >= columns) prefetch = false;
        BYTE *dst = out + size_t(i) * stride;
        if (prefetch) {
            BYTE *ahead = dst + kPrefetchColumns * size_t(stride);
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + bpc - 1, 1);
        }
        const int h = map.Pixel(i);
        if (h < 0) {
            std::memset(dst, 0, size_t(bpc));
            continue;
        }
        const int s = h * bits;
        if ((s >> tileShift) != tile) {
            tile = s >> tileShift;
#if defined(__SSE2__)
            if (tileShift == 7)
                tiles.Transpose16(tile);
            else
#endif
                tiles.Transpose8(tile);
        }
        const BYTE *p0 = tiles.planes + size_t(s & ((1 << tileShift) - 1)) * groups;
        WriteColumn(bits, p0, groups, used, dst, tiles.avx2);
        if (bpc > used) std::memset(dst + used, 0, size_t(bpc - used));
        if (ink) CountColumnInk(bits, p0, groups, dst, used, ink);
        if (job.trim && AnySet(dst, used)) {
            if (lo < 0) lo = i;
            hi = i;
        }
    }
    if (!job.trim)
        range.Widen(0, job.maxColumns);
    else if (lo >= 0)
        range.Widen(lo, hi);
}

} // namespace

void ConvertWords(const ConvertJob &job, const BYTE *lines, int lineBytes, int lineCount,
                  bool forward, bool reverseLines, BYTE *out, int stride, ColumnRange range,
                  std::vector<BYTE> &scratch, INT64 *ink) {
    if (!lines) return;
    ConvertWordTiles(job, lines, nullptr, lineBytes, lineCount, forward, reverseLines, out, stride,
                     range, scratch, ink);
}

void ConvertWords(const ConvertJob &job, const BYTE *const *rows, int lineBytes, int lineCount,
                  bool forward, bool reverseLines, BYTE *out, int stride, ColumnRange range,
                  std::vector<BYTE> &scratch, INT64 *ink) {
    if (!rows) return;
    ConvertWordTiles(job, nullptr, rows, lineBytes, lineCount, forward, reverseLines, out, stride,
                     range, scratch, ink);
}

void ConvertBytes(const ConvertJob &job, const BYTE *lines, int lineBytes, int lineCount,
                  bool forward, bool reverseLines, BYTE *out, ColumnRange range) {
    if (!lines || !out) return;
    const int bits = std::max(job.bits, 1);
    const int bpc = job.bytesPerColumn;
    std::memset(out, 0, size_t(std::max(bpc, 0)) * size_t(std::max(job.width, 0)));
    if (lineBytes < 1 || lineCount < 8) return;
    static const BYTE kMask4[8] = {8, 4, 2, 1, 0x80, 0x40, 0x20, 0x10};
    const int columns = ConvertedColumns(job);
    const ColumnMap map = MakeMap(job, forward, lineBytes);
    for (int i = 0; i < columns; ++i) {
        const int h = map.Pixel(i);
        if (h < 0) continue;
        BYTE *col = out + size_t(i) * bpc;
        for (int n = 0; n < lineCount; ++n) {
            const BYTE *line = lines + size_t(reverseLines ? lineCount - 1 - n : n) * lineBytes;
            const int slot = job.slotMap && n < job.slotMapSize ? job.slotMap[n] : n;
            const int o = bits * slot;
            if (o < 0 || o / 8 >= bpc) continue;
            for (int j = 0; j < bits; ++j) {
                if (!SourceBit(line, h * bits + j)) continue;
                const int t = o + j;
                col[o / 8] |= bits == 4 ? kMask4[t % 8] : BYTE(1u << (t % 8));
            }
        }
    }
    if (job.trim)
        ScanRange(out, bpc, job.maxColumns > 0 ? std::min(job.maxColumns, columns) : columns,
                  range);
    else
        range.Widen(0, job.maxColumns);
}

const short *AngledSlotTable() {
    static const struct Table {
        short t[1024];
        Table() {
            static const short kGroup0[16][4] = {
                {960, 968, 1000, 1008}, {961, 969, 1001, 1009}, {962, 970, 1002, 1010},
                {963, 971, 1003, 1011}, {964, 972, 1004, 1012}, {965, 973, 1005, 1013},
                {966, 974, 1006, 1014}, {967, 975, 1007, 1015}, {984, 976, 999, 1016},
                {985, 977, 998, 1017},  {986, 978, 997, 1018},  {987, 979, 996, 1019},
                {988, 980, 995, 1020},  {989, 981, 994, 1021},  {991, 982, 993, 1022},
                {990, 983, 992, 1023}};
            static const short kGroup15[16][4] = {
                {15, 22, 55, 62}, {14, 23, 54, 63}, {13, 21, 53, 61}, {12, 20, 52, 60},
                {11, 19, 51, 59}, {10, 18, 50, 58}, {9, 17, 49, 57},  {8, 16, 48, 56},
                {7, 24, 47, 39},  {6, 25, 46, 38},  {5, 26, 45, 37},  {4, 27, 44, 36},
                {3, 28, 43, 35},  {2, 29, 42, 34},  {1, 30, 41, 33},  {0, 31, 40, 32}};
            for (int r = 0; r < 16; ++r) {
                short *row = t + 64 * r;
                for (int k = 0; k < 4; ++k) {
                    row[k] = kGroup0[r][k];
                    row[60 + k] = kGroup15[r][k];
                }
                for (int g = 1; g <= 14; ++g) {
                    row[4 * g] = short(975 - 64 * g - r);
                    row[4 * g + 1] = short(976 - 64 * g + r);
                    row[4 * g + 2] = short(1007 - 64 * g - r);
                    row[4 * g + 3] = short(1008 - 64 * g + r);
                }
            }
        }
    } table;
    return table.t;
}

int AngledNozzle(int slot, int line, int lineCount) {
    slot &= 31;
    const int row = slot >= 16 ? 31 - slot : slot;
    // A slot of 64 lines would reach one entry past the table on its last line: such a line has
    // no nozzle.
    const int index = slot >= 16 ? row * 64 + lineCount - line : row * 64 + 1 + line;
    return index < 0 || index >= 1024 ? -1 : AngledSlotTable()[index];
}

void ConvertAngled(const ConvertJob &job, const BYTE *lines, BYTE *out, int slot, int lineBytes,
                   int lineCount, int bytesPerColumn, int stride, bool forward,
                   bool reverseLines, ColumnRange range) {
    if (!lines || !out || lineBytes < 1 || lineCount < 8 || lineCount % 8) return;
    const int bits = std::max(job.bits, 1);
    BYTE *base = (slot & 31) >= 16 ? out + size_t(16) * bytesPerColumn : out;
    const int f = job.xStart > 0 ? job.width : job.width - job.xStep;
    const int pixels = int(INT64(lineBytes) * 8 / bits);
    for (int i = 0; i < lineCount; ++i) {
        const int position = AngledNozzle(slot, i, lineCount);
        if (position < 0) continue;
        const BYTE *line = lines + size_t(reverseLines ? lineCount - 1 - i : i) * lineBytes;
        const int skew = int(std::trunc(i * double(job.headSkew) / lineCount));
        int column = 0;
        for (int d = job.xStart; d < job.width; d += job.xStep, ++column) {
            const int h = forward ? d + skew : f + skew - d;
            if (h < 0 || h >= job.width || h >= pixels) continue;
            BYTE *col = base + size_t(column) * stride;
            // The block's other slots are converted on other threads into the same bytes.
            for (int j = 0; j < bits; ++j)
                if (SourceBit(line, h * bits + j)) {
                    const int bit = position * bits + j;
                    std::atomic_ref<BYTE>(col[(position * bits) / 8])
                        .fetch_or(BYTE(1u << (bit % 8)), std::memory_order_relaxed);
                }
        }
    }
    range.Widen(0, job.maxColumns);
}

const KJNozzle *KJTable(int headType, int *count) {
    // The rows a head's documentation gives come first; the rest of a table is the nozzle
    // geometry of the head. Until that is at hand every further position takes the next source
    // line of the slot's window not yet placed, at the offsets the head uses in turn, so that no
    // source line is placed twice.
    struct Table {
        std::vector<KJNozzle> t;
        Table(const KJNozzle *given, int givenCount, int groupNozzles, int groupEmpty, int total,
              const short *offsets, int offsetCount) {
            std::vector<bool> used(2754, false);
            for (int i = 0; i < givenCount; ++i)
                used[size_t(given[i].line)] = true;
            int nextLine = 98, placed = 0;
            const int group = groupNozzles + groupEmpty;
            for (int pos = 0; pos < total; ++pos) {
                if (pos % group >= groupNozzles) {
                    t.push_back({-1, 0});
                    continue;
                }
                if (placed < givenCount) {
                    t.push_back(given[placed++]);
                    continue;
                }
                while (nextLine < 2754 && used[size_t(nextLine)])
                    ++nextLine;
                const short line = nextLine < 2754 ? short(nextLine++) : short(-1);
                t.push_back({line, offsets[pos % offsetCount]});
            }
        }
    };
    static const KJNozzle kGiven31[] = {{0, 0},  {8, 20},  {12, 70}, {16, 0}, {20, 90},
                                        {24, 20}, {28, 70}, {32, 0},  {30, 80}, {38, 100}};
    static const short kOffsets31[] = {0,   20,  70,  80,  90,  100, 150, 160, 170,
                                       180, 220, 230, 240, 250, 260, 300, 310, 320,
                                       330, 380, 390, 400, 410, 460, 480};
    static const KJNozzle kGiven25[] = {{16, 0},   {0, 0},    {8, 18},  {12, 60},
                                        {93, 214}, {129, 290}, {20, 78}, {24, 18}};
    static const short kOffsets25[] = {0,   18,  60,  72,  78,  90,  106, 124, 130, 142, 148,
                                       160, 164, 176, 182, 194, 202, 214, 220, 232, 236, 248,
                                       254, 266, 272, 290, 306, 318, 324, 336, 378, 396};
    static const Table t31(kGiven31, 10, 332, 4, 2688, kOffsets31, 25);
    static const Table t25(kGiven25, 8, 2656, 0, 2656, kOffsets25, 32);
    const heads::KjTable kind = heads::Of(headType).kjTable;
    const Table *t = kind == heads::KjTable::kRows2688   ? &t31
                     : kind == heads::KjTable::kRows2656 ? &t25
                                                         : nullptr;
    if (count) *count = t ? int(t->t.size()) : 0;
    return t ? t->t.data() : nullptr;
}

void ConvertKJ(const ConvertJob &job, int headType, const BYTE *lines, BYTE *out, int lineBytes,
               int stride, bool forward, bool mirror, ColumnRange range) {
    const int bits = job.bits;
    if (!lines || !out || bits > 2 || bits < 1 || job.xStep < 1) return;
    int tableCount = 0;
    const KJNozzle *table = KJTable(headType, &tableCount);
    if (!table) return;
    const int maxOffset = std::max(job.kjMaxOffset, 0);
    const int columns = job.width / job.xStep + maxOffset;
    std::vector<UINT32> acc(size_t(columns) + 32, 0);
    int wordRow = 0, bit = 0;
    auto store = [&] {
        for (int c = 0; c < columns; ++c)
            std::memcpy(out + size_t(c) * stride + 4 * size_t(wordRow), &acc[size_t(c)], 4);
        std::fill(acc.begin(), acc.end(), 0u);
        ++wordRow;
        bit = 0;
    };
    const int pixels = int(INT64(lineBytes) * 8 / bits);
    for (int pos = 0; pos < tableCount; ++pos) {
        if (bit >= 32) store();
        const KJNozzle &n = table[pos];
        const int rel = n.line - job.kjWindowFirst;
        if (n.line >= 0 && rel >= 0 && rel < job.kjWindowCount) {
            int s = int(std::trunc(n.offset * double(job.kjOffsetScale) + 0.5));
            if (mirror) s = std::max(0, maxOffset - s);
            s = std::min(s, maxOffset);
            const BYTE *line = lines + size_t(rel) * lineBytes;
            int column = s;
            auto put = [&](int o) {
                if (o < 0 || o >= pixels || column >= columns) return;
                UINT32 v = SourceBit(line, o * bits);
                if (bits == 2) v = (v << 1) | UINT32(SourceBit(line, o * bits + 1));
                acc[size_t(column)] |= v << bit;
            };
            if (forward) {
                for (int o = job.xStart; o < job.width; o += job.xStep, ++column)
                    put(o);
            } else {
                for (int o = job.width - (job.xStart < 1 ? job.xStep : job.xStart); o >= 0;
                     o -= job.xStep, ++column)
                    put(o);
            }
        }
        bit += bits;
    }
    if (bit > 0) store();
    range.Widen(0, (job.xStep < 2 ? job.width : job.width / 2) + maxOffset);
}

namespace {

struct InkTables {
    BYTE ones[65536], eq1[65536], eq2[65536], eq3[65536];
    InkTables() {
        for (int v = 0; v < 65536; ++v) {
            int bitsSet = 0, a = 0, b = 0, c = 0;
            for (int i = 0; i < 16; ++i)
                bitsSet += (v >> i) & 1;
            for (int i = 0; i < 8; ++i) {
                const int f = (v >> (2 * i)) & 3;
                a += f == 1;
                b += f == 2;
                c += f == 3;
            }
            ones[v] = BYTE(bitsSet);
            eq1[v] = BYTE(a);
            eq2[v] = BYTE(b);
            eq3[v] = BYTE(c);
        }
    }
};

const InkTables &Ink() {
    static const InkTables tables;
    return tables;
}

} // namespace

float InkUsage(const BYTE *data, int bytes, int bits, const int weights[4]) {
    if (!data || bytes < 4) return 0.0f;
    const InkTables &t = Ink();
    INT64 count[4] = {};
    const int words = bytes / 4;
    CountInkWords(data, words / 2, bits, count);
    for (int i = words / 2 * 2; i < words; ++i) {
        UINT32 w;
        std::memcpy(&w, data + 4 * size_t(i), 4);
        const UINT16 halves[2] = {UINT16(w), UINT16(w >> 16)};
        for (UINT16 h : halves) {
            if (bits < 2) {
                count[0] += t.ones[h];
            } else {
                count[1] += t.eq2[h];
                count[2] += t.eq1[h];
                count[3] += t.eq3[h];
            }
        }
    }
    return InkWeighted(count, weights);
}

float InkWeighted(const INT64 count[4], const int weights[4]) {
    INT64 millions = 0, rest = 0;
    for (int k = 0; k < 4; ++k) {
        if (count[k] <= 0) continue;
        rest += count[k] * weights[k];
        millions += rest / 1000000;
        rest %= 1000000;
    }
    return float(double(rest) / 1e6 + double(millions));
}

std::vector<int> BuildNozzleMap(int headType, size_t entries) {
    std::vector<int> map(entries);
    const size_t gap = static_cast<size_t>(std::max(heads::Of(headType).nozzleBlockGap, 0));
    for (size_t i = 0; i < entries; ++i)
        map[i] = int(i + gap * (i / 100));
    return map;
}

int ValidBitCount(const BYTE *data, int bytes) {
    if (!data) return 0;
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        n += __builtin_popcount(data[i]);
    return n;
}

float ValidBitRate(const BYTE *data, int bytes) {
    return bytes > 0 ? float(ValidBitCount(data, bytes)) / (float(bytes) * 8) : 0.0f;
}

} // namespace tarnix
