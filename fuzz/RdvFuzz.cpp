// RIP description files (".rdv"): the registry's parser of one file's bytes.
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RdvFile.h"
#include "imgsrc/RipManager.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tag_RIPITEM *item = qelt::ParseRipDescription(data, size);
    if (item) {
        // The text fields come back terminated and the colour tables linked behind the item.
        volatile size_t n = std::strlen(item->name) + std::strlen(item->extName);
        (void)n;
        CImgDataSrc::GetRipMan()->DeleteItem(item);
    }
    return 0;
}
