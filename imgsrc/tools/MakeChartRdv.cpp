// Writes the RIP descriptions of the raster print file (signature 0x2012) into
// <program folder>/Driver/RIP: "adj.rdv" (extension "adj"), so that the image source opens the
// calibration charts the print manager writes, and "prt.rdv" (extension "prt"), so that the print
// screen lists and opens the system's own raster print files.
#include "imgsrc/PrtImageInfo.h"
#include "imgsrc/RdvFile.h"

#include <cstdio>
#include <cstring>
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
    tag_RIPITEM item{};
    item.signature = PRT_FILE_SIGNATURE;
    item.headerSize = 48;
    std::strcpy(item.name, "Calibration chart");
    std::strcpy(item.extName, "adj");
    const std::string path = folder + "/adj.rdv";
    if (!qelt::WriteBytesToFile(path.c_str(),
                                qelt::BuildRipDescription(RDV_MAGIC_TABLE72, item, nullptr, 0))) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    if (!qelt::WriteRasterPrintType(folder + "/")) {
        std::fprintf(stderr, "cannot write %s/prt.rdv\n", folder.c_str());
        return 1;
    }
    return 0;
}
