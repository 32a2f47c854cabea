// Epson waveform files for the tests, written as the waveform editor's envelope writer does.
#pragma once

#include "formats/EnvelopeFile.h"
#include "formats/VarnoxCipher.h"
#include "formats/WaveFileKeys.h"
#include "engine/control/EpsonWaveRecords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// Writes the file as the waveform editor's envelope writer does; cut bytes are left off the end,
// flip inverts one byte of the ciphered body.
inline void Write(const std::string &path, const ktx::tag_EPWAVECFG &body,
                  INT32 marker = wavefile::kMarkerEpw, size_t cut = 0, long flip = -1) {
    const INT32 random[6] = {0x2468AC, 7, 0, 0, 9, 11};
    tag_ENCFILEHEAD head = editcommon::MakeRhdatHeader(0x13572468, random);
    head.marker = marker;
    editcommon::VarnoxCipher cipher;
    std::vector<BYTE> image;
    ASSERT_TRUE(editcommon::BuildEnvelopeImage(cipher, head, &body, sizeof body, image));
    if (flip >= 0) image[sizeof head + static_cast<size_t>(flip)] ^= 0xFF;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(image.data()),
              static_cast<std::streamsize>(image.size() - cut));
}

