// Dialog templates (the extended layout the resource compiler writes, and the plain one).
#include "platform/ui/res/DialogTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    plat::res::DialogTemplate dialog;
    plat::res::ParseDialogTemplate(data, size, dialog);
    return 0;
}
