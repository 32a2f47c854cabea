// Writes the sample ink configuration a person can open in Pelvor: make_sample_ifg <file>. Six
// ink channels from 15 to 45 degrees in steps of 2.5, each channel's voltage coefficient falling
// as its ink warms (and thins), written and read back by the editor's own writer and reader.
#include "editors/common/InkConfig.h"
#include "platform/File.h"

#include <cstdio>

namespace {

constexpr float kLowest = 15.0f, kHighest = 45.0f, kStep = 2.5f;
constexpr UINT32 kChannels = 6; // C, M, Y, K, LC, LM
// The coefficient of each channel at the lowest temperature, and its fall per degree.
constexpr float kCold[kChannels] = {1.18f, 1.21f, 1.15f, 1.24f, 1.12f, 1.14f};
constexpr float kFall[kChannels] = {0.011f, 0.012f, 0.010f, 0.013f, 0.009f, 0.010f};

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_sample_ifg <file>\n");
        return 2;
    }
    InkConfigRecord ink;
    inkcfg::InitNew(ink);
    ink.lowestTemperature = kLowest;
    ink.highestTemperature = kHighest;
    ink.temperatureStep = kStep;
    ink.channelCount = kChannels;
    const int points = inkcfg::PointCount(ink);
    for (UINT32 c = 0; c < kChannels; ++c)
        for (int i = 0; i < points; ++i) {
            // Two decimals, as the editor shows and steps them.
            const float value = kCold[c] - kFall[c] * kStep * static_cast<float>(i);
            ink.coefficient[c][i] = static_cast<float>(static_cast<int>(value * 100 + 0.5f)) / 100;
        }
    {
        CFile file;
        if (!file.Open(argv[1], CFile::modeCreate | CFile::modeWrite) ||
            !inkcfg::Write(file, ink)) {
            std::fprintf(stderr, "make_sample_ifg: cannot write %s\n", argv[1]);
            return 1;
        }
    }
    CFile file;
    InkConfigRecord check;
    if (!file.Open(argv[1], CFile::modeRead) || !inkcfg::ReadForEditor(file, check)) {
        std::fprintf(stderr, "make_sample_ifg: %s does not read back\n", argv[1]);
        return 1;
    }
    return 0;
}
