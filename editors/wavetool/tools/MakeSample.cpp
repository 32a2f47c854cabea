// Writes the sample waveform file a person can open in Vamu: make_sample_rhdat <file> <program
// folder>. The editor's default waveforms, a base voltage of its own for each ink channel, saved
// with the editor's default edit password through the cipher module of the program folder, and
// read back.
#include "editors/common/RhdatFile.h"
#include "formats/VarnoxCipher.h"
#include "editors/common/WaveConfig.h"
#include "editors/wavetool/EditorSettings.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_sample_rhdat <file> <program folder>\n");
        return 2;
    }
    editcommon::VarnoxCipher::SetModuleName(std::string(argv[2]) + "/Varnox.dll");
    InitWaveConfigDefaults();
    tag_GHWAVECFG &cfg = LiveWaveConfig();
    for (tag_GHWAVETIMESEG &table : cfg.gray)
        for (int c = 0; c < kGhColourChannels; ++c)
            table.color[c].baseVoltage = 19.0f + 0.5f * static_cast<float>(c % 6);
    if (!SaveRhdatFile(wavetool::kDefaultEditPassword, argv[1])) {
        std::fprintf(stderr, "make_sample_rhdat: cannot write %s\n", argv[1]);
        return 1;
    }
    SetRhdatPasswordPrompt(
        [](INT32 expected) { return expected == wavetool::kDefaultEditPassword; });
    InitWaveConfigDefaults();
    if (!LoadRhdatFile(argv[1]) || LiveWaveConfig().gray[0].color[1].baseVoltage != 19.5f) {
        std::fprintf(stderr, "make_sample_rhdat: %s does not read back\n", argv[1]);
        return 1;
    }
    return 0;
}
