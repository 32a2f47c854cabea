// The OEM settings ("oem\printer.ini"): every text, number and colour of the file.
#include "app/core/OemInfoVector.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, "printer.ini");
    COemInfoVector oem;
    oem.LoadOemIni(path.c_str());
    for (int i = 0; i <= oem::kNumCount; ++i)
        oem.GetNumValue(i);
    for (int i = 0; i <= oem::kStrCount; ++i)
        oem.GetStrValue(i);
    return 0;
}
