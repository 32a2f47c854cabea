// Writes the RIP descriptions of the raster print file (signature 0x2012) into
// <program folder>/Driver/RIP: "adj.rdv" (extension "adj"), so that the image source opens the
// calibration charts the print manager writes, and "prt.rdv" (extension "prt"), so that the print
// screen lists and opens the system's own raster print files.
#include "imgsrc/RdvFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/Driver/RIP";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!qelt::WriteRasterPrintType(folder + "/", "adj", "Calibration chart")) {
        std::fprintf(stderr, "cannot write %s/adj.rdv\n", folder.c_str());
        return 1;
    }
    if (!qelt::WriteRasterPrintType(folder + "/")) {
        std::fprintf(stderr, "cannot write %s/prt.rdv\n", folder.c_str());
        return 1;
    }
    return 0;
}
