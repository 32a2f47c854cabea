// The spool's shared memory as another process leaves it: the input's first 48 bytes are the
// header (the finished flag forced on, so that a read never waits for more), the rest the start
// of the ring. The reader must stay inside the mapping whatever the header says.
#include "imgsrc/ExSpool.h"
#include "imgsrc/SpoolHeader.h"
#include "platform/FileMapping.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

BYTE *View() {
    static BYTE *view = [] {
        // A name of this process's own: a ZIRA of the session, or another run of the harness,
        // keeps its spool.
        setenv("ZIRA_SHM_PREFIX", ("zira-fuzz-" + std::to_string(getpid()) + "-").c_str(), 1);
        HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                           SPOOL_MAPPING_SIZE, SPOOL_MAPPING_NAME);
        if (!mapping) std::abort();
        void *v = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, SPOOL_MAPPING_SIZE);
        if (!v) std::abort();
        return static_cast<BYTE *>(v);
    }();
    return view;
}

CExSpool &Reader() {
    static CExSpool *reader = [] {
        View();
        auto *r = new CExSpool;
        if (r->Open("", 1) != 1) std::abort();
        // Both ends hold the memory now: its name goes at once, so that nothing of it stays in
        // the session's folder however the harness ends (libFuzzer may end it without the
        // static destructors).
        if (::unlink(plat::MappingPath(SPOOL_MAPPING_NAME).c_str()) != 0) std::abort();
        return r;
    }();
    return *reader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < sizeof(tag_SPOOL_HEADER)) return 0;
    CExSpool &reader = Reader();
    BYTE *view = View();
    std::memcpy(view, data, sizeof(tag_SPOOL_HEADER));
    const size_t ring = std::min<size_t>(size - sizeof(tag_SPOOL_HEADER), SPOOL_RING_SIZE);
    std::memcpy(view + sizeof(tag_SPOOL_HEADER), data + sizeof(tag_SPOOL_HEADER), ring);
    auto *header = reinterpret_cast<tag_SPOOL_HEADER *>(view);
    header->finished = 1;
    reader.GetSize();
    static std::vector<char> buffer(5000);
    reader.Read(buffer.data(), static_cast<int>(buffer.size()));
    reader.Seek(8000, 1);
    reader.Read(buffer.data(), 100);
    plat::MessageBoxQueue::Clear();
    return 0;
}
