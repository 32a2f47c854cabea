// Pass mask families made from prepared patterns instead of the generated mid grey of PassMask:
// the rows of a screen pattern, and the planes of a mask file in the media folder. A job's own
// pass mask is always the generated one; these serve callers that bring their own patterns.
// Mask rows are 1-bit rows, most significant bit first, a set bit letting the pixel print.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

struct tag_NetDotData;

namespace tarnix {

// Bits each dot of a screen pattern takes in a mask row: bits per pixel x X step, doubled when
// the image's X resolution per X step exceeds 1.1 times the machine's Y resolution.
int HalfScreenWidening(int bits, int xStep, double imageXRes, double machineYRes);

// Two mask rows of lineBytes bytes per pattern row: the pattern row itself, and a row of its
// second, fourth, ... set dots and its second, fourth, ... clear dots. Each dot is widened to
// `widen` bits and the widened row repeated along the line. Empty when the pattern or a size is
// unusable.
std::vector<BYTE> HalfScreenRows(const tag_NetDotData &pattern, int lineBytes, int widen);

// A mask family of the media folder: `passes` planes of `rows` rows, read from a file of exactly
// passes x rows x fileRowBytes bytes (plane after plane, row after row).
struct MediumMask {
    std::string file; // the file's path
    int passes = 0, rows = 0, fileRowBytes = 0;
    int lineBytes = 0;
    std::vector<BYTE> planes;  // passes x rows rows of lineBytes bytes, plane after plane
    std::vector<BYTE> feather; // feather rows of lineBytes bytes, the fade from a window's start
};

// The first file (in name order) of the folder whose name is "<passes>-<rows>-<row bytes>" with
// anything after the row bytes and ending in ".dat", for example "4-64-128.dat". Its rows are
// widened to the bits per pixel and repeated along lineBytes. With featherRows >= 1 the sine
// feather ramp of the generated pass mask is made as well, through the grey-to-1-bit module.
// False, with `out` empty, when no file fits (name, or a length other than its planes) or the
// ramp cannot be made.
bool ReadMediumMask(const std::string &folder, int passes, int bits, int lineBytes, int featherRows,
                    MediumMask &out);

} // namespace tarnix
