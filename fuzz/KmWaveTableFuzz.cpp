// The Konica Minolta wave table ("PhCfg\*.wdt").
#include "app/core/KmWaveTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    BYTE table[zira::kKmWaveTableSize];
    zira::ReadKmWaveTable(data, size, table);
    return 0;
}
