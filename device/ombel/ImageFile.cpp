#include "device/ombel/detail/ImageFile.h"

#include "platform/Path.h"

#include <cstdio>
#include <memory>

namespace ombel {

bool ReadImageFile(const std::string &path, size_t limit, std::vector<BYTE> *bytes) {
    bytes->clear();
    std::unique_ptr<FILE, int (*)(FILE *)> file(
        std::fopen(plat::ResolvePath(path.c_str()).c_str(), "rb"), &std::fclose);
    if (!file) return false;
    BYTE block[4096];
    for (;;) {
        size_t n = std::fread(block, 1, sizeof block, file.get());
        if (bytes->size() + n > limit) return false;
        bytes->insert(bytes->end(), block, block + n);
        if (n < sizeof block) return !std::ferror(file.get());
    }
}

} // namespace ombel
