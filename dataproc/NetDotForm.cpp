// Screen patterns for the processor: a 1-bit bitmap file read into a pattern record, or an even
// mid grey from the error-diffusion halftoner; and the pass mask rows made from patterns.
#include "dataproc/ErrorHalftone.h"
#include "dataproc/FormMasks.h"
#include "dataproc/JobMasks.h"
#include "dataproc/JobValues.h"
#include "dataproc/ModulePaths.h"
#include "dataproc/PrintDataProc.h"
#include "dataproc/ProcSteps.h"
#include "records/PrintParam.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr long kMaxFileBytes = 0x800000;
constexpr size_t kHeaderBytes = 62; // file and info headers and a two-entry palette

template <typename T> T HeaderField(const std::vector<BYTE> &file, size_t offset) {
    T value{};
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

bool ReadSmallFile(const char *path, std::vector<BYTE> &out) {
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path, "rb"), std::fclose);
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    if (size < 0 || size > kMaxFileBytes || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    out.resize(size_t(size));
    return std::fread(out.data(), 1, out.size(), f.get()) == out.size();
}

// Rows of rowBytes bytes into a record whose bits the caller frees; false when out of memory or
// longer than a record holds.
bool ToRecord(const std::vector<BYTE> &rows, int rowBytes, tag_NetDotData *pData) {
    if (rows.size() > size_t(INT_MAX)) return false; // its length would not fit the record
    BYTE *bits = nullptr;
    if (!rows.empty()) {
        bits = static_cast<BYTE *>(std::malloc(rows.size()));
        if (!bits) return false;
        std::memcpy(bits, rows.data(), rows.size());
    }
    pData->pBits = bits;
    pData->nLength = INT32(rows.size());
    pData->nBytesPerRow = rows.empty() ? 0 : rowBytes;
    pData->nRows = rows.empty() ? 0 : INT32(rows.size() / size_t(rowBytes));
    return true;
}

// The bytes of a job line as the masks take it: the first layer's, rounded up to whole words.
int MaskLineBytes(const tarnix::JobValues &job) {
    return job.nRowBytes > 0 && job.nRowBytes <= INT_MAX - 3 ? (job.nRowBytes + 3) / 4 * 4 : 0;
}

} // namespace

int CPrintDataProc::InitHalfSrceenFormFile(const tag_NetDotData *pPattern, tag_NetDotData *pMask) {
    const int lineBytes = MaskLineBytes(*m_pJob);
    if (!pPattern || !pMask || lineBytes < 1) return 0;
    const tarnix::JobValues &job = *m_pJob;
    const int widen = tarnix::HalfScreenWidening(job.nBits, job.nXStep, job.anLayer0[IPM_IMG_XRES],
                                                 m_pParam ? m_pParam->yDpi : 0);
    const std::vector<BYTE> rows = tarnix::HalfScreenRows(*pPattern, lineBytes, widen);
    return !rows.empty() && ToRecord(rows, lineBytes, pMask) ? 1 : 0;
}

int CPrintDataProc::InitErrorNetDot2(tag_NetDotData *pPlanes, tag_NetDotData *pFeather) {
    const int lineBytes = MaskLineBytes(*m_pJob);
    if (!pPlanes || !pFeather || lineBytes < 1) return 0;
    const tarnix::JobValues &job = *m_pJob;
    const int passes = tarnix::JobMasks::MaskPasses(job);
    // Feathered windows reach past the passes' heights: that reach fades.
    int featherRows = 0;
    if (tarnix::ProcSteps *s = ImageSteps(); s && job.bFeather)
        featherRows =
            std::max(s->Params().nFeedWindow - passes * std::max(s->Params().nPassHeight, 1), 0);
    tarnix::MediumMask mask;
    if (!tarnix::ReadMediumMask(tarnix::GetModulePaths().medium, passes, std::max(job.nBits, 1),
                                lineBytes, featherRows, mask))
        return 0;
    tag_NetDotData planes{}, feather{};
    if (!ToRecord(mask.planes, lineBytes, &planes)) return 0;
    if (!ToRecord(mask.feather, lineBytes, &feather)) {
        std::free(planes.pBits);
        return 0;
    }
    *pPlanes = planes;
    *pFeather = feather;
    return 1;
}

int CPrintDataProc::LoadNetDotFormFile(const char *pPath, tag_NetDotData *pData) {
    if (!pPath || !pData) return 0;
    std::vector<BYTE> file;
    if (!ReadSmallFile(pPath, file) || file.size() <= kHeaderBytes) return 0;
    const INT32 height = HeaderField<INT32>(file, 22);
    const UINT16 bitsPerPixel = HeaderField<UINT16>(file, 28);
    const UINT32 imageSize = HeaderField<UINT32>(file, 34);
    const UINT32 dataOffset = HeaderField<UINT32>(file, 10);
    const int nozzles = m_pJob->nNozzles > 0 ? m_pJob->nNozzles : m_pParam ? m_pParam->nozzlesPerRow : 0;
    if (bitsPerPixel != 1 || height <= 0 || height < nozzles || imageSize == 0) return 0;
    // The header's sizes must fit the file: its image lies inside it, in whole rows.
    if (dataOffset < kHeaderBytes || dataOffset > file.size() ||
        imageSize > file.size() - dataOffset || imageSize < UINT32(height))
        return 0;
    BYTE *image = file.data() + dataOffset;
    if (file[54] == 0 && file[55] == 0 && file[56] == 0) // black first: dots are the zero bits
        for (UINT32 i = 0; i < imageSize; ++i)
            image[i] = BYTE(~image[i]);
    const UINT32 fileRow = imageSize / UINT32(height);
    const UINT32 rowBytes = fileRow > 4 ? fileRow - 4 : fileRow;
    BYTE *bits = static_cast<BYTE *>(std::calloc(imageSize, 1));
    if (!bits) return 0;
    for (INT32 r = 0; r < height; ++r)
        std::memcpy(bits + size_t(r) * rowBytes, image + size_t(r) * fileRow, rowBytes);
    pData->pBits = bits;
    pData->nLength = INT32(imageSize);
    pData->nBytesPerRow = INT32(rowBytes);
    pData->nRows = height;
    return 1;
}

int CPrintDataProc::InitErrorHalfDot(tag_NetDotData *pData) {
    constexpr int kWidth = 32768, kRows = 2048, kRowBytes = kWidth / 8;
    if (!pData) return 0;
    // Every row is the same grey: one source row serves them all.
    tag_HALFTONE_LAYOUT layout{kWidth, kRows, 1, 8, 8, 0, 0, 0, 0, 1};
    std::vector<BYTE> grey(kWidth, 128);
    BYTE *bits = static_cast<BYTE *>(std::calloc(size_t(kRowBytes) * kRows, 1));
    if (!bits) return 0;
    CErrorHalftone halftone(&layout);
    BYTE *planes[CErrorHalftone::kMaxPlanes] = {bits};
    if (!halftone.Run(grey.data(), planes, kRowBytes, kRows)) {
        std::free(bits);
        return 0;
    }
    pData->pBits = bits;
    pData->nLength = kRowBytes * kRows;
    pData->nBytesPerRow = kRowBytes;
    pData->nRows = kRows;
    return 1;
}
