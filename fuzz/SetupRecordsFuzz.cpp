// The set-up area's readers of stored files: the ink jet volume table ("inkjetctl.dat") and the
// ink estimate's cache ("<image>ivl"). The first byte chooses the reader; the rest is the file.
#include "app/core/InkJetVolFile.h"
#include "app/setup/InkEstimate.h"
#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const std::string path = fuzz::WriteInput(data + 1, size - 1, "setup.dat");
    if (data[0] & 1) {
        tag_INK_ESTIMATE estimate;
        zira::ReadInkEstimateCache(path, estimate);
        return 0;
    }
    auto table = std::make_unique<tag_InkJetVolTbl>();
    zira::InitInkJetVolTable(*table);
    if (zira::ReadInkJetVolFile(path, *table))
        for (const auto &colour : table->head)
            for (const ktx::InkVolHead &h : colour)
                if (h.rangeCount < 0 || h.rangeCount > ktx::kInkVolRanges ||
                    h.defectiveJetCount > ktx::kInkVolDefectiveJets)
                    std::abort();
    return 0;
}
