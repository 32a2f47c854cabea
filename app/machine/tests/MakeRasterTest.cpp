// make_raster refuses a picture it cannot print from its header alone, before it allocates the
// picture's pixels; one the media takes is converted.
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Ran {
    int status = -1;
    std::string said;
};

// Runs the tool through the shell with its standard error joined to standard output, reads that
// output in 512-byte blocks until the pipe ends, then takes the exit code from pclose's wait
// status.
Ran MakeRaster(const std::string &args) {
    const std::string command = std::string(MAKE_RASTER_PATH) + " " + args + " 2>&1";
    Ran run;
    FILE *out = popen(command.c_str(), "r");
    // If the shell cannot be started, the result keeps status -1 and empty output, so any expected
    // code fails the check.
    if (!out) return run;
    char block[512];
    size_t n;
    while ((n = fread(block, 1, sizeof block, out)) > 0)
        run.said.append(block, n);
    const int status = pclose(out);
    // A program ended by a signal also reports -1, so only a normal exit with exactly the expected
    // code passes.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(MakeRaster, RefusesAPictureItCannotPrintFromItsHeader) {
    plat::test::TempFolder folder;
    const std::string png = folder.Path() + "/big.png";
    {
        // A PNG signature, a header chunk of 65535 x 65535 and an empty data chunk.
        static const unsigned char kHeader[] = {
            0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,   0,   13,   'I',  'H',  'D',
            'R',  0,    0,    0xFF, 0xFF, 0,    0,    0xFF, 0xFF, 8,   6,   0,    0,    0,    0xB6,
            0x05, 0xD9, 0x50, 0,    0,    0,    0,    'I',  'D',  'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
        std::ofstream(png, std::ios::binary)
            .write(reinterpret_cast<const char *>(kHeader), sizeof kHeader);
    }
    struct Case {
        const char *name;
        std::string file;
        const char *args;
        const char *why;
    };
    // Each case is expected to exit with 1 and to name its reason in the output; the extra
    // arguments are passed ahead of the input and output paths.
    const Case cases[] = {
        {"a 22-byte PNM header of 100000 x 100000",
         folder.Write("wide.ppm", "P6\n100000 100000\n255\n"), "", "wider than the media"},
        {"a PNM longer than a print", folder.Write("long.pbm", "P4\n100 99999\n"), "--dpi 100",
         "longer than a print"},
        {"a PNM of more pixels than a print takes",
         folder.Write("many.pgm", "P5\n40000 40000\n255\n"), "--dpi 10000",
         "more than 64 million pixels"},
        {"a PNG header of 65535 x 65535", png, "", "wider than the media"},
    };
    for (const Case &c : cases) {
        // All refused cases share one output path, since none of them is expected to leave a print
        // behind.
        const Ran run =
            MakeRaster(std::string(c.args) + " " + c.file + " " + folder.Path() + "/out.prt");
        EXPECT_EQ(1, run.status) << c.name << ": " << run.said;
        EXPECT_NE(std::string::npos, run.said.find(c.why)) << c.name << ": " << run.said;
    }
    // A picture the media takes is made.
    const Ran made = MakeRaster(folder.Write("small.pbm", "P1\n2 2\n1 0\n0 1\n") + " " +
                                folder.Path() + "/small.prt");
    // A 2 x 2 plain bitmap is the control case: the same call without a refusal must exit with 0.
    EXPECT_EQ(0, made.status) << made.said;
}

} // namespace
