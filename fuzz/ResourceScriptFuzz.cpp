// Resource scripts through the resource compiler: preprocessing, compiling and laying out the
// table. Beside the script lie a header, a bitmap and an icon that it may name ("ids.h",
// "a.bmp", "a.ico"). A script is either refused with a ScriptError or gives a table that the
// resource chain accepts.
#include "fuzz/FuzzInput.h"
#include "platform/ui/res/ResourceTable.h"
#include "platform/ui/res/rc/Preprocessor.h"
#include "platform/ui/res/rc/ScriptCompiler.h"
#include "platform/ui/res/rc/TableWriter.h"

#include <cstdlib>

namespace {

const std::string &ScriptFolder() {
    static const std::string folder = [] {
        const std::string f = fuzz::Folder();
        const std::string ids = "#define IDD_MAIN 100\n#define IDC_OK 1\n";
        fuzz::WriteInput(reinterpret_cast<const uint8_t *>(ids.data()), ids.size(), "ids.h");
        // A 1 x 1 bitmap of 24 bits and a 1 x 1 icon of 24 bits with its mask.
        const uint8_t bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0,
                               0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0, 0, 0, 0,
                               0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 1,  2, 3, 0};
        fuzz::WriteInput(bmp, sizeof bmp, "a.bmp");
        const uint8_t ico[] = {0,  0, 1, 0, 1,  0, 1, 1, 0, 0, 1, 0, 24, 0, 48, 0, 0, 0,
                               22, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 2,  0, 0,  0, 1, 0,
                               24, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0,
                               0,  0, 0, 0, 0,  0, 0, 0, 1, 2, 3, 0, 0,  0, 0,  0};
        fuzz::WriteInput(ico, sizeof ico, "a.ico");
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace plat::res::rc;
    const std::string folder = ScriptFolder();
    const std::string script = fuzz::WriteInput(data, size, "script.rc");
    try {
        Preprocessor preprocessor({folder});
        std::vector<Token> tokens = preprocessor.Run(script);
        ScriptCompiler compiler(folder, {});
        std::vector<uint8_t> table = BuildTable(compiler.Compile(tokens));
        std::vector<plat::res::TableResource> listed;
        if (!plat::res::ReadTable(table.data(), table.size(), listed)) std::abort();
    } catch (const ScriptError &) {
    }
    return 0;
}
