// What the voltage page reads from outside: a head configuration text (first byte even) and a
// head serial number pasted by the operator into the serial dialog, dealt over its fields and
// decoded (first byte odd; the second selects the head type).
#include "app/setup/HeadConfigFile.h"
#include "app/setup/PHSIDDlg.h"
#include "app/setup/TVPlayCtrl.h"
#include "editors/common/PrintHeadOpt.h"
#include "platform/MessageBox.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    if ((data[0] & 1) == 0) {
        CString info;
        zira::CheckWaveBytes(data + 1, size - 1, "fuzz.txt", &info);
        return 0;
    }
    static auto config = [] {
        auto c = std::make_unique<tag_PrintHeadOpt>();
        std::memset(c.get(), 0, sizeof *c);
        c->colorCount = 1;
        c->groupCount = 1;
        c->splitCount = 16;
        for (UINT32 k = 0; k < 16; ++k)
            c->channel[0][0][k] = k;
        return c;
    }();
    std::vector<UINT32> block(zira::kVoltageBlockWords, 0);
    CTVPlayCtrl grid;
    grid.SetChannelCount(16);
    grid.SetData(data[1] % 33, 0, block.data(), config.get());
    std::string fields[zira::kSerialFields];
    fields[0].assign(reinterpret_cast<const char *>(data + 2), size - 2);
    zira::DealSerialFields(fields, 0);
    const std::string serial = zira::JoinSerialFields(fields);
    grid.ApplyHeadSN(0, serial.c_str());
    grid.StoreValues();
    plat::MessageBoxQueue::Clear();
    return 0;
}
