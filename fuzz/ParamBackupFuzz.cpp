// The parameter backup (".cbk"): the check a backup passes before it replaces anything.
#include "app/core/SysParamFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zira::CheckParamBackup(data, size);
    return 0;
}
