/*
 * Builds, checks and loads the two files of an image's white layer: a layer file of a 16-byte
 * header followed by generated rows, and an 8-bit grey bitmap preview. GenerateWhiteLayerFiles
 * holds the leased image source and checks the image's description with CheckWhiteLayerImage. It
 * then writes both headers into atomic writers and lets GenerateWhiteLayer stream rows through a
 * FileOutput, reading lines through a lambda. Only a Done result publishes anything: the preview
 * is committed before the layer and deleted again if the layer cannot be committed. The validity
 * tests compare a file's size and header words with the image's description, and the file test
 * also asks IsFreshCache about the two paths.
 */
#include "app/workspace/WhiteLayerFile.h"

#include "app/core/FileBytes.h"
#include "app/core/ImageSourceLease.h"
#include "app/workspace/RasterCheck.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "platform/Path.h"
#include "platform/ui/gdi/SurfaceDC.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace zira {

namespace {

// Stores value little-endian, low byte first: 0x01020304 becomes 04 03 02 01.
void PutWord(BYTE *at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (8 * i));
}

// The 16-bit form of PutWord: 0x0102 becomes 02 01.
void PutHalf(BYTE *at, WORD value) {
    at[0] = BYTE(value);
    at[1] = BYTE(value >> 8);
}

// The largest preview file accepted when loading it.
constexpr size_t kMaxPreviewBytes = size_t(64) << 20;

// The lines of the generation, written to the two temporary files.
class FileOutput : public WhiteLayerOutput {
public:
    // Keeps references only, so both writers must outlive the output; GenerateWhiteLayerFiles
    // declares them first.
    FileOutput(plat::AtomicFileWriter &layer, plat::AtomicFileWriter &preview)
        : m_layer(layer), m_preview(preview) {}
    // Each block of layer rows goes straight to the layer writer, and a failed write is reported
    // back to the generator as false.
    bool WriteRows(const BYTE *rows, size_t bytes) override {
        return m_layer.Write(rows, bytes) != FALSE;
    }
    bool WritePreviewRow(const BYTE *row, size_t bytes) override {
        // Once one preview write fails, or the preview never opened, m_previewOk stays false and
        // no later preview row is written.
        m_previewOk = m_previewOk && m_preview.IsOpen() && m_preview.Write(row, bytes) != FALSE;
        return m_previewOk;
    }
    // True only when every preview row was written and the writer is still open; this decides
    // whether the preview gets committed.
    bool PreviewComplete() const { return m_previewOk && m_preview.IsOpen(); }

private:
    plat::AtomicFileWriter &m_layer;
    plat::AtomicFileWriter &m_preview;
    // Sticky flag: it starts true and can only go from true to false.
    bool m_previewOk = true;
};

} // namespace

// The tests run in a fixed order, so an image with 0 bits per pixel and 0 dpi is refused as
// NoBits, not NoResolution. More than 16 bits per pixel counts as NotSound, the same as a raster
// that fails IsSoundRasterImage.
WhiteRefusal CheckWhiteLayerImage(const tag_PRT_IMAGE_INFO &info, INT64 dataSize) {
    if (info.bitsPerPixel <= 0) return WhiteRefusal::NoBits;
    if (info.xDpi <= 0 || info.yDpi <= 0) return WhiteRefusal::NoResolution;
    if (info.bitsPerPixel > 16 || !IsSoundRasterImage(info, dataSize))
        return WhiteRefusal::NotSound;
    return WhiteRefusal::None;
}

// Copies only the geometry and resolution fields that the generator needs from the image's
// description.
WhiteLayerImage WhiteLayerImageOf(const tag_PRT_IMAGE_INFO &info) {
    WhiteLayerImage image;
    image.rowBytes = info.bytesPerLine;
    image.planes = info.planes;
    image.lines = info.lines;
    image.bitsPerPixel = info.bitsPerPixel;
    image.xDpi = info.xDpi;
    image.yDpi = info.yDpi;
    return image;
}

// Header words are mode, merge, then bytes per line times planes at offsets 8 and 12, all
// little-endian. The product is formed in 64 bits and cut to 32: rowBytes 1000 with 4 planes
// stores 4000 twice.
void MakeWhiteLayerHeader(BYTE *header, int mode, int merge, int rowBytes, int planes) {
    const DWORD line = DWORD(INT64(rowBytes) * planes);
    PutWord(header, DWORD(mode));
    PutWord(header + 4, DWORD(merge));
    PutWord(header + 8, line);
    PutWord(header + 12, line);
}

// The size must equal WhiteLayerFileSize exactly, and only the two line-size words are compared.
// The mode and merge words at offsets 0 and 4 are not checked.
bool IsWhiteLayerDataValid(const BYTE *bytes, size_t size, const tag_PRT_IMAGE_INFO &info) {
    if (!bytes || info.bytesPerLine <= 0 || info.lines <= 0 || info.planes <= 0) return false;
    const INT64 expected = WhiteLayerFileSize(info.bytesPerLine, info.lines);
    // A negative expected size means geometry that no layer file can have, so the test fails
    // before any header word is read.
    if (expected < 0 || INT64(size) != expected) return false;
    const DWORD line = DWORD(INT64(info.bytesPerLine) * info.planes);
    return plat::ReadLe32(bytes + 8) == line && plat::ReadLe32(bytes + 12) == line;
}

// Reads only the 16 header bytes and the file's length; the rows themselves are never loaded.
bool IsWhiteLayerFileValid(const std::string &wbgPath, const std::string &imagePath,
                           const tag_PRT_IMAGE_INFO &info) {
    const INT64 size = WhiteLayerFileSize(info.bytesPerLine, info.lines);
    if (size < 0 || info.planes <= 0) return false;
    std::vector<BYTE> head;
    ULONGLONG length = 0;
    // A read failure or a file shorter than the header fails the test before the length
    // comparison.
    if (!ReadFileHead(wbgPath.c_str(), head, kWhiteFileHeaderBytes, &length) ||
        head.size() < size_t(kWhiteFileHeaderBytes))
        return false;
    // The size alone is checked against the image: the rows themselves are not read here.
    if (INT64(length) != size) return false;
    const DWORD line = DWORD(INT64(info.bytesPerLine) * info.planes);
    if (plat::ReadLe32(head.data() + 8) != line || plat::ReadLe32(head.data() + 12) != line)
        return false;
    // Both paths go through plat::ResolvePath before IsFreshCache compares the layer with its
    // image.
    const std::string layer = plat::ResolvePath(wbgPath.c_str());
    const std::string image = plat::ResolvePath(imagePath.c_str());
    return IsFreshCache(layer.c_str(), image.c_str());
}

// Lays out a 14-byte file header, a 40-byte info header and a 256-entry palette, which sum to
// kWhitePreviewHeaderBytes (14 + 40 + 1024 = 1078). The height is lines divided by
// WhitePreviewStep, so 1000 lines with step 4 give 250 rows.
bool MakeWhitePreviewHeader(BYTE *header, int rowBytes, int lines, int xDpi, int yDpi) {
    const int s = WhitePreviewStep(xDpi, yDpi);
    if (s <= 0 || rowBytes <= 0 || lines < 0) return false;
    const int width = WhitePreviewWidth(rowBytes);
    const int height = lines / s;
    const DWORD image = DWORD(INT64(WhitePreviewStride(rowBytes)) * height);
    // Zeroing leaves the compression, colours-used and reserved fields at 0, and also the fourth
    // byte of each palette entry.
    std::memset(header, 0, size_t(kWhitePreviewHeaderBytes));
    header[0] = 'B';
    header[1] = 'M';
    // The file-size field is the pixel bytes plus the 1078 header bytes.
    PutWord(header + 2, image + DWORD(kWhitePreviewHeaderBytes));
    PutWord(header + 10, DWORD(kWhitePreviewHeaderBytes));
    PutWord(header + 14, 40);
    PutWord(header + 18, DWORD(width));
    PutWord(header + 22, DWORD(height));
    PutHalf(header + 26, 1);
    PutHalf(header + 28, 8);
    PutWord(header + 34, image);
    // Offsets 38 and 42 are the bitmap's pixels-per-metre fields, given the same fixed value for
    // both axes.
    PutWord(header + 38, 7085);
    PutWord(header + 42, 7085);
    for (int i = 0; i < 256; ++i) {
        BYTE *entry = header + 54 + 4 * i;
        // The palette is inverted: index 0 is white and index 255 is black, with equal blue, green
        // and red.
        entry[0] = entry[1] = entry[2] = BYTE(255 - i);
    }
    return true;
}

// Accepts only the fixed fields that MakeWhitePreviewHeader writes: "BM", pixel offset 1078, info
// size 40, one plane, 8 bits, no compression. The size fields at offsets 2 and 34 are not read.
bool IsWhitePreviewValid(const BYTE *bytes, size_t size) {
    if (!bytes || size < size_t(kWhitePreviewHeaderBytes)) return false;
    if (bytes[0] != 'B' || bytes[1] != 'M' || plat::ReadLe32(bytes + 10) != 1078 ||
        plat::ReadLe32(bytes + 14) != 40 || plat::ReadLe16(bytes + 26) != 1 ||
        plat::ReadLe16(bytes + 28) != 8 || plat::ReadLe32(bytes + 30) != 0)
        return false;
    // Width and height are read as signed 32-bit values, so a negative (top-down) height fails the
    // check that follows.
    const INT64 width = INT32(plat::ReadLe32(bytes + 18));
    const INT64 height = INT32(plat::ReadLe32(bytes + 22));
    // The 1 << 20 limit keeps stride × height far inside INT64.
    if (width <= 0 || height <= 0 || width > (1 << 20) || height > (1 << 20)) return false;
    // Rows are padded to 4 bytes: a width of 5 gives a stride of 8.
    const INT64 stride = (width + 3) / 4 * 4;
    // Bytes beyond the announced rows are allowed; fewer are not.
    return INT64(size) >= kWhitePreviewHeaderBytes + stride * height;
}

// The read is bounded by kMaxPreviewBytes, and any failed read or check returns null before a
// bitmap is made.
HBITMAP LoadWhitePreview(const std::string &wpvPath) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(wpvPath.c_str(), bytes, kMaxPreviewBytes)) return nullptr;
    if (!IsWhitePreviewValid(bytes.data(), bytes.size())) return nullptr;
    return plat::CreateBitmapFromBmpData(bytes.data(), bytes.size());
}

// Takes no stop flag, so only waitMs limits the wait for the source.
WhiteRefusal ReadWhiteLayerImage(ImageSourceLease *lease, const char *imagePath,
                                 tag_PRT_IMAGE_INFO &info, DWORD waitMs) {
    if (!lease || !lease->Source() || !imagePath || !*imagePath) return WhiteRefusal::NotOpened;
    ImageSourceHold hold(*lease, nullptr, waitMs);
    if (!hold) return WhiteRefusal::NotOpened;
    CImgDataSrc &source = *hold.Source();
    if (!source.OpenImg(imagePath, IMGSRC_MODE_FILE)) return WhiteRefusal::NotOpened;
    // info is filled before the check, so a caller also gets the description of a refused image.
    // Only NotOpened leaves it untouched.
    info = *source.GetImageInfo();
    return CheckWhiteLayerImage(info, source.GetDataSize());
}

// Holds the first image source from opening the image until the last row is generated, then
// publishes the files.
WhiteResult GenerateWhiteLayerFiles(const char *imagePath, const WhiteLayerSettings &given,
                                    ImageSourceLease *lease, const WhiteRandom &random,
                                    const std::atomic<int> *stop,
                                    const std::function<void(int)> &progress) {
    if (!lease || !lease->Source() || !imagePath || !*imagePath) return WhiteResult::BadImage;
    ImageSourceHold hold(*lease, stop, kWhiteTurnWaitMs);
    // A hold that fails is reported as Stopped only when the stop flag is set; otherwise the image
    // counts as bad.
    if (!hold) return stop && stop->load() ? WhiteResult::Stopped : WhiteResult::BadImage;
    CImgDataSrc &source = *hold.Source();
    if (!source.OpenImg(imagePath, IMGSRC_MODE_FILE)) return WhiteResult::BadImage;
    const tag_PRT_IMAGE_INFO info = *source.GetImageInfo();
    if (CheckWhiteLayerImage(info, source.GetDataSize()) != WhiteRefusal::None)
        return WhiteResult::BadImage;

    // Normalise works on a copy, so the caller's settings stay unchanged.
    WhiteLayerSettings settings = given;
    settings.Normalise();
    const std::string layerPath = WhiteLayerPath(imagePath);
    const std::string previewPath = WhitePreviewPath(imagePath);
    plat::AtomicFileWriter layer, preview;
    // A single buffer of the preview header's size serves both headers. The layer's 16 bytes must
    // be written before MakeWhitePreviewHeader overwrites the buffer.
    BYTE header[kWhitePreviewHeaderBytes];
    MakeWhiteLayerHeader(header, settings.mode, settings.merge, info.bytesPerLine, info.planes);
    if (!layer.Open(layerPath.c_str()) || !layer.Write(header, kWhiteFileHeaderBytes))
        return WhiteResult::WriteFailed;
    // Without a preview file the layer is made all the same.
    if (MakeWhitePreviewHeader(header, info.bytesPerLine, info.lines, info.xDpi, info.yDpi) &&
        preview.Open(previewPath.c_str()))
        preview.Write(header, sizeof header);

    FileOutput output(layer, preview);
    // GetLineData fills destination with one plane of one line; a nonzero return counts as a
    // successful read.
    auto read = [&source](int line, int plane, BYTE *destination) {
        return source.GetLineData(destination, line, plane, 0) != 0;
    };
    const WhiteResult result =
        GenerateWhiteLayer(WhiteLayerImageOf(info), settings, read, output, random, stop, progress);
    // The source is released before anything is published, since committing needs only the
    // writers.
    hold.Close();
    if (result != WhiteResult::Done) return result; // the writers drop their temporary files
    // The preview is committed first. It is only attempted when every preview row was written.
    const bool withPreview = output.PreviewComplete() && preview.Commit();
    if (!layer.Commit()) {
        // Removes a preview that was just committed, so no new preview stands without its layer.
        if (withPreview) ::DeleteFile(previewPath.c_str());
        return WhiteResult::WriteFailed;
    }
    // A preview of an earlier layer would show what is no longer there.
    if (!withPreview) ::DeleteFile(previewPath.c_str());
    return WhiteResult::Done;
}

} // namespace zira
