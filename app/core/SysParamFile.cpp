/*
 * Reads and writes the printer parameter file and its twin. Reading fills a heap copy of the
 * record from the main file, judges it by ReadSysParamImage and the figure range check, and turns
 * to the twin only when the main file fails. The caller's record changes only after one passes;
 * when both fail, each existing file is saved with ".bad" appended. Writing builds one image,
 * stamps its checksum and writes the same bytes to both files and, optionally, the km wave file.
 */
#include "app/core/SysParamFile.h"

#include "app/core/ConfigChecksums.h"
#include "app/core/FileBytes.h"
#include "app/core/RecordFigures.h"
#include "records/PrintParamInit.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"

#include <cstring>
#include <memory>
#include <vector>

namespace zira {

namespace {

UINT64 StoredChecksum(const tag_PRINT_PARAM &record) {
    UINT64 stored;
    std::memcpy(&stored, reinterpret_cast<const BYTE *>(&record) + kSysParamChecksumAt, 8);
    return stored;
}

// Reads a file (one byte beyond the longest valid one at most); false when it cannot be opened.
bool ReadParamFile(const std::string &path, std::vector<BYTE> &bytes, ULONGLONG &length) {
    // Asking for one byte beyond the full size lets an oversized file show itself: its length then
    // differs from the bytes read.
    return ReadFileHead(path.c_str(), bytes, kSysParamFileSize + 1, &length);
}

// A damaged file is kept beside the one the session will write.
void KeepAsBad(const std::string &path, const std::vector<BYTE> &bytes, ULONGLONG length) {
    const std::string bad = path + ".bad";
    // A wholly read file is written from memory; a longer one is copied from disk, since only its
    // head was read.
    if (length == bytes.size())
        plat::WriteFileAtomically(bad.c_str(), bytes.data(), bytes.size());
    else
        CopyFile(path.c_str(), bad.c_str(), FALSE);
}

} // namespace

SysParamImage ReadSysParamImage(const BYTE *image, size_t length, bool twin,
                                tag_PRINT_PARAM &scratch) {
    BYTE *bytes = reinterpret_cast<BYTE *>(&scratch);
    if (twin) {
        // A shorter twin fills only its length; the rest keeps the current record's bytes, and the
        // sum over the first 132120 bytes must still match the stored value.
        const size_t n = length < kSysParamFileSize ? length : kSysParamFileSize;
        std::memcpy(bytes, image, n);
        const UINT32 sum = ParamChecksum(bytes, kSysParamChecksumAt);
        // A sum equal to the marker is refused, as the writer writes nothing in that case.
        return sum != kParamChecksumMarker && StoredChecksum(scratch) == sum
                   ? SysParamImage::Valid
                   : SysParamImage::Invalid;
    }
    if (length < 11 || length > kSysParamFileSize) return SysParamImage::Invalid;
    std::memcpy(bytes, image, length);
    if (length == kSysParamEarlierA || length == kSysParamEarlierB)
        return SysParamImage::EarlierLayout;
    // A 132128-byte file is summed over its first 132120 bytes and compared with the value stored
    // at +132120.
    const UINT32 sum = ParamChecksum(bytes, length - 8);
    return sum != kParamChecksumMarker && StoredChecksum(scratch) == sum ? SysParamImage::Valid
                                                                         : SysParamImage::Invalid;
}

SysParamRead ReadSysParamFiles(const std::string &path, tag_PRINT_PARAM &record,
                               tag_InkJetVolTbl *table) {
    SysParamRead result;
    // The copy starts as the current record, so a shorter file leaves the later fields as they
    // were.
    auto scratch = std::make_unique<tag_PRINT_PARAM>(record);
    std::vector<BYTE> main, twin;
    ULONGLONG mainLength = 0, twinLength = 0;
    const bool mainThere = ReadParamFile(path, main, mainLength);
    SysParamImage judged = SysParamImage::Invalid;
    // A figure out of range makes a file as unusable as a wrong sum.
    auto inRange = [&](const std::string &file) {
        const char *field = ParamFigureOutOfRange(*scratch);
        // Only the first refusal is kept: when both files are refused, the main file is named.
        if (field && result.refused.empty()) {
            result.refused = FigureRefusal(file, field);
            result.refusedFile = file;
        }
        return field == nullptr;
    };
    // A length that differs from the bytes read marks a file longer than any valid one, and it
    // stays Invalid.
    if (mainThere && mainLength == main.size())
        judged = ReadSysParamImage(main.data(), main.size(), false, *scratch);
    if (judged != SysParamImage::Invalid && !inRange(path)) judged = SysParamImage::Invalid;
    bool twinThere = false;
    if (judged == SysParamImage::Invalid) {
        *scratch = record;
        twinThere = ReadParamFile(path + ".dat", twin, twinLength);
        if (twinThere) judged = ReadSysParamImage(twin.data(), twin.size(), true, *scratch);
        if (judged != SysParamImage::Invalid && !inRange(path + ".dat"))
            judged = SysParamImage::Invalid;
    }
    if (judged == SysParamImage::Invalid) {
        if (mainThere) KeepAsBad(path, main, mainLength);
        if (twinThere) KeepAsBad(path + ".dat", twin, twinLength);
        return result;
    }
    ktx::TakeInPrintParam(record, scratch.get(), sizeof *scratch, table);
    result.valid = true;
    result.earlierLayout = judged == SysParamImage::EarlierLayout;
    return result;
}

bool WriteSysParamFiles(const std::string &path, tag_PRINT_PARAM &record,
                        const std::string &kmWavePath) {
    std::vector<BYTE> image(kSysParamFileSize);
    ktx::PrintParamFileImage(record, image.data());
    const UINT32 sum = ParamChecksum(image.data(), kSysParamChecksumAt);
    const UINT64 stored = sum;
    // The sum is stored in the record even when it equals the marker and nothing is written.
    record.fileChecksum = stored;
    if (sum == kParamChecksumMarker) return false;
    std::memcpy(image.data() + kSysParamChecksumAt, &stored, 8);
    bool ok = plat::WriteFileAtomically(path.c_str(), image.data(), image.size()) != FALSE;
    // The call comes before "&& ok", so the twin is written even when the main file failed.
    ok = plat::WriteFileAtomically((path + ".dat").c_str(), image.data(), image.size()) && ok;
    if (!kmWavePath.empty()) {
        // The km file holds 176 bytes from the image followed by their own 4-byte checksum: 180
        // bytes in all.
        BYTE km[kKmWaveSize + 4];
        std::memcpy(km, image.data() + kKmWaveAt, kKmWaveSize);
        const UINT32 kmSum = ParamChecksum(km, kKmWaveSize);
        std::memcpy(km + kKmWaveSize, &kmSum, 4);
        ok = plat::WriteFileAtomically(kmWavePath.c_str(), km, sizeof km) && ok;
    }
    return ok;
}

} // namespace zira
