// The spool writer against a reader that writes anything into the header: the input is a list of
// steps, each either new header words (as a hostile or broken reader leaves them) or a block to
// write. The writer must never copy outside the ring, whatever the header says.
#include "app/core/NetSpool.h"
#include "imgsrc/SpoolHeader.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Exactly the mapping's size, so that a copy past the ring's end is caught.
    static std::vector<BYTE> memory(SPOOL_MAPPING_SIZE);
    static std::vector<BYTE> block(SPOOL_RING_SIZE + 4096, 0x5A);
    zira::NetSpool spool;
    spool.AttachMemory(memory.data());
    tag_RIPCALL_REQUEST request{};
    request.bytesPerRow = 64;
    request.lines = 100;
    request.rowsPerLine = 4;
    if (!spool.BeginSpoolJob(request)) return 0;
    size_t at = 0;
    while (at + 1 <= size) {
        const uint8_t step = data[at++];
        if (step & 1) {
            // Header words from the input.
            const size_t n =
                size - at < sizeof(tag_SPOOL_HEADER) ? size - at : sizeof(tag_SPOOL_HEADER);
            std::memcpy(memory.data() + 8, data + at,
                        n < 40 ? n : 40); // the words after the ring size
            at += n;
        } else {
            uint32_t length = 0;
            const size_t n = size - at < 4 ? size - at : 4;
            std::memcpy(&length, data + at, n);
            at += n;
            const int written =
                spool.WriteSpool(block.data(), static_cast<int>(length % block.size()));
            if (written > static_cast<int>(SPOOL_RING_SIZE)) __builtin_trap();
        }
    }
    spool.EndSpoolJob();
    return 0;
}
