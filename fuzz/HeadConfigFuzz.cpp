// Head configuration files: ".pcm" and its older ".phm" and ".cfg" layouts, picked by the first
// byte (the reader chooses the layout by the file's extension); the rest is the file.
#include "editors/common/TELQOager.h"
#include "fuzz/FuzzInput.h"
#include "platform/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    static const char *const kExtensions[] = {".pcm", ".phm", ".cfg"};
    const std::string path =
        fuzz::WriteInput(data + 1, size - 1, std::string("head") + kExtensions[data[0] % 3]);
    CTELQOager manager;
    manager.LoadFile(path.c_str());
    plat::MessageBoxQueue::Clear();
    return 0;
}
