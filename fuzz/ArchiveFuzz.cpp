// Archives (documents read through CArchive): the first byte picks the kinds of values read,
// the rest is the file. Short or damaged data must end in a CArchiveException only.
#include "fuzz/FuzzInput.h"
#include "platform/File.h"
#include "platform/ui/docview/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const uint8_t plan = data[0];
    const std::string path = fuzz::WriteInput(data + 1, size - 1, "in.arc");
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) return 0;
    CArchive ar(&file, CArchive::load, 64 + (plan & 0x3F));
    try {
        for (int step = 0; step < 64; ++step) {
            switch ((plan + step * 7) % 5) {
            case 0: {
                CString text;
                ar >> text;
                break;
            }
            case 1: {
                UINT v;
                ar >> v;
                break;
            }
            case 2: {
                double v;
                ar >> v;
                break;
            }
            case 3: {
                bool v;
                ar >> v;
                break;
            }
            default: {
                BYTE raw[100];
                if (ar.Read(raw, plan % sizeof raw) == 0) return 0;
                break;
            }
            }
        }
    } catch (CArchiveException *e) {
        e->Delete();
    }
    return 0;
}
