// The mask data files of the module folder ("M23.dll" and the names beside it): records of 12288
// bytes, each one mask row of 1-bit pixels (the most significant bit first), and the two-row mask
// pairs made from the first file or, without it, from a uniform grey.
#pragma once

#include "platform/WinTypes.h"

#include <vector>

namespace tarnix {

constexpr int kMaskFileRecord = 12288;

// rows rows of rowBytes bytes from file 0..3 of the module folder: row i from record i mod the
// record count, every bit widened to `repeat` bits, repeated along the row. Empty when the file
// is missing, holds no whole record, or the arguments are unusable.
std::vector<BYTE> ReadMaskFile(int rowBytes, int rows, int repeat, unsigned file);

// rows pairs of rows of rowBytes bytes: the first mask file's rows, or (without it) from a grey of
// density 2/3: the first row of a pair holds every dot, the second every second dot and every
// clear position. Empty for repeat <= 0 or when neither source can be had.
std::vector<BYTE> MaskRowPairs(int rowBytes, int repeat, unsigned rows);

} // namespace tarnix
