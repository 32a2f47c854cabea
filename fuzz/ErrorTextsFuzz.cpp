// The error texts ("INFODES.edl"): the binary archive (first byte 0) or the text twin (first byte
// 1), and a look-up of every code read.
#include "app/core/ERMan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    CERMan texts;
    if (data[0] & 1)
        texts.ParseText(reinterpret_cast<const char *>(data + 1), size - 1);
    else
        texts.LoadBinary(data + 1, size - 1);
    CString title, description;
    for (const CERMan::Entry &e : texts.Entries())
        texts.GetErrorText(e.code, title, description);
    return 0;
}
