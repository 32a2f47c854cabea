// The RAM of the board's USB controller as its boot loader fills it: the instruction memory at
// address 0 (16 KiB) and the system RAM at 0x40000000 (512 KiB). It keeps which 32-bit words were
// written, so that the boot loader can refuse to start a program where nothing was loaded.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

namespace boardsim {

class ControllerRam {
public:
    ControllerRam();

    // Writes whole words inside one memory; false (nothing written) for anything else.
    bool Write(DWORD address, const BYTE *data, size_t length);
    // True when the word holding `address` was written.
    bool Loaded(DWORD address) const;
    // Bytes at `address`; bytes outside the memories or never written read as 0.
    std::vector<BYTE> Read(DWORD address, size_t length) const;

private:
    struct Region {
        DWORD base;
        DWORD size;
        std::vector<BYTE> bytes;  // allocated on the first write
        std::vector<bool> loaded; // one flag per word
    };
    Region *Find(DWORD address, size_t length);
    const Region *Find(DWORD address, size_t length) const;

    std::vector<Region> regions_;
};

} // namespace boardsim
