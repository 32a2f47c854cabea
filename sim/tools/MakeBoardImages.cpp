// Writes placeholder image files for the simulated board into a program folder: the USB
// controller's firmware "qzkd.dll" and the FPGA image "wosp.dll", stored with the program's byte
// scramble (image byte b at offset i is stored as NOT (b + i)). The simulated board takes any
// non-empty image, so that the system opens it from its boot loader as it would a real board.
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteScrambled(const std::string &path, size_t size, unsigned seed) {
    std::vector<unsigned char> bytes(size);
    unsigned x = seed;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        unsigned char image = static_cast<unsigned char>(x >> 16);
        bytes[i] = static_cast<unsigned char>(~static_cast<unsigned char>(image + i));
    }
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
    if (!WriteScrambled(folder + "/qzkd.dll", 8192, 1) ||
        !WriteScrambled(folder + "/wosp.dll", 4096, 2)) {
        std::fprintf(stderr, "cannot write the board images into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
