// Writes placeholder image files for the simulated board into a program folder: the USB
// controller's firmware "qzkd.dll", a firmware image in the boot loader's sectioned format, and
// the FPGA image "wosp.dll", both stored with the program's byte scramble (image byte b at offset
// i is stored as NOT (b + i)). The simulated board starts any well-formed firmware image and
// takes any FPGA image, so that the system opens it from its boot loader as it would a real board.
#include "platform/Scramble.h"
#include "platform/usb/FirmwareImage.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> Noise(size_t size, unsigned seed) {
    std::vector<BYTE> bytes(size);
    unsigned x = seed;
    for (BYTE &b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<BYTE>(x >> 16);
    }
    return bytes;
}

bool WriteScrambled(const std::string &path, std::vector<BYTE> bytes) {
    plat::Scramble(bytes.data(), bytes.size(), 0);
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Vectors in the instruction memory, the program in the system RAM where it starts.
    const std::vector<BYTE> firmware = plat::MakeFirmwareImage(
        {{0x00000000, Noise(256, 1)}, {0x40003000, Noise(8192, 3)}}, 0x40003000);
    if (!WriteScrambled(folder + "/qzkd.dll", firmware) ||
        !WriteScrambled(folder + "/wosp.dll", Noise(4096, 2))) {
        std::fprintf(stderr, "cannot write the board images into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
