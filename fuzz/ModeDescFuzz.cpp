// Mode description texts of print modes. The mode folder holds one valid mask file, "m.msk", so
// that mask lines naming it load a mask; other names find no file.
#include "app/core/ModeDesc.h"
#include "fuzz/FuzzInput.h"

namespace {

const std::string &ModeFolder() {
    static const std::string folder = [] {
        // 2 rows of 8 bits, key 0: two groups of one (count, value) pair each.
        const uint8_t mask[] = {0x52, 0x4D, 0x50, 0, 0, 0,    0, 0, 2, 0,    0, 0,
                                8,    0,    0,    0, 1, 0xAA, 0, 0, 1, 0x55, 0, 0};
        fuzz::WriteInput(mask, sizeof mask, "m.msk");
        return fuzz::Folder();
    }();
    return folder;
}

ModeInkNames Inks() {
    ModeInkNames inks;
    inks[0] = "C";
    inks[1] = "M";
    inks[2] = "Y";
    inks[3] = "K";
    inks[5] = "k";
    return inks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const ModeInkNames inks = Inks();
    ParseModeDesc(reinterpret_cast<const char *>(data), size, ModeFolder().c_str(), inks);
    return 0;
}
