// The optional ink-card module in the "extdll" folder of the program folder: the print manager's
// set-up keeps it loaded only with all eight of its entry points, and succeeds either way.
#include "engine/print/tests/run/PrintRunFixture.h"

#include "platform/Module.h"
#include "testsupport/TestData.h"

using namespace ktx::test;

namespace {

class InkCardModule : public PrintRun {
protected:
    // The stand-in `name` put in the program folder's "extdll" as the ink-card module.
    void Place(const char *name) {
        const std::filesystem::path extdll = std::filesystem::path(folder.Path()) / "extdll";
        std::filesystem::create_directories(extdll);
        // A new file, not one written over: the loader may still map the old one.
        std::filesystem::remove(extdll / "QZ_RFID.so");
        std::filesystem::copy_file(plat::test::TestData(std::string(name) + ".so"),
                                   extdll / "QZ_RFID.so");
    }

    bool Loaded() const {
        const std::string module = folder.Path() + "/extdll/QZ_RFID.dll";
        return GetModuleHandle(module.c_str()) != nullptr;
    }

    std::string Folder() const { return folder.Path() + "/"; }
};

} // namespace

// The module stays loaded for the process once it is: the two cases run in this order, and only
// the first run of the test in a process (a repeated run finds the module of the first one kept).
TEST_F(InkCardModule, IsKeptOnlyWithAllItsEntryPoints) {
    static bool keptBefore = false;
    if (keptBefore) GTEST_SKIP() << "the module of an earlier run is kept for the process";
    Place("InkCardModulePartial");
    EXPECT_EQ(0, ktx.Initialize(Folder().c_str(), GetCurrentThreadId(), 0, nullptr));
    EXPECT_FALSE(Loaded()) << "a module without every entry point is let go";

    Place("InkCardModule");
    EXPECT_EQ(0, ktx.Initialize(Folder().c_str(), GetCurrentThreadId(), 0, nullptr));
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(0, ktx.Initialize(Folder().c_str(), GetCurrentThreadId(), 0, nullptr));
    EXPECT_TRUE(Loaded()) << "kept for the process";
    keptBefore = Loaded();
}
