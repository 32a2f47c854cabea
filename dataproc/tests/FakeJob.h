// A small job for the processor's tests: a printer parameter record, a processing record, stand-in
// processing steps that fill each pass with its own pattern, and a write callback that records
// every pass it is given.
#pragma once

#include "dataproc/ImgProcMode.h"
#include "dataproc/JobSteps.h"
#include "dataproc/PrintDataProc.h"
#include "dataproc/detail/ProcAccess.h"
#include "dataproc/detail/RecordField.h"
#include "records/PrintParam.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

namespace tarnix::test {

// A parameter record with what a job start reads: 180 dpi media, 6 colours of one 256-nozzle head.
inline std::unique_ptr<tag_PRINT_PARAM> MakeParam() {
    auto p = std::make_unique<tag_PRINT_PARAM>();
    std::memset(static_cast<void *>(p.get()), 0, sizeof *p);
    p->xDpi = 720.0f;
    p->yDpi = 180.0f;
    p->printCardCount = 1;
    p->colourCount = 6;
    p->headsPerColour = 1;
    p->nozzlesPerRow = 256;
    p->rowsPerHead = 2;
    p->channelColumnBits = 128;
    p->channelCount = 12;
    return p;
}

// A processing record for a one-layer job of the asked passes from a 360 dpi file.
inline tag_IMGPROCMODE MakeRecord(UINT32 passes = 4) {
    tag_IMGPROCMODE r{};
    r.nPassCount = passes;
    r.fXRes = 720;
    r.fPassYRes = 180;
    r.nLayerCount = 1;
    r.layer[0].dwOpenMode = 1;
    std::strcpy(r.layer[0].szPath, "/tmp/job.prt");
    r.anImageInfo[IPM_IMG_XRES] = 360;
    r.anImageInfo[IPM_IMG_YRES] = 360;
    return r;
}

struct Layer {
    INT32 desc[12] = {};
    bool openFails = false;
    bool open = false;
    int opens = 0;
    int readerLine = -1;
};

class FakeSteps : public JobSteps {
public:
    FakeSteps() {
        for (auto &layer : layers) {
            layer.desc[IPM_IMG_XRES] = 360;
            layer.desc[IPM_IMG_YRES] = 360;
            layer.desc[IPM_IMG_ROW_BYTES] = 100;
            layer.desc[IPM_IMG_LINES] = 1000;
            layer.desc[IPM_IMG_WIDTH] = 800;
            layer.desc[IPM_IMG_PLANES] = 6;
            layer.desc[IPM_IMG_BITS] = 1;
        }
    }

    bool OpenLayer(int k, tag_IMGPROCMODE *, const JobValues &job, int passes,
                   INT32 *desc) override {
        Layer &layer = layers[k];
        ++layer.opens;
        openedWith = job.layer;
        openedPasses = passes;
        if (layer.openFails) return false;
        std::memcpy(desc, layer.desc, sizeof layer.desc);
        layer.open = true;
        return true;
    }
    void CloseLayer(int k) override { layers[k].open = false; }
    void StartLayerReader(int k, int line) override { layers[k].readerLine = line; }
    bool LoadCompanionIni(JobValues &, const char *path, UINT32 &flags) override {
        companionPath = path;
        if (companionLoads && companionFlags) flags = companionFlags;
        return companionLoads;
    }
    int CardGroups(JobValues &) override { return cardGroups; }
    int InitProcParam(JobValues &job) override {
        job.nPassCount = passCount;
        job.nPassBufSize = bufSize;
        job.nPassHeight = 64;
        job.fXFactor = 1.0f;
        return procParamResult;
    }

    // Every pass with data is filled with its own byte up to the data length.
    int FillPass(JobValues &job, unsigned n, tag_PASSIMG_DES &des) override {
        prepared.push_back(int(n));
        bufferPerPass.push_back(des.pBuffer);
        if (onPrepare) onPrepare(n, des);
        if (job.pAbort && job.pAbort->load()) return 0;
        if (int(n) == failAt) return -2;
        if (int(n) > lastDataPass) return 0;
        std::memset(des.pBuffer, PassByte(n), dataLen);
        des.nDataLen = int(dataLen);
        des.dwDataOffset = dataOffset;
        des.nFirstCol = 0;
        des.nLastCol = int(n) == singleColumnPass ? 0 : 10;
        return 1;
    }
    int ConvertSlot(JobValues &, int thread, int slot, ChannelSlot &) override {
        std::lock_guard<std::mutex> guard(convertLock);
        converted.push_back({thread, slot});
        return 1;
    }
    void ReleaseJob(JobValues &) override { ++releases; }

    static BYTE PassByte(unsigned n) { return BYTE(0xA0 + n); }

    Layer layers[4];
    LayerSetup openedWith;
    int openedPasses = 0;
    int cardGroups = 1;
    int passCount = 4;
    UINT32 bufSize = 0x30000;
    UINT32 dataLen = 100000;
    UINT32 dataOffset = 0;
    int procParamResult = 0;
    int lastDataPass = 3;
    int failAt = -1;
    int singleColumnPass = -1;
    int releases = 0;
    std::string companionPath;
    bool companionLoads = false; // the companion ini is there
    UINT32 companionFlags = 0;   // its replacement flag word (0: none)
    std::vector<int> prepared;
    std::vector<BYTE *> bufferPerPass;
    std::function<void(unsigned, tag_PASSIMG_DES &)> onPrepare;
    std::mutex convertLock;
    std::vector<std::pair<int, int>> converted;
};

// What the write callback was given. The callback is a plain function, so the record is one per
// test process; every test resets it.
struct Written {
    int bufIndex;
    const BYTE *data;
    unsigned length;
    BYTE first;
    bool paddingBlank;
};

struct WriteLog {
    std::vector<Written> writes;
    int failures = 0;   // the next calls that fail
    UINT32 dataLen = 0; // bytes of data before the padding
    bool previousIntact = true;
};

inline WriteLog &Log() {
    static WriteLog log;
    return log;
}

// Checks, as the board's download of the previous pass may still run, that the previous pass's
// buffer still holds that pass.
inline int RecordingWrite(int bufIndex, unsigned char *data, unsigned length) {
    WriteLog &log = Log();
    if (log.failures > 0) {
        --log.failures;
        return 0;
    }
    if (!log.writes.empty()) {
        const Written &prev = log.writes.back();
        log.previousIntact = log.previousIntact && prev.data[0] == prev.first;
    }
    bool blank = true;
    for (unsigned i = log.dataLen; i < length; ++i)
        blank = blank && data[i] == 0;
    log.writes.push_back({bufIndex, data, length, data[0], blank});
    return 1;
}

} // namespace tarnix::test
