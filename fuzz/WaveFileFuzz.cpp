// Enciphered waveform files: ".rhdat" through the waveform editor's loader (a password prompt
// that always agrees) when the first byte is even, otherwise ".epw" and ".rhdat" through the
// envelope reader the printer's programs share. The rest is the file.
#include "formats/EnvelopeFile.h"
#include "editors/common/RhdatFile.h"
#include "formats/WaveFileKeys.h"
#include "fuzz/FuzzInput.h"
#include "platform/MessageBox.h"

#include <dlfcn.h>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const bool prompt = [] {
        SetRhdatPasswordPrompt([](INT32) { return true; });
        // The cipher module is loaded and freed for every file; kept mapped here, so that its
        // coverage counters stay where libFuzzer found them.
        const std::string module =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Varnox.so";
        ::dlopen(module.c_str(), RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)prompt;
    const std::string path = fuzz::WriteInput(data + 1, size - 1, "wave.rhdat");
    if (data[0] % 2 == 0) {
        LoadRhdatFile(path.c_str());
    } else {
        const bool epw = data[0] & 2;
        tag_ENCFILEHEAD head;
        std::vector<BYTE> body;
        editcommon::ReadEnvelopeFile(
            path.c_str(), epw ? wavefile::kEpwBodySize : wavefile::kRhdatBodySize,
            {epw ? wavefile::kMarkerEpw : wavefile::kMarkerRhdat, wavefile::kMarkerRhdatCompact},
            head, body);
    }
    plat::MessageBoxQueue::Clear();
    return 0;
}
