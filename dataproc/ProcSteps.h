// The processing steps of an image job: the four layer sources, the parameter set-up, the pass
// geometry and the head data distribution, in the shape the pipeline calls them.
#pragma once

#include "dataproc/CardGroups.h"
#include "dataproc/ColourBars.h"
#include "dataproc/InkVolume.h"
#include "dataproc/JobMasks.h"
#include "dataproc/JobSteps.h"
#include "dataproc/KJTail.h"
#include "dataproc/LayerImgSrc.h"
#include "dataproc/PassGeometry.h"
#include "dataproc/PassMasks.h"
#include "dataproc/ProcParam.h"
#include "dataproc/RowConvert.h"
#include "dataproc/SpotMasks.h"
#include "platform/LargeBuffer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace heads {
struct HeadTypeDesc;
}

namespace tarnix {

// One print channel of the job's head layout: where its nozzles come from and where its converted
// columns go.
struct ChannelPlan {
    int channel = 0;
    int colour = 0, head = 0, row = 0;
    int card = 0;
    int place = 0;    // the channel's place among its card's used channels
    int plane = 0;    // data plane
    int role = 1;     // layer role bits of the colour
    bool lastHead = true;
    bool enabled = true; // the per-channel enable flag
    int reverse = 0;     // take the slot's lines from the last one
    size_t offset = 0;   // byte offset of the channel's column 0 in the pass buffer
};

// One nozzle line of a channel's slot as the distribution planned it for the pass: the slot row it
// fills, the image line it is copied from and what the masks see of it.
struct PlannedLine {
    int row = 0;               // slot row
    int nozzle = 0;            // the nozzle's place among its row's nozzles
    const BYTE *src = nullptr; // null: a blank row; the slot row itself: already copied there
    NozzleLine line;           // data and the saved-line scratch are set when it is filled
};

// A channel's planned lines for the pass and who fills them. The image lines stay where the layer's
// ring holds them until the pass is collected.
struct SlotLines {
    const ChannelPlan *plan = nullptr;
    std::vector<PlannedLine> lines;
    int randomShift = 0;
    int xStart = 0;
    bool onConvert = false; // the convert thread fills the slot before converting it
    // The word converter takes each row where it lies: a line no mask changes stays in the ring
    // (rows[k] points there), a masked one is copied into the slot row first, and a row without a
    // planned line reads the blank line.
    bool byRows = false;
    std::vector<const BYTE *> rows;
    // Slot converters: the rows the last fill wrote, so that a row this pass leaves out is
    // cleared instead of keeping an earlier pass's line.
    std::vector<BYTE> written;
};

class ProcSteps : public JobSteps {
public:
    // Dot density of the colour bars, percent.
    static constexpr float kBarDensity = 50.0f;
    // The ring length of the layers when the job gives none, in inches.
    static constexpr int kDefaultRingInches = 50;
    // The most a layer's read-ahead ring takes unless ZIRA_RING_MIB says otherwise, in bytes.
    static constexpr UINT64 kDefaultRingBytes = UINT64(256) << 20;

    ProcSteps();
    ~ProcSteps() override;

    void InitLayers(const char *folder, float encoderRes) override;
    void SetEncoderRes(float encoderRes) override;
    void SetPreBuffer(JobValues &job) override;
    int CardGroups(JobValues &job) override;
    bool LoadCompanionIni(JobValues &job, const char *path, UINT32 &jobFlags) override;
    bool OpenLayer(int k, tag_IMGPROCMODE *R, const JobValues &job, int passCount,
                   INT32 *desc48) override;
    void CloseLayer(int k) override;
    void SetLayerXStep(int k, int xStep) override;
    int InitProcParam(JobValues &job) override;
    void InitOemCustomMask(JobValues &job, int lineBytes) override;
    int SetUpMasks(JobValues &job) override;
    int GetPassImgStartLine(JobValues &job, unsigned pass) override;
    void StartLayerReader(int k, int line) override;
    int PlanPass(JobValues &job, unsigned n, tag_PASSIMG_DES &des) override;
    int FillPass(JobValues &job, unsigned n, tag_PASSIMG_DES &des) override;
    void DumpPass(JobValues &job, const tag_PASSIMG_DES &des) override;
    void RewindForReplay(JobValues &job) override;
    int ConvertSlot(JobValues &job, int thread, int slot, ChannelSlot &s) override;
    void InitInkVolume(JobValues &job) override;
    void ReleaseJob(JobValues &job) override;
    void FreshMemory(std::vector<std::pair<BYTE *, size_t>> &out) const override;
    UINT64 HeldMemory() const override;
    void PrepareMemory(const tag_PRINT_PARAM *machine,
                       std::vector<std::pair<BYTE *, size_t>> &out) override;
    bool FillsWholePass() const override { return true; }

    // A print channel's slot memory for its input lines, kept from job to job (null when none
    // is held).
    const BYTE *SlotInput(int ch) const { return m_slots[ch & (kSlotCount - 1)].in.Data(); }

    // The print engine's queries and changes during a job.
    PassGeometry &Geometry() { return m_geo; }
    // Head X offsets, the bidirectional correction and head Y offsets again from the record;
    // offsetSet picks the correction entry (-1: the record's speed level). 1, or 0 when an offset
    // lies beyond what the job's passes hold (nothing is changed then).
    int UpdateParam(JobValues &job, int offsetSet);
    void ChangeImgPrtPos(JobValues &job, float left, float right, float centre, int immediate);
    // The double-image Y shift has not reached the requested one yet; callable from any thread.
    bool Shifting() const { return m_shifting.load(std::memory_order_relaxed); }
    void SetImgYJetOffset(int offset) { m_params.nImgYJetOffset = offset; }
    // A line of a data plane for a layer role, with the double-image skew.
    const BYTE *GetLineData(JobValues &job, int line, int plane, int roleBits, int head,
                            int layer);
    int GetClrDataIndex(JobValues &job, int colour, int head, int row) const;
    int GetRawImgLineIndex(int line);

    CLayerImgSrc &Layer(int k) { return m_layers[k & 3]; }
    ProcParams &Params() { return m_params; }
    const CardGrouping &Grouping() const { return m_groups; }
    // Free physical memory as the layers' memory check and the parameter set-up see it.
    void SetMemorySource(std::function<UINT64()> source);
    // The ring length the layers get at the next job (inches; 0: from the job's heads).
    void SetRingLength(int inches) { m_ringInches = inches; }
    // The most each layer's ring may take, in bytes, from the next job on.
    void SetRingByteLimit(UINT64 bytes);
    // The masks the distribution applies (the job's own by default); the steps own them. Masks
    // set from outside are used as they are: the job start builds none.
    void SetMasks(std::unique_ptr<PassMasks> masks);
    // The ink drop and ink volume control every nozzle line goes through first.
    InkVolCtl &Ink() { return m_ink; }
    // The white and varnish layer masks.
    SpotLayers &Spots() { return m_spots; }
    // The job's own masks (null while masks set from outside are in use).
    const JobMasks *Masks() const { return m_jobMasks; }
    const std::vector<ChannelPlan> &Channels() const { return m_channels; }
    ConvertJob &Conversion() { return m_convert; }
    int PassColumns() const { return m_passColumns; }

private:
    // The channels of the job and their slot buffers; false when the memory for them is not
    // there.
    bool PlanChannels(JobValues &job);
    bool PlanPassColumns(const JobValues &job, const heads::HeadTypeDesc &type);
    // Sizes every open layer's ring to the lines a pass waits for and a few passes more: 0, or
    // kJobRingTooSmall (told to the operator with both sizes) when a ring cannot hold what a
    // pass waits for.
    int SizeRings(const JobValues &job);
    // False when a layer split over several passes has no mask (it would print in every pass).
    bool InitSpotProc(JobValues &job);
    int LineBytes(const JobValues &job) const; // bytes of a job line as the slots take it
    int BuildMasks(JobValues &job);
    // The colour bars of one channel's column into the pass buffer, on the sides of the pass.
    void PlaceBars(const JobValues &job, tag_PASSIMG_DES &des, const ChannelPlan &cp, unsigned n,
                   bool before, bool after);
    void AngledBarMask(const JobValues &job, const ChannelPlan &cp); // into m_barColumn
    void FreeSlots();
    void Distribute(JobValues &job, unsigned n, tag_PASSIMG_DES &des);
    // The lines of a channel's slot for the pass, their image lines looked up (on the distributing
    // thread: the layers' rings are not shared).
    void PlanSlot(JobValues &job, const ChannelPlan &cp, unsigned n, int d, bool mirrorLayout);
    // Copies and masks the planned lines into the channel's slot, with the saved-line scratch of
    // `scratch` (a convert thread's number, or kMaxConvertThreads for the distributing thread).
    void FillSlot(const JobValues &job, int channel, int scratch);
    // Whether the convert threads may fill the slots: the masks are the job's own and no outside
    // module masks the lines.
    bool FillsOnConvertThreads(const JobValues &job) const;
    // Whether no mask of the job can change the planned line (it may then be converted where the
    // ring holds it); false whenever in doubt.
    bool MasksLeaveLine(const JobValues &job, const ChannelPlan &cp, const PlannedLine &pl) const;
    void CollectConverted(JobValues &job, tag_PASSIMG_DES &des, unsigned n, int pending, int left,
                          int d, bool barsBefore, bool barsAfter, bool forward);
    void Collect(JobValues &job, tag_PASSIMG_DES &des, const ChannelPlan &cp, ChannelSlot &slot,
                 size_t at, bool forward);
    void SendWindowOf(JobValues &job, tag_PASSIMG_DES &des, bool anyEnabled, bool barsBefore,
                      bool barsAfter, bool forward);
    bool TakesPart(const JobValues &job, int role) const;

    CLayerImgSrc m_layers[4];
    ProcParams m_params;
    CardGrouping m_groups;
    PassGeometry m_geo;
    std::unique_ptr<PassMasks> m_masks;
    InkVolCtl m_ink;
    SpotLayers m_spots;
    bool m_spotMasksOk = true;
    JobMasks *m_jobMasks = nullptr; // m_masks when it is the job's own
    ColourBars m_bars;
    KJTailMask m_kjTail; // KJ heads: the partial X copy's own bits
    KJBarData m_kjBars;  // KJ heads: the colour bar through their converter
    std::vector<BYTE> m_lineUse[kSlotCount]; // per channel: 255 for a nozzle with image data
    std::vector<BYTE> m_barColumn;
    std::vector<BYTE> m_barLineUse; // a channel's flags where its converter puts the nozzles
    int m_ringInches = 0;
    UINT32 m_procFlags = 0; // the record's process flags before the first layer took its share
    std::mutex m_change;    // UpdateParam and ChangeImgPrtPos against the pass preparation
    // Whether the shift is on its way, published under m_change wherever the shift changes: the
    // dialog that moves the image asks from the window's thread, which must not wait for a pass.
    std::atomic<bool> m_shifting{false};
    void PublishShift();

    // The job's conversion: settings, channel plans, slot buffers, per-card column bytes.
    ConvertJob m_convert;
    std::vector<ChannelPlan> m_channels;
    // A channel's input lines and, for the converters that do not write the pass buffer, its
    // converted columns; the job's share of each.
    struct ChannelSlots {
        plat::LargeBuffer in, out;
        size_t inBytes = 0, outBytes = 0;
    };
    // Holds a channel's slot buffers for the job, zero-filled (kept memory reused); false when the
    // memory is not there.
    bool ReserveSlot(int ch, size_t inBytes, size_t outBytes);
    // Outside a job: the slot buffers of the machine's widest job for every channel of its
    // layout; the new memory into out.
    void PrepareSlots(const tag_PRINT_PARAM &P, std::vector<std::pair<BYTE *, size_t>> &out);
    ChannelSlots m_slots[kSlotCount];
    bool m_direct[kSlotCount] = {}; // converted straight into the pass buffer
    std::vector<BYTE> m_scratch[kMaxConvertThreads]; // per convert thread
    SlotLines m_slotLines[kSlotCount];
    std::vector<BYTE> m_savedLines[kMaxConvertThreads + 1]; // per filling thread
    std::vector<BYTE> m_skewLine;
    std::vector<BYTE> m_blankLine;  // a slot row of zero bytes, for the rows read in place
    std::vector<int> m_nozzleMap;   // byte converter: nozzle position of every slot line
    tag_PASSIMG_DES *m_current = nullptr; // the pass whose column range the converters widen
    unsigned m_random = 1;          // state of the pass mask's random shift
    int m_prevRandomShift = -1;
    int m_rowsPerSlot = 0;          // rows of a slot input buffer
    int m_cardColumnBytes[4] = {};
    size_t m_dataEnd = 0;
    int m_lineLen = 0;      // bytes of a slot row
    int m_linesPerSlot = 0; // rows the converter takes
    int m_spareRows = 0;
    int m_passColumns = 0;  // columns of a pass with the head shifts
    int m_leftColumns = 0;  // columns before the image: margin and bars
    int m_prevShift = -1;
    int m_layerCount = 1;
    bool m_wordConverter = true;
    bool m_clearWhole = false; // the converters leave parts of the buffer unwritten
    // Byte ranges of the data that no channel writes (between the cards' blocks).
    std::vector<std::pair<size_t, size_t>> m_gaps;
};

} // namespace tarnix
