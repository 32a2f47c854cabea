// One raster layer of a print job: opens the layer's image through the image data source, works
// out the printed geometry (resolution match, Y scale, crop, step-and-repeat copies with gaps,
// frame marks, a label after the image, colour-bar and angled-head margins, white and varnish
// planes) and runs a reader thread that lays the printed lines into a ring ahead of the pass
// being prepared. The pass preparation asks the layer to hold a range of lines (WaitLines) and
// takes line pointers out of the ring (GetLine).
//
// Lines: job lines are lines at the job's Y resolution (passes x the pass Y resolution); ring
// lines are the layer's output lines (lead blank lines, the copies and their gaps, the label,
// trailing blank lines), at the image's Y resolution as the geometry changed it. A job line maps
// to ring line trunc(line x YScale() + 0.01).
//
// Threads: the reader thread writes ring lines and adds to the available count under the
// layer's lock; the preparing thread drops lines and reads only lines below the available count.
#pragma once

#include "dataproc/ImgProcMode.h"
#include "dataproc/JobValues.h"
#include "dataproc/WhiteDataSrc.h"
#include "imgsrc/ImgDataSrc.h"
#include "platform/LargeBuffer.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct tag_PRINT_PARAM;

namespace tarnix {

// Kind flags of a line request.
enum : int { LAYER_KIND_COLOUR = 1, LAYER_KIND_WHITE = 2, LAYER_KIND_VARNISH = 4 };

// The printed geometry of an open layer.
struct LayerGeometry {
    int xDpi = 0, yDpi = 0; // as the geometry changed them
    int bits = 1;
    int planes = 0;      // image planes
    int srcRowBytes = 0; // bytes of a stored row
    int srcLines = 0;    // stored lines
    float xRatio = 1;    // job X resolution over the image's (1 when matched)
    double yScale = 1;   // image Y resolution over the job's (x1.5 mode included)
    double step = 1;     // reading step: ring lines per job line
    int linesPerOutput = 1;
    double yScaleFactor = 1; // the record's Y scale when it applies, else 1
    bool x15 = false;
    // Crop.
    int cropStartLine = 0, cropLines = 0, cropByteOffset = 0, cropBytes = 0;
    int imageLines = 0; // output lines of one copy
    int rowBytes = 0;   // bytes of one cropped row
    int width = 0;      // pixels of one cropped row
    // Copies.
    float yCopies = 1;
    int copyCount = 1;     // copies read, the last one maybe partial
    int lastCopyLines = 0; // lines of the last copy
    int gapLines = 0, copyPeriod = 0;
    int xCopies = 1, xPartBytes = 0, xGapBytes = 0, xPeriodBytes = 0; // copies made by the layer
    // Margins and marks (bytes on each side of the content, lines before and after).
    int marginBytes = 0; // angled-head margin
    int frameBytes = 0;  // frame tile width
    int frameLines = 0;  // frame tile height
    int barBytes = 0;    // colour-bar margin
    int barSide = 0;     // 0, 1 or 2 (both)
    int leadLines = 0, trailLines = 0;
    int labelLines = 0, labelGapLines = 0, labelRows = 0, labelBytes = 0;
    int shrinkDots = 0, shrinkLines = 0;
    int contentOffset = 0; // byte offset of the first copy in a line
    int contentBytes = 0;  // bytes of the copies with their gaps
    int outWidth = 0;      // output width (pixels) after the width scale
    int lineBytes = 0;     // bytes of a ring line (whole 32-bit words)
    int totalLines = 0;    // output lines of the layer
};

} // namespace tarnix

class CLayerImgSrc : public CImgDataSrc {
public:
    CLayerImgSrc();
    ~CLayerImgSrc();
    CLayerImgSrc(const CLayerImgSrc &) = delete;
    CLayerImgSrc &operator=(const CLayerImgSrc &) = delete;

    // Settings before Open.
    void SetParam(const tag_PRINT_PARAM *param) { m_param = param; }
    // Layer 0's settings of the job (white, varnish, angled margin, x1.5, bottom-up, shrink,
    // head colours, minimum line length).
    void SetLayerSetup(const tarnix::LayerSetup &setup);
    void SetHeadColourCount(int count) { m_setup.nHeadColours = count; }
    void SetWhiteLineOffset(int line) { m_whiteLineOffset = line; }
    // Ring capacity in inches of the image's Y resolution; the value + 1 is kept.
    void SetRingLength(int inches) { m_ringInches = (inches > 0 ? inches : 50) + 1; }
    // The most the ring may take, in bytes over all its planes: a ring of more inches holds fewer.
    void SetRingByteLimit(UINT64 bytes) { m_ringBytes = std::max<UINT64>(bytes, 1); }
    void SetXStep(int xStep) { m_xStep = xStep > 0 ? xStep : 1; }
    // Free physical memory for the memory check (tests make it small).
    void SetMemorySource(std::function<UINT64()> source) { m_memory = std::move(source); }
    // The bar code of a label, drawn at the left of the label bitmap: (bitmap, bytes per row,
    // rows, content, module width in pixels, bar height in rows) -> width drawn in pixels. Without
    // one the label's Code 128 is drawn.
    using BarCodeDrawer = std::function<int(BYTE *, int, int, const char *, int, int)>;
    void SetBarCodeDrawer(BarCodeDrawer drawer) { m_barCode = std::move(drawer); }

    // Opens layer k of the record for a job of passCount Y passes; the layer's description (its
    // words changed by the geometry) or null. A failed open leaves the layer closed.
    tag_PRT_IMAGE_INFO *Open(tag_IMGPROCMODE *R, int layer, int passCount);
    // Ring lines per job line.
    double YScale() const { return m_geo.step; }
    const tarnix::LayerGeometry &Geometry() const { return m_geo; }
    bool IsOpen() const { return m_open; }

    // Positions the source for a job resumed at a job line and starts the reader thread.
    void StartReader(int startLine);
    // The part of the ring the job uses, where the ring is new memory: (start, bytes).
    void FreshRing(std::vector<std::pair<BYTE *, size_t>> &out) const;
    // Outside a job: holds the ring's memory at its byte limit from now on, when that fits beside
    // the system's reserve, so that the first job finds it: (start, bytes), for the caller to have
    // its pages made (pages already there are left as they are). False when nothing is held.
    bool PrepareRing(std::vector<std::pair<BYTE *, size_t>> &out);
    // Makes job lines first .. first + count - 1 (each times the multiplier when it is positive)
    // available: the ring line count the caller may read (lines past the end read as zero
    // lines), 1 when nothing is asked, 0 when aborted, -1 when lines before the ring were asked
    // after lines were dropped, -2 when the first line lies before the ring or the ring cannot
    // hold the range, a failed reader's status - 1.
    int WaitLines(int first, int count, const std::atomic<int> *abort, int multiplier);
    // A line of a plane: the ring line of job line `line`; with step >= 2 and a phase that is not
    // negative, moved onto the grid of the step. Outside the ring a zero line (null with option
    // bit 26 of the parameter record's second option word). Null for a negative line or a plane
    // without data.
    const BYTE *GetLine(int line, int plane, int kind, int direction, int step, int phase);
    // Stops the reader and closes the image, the white file and the ring.
    void Close();

    // Ring planes holding the white and varnish data.
    int WhitePlane() const { return m_whitePlane; }
    int VarnishPlane() const { return m_varnishPlane; }
    int Status() const { return m_status.load(); }
    // Lines the ring holds now, and the most it holds.
    int HeldLines() const;
    int RingLines() const { return m_capacity - m_margin; }
    // Bytes of a ring line over the planes the ring keeps.
    UINT64 RingLineBytes() const;
    // Ring lines that a wait for `count` job lines (times the multiplier when it is positive) must
    // hold at once.
    int RingLinesFor(int count, int multiplier) const;
    // Before the reader starts: holds the ring to at most `lines` lines (never more than it was
    // made for), and has the reader read no further than `ahead` lines beyond the lines asked for
    // so far (by default it fills the ring).
    void LimitRing(int lines, int ahead);
    bool Finished() const { return m_finished.load(); }
    // How often a ring line was handed out as white or varnish.
    int UseCount(int ringLine) const;

private:
    static DWORD WINAPI ReaderMain(LPVOID self);
    void ReaderLoop();
    void ResetGeometry();
    // The steps of Open; a step that returns false refuses the layer.
    // The stored image's words (`width` its pixels), refused when the image or the record's
    // resolutions cannot be printed.
    bool TakeImage(const tag_PRT_IMAGE_INFO &info, const tag_IMGPROCMODE *R, int &width);
    // The X resolution matched to the job's, the Y scale and the reading step.
    void MatchResolutions(const tag_PRT_IMAGE_INFO &info, const tag_IMGPROCMODE *R, int passCount);
    // The record's crop rectangle; refused when nothing of the image is left.
    bool Crop(const tag_PRT_IMAGE_INFO &info, const tag_IMGPROCMODE *R, bool bottomUp, int &width);
    void PlanYCopies(const tag_IMGPROCMODE *R);
    // The columns the layer lays out itself (X copies, colour bars, frame marks, the angled-head
    // margin, the white edge shrink); refused when the frame tiles would be too large.
    bool PlanColumns(tag_IMGPROCMODE *R);
    // A ring line's layout and bytes, and the width scale's output width; refused when too wide.
    bool LayOutLine(const tag_IMGPROCMODE *R, int &outWidth);
    // The label after the image and the layer's output lines; refused when too many.
    bool PlanLength(const tag_IMGPROCMODE *R);
    // The white rows of an image printed with white mode 4, from the file beside it.
    bool OpenWhite(const char *path, bool bottomUp);
    // The ring fits beside the memory kept for the rest of the system (else the operator is told).
    bool CheckMemory();
    bool AllocateRing();
    void FreeRing();
    // Produces output line j into its ring slot; false when the source read fails.
    bool ProduceLine(int j);
    // Reads a copy's line; rows[p] then points at plane p's cropped row (into the source line
    // itself unless the x1.5 mode mixes two lines into the scratch rows).
    bool ReadCopyLine(int line, BYTE **rows, BYTE *white9);
    void LayOut(BYTE *dst, const BYTE *row) const;
    void DrawFrame(int j, BYTE *line) const;
    // The plane that carries frame marks and the label: black in the usual order (plane 3), or
    // the last plane of an image with fewer.
    int MarkPlane() const { return m_geo.planes > 3 ? 3 : m_geo.planes - 1; }
    void DrawBars(int plane, BYTE *line) const;
    BYTE *Slot(int plane, int ringLine) const;
    int PlaneRows(int plane) const {
        return plane == m_whitePlane && m_setup.nWhiteMode == 4 ? 9 : 1;
    }
    void BuildLabel(const tag_IMGPROCMODE *R);
    void BuildFrameTiles();
    void ApplyShrink(BYTE *row) const;

    const tag_PRINT_PARAM *m_param = nullptr;
    tarnix::LayerSetup m_setup;
    int m_whiteLineOffset = 0;
    int m_ringInches = 51;
    UINT64 m_ringBytes = UINT64(256) << 20;
    int m_xStep = 1;
    std::function<UINT64()> m_memory;
    BarCodeDrawer m_barCode;

    tarnix::LayerGeometry m_geo;
    bool m_open = false;
    bool m_mirrorOrBottomUp = false;
    bool m_ringBottomUp = false;
    tag_PRT_IMAGE_INFO m_desc{};
    int m_barOffsetDots = 0, m_barWidthDots = 0, m_barGapDots = 0;
    float m_tickMm = 1;
    int m_varnishMode = 0;
    int m_whitePlane = -1, m_varnishPlane = -1, m_ringPlanes = 0;
    CWhiteDataSrc m_white;

    // The ring. Its planes' memory, one block, is kept from job to job (every ring line is
    // written whole before it is read), so that a job after the first does not fault fresh pages
    // in again.
    std::vector<BYTE *> m_planes;
    plat::LargeBuffer m_ringMemory;
    int m_capacity = 0;
    int m_margin = 1;
    int m_first = 0;     // ring line number of the oldest line held
    int m_available = 0; // lines held from m_first on
    // m_first + m_available, for the line look-ups of the preparing thread without the lock (it
    // moves m_first itself; the reader only adds lines).
    std::atomic<int> m_heldEnd{0};
    int m_next = 0;      // next output line the reader produces
    bool m_dropped = false;
    std::vector<BYTE> m_zero, m_solid;
    std::vector<int> m_useCount;
    std::vector<BYTE> m_srcLine, m_srcWhite, m_white9, m_rowScratch, m_mix;
    std::vector<BYTE> m_x15Mask[2];
    std::vector<BYTE> m_tiles[4]; // outline, left corner, right corner, ruler
    std::vector<BYTE> m_label;    // label bitmap, 1 bit per pixel
    int m_labelStride = 0;
    int m_tileWidth = 0;
    int m_frameDots = 0;

    // The reader.
    HANDLE m_thread = nullptr;
    HANDLE m_event = nullptr; // "#Doraven#n": the lines a waiter needs have arrived
    HANDLE m_space = nullptr; // lines were dropped: room in the ring
    CRITICAL_SECTION m_lock;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{true};
    std::atomic<int> m_status{0};
    int m_needed = 0;   // lines a waiter still needs
    int m_askedEnd = 0; // the end of the lines asked for so far
    int m_readAhead = INT_MAX / 2;
};
