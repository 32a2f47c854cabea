// The download paths of DRV_DownLoadWaveForm, each under the waveform lock, and the gray set-up
// they share with DRV_SetGrayParam.
#pragma once

#include "device/ombel/detail/Waveform.h"

#include "platform/Clock.h"

namespace ombel {

struct WaveRequest {
    std::string path; // the caller's, or the stored ".rhdat" path
    int card = 0;
    int driver = 0;
    int grayCount = 0;
    int colour = 0;
    const float *voltages = nullptr;
    int options = 0;
};

// The driver's gray set-up (gray count g, pulse count p, gray word w); the driver's settings
// bracket stays open. False when it was refused.
bool GraySetup(int card, int driver, int g, int p, DWORD w);

int DownloadCardPath(const WaveRequest &r, const tag_GHWAVECFG &config, bool compact);
int DownloadDriverPath(const WaveRequest &r, const tag_GHWAVECFG &config, bool compact);
int DownloadType13(const WaveRequest &r);
int DownloadBinaryTables(const WaveRequest &r);
int DownloadHexImage(const WaveRequest &r);

// Compares a head's table CRC, read by `read`, with the host's; once more after 1 ms.
template <class F> bool CrcMatches(DWORD expected, F read) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt) Sleep(1);
        DWORD crc = 0;
        if (read(&crc) && crc == expected) return true;
    }
    return false;
}

// The gray table a gray count selects, and the colour record (another colour: 0).
const tag_GHWAVETIMESEG &GrayTable(const tag_GHWAVECFG &config, int grayCount);
int ColourIndex(int colour);

} // namespace ombel
