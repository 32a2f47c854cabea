// Ink configuration files (".ifg"): the editor's reader and the strict one the other programs use.
#include "editors/common/InkConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    InkConfigRecord record;
    if (inkcfg::CheckForEditor(data, size, &record)) inkcfg::PointCount(record);
    if (inkcfg::CheckStrict(data, size, &record)) inkcfg::PointCount(record);
    return 0;
}
